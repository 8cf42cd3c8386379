// 64-bit integer for scripts: unsigned arithmetic modulo 2^64, shown as a signed decimal.
#ifndef RKDATALOGIC_CINT64_H
#define RKDATALOGIC_CINT64_H

#include <cstdint>
#include <string>

namespace RkDataLogic
{

// Int operands are sign-extended first (subtracting -1 adds 1). Comparisons, division and modulo
// are unsigned. A zero divisor gives 0 here; the script binding refuses it with a Lua error.
class CInt64
{
  public:
    CInt64() : m_nValue(0) {}
    explicit CInt64(uint64_t value) : m_nValue(value) {}
    CInt64(const CInt64& other) = default;
    // A script number, truncated toward zero; negative values wrap, [2^63, 2^64) keeps its unsigned value,
    // values beyond both ranges and NaN give 0.
    static CInt64 FromNumber(double number);

    uint64_t GetValue() const { return m_nValue; }

    CInt64& operator=(const CInt64& other) = default;
    CInt64& operator=(int value);

    CInt64 operator+(const CInt64& other) const { return CInt64(m_nValue + other.m_nValue); }
    CInt64 operator-(const CInt64& other) const { return CInt64(m_nValue - other.m_nValue); }
    CInt64 operator*(const CInt64& other) const { return CInt64(m_nValue * other.m_nValue); }
    CInt64 operator/(const CInt64& other) const;
    CInt64 mod(const CInt64& other) const;

    CInt64 operator+(int value) const { return *this + extended(value); }
    CInt64 operator-(int value) const { return *this - extended(value); }
    CInt64 operator*(int value) const { return *this * extended(value); }
    CInt64 operator/(int value) const { return *this / extended(value); }
    CInt64 mod(int value) const { return mod(extended(value)); }

    bool operator==(const CInt64& other) const { return m_nValue == other.m_nValue; }
    bool equal(const CInt64& other) const { return m_nValue == other.m_nValue; }
    bool operator<(const CInt64& other) const { return m_nValue < other.m_nValue; }
    bool operator<=(const CInt64& other) const { return m_nValue <= other.m_nValue; }
    bool operator>(const CInt64& other) const { return m_nValue > other.m_nValue; }
    bool operator>=(const CInt64& other) const { return m_nValue >= other.m_nValue; }

    // "%lld" of the value: 2^63 and above print negative.
    std::string str() const;

  private:
    static CInt64 extended(int value) { return CInt64(static_cast<uint64_t>(static_cast<int64_t>(value))); }

    uint64_t m_nValue;
};

} // namespace RkDataLogic

#endif
