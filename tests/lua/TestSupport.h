// Helpers of the script host tests: temporary folders, files, captured log output.
#ifndef TESTS_LUA_TEST_SUPPORT_H
#define TESTS_LUA_TEST_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CCPlatformPaths.h"

namespace luatest
{

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir
{
  public:
    TempDir()
    {
        std::string pattern = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/luahost-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp failed";
        m_path = buffer.data();
    }
    ~TempDir() { (void)system(("rm -rf '" + m_path + "'").c_str()); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

  private:
    std::string m_path;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the bytes, creating the file's folders first.
inline void writeFile(const std::string& path, const std::string& bytes)
{
    engine2d::platform::makeDirectories(path.substr(0, path.rfind('/')));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

// Standard output written while it lives (the engine log and the client's printf both go there).
class CapturedOutput
{
  public:
    CapturedOutput()
    {
        fflush(stdout);
        testing::internal::CaptureStdout();
    }
    std::string text()
    {
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace luatest

#endif
