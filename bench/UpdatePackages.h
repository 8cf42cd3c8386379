// The packages of the updater rows: what run_bench serves and update_bench makes, fetches and unpacks.
#ifndef BENCH_UPDATE_PACKAGES_H
#define BENCH_UPDATE_PACKAGES_H

#include <cstddef>

namespace bench
{

struct UpdatePackage
{
    const char* name; // the zip is <name>.zip in the fixture folder
    int files;
    size_t fileBytes;
    bool noise; // bytes that deflate cannot shrink (images, sounds), else text
};

// 200 MB in a few large files, and 10,000 small files in 100 folders.
constexpr UpdatePackage kUpdatePackages[] = {
    {"big", 8, 25u << 20, true},
    {"many", 10000, 2048, false},
};

// The folders the many-file package spreads its files over.
constexpr int kUpdateFolders = 100;

} // namespace bench

#endif
