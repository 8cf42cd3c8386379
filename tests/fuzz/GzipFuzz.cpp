// Fuzz target: gzip files read whole, by the engine (compressed textures and map data) and by the client.
#include "FuzzSupport.h"

#include "ZipUtils.h"
#include "CFileHelper.h"

#include <cstdlib>

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("small.gz", deflateBytes(patternBytes(1000), true));
    seeds.add("empty.gz", deflateBytes(Bytes(), true));
    // Fills the first read exactly, so the buffer grows once.
    seeds.add("first-read.gz", deflateBytes(Bytes(512 * 1024, 'a'), true));
    Bytes twoMembers = deflateBytes(patternBytes(300), true);
    Bytes second = deflateBytes(patternBytes(200), true);
    twoMembers.insert(twoMembers.end(), second.begin(), second.end());
    seeds.add("two-members.gz", twoMembers);
}

namespace
{

// A length of -1 comes with no buffer; any other with a buffer of that many bytes (malloc'd).
void checkAndFree(int length, void* out)
{
    if ((length >= 0) != (out != nullptr))
        fuzz::fail("the answer and the buffer disagree", std::to_string(length));
    if (length > 0)
        fuzz::requireReadable(out, static_cast<size_t>(length), "inflated gzip data");
    free(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.gz", data, size);
    unsigned char* out = nullptr;
    checkAndFree(engine2d::ccInflateGZipFile(path.c_str(), &out), out);
    void* copy = nullptr;
    checkAndFree(RkDataLogic::ccInflateGZipFile(path.c_str(), &copy), copy);
    return 0;
}
