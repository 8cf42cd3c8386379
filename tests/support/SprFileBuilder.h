// Test helper: ".spr" sprite animation files in their big-endian stored form.
#ifndef TESTS_SUPPORT_SPRFILEBUILDER_H
#define TESTS_SUPPORT_SPRFILEBUILDER_H

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sprtest
{

// Takes 9 bytes in the file: one for image and two for each other field.
struct Piece
{
    uint8_t image;
    int16_t x, y, width, height;
};

// Takes 5 bytes and the file name: a length of two bytes, the name, one byte and two bytes.
struct Image
{
    std::string file;
    uint8_t replaceSlot;
    int16_t designWidth;
};

// Takes 13 bytes in the file, 4 of them for scale.
struct Tile
{
    int16_t x = 0, y = 0;
    uint8_t flags = 0;
    int16_t rotation = 0;
    float scale = 1.0f;
    int16_t table = 0;
};

struct Frame
{
    int16_t duration;
    std::vector<Tile> tiles;
};

// Takes 10 bytes ahead of its frames, the last of them the frame count.
struct Animation
{
    int16_t width = 0, height = 0, originX = 0, originY = 0;
    uint8_t playMode = 0;
    std::vector<Frame> frames;
};

// Field by field.
class SprBytes
{
  public:
    SprBytes& byte(uint8_t value)
    {
        m_bytes += char(value);
        return *this;
    }
    SprBytes& i16(int16_t value)
    {
        // The shift works on the unsigned bits, so negative values keep their two's complement
        // form: -2 is 0xFFFE and goes out as FF FE.
        const uint16_t bits = uint16_t(value);
        return byte(uint8_t(bits >> 8)).byte(uint8_t(bits));
    }
    SprBytes& f32(float value)
    {
        uint32_t bits;
        // Copies the float's bits unchanged; 1.0f is 0x3F800000 and goes out as 3F 80 00 00.
        memcpy(&bits, &value, sizeof(bits));
        for (int shift = 24; shift >= 0; shift -= 8)
            byte(uint8_t(bits >> shift));
        return *this;
    }
    // A stored text: its length, then its bytes.
    SprBytes& text(const std::string& bytes)
    {
        // The length counts bytes and no terminator follows: "ab" becomes 00 02 61 62.
        i16(int16_t(bytes.size()));
        m_bytes += bytes;
        return *this;
    }
    const std::string& str() const { return m_bytes; }

  private:
    std::string m_bytes;
};

// Writes three sections in a fixed order, each a count byte followed by its records, so three
// empty lists give three zero bytes. A list may hold at most 255 entries: 256 would be stored as 0
// with the records still behind it. The same limit holds for the frames of an animation and the
// tiles of a frame.
inline std::string sprFile(const std::vector<Piece>& pieces, const std::vector<Image>& images,
                           const std::vector<Animation>& animations)
{
    SprBytes out;
    out.byte(uint8_t(pieces.size()));
    for (const Piece& p : pieces)
        out.byte(p.image).i16(p.x).i16(p.y).i16(p.width).i16(p.height);
    out.byte(uint8_t(images.size()));
    for (const Image& image : images)
        out.text(image.file).byte(image.replaceSlot).i16(image.designWidth);
    out.byte(uint8_t(animations.size()));
    for (const Animation& a : animations)
    {
        out.i16(a.width)
            .i16(a.height)
            .i16(a.originX)
            .i16(a.originY)
            .byte(a.playMode)
            .byte(uint8_t(a.frames.size()));
        for (const Frame& frame : a.frames)
        {
            out.i16(frame.duration).byte(uint8_t(frame.tiles.size()));
            for (const Tile& t : frame.tiles)
                out.i16(t.x).i16(t.y).byte(t.flags).i16(t.rotation).f32(t.scale).i16(t.table);
        }
    }
    return out.str();
}

} // namespace sprtest

#endif
