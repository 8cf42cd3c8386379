// Random bytes and the digest coreutils' md5sum gives a file, for the digest tests (header-only).
#ifndef TESTS_SUPPORT_DIGEST_FIXTURES_H
#define TESTS_SUPPORT_DIGEST_FIXTURES_H

#include <random>
#include <string>

#include "CommandOutput.h"

namespace testdigest
{

// Bytes from a seeded generator: the same for a seed on every run.
inline std::string randomBytes(size_t count, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator());
    return bytes;
}

// md5sum's 32 hexadecimal digits for the file; empty when md5sum cannot be run.
inline std::string md5sumOf(const std::string& path)
{
    int status = -1;
    const std::string output = engine2d::testing::commandOutput("md5sum '" + path + "'", &status);
    return status == 0 && output.size() > 32 ? output.substr(0, 32) : std::string();
}

} // namespace testdigest

#endif
