// Test helpers for the file readers: temporary folders, files, zlib streams and captured log output.
#ifndef TESTS_READER_TEST_FILES_H
#define TESTS_READER_TEST_FILES_H

#include <gtest/gtest.h>
#include <zlib.h>

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace readertest
{

typedef std::vector<unsigned char> Bytes;

// Failed reads log their message box; the box itself stays closed in tests.
inline const int kQuietMessageBoxes = setenv("ENGINE_NO_MESSAGE_BOX", "1", 1);

// A fresh folder under /tmp, removed with everything in it.
class TempDir
{
  public:
    TempDir()
    {
        char pattern[] = "/tmp/readers-XXXXXX";
        const char* made = mkdtemp(pattern);
        m_path = made ? made : "";
    }
    ~TempDir()
    {
        nftw(
            m_path.c_str(),
            [](const char* p, const struct stat*, int, struct FTW*) { return std::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
};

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

// Bytes that do not repeat in short runs, so compression and truncation are both meaningful.
inline Bytes patternBytes(size_t count)
{
    Bytes bytes(count);
    unsigned int state = 12345;
    for (size_t i = 0; i < count; ++i)
    {
        state = state * 1103515245u + 12345u;
        bytes[i] = static_cast<unsigned char>(i % 7 == 0 ? state >> 16 : i % 251);
    }
    return bytes;
}

// A zlib stream (window bits 15) or, with gzip set, a gzip member of the data.
inline Bytes deflateBytes(const Bytes& data, bool gzip = false)
{
    z_stream stream = {};
    EXPECT_EQ(Z_OK, deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY));
    Bytes out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32);
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(Z_STREAM_END, deflate(&stream, Z_FINISH));
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Collects what the engine log writes to standard output while it lives.
class LogCapture
{
  public:
    LogCapture() { testing::internal::CaptureStdout(); }
    ~LogCapture()
    {
        if (!m_taken)
            testing::internal::GetCapturedStdout();
    }
    std::string text()
    {
        m_taken = true;
        return testing::internal::GetCapturedStdout();
    }

  private:
    bool m_taken = false;
};

} // namespace readertest

#endif
