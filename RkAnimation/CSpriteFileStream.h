// The bytes of one ".spr" file and the big-endian reads its reader makes.
#ifndef RKANIMATION_CSPRITEFILESTREAM_H
#define RKANIMATION_CSPRITEFILESTREAM_H

#include "Stream.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace RkAnimation
{

// Reads past the end give zeros for the missing bytes.
class CSpriteFileStream : public RkSystem::CMemoryStream
{
  public:
    CSpriteFileStream(const void* data, size_t size);

    unsigned char readByte();
    short readShort();
    float readFloat();
    // A 2-byte length L, then L bytes cut at the first zero byte; a length outside 1..259 gives an empty
    // text and its bytes stay unread.
    std::string readText();

  private:
    // The next count (at most 4) bytes as a big-endian number.
    uint32_t readBigEndian(int count);
};

} // namespace RkAnimation

#endif
