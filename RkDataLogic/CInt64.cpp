// 64-bit integer for scripts: unsigned arithmetic modulo 2^64, shown as a signed decimal.
#include "CInt64.h"

#include <cmath>
#include <cstdio>

namespace RkDataLogic
{

CInt64 CInt64::FromNumber(double number)
{
    // Inside +-2^63 the truncation is defined; beyond it (and NaN) there is no sensible value.
    if (!(number > -9223372036854775808.0 && number < 9223372036854775808.0))
        return CInt64();
    return CInt64(static_cast<uint64_t>(static_cast<int64_t>(number)));
}

CInt64& CInt64::operator=(int value)
{
    m_nValue = extended(value).m_nValue;
    return *this;
}

CInt64 CInt64::operator/(const CInt64& other) const
{
    return CInt64(other.m_nValue == 0 ? 0 : m_nValue / other.m_nValue);
}

CInt64 CInt64::mod(const CInt64& other) const
{
    return CInt64(other.m_nValue == 0 ? 0 : m_nValue % other.m_nValue);
}

std::string CInt64::str() const
{
    char text[24];
    snprintf(text, sizeof(text), "%lld", static_cast<long long>(m_nValue));
    return text;
}

} // namespace RkDataLogic
