// The bytes of one ".spr" file and the big-endian reads its reader makes.
#include "CSpriteFileStream.h"

#include <climits>
#include <cstring>

namespace RkAnimation
{

namespace
{

// Copies the file's bytes into the memory stream and takes numbers and texts from it in order.
// Every read moves the position, so callers must ask for the fields in their stored order.
const int kMaxTextLength = 259;

} // namespace

CSpriteFileStream::CSpriteFileStream(const void* data, size_t size)
{
    const int count = size > size_t(INT_MAX) ? INT_MAX : int(size);
    Write(data, count);
    // The write leaves the position at the end, where the first read would find nothing.
    SetPosition(0);
}

uint32_t CSpriteFileStream::readBigEndian(int count)
{
    unsigned char stored[4] = {0, 0, 0, 0};
    Read(stored, count);
    uint32_t value = 0;
    // The first byte ends up highest: 0x01, 0x2C gives 1 * 256 + 44 = 300.
    for (int i = 0; i < count; ++i)
        value = (value << 8) | stored[i];
    return value;
}

unsigned char CSpriteFileStream::readByte()
{
    return static_cast<unsigned char>(readBigEndian(1));
}

short CSpriteFileStream::readShort()
{
    const uint16_t bits = static_cast<uint16_t>(readBigEndian(2));
    short value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

float CSpriteFileStream::readFloat()
{
    const uint32_t bits = readBigEndian(4);
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

std::string CSpriteFileStream::readText()
{
    const short length = readShort();
    if (length < 1 || length > kMaxTextLength)
        return std::string();
    char bytes[kMaxTextLength] = {};
    Read(bytes, length);
    return std::string(bytes, strnlen(bytes, size_t(length)));
}

} // namespace RkAnimation
