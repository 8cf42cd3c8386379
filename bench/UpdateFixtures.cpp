// The zips of the updater rows.
#include "UpdateFixtures.h"

#include <sys/stat.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>

namespace bench
{

namespace
{

// File i's bytes: noise from a generator seeded by i, or lines of text that deflate shrinks about 3:1.
std::string fileBytes(const UpdatePackage& package, int i)
{
    std::string bytes;
    bytes.reserve(package.fileBytes);
    // The seed depends on the index alone, so file i gets the same bytes whenever the package is
    // made.
    uint64_t state = 0x9e3779b97f4a7c15ull * static_cast<uint64_t>(i + 1);
    while (bytes.size() < package.fileBytes)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        if (package.noise)
            bytes.append(reinterpret_cast<const char*>(&state), sizeof state);
        else
            bytes += "entry " + std::to_string(i) + " value " + std::to_string(state >> 44) + "\n";
    }
    // The loop may overshoot, since it adds whole lines: a 2048-byte text file is cut in mid-line
    // to its exact size.
    bytes.resize(package.fileBytes);
    return bytes;
}

std::string entryName(const UpdatePackage& package, int i)
{
    char name[64];
    // With 10000 files, file 123 becomes d23/f00123.txt; the package of 8 goes to media/part0.bin
    // up to media/part7.bin.
    if (package.files > kUpdateFolders)
        std::snprintf(name, sizeof name, "d%02d/f%05d.txt", i % kUpdateFolders, i);
    else
        std::snprintf(name, sizeof name, "media/part%d.bin", i);
    return name;
}

bool addEntry(zipFile zip, const std::string& name, const std::string& bytes, bool noise)
{
    zip_fileinfo info = {};
    // Noise is stored, as zip tools store what deflate does not shrink.
    const int method = noise ? 0 : Z_DEFLATED;
    return zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                               Z_DEFAULT_COMPRESSION) == ZIP_OK &&
           zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK &&
           zipCloseFileInZip(zip) == ZIP_OK;
}

} // namespace

bool makePackageZip(const std::string& dir, const UpdatePackage& package)
{
    const std::string path = dir + "/" + package.name + ".zip";
    struct stat info;
    // Only existence is checked, so after a change to the generator or the package table an old
    // zip must be deleted to be made anew.
    if (stat(path.c_str(), &info) == 0)
        return true;
    const std::string part = path + ".part";
    zipFile zip = zipOpen(part.c_str(), APPEND_STATUS_CREATE);
    bool written = zip != nullptr;
    for (int i = 0; written && i < package.files; ++i)
        written = addEntry(zip, entryName(package, i), fileBytes(package, i), package.noise);
    // zipClose writes the central directory, so its result counts too. It stands left of the && so
    // that the zip is closed even after an entry failed.
    if (zip != nullptr)
        written = zipClose(zip, nullptr) == ZIP_OK && written;
    if (!written)
        std::fprintf(stderr, "update_bench: cannot write %s\n", part.c_str());
    return written && std::rename(part.c_str(), path.c_str()) == 0;
}

} // namespace bench
