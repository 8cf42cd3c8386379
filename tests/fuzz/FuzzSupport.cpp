// Shared pieces of the fuzz targets: seed writing and a private scratch folder.
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <sanitizer/asan_interface.h>
#include <zlib.h>

#include "TempDir.h"

namespace fuzz
{

namespace
{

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
    static const engine2d::testing::TempDir folder;
    return folder.path();
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size)
{
    std::string path = scratchFolder() + "/" + name;
    writeFile(path, data, size);
    return path;
}

std::string readFile(const std::string& path)
{
    std::string bytes;
    if (FILE* file = fopen(path.c_str(), "rb"))
    {
        char chunk[4096];
        size_t got;
        while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0)
            bytes.append(chunk, got);
        fclose(file);
    }
    return bytes;
}

void clearFolder(const std::string& folder)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

namespace
{

// zlib's own answer, in fixed steps: the stream's bytes, or false when it is bad, cut short or too long.
bool referenceInflate(const uint8_t* data, size_t size, size_t cap, Bytes& out)
{
    z_stream stream = {};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(size);
    int status = Z_OK;
    static unsigned char chunk[65536];
    while (status == Z_OK && out.size() <= cap)
    {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof(chunk) - stream.avail_out));
        // No progress with room left: the input ended inside the stream.
        if (status == Z_BUF_ERROR && stream.avail_out == 0)
            status = Z_OK;
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && out.size() <= cap;
}

} // namespace

void checkInflated(const uint8_t* input, size_t size, int length, const unsigned char* out, size_t cap)
{
    static Bytes expected;
    expected.clear();
    const bool valid = referenceInflate(input, size, cap, expected);
    if (length < 0 || (length > 0 && (!valid || !out)))
        fail("a bad stream was accepted", std::to_string(length));
    if (length == 0 && valid && !expected.empty())
        fail("a good stream was refused", std::to_string(expected.size()));
    if (length > 0 && (static_cast<size_t>(length) != expected.size() ||
                       std::memcmp(out, expected.data(), expected.size()) != 0))
        fail("inflated bytes differ from zlib's", std::to_string(length));
}

void requireReadable(const void* data, size_t size, const char* what)
{
    if (size > 0 && (data == nullptr || __asan_region_is_poisoned(const_cast<void*>(data), size) != nullptr))
        fail("fewer bytes than promised:", what);
}

void fail(const char* what, const std::string& detail)
{
    // Through the sanitizer's report channel: libFuzzer has closed the target's own stderr.
    const std::string summary = std::string("fuzz target: ") + what + " " + detail;
    __sanitizer_report_error_summary(summary.c_str());
    abort();
}

} // namespace fuzz

// With FUZZ_WRITE_SEEDS=<folder> in the environment the target writes its seeds there and exits.
// A target without flags of its own gets none.
__attribute__((weak)) std::vector<std::string> fuzz::targetFlags()
{
    return {};
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (const char* folder = getenv("FUZZ_WRITE_SEEDS"))
    {
        fuzz::SeedWriter seeds(folder);
        fuzz::writeSeeds(seeds);
        exit(0);
    }
    // The target's flags go after the command line's, kept for the whole run.
    static std::vector<std::string> s_flags = fuzz::targetFlags();
    static std::vector<char*> s_argv;
    if (!s_flags.empty())
    {
        s_argv.assign(*argv, *argv + *argc);
        for (std::string& flag : s_flags)
            s_argv.push_back(flag.data());
        s_argv.push_back(nullptr);
        *argc = static_cast<int>(s_argv.size()) - 1;
        *argv = s_argv.data();
    }
    return 0;
}
