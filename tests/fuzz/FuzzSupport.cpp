// Shared pieces of the fuzz targets: seed writing and a private scratch folder.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fuzz {

namespace {

std::string makeScratchFolder()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/fuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        fail("cannot create the scratch folder", pattern);
    return pattern;
}

void removeScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
}

void writeFile(const std::string& path, const void* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        fail("cannot write", path);
    if (size > 0 && fwrite(data, 1, size, file) != size)
        fail("short write", path);
    fclose(file);
}

} // namespace

void SeedWriter::add(const std::string& name, const Bytes& bytes)
{
    writeFile(path(name), bytes.data(), bytes.size());
}

std::string SeedWriter::path(const std::string& name)
{
    std::filesystem::create_directories(m_folder);
    return m_folder + "/" + name;
}

void SeedWriter::add(const std::string& name, const std::string& text)
{
    add(name, Bytes(text.begin(), text.end()));
}

const std::string& scratchFolder()
{
    static const std::string folder = [] {
        std::string made = makeScratchFolder();
        atexit(removeScratchFolder);
        return made;
    }();
    return folder;
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    std::string path = scratchFolder() + "/" + name;
    writeFile(path, data, size);
    return path;
}

void clearFolder(const std::string& folder)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

void fail(const char* what, const std::string& detail)
{
    fprintf(stderr, "fuzz target: %s %s\n", what, detail.c_str());
    abort();
}

} // namespace fuzz

// With FUZZ_WRITE_SEEDS=<folder> in the environment the target writes its seeds there and exits.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = getenv("FUZZ_WRITE_SEEDS"))
    {
        fuzz::SeedWriter seeds(folder);
        fuzz::writeSeeds(seeds);
        exit(0);
    }
    return 0;
}
