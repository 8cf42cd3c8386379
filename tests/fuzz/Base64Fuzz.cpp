// Fuzz target: base64 text (TMX layer data). Decodes the input as text, and checks that the input's own
// encoding decodes back to it.
#include "FuzzSupport.h"

#include "support/base64.h"

#include <cstring>
#include <memory>

using namespace engine2d;

namespace
{

std::string encode(const uint8_t* data, size_t size)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < size; i += 3)
    {
        unsigned long group = static_cast<unsigned long>(data[i]) << 16;
        if (i + 1 < size)
            group |= static_cast<unsigned long>(data[i + 1]) << 8;
        if (i + 2 < size)
            group |= data[i + 2];
        text += kAlphabet[(group >> 18) & 63];
        text += kAlphabet[(group >> 12) & 63];
        text += i + 1 < size ? kAlphabet[(group >> 6) & 63] : '=';
        text += i + 2 < size ? kAlphabet[group & 63] : '=';
        // Line breaks as a map editor writes them; the decoder skips them.
        if (i % 57 == 54)
            text += "\n   ";
    }
    return text;
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("abc", "QUJD");
    seeds.add("one-pad", "QUI=");
    seeds.add("two-pad", "QQ==");
    seeds.add("broken", "Q===");
    seeds.add("unpadded", "QUJDRA");
    seeds.add("layer", "\n   AQAAAAIAAAADAAAABAAAAA==\n  ");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const unsigned int length = static_cast<unsigned int>(size);
    // Exactly the room the decoder asks for, so a byte too many is caught.
    std::unique_ptr<unsigned char[]> room(new unsigned char[length * 3 / 4]);
    unsigned int written = 0;
    base64Decode(data, length, room.get(), &written);
    if (written > length * 3 / 4)
        fuzz::fail("more bytes reported than written");

    unsigned char* decoded = nullptr;
    const unsigned int decodedLength = base64DecodeAlloc(data, length, &decoded);
    if (decodedLength > 0 &&
        (decoded == nullptr || decodedLength != written || memcmp(decoded, room.get(), written) != 0))
        fuzz::fail("the two decoders disagree");
    delete[] decoded;

    const std::string text = encode(data, size);
    const unsigned int textLength = static_cast<unsigned int>(text.size());
    const unsigned int roundLength =
        base64DecodeAlloc(reinterpret_cast<const unsigned char*>(text.data()), textLength, &decoded);
    if (roundLength != size || (size > 0 && memcmp(decoded, data, size) != 0))
        fuzz::fail("an encoding does not decode back", text);
    delete[] decoded;
    return 0;
}
