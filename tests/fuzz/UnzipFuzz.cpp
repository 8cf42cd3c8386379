// Fuzz target: zip archives from the update server unpacked into a folder; nothing may land outside it.
#include "FuzzSupport.h"
#include "WriteGuard.h"

#include "CFileHelper.h"

#include <zip.h>

#include <filesystem>

using RkDataLogic::CFileHelper;

namespace
{

struct Entry
{
    const char* name;
    const char* content; // null for a directory entry
    int method;
};

const Entry kFlat[] = {{"readme.txt", "hello", 0},
                       {"lua/main.lua", "print('main')", Z_DEFLATED},
                       {"images/ui/bg.png", "\x89PNG", Z_DEFLATED}};
const Entry kWithDirectories[] = {{"lua/", nullptr, 0},
                                  {"lua/ui/", nullptr, 0},
                                  {"lua/ui/list.lua", "return {}", Z_DEFLATED},
                                  {"lua/app.lua", "local a = 1", 0}};
const Entry kClimbing[] = {{"ok.txt", "fine", 0}, {"../outside.txt", "escaped", 0}};

void writeArchive(const std::string& path, const Entry* entries, size_t count)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        fuzz::fail("cannot create", path);
    for (size_t i = 0; i < count; ++i)
    {
        zip_fileinfo info = {};
        info.external_fa = entries[i].content ? 0 : 0x10; // the MS-DOS directory attribute
        const std::string content = entries[i].content ? entries[i].content : "";
        if (zipOpenNewFileInZip(zip, entries[i].name, &info, nullptr, 0, nullptr, 0, nullptr,
                                entries[i].method, Z_BEST_COMPRESSION) != ZIP_OK ||
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            fuzz::fail("cannot add", entries[i].name);
    }
    zipClose(zip, nullptr);
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    writeArchive(seeds.path("flat.zip"), kFlat, sizeof(kFlat) / sizeof(kFlat[0]));
    writeArchive(seeds.path("directories.zip"), kWithDirectories, sizeof(kWithDirectories) / sizeof(Entry));
    writeArchive(seeds.path("climbing.zip"), kClimbing, sizeof(kClimbing) / sizeof(kClimbing[0]));
    writeArchive(seeds.path("empty.zip"), nullptr, 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& scratch = fuzz::scratchFolder();
    fuzz::clearFolder(scratch);
    const std::string archive = fuzz::writeScratchFile("input.zip", data, size);
    const std::string out = scratch + "/out/";
    std::filesystem::create_directory(out);
    {
        fuzz::WriteGuard guard(out);
        CFileHelper::unZip(archive.c_str(), out.c_str());
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch))
    {
        if (entry.is_symlink())
            fuzz::fail("a symbolic link was unpacked", entry.path().string());
        const std::string path = entry.path().string();
        if (path != archive && path + "/" != out && path.compare(0, out.size(), out) != 0)
            fuzz::fail("something landed outside the output folder", path);
    }
    return 0;
}
