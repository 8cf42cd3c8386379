// Fuzz target: the entries of one folder of a zip archive unpacked with their prefix dropped; nothing may
// land outside the output folder.
#include "ZipFuzzSupport.h"

#include "CFileHelper.h"

void fuzz::writeSeeds(SeedWriter& seeds)
{
    writeArchiveSeeds(seeds, "pkg/res/");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::unpackGuarded(data, size,
                        [](const char* archive, const char* out)
                        { RkDataLogic::CFileHelper::unZipByFolder(archive, "pkg", "res", out); });
    return 0;
}
