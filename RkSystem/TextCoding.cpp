// Percent-encoding, hex digits and byte widening used with the ciphers; the processor clock.
#include "TextCoding.h"

#include <cstring>

namespace
{

bool isAlphanumeric(unsigned char c)
{
    // Explicit ASCII ranges keep the result independent of the locale; bytes from 0x80 up are
    // escaped.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::string percentEncode(const void* data, int length)
{
    static const char digits[] = "0123456789ABCDEF";
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    std::string text;
    for (int i = 0; i < length; ++i)
    {
        if (isAlphanumeric(bytes[i]))
        {
            text += static_cast<char>(bytes[i]);
            continue;
        }
        text += '%';
        // High half first, the order percentDecode reads: 0x2F becomes "%2F".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

void percentDecode(const unsigned char* text, int length, char** out, int* outLength)
{
    if (length < 0)
        length = 0;
    // Each input byte yields at most one output byte, so the extra zero byte terminates the text.
    char* decoded = new char[static_cast<size_t>(length) + 1]();
    int produced = 0;
    for (int i = 0; i < length && text[i] != 0; ++i)
    {
        if (text[i] == '.' || isAlphanumeric(text[i]))
        {
            decoded[produced++] = static_cast<char>(text[i]);
            continue;
        }
        // Both digits must lie within length and before a zero byte; bytes already decoded are
        // kept.
        if (i + 2 >= length || text[i + 1] == 0 || text[i + 2] == 0)
            break;
        int high = hexDigitValue(static_cast<char>(text[i + 1]));
        int low = hexDigitValue(static_cast<char>(text[i + 2]));
        decoded[produced++] = static_cast<char>(high * 16 + low);
        // Passes the two digits; the loop's own increment passes the introducing character.
        i += 2;
    }
    *out = decoded;
    *outLength = produced;
}

int hexDigitValue(char c)
{
    // 87 is 'a' - 10, so 'f' (102) gives 15.
    if (c >= 'a' && c <= 'z')
        return c - 87;
    if (c >= 'A' && c <= 'Z')
        return c - 55;
    if (c >= '0' && c <= '9')
        return c - 48;
    return 0;
}

void widenText(const char* text, char* out)
{
    // Odd bytes stay untouched and no terminator is written: "AB" sets only out[0] and out[2].
    for (size_t i = 0; text[i] != 0; ++i)
        out[2 * i] = text[i];
}

clock_t getClockTicks()
{
    return clock();
}
