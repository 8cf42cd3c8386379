// Fuzz target: CCZ files ("CCZ!" header and a zlib stream), the container of compressed textures.
#include "FuzzSupport.h"

#include "ZipUtils.h"

#include <cstdlib>

using namespace engine2d;

namespace
{

// Builds seeds from a 16-byte header and a deflated body, and passes each fuzz input through a
// scratch file, because the reader takes a path. The header's length field is written apart from
// the real content size, so a seed can declare a length that its stream does not have.
fuzz::Bytes ccz(const fuzz::Bytes& content, unsigned int version, unsigned int declaredLength)
{
    fuzz::Bytes bytes = {'C',
                         'C',
                         'Z',
                         '!',
                         0,
                         0,
                         0,
                         static_cast<unsigned char>(version),
                         0,
                         0,
                         0,
                         0,
                         static_cast<unsigned char>(declaredLength >> 24),
                         static_cast<unsigned char>(declaredLength >> 16),
                         static_cast<unsigned char>(declaredLength >> 8),
                         static_cast<unsigned char>(declaredLength)};
    fuzz::Bytes stream = fuzz::deflateBytes(content);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    const Bytes texture = patternBytes(2048);
    seeds.add("v2.ccz", ccz(texture, 2, 2048));
    seeds.add("v0.ccz", ccz(texture, 0, 2048));
    // Declares 4096 bytes for a stream that inflates to 2048.
    seeds.add("longer-header.ccz", ccz(texture, 1, 4096));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.ccz", data, size);
    unsigned char* out = nullptr;
    const int length = ccInflateCCZFile(path.c_str(), &out);
    // A length of zero or more must come with a buffer, and a negative one without.
    if ((length >= 0) != (out != nullptr))
        fuzz::fail("the answer and the buffer disagree", std::to_string(length));
    if (length > 0)
        fuzz::requireReadable(out, static_cast<size_t>(length), "inflated CCZ data");
    free(out);
    return 0;
}
