// Random bytes and the digest coreutils' md5sum gives a file, for the digest tests (header-only).
#ifndef TESTS_SUPPORT_DIGEST_FIXTURES_H
#define TESTS_SUPPORT_DIGEST_FIXTURES_H

#include <cstdio>
#include <random>
#include <string>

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
    const std::string command = "md5sum '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "";
    char digest[33] = {};
    const bool read = fscanf(pipe, "%32s", digest) == 1;
    return pclose(pipe) == 0 && read ? std::string(digest) : std::string();
}

} // namespace testdigest

#endif
