// Number readings of a string object's text.
#include "CCString.h"

#include <cstdlib>

namespace engine2d
{

int CCString::toInt() const
{
    return atoi(m_sString.c_str());
}

unsigned int CCString::toUInt() const
{
    return static_cast<unsigned int>(atoi(m_sString.c_str()));
}

float CCString::toFloat() const
{
    return static_cast<float>(atof(m_sString.c_str()));
}

} // namespace engine2d
