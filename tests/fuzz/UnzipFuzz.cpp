// Fuzz target: zip archives from the update server unpacked into a folder; nothing may land outside it.
#include "ZipFuzzSupport.h"

#include "CFileHelper.h"

#include <sys/stat.h>

void fuzz::writeSeeds(SeedWriter& seeds)
{
    writeArchiveSeeds(seeds);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::unpackGuarded(data, size,
                        [](const char* archive, const char* out)
                        {
                            mkdir(out, 0777); // unZip wants its folder to exist
                            RkDataLogic::CFileHelper::unZip(archive, out);
                        });
    return 0;
}
