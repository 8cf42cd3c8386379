// Shared pieces of the fuzz targets: seed writing and a private scratch folder.
#ifndef TESTS_FUZZ_FUZZSUPPORT_H
#define TESTS_FUZZ_FUZZSUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ByteEncoders.h"

namespace fuzz
{

using testbytes::Bytes;
using testbytes::deflateBytes;
using testbytes::patternBytes;

// Writes one file per seed into the target's seed folder.
class SeedWriter
{
  public:
    explicit SeedWriter(std::string folder) : m_folder(std::move(folder)) {}
    void add(const std::string& name, const Bytes& bytes);
    void add(const std::string& name, const std::string& text);
    // The path a seed of that name gets, for seeds that a writer of ours saves itself.
    std::string path(const std::string& name);

  private:
    std::string m_folder;
};

// Each target defines it: the valid inputs its corpus starts from, made with our own code.
void writeSeeds(SeedWriter& seeds);

// libFuzzer flags a target adds to every run (defined by the target; none by default).
std::vector<std::string> targetFlags();

// A folder of this process only (under $TMPDIR), removed at exit.
const std::string& scratchFolder();

// Writes the bytes to `name` in the scratch folder and answers the full path.
std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size);

// The whole file, or "" when it cannot be read.
std::string readFile(const std::string& path);

// Removes everything inside the folder, keeping the folder itself.
void clearFolder(const std::string& folder);

// Checks an inflater's answer for a zlib or gzip input against zlib itself: a stream that zlib inflates to
// at most `cap` bytes gives exactly those bytes (or 0 when it is empty), anything else 0 and no buffer.
void checkInflated(const uint8_t* input, size_t size, int length, const unsigned char* out, size_t cap);

// Stops unless all `size` bytes at `data` belong to a live allocation: a reader's promised length holds.
void requireReadable(const void* data, size_t size, const char* what);

// Reports a broken promise of the code under test and stops, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char* what, const std::string& detail = "");

} // namespace fuzz

#endif
