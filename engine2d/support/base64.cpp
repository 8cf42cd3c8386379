// Base64 decoding (standard alphabet) for layer data of tile maps.
#include "support/base64.h"

#include <cstddef>
#include <cstdio>
#include <new>

namespace engine2d
{

namespace
{

// 6-bit value of an alphabet character, -1 for anything outside the alphabet.
int sextetOf(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

// Collects sextets in the accumulator and writes three bytes for every four of them; a group cut
// short by "=" is finished after the loop.
int base64Decode(const unsigned char* input, unsigned int inLength, unsigned char* output,
                 unsigned int* outLength)
{
    unsigned long accumulator = 0;
    unsigned int pending = 0;
    unsigned int written = 0;
    bool sawPadding = false;

    for (unsigned int i = 0; i < inLength; ++i)
    {
        if (input[i] == '=')
        {
            sawPadding = true;
            // The first "=" ends the decoding: a second one and whatever follows are not read.
            break;
        }
        int value = sextetOf(input[i]);
        // Line breaks and other characters outside the alphabet are skipped and do not count
        // towards a group.
        if (value < 0)
            continue;
        // For "TWFu" the values 19, 22, 5 and 46 add up to 0x4D616E, written as 0x4D, 0x61, 0x6E.
        accumulator = (accumulator << 6) | static_cast<unsigned long>(value);
        if (++pending == 4)
        {
            output[written++] = static_cast<unsigned char>(accumulator >> 16);
            output[written++] = static_cast<unsigned char>(accumulator >> 8);
            output[written++] = static_cast<unsigned char>(accumulator);
            accumulator = 0;
            pending = 0;
        }
    }

    int result = 0;
    if (sawPadding)
    {
        // One character carries 6 bits, too few for a byte.
        if (pending == 1)
        {
            std::fprintf(stderr, "base64Decode: encoding incomplete: at least 2 bits missing\n");
            result = 1;
        }
        else if (pending == 2)
        {
            // Two characters hold 12 bits, of which the low 4 are filler: "TQ==" gives 0x4D0, so
            // 0x4D is written.
            output[written++] = static_cast<unsigned char>(accumulator >> 4);
        }
        else if (pending == 3)
        {
            // Three characters hold 18 bits, the low 2 filler: "TWE=" gives 0x13584, written as
            // 0x4D and 0x61.
            output[written++] = static_cast<unsigned char>(accumulator >> 10);
            output[written++] = static_cast<unsigned char>(accumulator >> 2);
        }
    }
    *outLength = written;
    return result;
}

unsigned int base64DecodeAlloc(const unsigned char* input, unsigned int inLength, unsigned char** output)
{
    // Computed in integers: single precision loses bytes for inputs above 16 MiB.
    size_t capacity = static_cast<size_t>(inLength) * 3 / 4 + 1;
    *output = new (std::nothrow) unsigned char[capacity];
    if (!*output)
        return 0;

    unsigned int length = 0;
    if (base64Decode(input, inLength, *output, &length) != 0)
    {
        std::printf("Base64Utils: error decoding\n");
        delete[] * output;
        *output = nullptr;
        return 0;
    }
    // Empty input also answers 0, but with a one-byte array that the caller still has to free.
    return length;
}

} // namespace engine2d
