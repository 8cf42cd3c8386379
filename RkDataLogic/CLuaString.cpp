// Byte string for scripts; may hold zero bytes.
#include "CLuaString.h"

namespace RkDataLogic
{

void CLuaString::setString(const char* text)
{
    if (text != nullptr)
        m_strData = text;
}

} // namespace RkDataLogic
