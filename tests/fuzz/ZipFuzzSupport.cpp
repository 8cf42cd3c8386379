// Shared pieces of the zip fuzz targets.
#include "ZipFuzzSupport.h"

#include "WriteGuard.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fuzz
{

namespace
{

// Makes the seed archives for the zip targets and runs an unpack function under two checks. Entry
// tables are written out with minizip, with a prefix put before each name. For an input, the
// scratch folder is emptied, the archive is written, and the unpack runs under a write guard;
// afterwards the scratch folder is walked to see where everything landed.
struct Entry
{
    const char* name;
    const char* content; // null for a directory entry
    // 0 stores the bytes as they are; Z_DEFLATED compresses them.
    int method;
};

const std::vector<Entry> kFlat = {{"readme.txt", "hello", 0},
                                  {"lua/main.lua", "print('main')", Z_DEFLATED},
                                  {"images/ui/bg.png", "\x89PNG", Z_DEFLATED}};
// Folder names end in a slash, and each folder comes before what it contains.
const std::vector<Entry> kWithDirectories = {{"lua/", nullptr, 0},
                                             {"lua/ui/", nullptr, 0},
                                             {"lua/ui/list.lua", "return {}", Z_DEFLATED},
                                             {"lua/app.lua", "local a = 1", 0}};
// An ordinary entry comes first, so the climbing one is met after unpacking has begun. With prefix
// "pkg/res/" its name is "pkg/res/../outside.txt".
const std::vector<Entry> kClimbing = {{"ok.txt", "fine", 0}, {"../outside.txt", "escaped", 0}};

void writeArchive(const std::string& path, const std::vector<Entry>& entries, const std::string& prefix)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        fail("cannot create", path);
    for (const Entry& entry : entries)
    {
        zip_fileinfo info = {};
        info.external_fa = entry.content ? 0 : 0x10; // the MS-DOS directory attribute
        const std::string name = prefix + entry.name;
        // A directory's null content becomes an empty string, since a std::string must not be
        // built from null.
        const std::string content = entry.content ? entry.content : "";
        if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, entry.method,
                                Z_BEST_COMPRESSION) != ZIP_OK ||
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) != ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            fail("cannot add", name);
    }
    // Closing writes the central directory and the end record, which countingOne looks for.
    zipClose(zip, nullptr);
}

// The archive at path with its end record counting one entry.
std::string countingOne(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The end record comes last in the file, so the search runs backwards.
    const std::string::size_type end = bytes.rfind(std::string("PK\5\6", 4));
    if (end == std::string::npos || end + 12 > bytes.size())
        fail("no end record in", path);
    // Offsets 8 and 10 hold the entry counts for this disk and for the whole archive, two bytes
    // each, low byte first. The length is given because the text contains zero bytes.
    bytes.replace(end + 8, 4, std::string("\1\0\1\0", 4));
    return bytes;
}

} // namespace

void writeArchiveSeeds(SeedWriter& seeds, const std::string& prefix)
{
    writeArchive(seeds.path("flat.zip"), kFlat, prefix);
    // Needs flat.zip finished on disk; its three entries stay in place while the end record now
    // counts one.
    seeds.add("flat-counted-short.zip", countingOne(seeds.path("flat.zip")));
    writeArchive(seeds.path("directories.zip"), kWithDirectories, prefix);
    writeArchive(seeds.path("climbing.zip"), kClimbing, prefix);
    writeArchive(seeds.path("empty.zip"), {}, prefix);
}

void requireUnpackedInside(const std::string& root, const std::string& inside, const std::string& except)
{
    // The closing slash keeps a sibling such as "/s/outer" from passing as part of "/s/out". The
    // name must not be empty, as back() needs a character.
    const std::string folder = inside.back() == '/' ? inside : inside + "/";
    // By default the iterator does not descend into linked folders, so a link turns up as an entry
    // and is reported below.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    {
        const std::string path = entry.path().string();
        if (entry.is_symlink())
            fail("a symbolic link was unpacked", path);
        if (path != except && path + "/" != folder && path.compare(0, folder.size(), folder) != 0)
            fail("something landed outside the output folder", path);
    }
}

void unpackGuarded(const uint8_t* data, size_t size, void (*unpack)(const char* archive, const char* out))
{
    const std::string& scratch = scratchFolder();
    // Leftovers of the previous input would otherwise be taken for files this one unpacked.
    clearFolder(scratch);
    const std::string archive = writeScratchFile("input.zip", data, size);
    const std::string out = scratch + "/out";
    {
        // Made after the archive is written, since the archive lies outside the allowed folder; it
        // ends with this block, before the walk.
        WriteGuard guard(out);
        unpack(archive.c_str(), out.c_str());
    }
    requireUnpackedInside(scratch, out, archive);
}

} // namespace fuzz
