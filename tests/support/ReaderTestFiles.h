// Test helpers for the file readers: files, captured log output, and the shared temporary folder and
// byte encoders under the names the reader tests use.
#ifndef TESTS_READER_TEST_FILES_H
#define TESTS_READER_TEST_FILES_H

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ByteEncoders.h"
#include "TempDir.h"

namespace readertest
{

using testbytes::Bytes;

// Failed reads log their message box; the box itself stays closed in tests.
inline const int kQuietMessageBoxes = setenv("ENGINE_NO_MESSAGE_BOX", "1", 1);

using TempDir = engine2d::testing::TempDir;

inline void writeFile(const std::string& path, const Bytes& bytes)
{
    std::string folder = path.substr(0, path.rfind('/'));
    std::string command = "mkdir -p '" + folder + "'";
    ASSERT_EQ(0, std::system(command.c_str()));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

inline void writeText(const std::string& path, const std::string& text)
{
    writeFile(path, Bytes(text.begin(), text.end()));
}

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using testbytes::deflateBytes;
using testbytes::patternBytes;

// Collects what the engine log writes to standard output while it lives.
class LogCapture
{
  public:
    LogCapture() { ::testing::internal::CaptureStdout(); }
    ~LogCapture()
    {
        if (!m_taken)
            ::testing::internal::GetCapturedStdout();
    }
    std::string text()
    {
        m_taken = true;
        return ::testing::internal::GetCapturedStdout();
    }

  private:
    bool m_taken = false;
};

} // namespace readertest

#endif
