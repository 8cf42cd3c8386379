// The session an HTTP client belongs to.
#include "CHttpSession.h"

namespace RkNetwork
{

void CHttpSession::SetCookieFile(const char* name)
{
    m_strCookieFile = (name && *name) ? std::string("cookies-") + name + ".txt" : std::string();
    m_bCookieFileSet = true;
}

} // namespace RkNetwork
