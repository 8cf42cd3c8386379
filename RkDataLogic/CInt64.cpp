// 64-bit integer for scripts: unsigned arithmetic modulo 2^64, shown as a signed decimal.
#include "CInt64.h"

#include <cmath>
#include <cstdio>

namespace RkDataLogic
{

CInt64 CInt64::FromNumber(double number)
{
    // [-2^63, 2^63) converts as a signed value, [2^63, 2^64) as the unsigned value it denotes; beyond both
    // (and NaN) there is no sensible value.
    if (number >= -9223372036854775808.0 && number < 9223372036854775808.0)
        return CInt64(static_cast<uint64_t>(static_cast<int64_t>(number)));
    if (number >= 9223372036854775808.0 && number < 18446744073709551616.0)
        return CInt64(static_cast<uint64_t>(number));
    return CInt64();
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
