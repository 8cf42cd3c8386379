// The temporary folder helper.
#include "TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace engine2d
{
namespace testing
{

TempDir::TempDir()
{
    const char* parent = std::getenv("TMPDIR");
    // An empty TMPDIR counts as not set.
    std::string pattern = std::string(parent && *parent ? parent : "/tmp") + "/engine2d-test-XXXXXX";
    // mkdtemp() writes the final name over the X characters, so it needs a writable copy that ends
    // in a null.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
    {
        std::fprintf(stderr, "cannot make a temporary folder from %s\n", pattern.c_str());
        std::abort();
    }
    m_path = name.data();
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The overload with an error code reports failure without throwing, which a destructor must
    // not do; what cannot be removed stays behind.
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

std::string TempDir::pathOf(const std::string& name) const
{
    return m_path + "/" + name;
}

std::string TempDir::writeFile(const std::string& name, const std::string& bytes) const
{
    std::string full = pathOf(name);
    std::error_code ignored;
    // A failure here shows up below, where the file cannot be opened and the process stops.
    std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ignored);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
    {
        std::fprintf(stderr, "cannot write %s\n", full.c_str());
        std::abort();
    }
    // The stream closes on return, so the caller can read the file at once.
    return full;
}

} // namespace testing
} // namespace engine2d
