// Whole-file reads and the writable folder.
#include "CCFileUtils.h"

#include "CCPlatformPaths.h"
#include "ReaderTestFiles.h"

#include <cstdlib>
#include <cstring>

using namespace engine2d;

namespace
{

class FileReadingTest : public ::testing::Test
{
  protected:
    // The popup flag is process-wide, and a test here turns it off.
    void TearDown() override { CCFileUtils::setPopupNotify(true); }
    readertest::TempDir m_dir;
};

TEST_F(FileReadingTest, ReadsAWholeFileInEitherMode)
{
    // More than 64 KiB (65536 bytes), so a single read of that size would not be enough.
    const readertest::Bytes bytes = readertest::patternBytes(70000);
    readertest::writeFile(m_dir / "data.bin", bytes);
    for (const char* mode : {"rb", "rt"})
    {
        unsigned long size = 0;
        unsigned char* data = CCFileUtils::readWholeFile((m_dir / "data.bin").c_str(), mode, &size);
        ASSERT_NE(nullptr, data) << mode;
        EXPECT_EQ(bytes, readertest::Bytes(data, data + size)) << mode;
        // The buffer belongs to the caller and is freed with delete[].
        delete[] data;
    }

    readertest::writeFile(m_dir / "empty", {});
    unsigned long size = 9;
    unsigned char* data = CCFileUtils::readWholeFile((m_dir / "empty").c_str(), "rb", &size);
    // An empty file still gives a buffer, so null means only that the read failed. The 9 put in
    // before shows that the size is really written.
    EXPECT_NE(nullptr, data);
    EXPECT_EQ(0u, size);
    delete[] data;
}

TEST_F(FileReadingTest, AFailedReadShowsTheBoxOnlyWhilePopupsAreOn)
{
    const std::string missing = m_dir / "missing.png";
    // A value no read here would give: it must survive the failures, which leave the size alone.
    unsigned long size = 42;
    {
        readertest::LogCapture log;
        EXPECT_EQ(nullptr, CCFileUtils::readWholeFile(missing.c_str(), "rb", &size));
        EXPECT_EQ("Engine2d: Notification: Get data from file(" + missing + ") failed!\n", log.text());
    }
    EXPECT_EQ(42u, size);

    CCFileUtils::setPopupNotify(false);
    EXPECT_FALSE(CCFileUtils::isPopupNotify());
    readertest::LogCapture log;
    EXPECT_EQ(nullptr, CCFileUtils::readWholeFile(missing.c_str(), "rb", &size));
    EXPECT_EQ(nullptr, CCFileUtils::readWholeFile(m_dir.path().c_str(), "rb", &size)); // a folder
    EXPECT_EQ(nullptr, CCFileUtils::readWholeFile("/dev/null", "rb", &size));          // not a regular file
    EXPECT_EQ("", log.text());
    EXPECT_EQ(42u, size);
}

TEST_F(FileReadingTest, LoadsIntoMallocMemory)
{
    readertest::writeText(m_dir / "a.txt", "hello");
    unsigned char* data = nullptr;
    ASSERT_EQ(5, ccLoadFileIntoMemory((m_dir / "a.txt").c_str(), &data));
    EXPECT_EQ(0, std::memcmp(data, "hello", 5));
    // This loader's memory comes from malloc, so it takes free(), not the delete[] used for
    // readWholeFile().
    std::free(data);

    // A non-null start value, never dereferenced, shows that a failure sets the pointer to null.
    data = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(-1, ccLoadFileIntoMemory((m_dir / "missing").c_str(), &data));
    EXPECT_EQ(nullptr, data);
}

TEST_F(FileReadingTest, WritablePathIsTheBundleFolderInTheDataFolder)
{
    setenv("XDG_DATA_HOME", m_dir.path().c_str(), 1);
    EXPECT_EQ(m_dir.path() + "/" + platform::bundleIdentifier() + "/", CCFileUtils::writablePath());
}

} // namespace
