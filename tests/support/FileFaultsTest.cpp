// The fault layer itself: the C library's fortified, positional, vector and stream forms are counted and
// failed as their kind, and a sweep that fails no call of a kind it sweeps fails.
#include "FaultSweep.h"
#include "TempDir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>

extern "C"
{
    int __open_2(const char* path, int flags);
    int __openat_2(int directoryFd, const char* path, int flags);
    ssize_t __read_chk(int fd, void* buffer, size_t size, size_t room);
    ssize_t __pread_chk(int fd, void* buffer, size_t size, off_t offset, size_t room);
    size_t __fread_chk(void* buffer, size_t room, size_t size, size_t count, FILE* stream);
}

using testfiles::FileCall;

namespace
{

const char kText[] = "line one\nline two\n";

struct Call
{
    const char* name;
    FileCall kind;
    // True when the call succeeded; it runs on the file "data" (kText) in the folder.
    std::function<bool(const std::string& folder)> run;
};

std::string dataPath(const std::string& folder)
{
    return folder + "/data";
}

// The call on a descriptor open on the data file (for reading, or with the flags).
bool onDescriptor(const std::string& folder, const std::function<bool(int)>& call, int flags = O_RDONLY)
{
    const int fd = ::open(dataPath(folder).c_str(), flags);
    const bool done = fd >= 0 && call(fd);
    const int error = errno;
    if (fd >= 0)
        close(fd);
    errno = error;
    return done;
}

// The call on a stream open on the data file in the mode.
bool onStream(const std::string& folder, const char* mode, const std::function<bool(FILE*)>& call)
{
    FILE* stream = fopen(dataPath(folder).c_str(), mode);
    const bool done = stream != nullptr && call(stream);
    const int error = errno;
    if (stream != nullptr)
        fclose(stream);
    errno = error;
    return done;
}

const Call kCalls[] = {
    {"__open_2", testfiles::kCallOpen,
     [](const std::string& folder)
     {
         const int fd = __open_2(dataPath(folder).c_str(), O_RDONLY);
         return fd >= 0 && close(fd) == 0;
     }},
    {"__openat_2", testfiles::kCallOpen,
     [](const std::string& folder)
     {
         const int fd = __openat_2(AT_FDCWD, dataPath(folder).c_str(), O_RDONLY);
         return fd >= 0 && close(fd) == 0;
     }},
    {"opendir", testfiles::kCallOpen,
     [](const std::string& folder)
     {
         DIR* dir = opendir(folder.c_str());
         return dir != nullptr && closedir(dir) == 0;
     }},
    {"__read_chk", testfiles::kCallRead,
     [](const std::string& folder)
     {
         char buffer[8];
         return onDescriptor(folder, [&](int fd) { return __read_chk(fd, buffer, 8, sizeof(buffer)) == 8; });
     }},
    {"pread", testfiles::kCallRead,
     [](const std::string& folder)
     {
         char buffer[8];
         return onDescriptor(folder, [&](int fd) { return pread(fd, buffer, 8, 5) == 8; });
     }},
    {"__pread_chk", testfiles::kCallRead,
     [](const std::string& folder)
     {
         char buffer[8];
         return onDescriptor(folder,
                             [&](int fd) { return __pread_chk(fd, buffer, 8, 5, sizeof(buffer)) == 8; });
     }},
    {"readv", testfiles::kCallRead,
     [](const std::string& folder)
     {
         char a[4], b[4];
         struct iovec vectors[] = {{a, sizeof(a)}, {b, sizeof(b)}};
         return onDescriptor(folder, [&](int fd) { return readv(fd, vectors, 2) == 8; });
     }},
    {"__fread_chk", testfiles::kCallRead,
     [](const std::string& folder)
     {
         char buffer[8];
         return onStream(folder, "rb",
                         [&](FILE* stream)
                         { return __fread_chk(buffer, sizeof(buffer), 1, 8, stream) == 8; });
     }},
    {"fgets", testfiles::kCallRead,
     [](const std::string& folder)
     {
         char line[64];
         return onStream(folder, "r",
                         [&](FILE* stream) { return fgets(line, sizeof(line), stream) != nullptr; });
     }},
    {"getline", testfiles::kCallRead,
     [](const std::string& folder)
     {
         return onStream(folder, "r",
                         [&](FILE* stream)
                         {
                             char* line = nullptr;
                             size_t size = 0;
                             const bool got = getline(&line, &size, stream) > 0;
                             free(line);
                             return got;
                         });
     }},
    {"fgetc", testfiles::kCallRead,
     [](const std::string& folder)
     { return onStream(folder, "r", [](FILE* stream) { return fgetc(stream) == 'l'; }); }},
    {"pwrite", testfiles::kCallWrite,
     [](const std::string& folder)
     {
         return onDescriptor(
             folder, [](int fd) { return pwrite(fd, "LINE", 4, 0) == 4; }, O_WRONLY);
     }},
    {"writev", testfiles::kCallWrite,
     [](const std::string& folder)
     {
         struct iovec vectors[] = {{const_cast<char*>("LI"), 2}, {const_cast<char*>("NE"), 2}};
         return onDescriptor(
             folder, [&](int fd) { return writev(fd, vectors, 2) == 4; }, O_WRONLY);
     }},
    // The bytes a stream holds reach the file in its flush: the second write counted.
    {"fflush", testfiles::kCallWrite,
     [](const std::string& folder)
     {
         return onStream(folder, "r+",
                         [](FILE* stream)
                         { return fwrite("LINE", 1, 4, stream) == 4 && fflush(stream) == 0; });
     }},
    {"fclose", testfiles::kCallWrite,
     [](const std::string& folder)
     {
         FILE* stream = fopen(dataPath(folder).c_str(), "r+");
         return stream != nullptr && fputs("LINE", stream) >= 0 && fclose(stream) == 0;
     }},
    {"fdatasync", testfiles::kCallFsync,
     [](const std::string& folder)
     { return onDescriptor(folder, [](int fd) { return fdatasync(fd) == 0; }); }},
    {"renameat2", testfiles::kCallRename,
     [](const std::string& folder)
     {
         return renameat2(AT_FDCWD, dataPath(folder).c_str(), AT_FDCWD, (folder + "/moved").c_str(), 0) ==
                    0 &&
                renameat2(AT_FDCWD, (folder + "/moved").c_str(), AT_FDCWD, dataPath(folder).c_str(), 0) == 0;
     }},
};

} // namespace

// Each form runs when counted, and fails with the error when its call of the kind is the armed one.
TEST(FileFaultsTest, EveryFormOfACallIsCountedAndFailedAsItsKind)
{
    engine2d::testing::TempDir folder;
    for (const Call& call : kCalls)
    {
        SCOPED_TRACE(call.name);
        folder.writeFile("data", kText);
        testfiles::countFileCalls(folder.path());
        const bool ran = call.run(folder.path());
        const int counted = testfiles::countedFileCalls(call.kind);
        testfiles::disarmFileFaults();
        EXPECT_TRUE(ran) << strerror(errno);
        ASSERT_GT(counted, 0);

        folder.writeFile("data", kText);
        testfiles::armFileFault(folder.path(), call.kind, counted, EIO);
        errno = 0;
        const bool ranArmed = call.run(folder.path());
        const int error = errno;
        const bool fired = testfiles::fileFaultFired();
        testfiles::disarmFileFaults();
        EXPECT_FALSE(ranArmed);
        EXPECT_EQ(EIO, error) << strerror(error);
        EXPECT_TRUE(fired);
    }
}

// A stream's flush that fails drops what it held: the file keeps its bytes.
TEST(FileFaultsTest, AFailedFlushLeavesTheFileAsItWas)
{
    engine2d::testing::TempDir folder;
    const std::string path = folder.writeFile("data", kText);
    FILE* stream = fopen(path.c_str(), "r+");
    ASSERT_NE(nullptr, stream);
    testfiles::armFileFault(folder.path(), testfiles::kCallWrite, 2, ENOSPC);
    EXPECT_EQ(4u, fwrite("LINE", 1, 4, stream));
    EXPECT_EQ(EOF, fclose(stream));
    testfiles::disarmFileFaults();
    char buffer[sizeof(kText)] = {};
    FILE* again = fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(sizeof(kText) - 1, fread(buffer, 1, sizeof(buffer), again));
    fclose(again);
    EXPECT_STREQ(kText, buffer);
}

// A sweep of a kind that its step never calls has failed nothing of it: it fails, naming the kind.
TEST(FileFaultsTest, ASweepThatFailsNoCallOfAKindFails)
{
    engine2d::testing::TempDir folder;
    const std::string path = folder.pathOf("data");
    const testfiles::FaultSweep sweep = {
        folder.path(), [&] { folder.writeFile("data", kText); },
        [&]
        {
            char buffer[8];
            if (!onDescriptor(folder.path(), [&](int fd) { return read(fd, buffer, 8) == 8; }))
                printf("cannot read %s: %s\n", path.c_str(), strerror(errno));
        },
        [] {}, nullptr};
    int failures = 0;
    EXPECT_NONFATAL_FAILURE(
        testfiles::sweepFileFaults(sweep, {testfiles::kCallRead, testfiles::kCallMkdir}, failures),
        "the sweep failed no mkdir call");
    EXPECT_EQ(2, failures) << "the read, with each error";
}

// A listing of many entries takes several getdents64 calls, each counted; the failed one ends readdir with
// its error after the entries read before it, the last one (which finds the end) after all of them.
TEST(FileFaultsTest, EachReadOfAFolderListingIsACallThatCanFail)
{
    engine2d::testing::TempDir folder;
    const int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i)
        folder.writeFile("entry-" + std::to_string(i), "");
    const auto list = [&](int& entries)
    {
        entries = 0;
        DIR* dir = opendir(folder.path().c_str());
        if (dir == nullptr)
            return false;
        errno = 0;
        while (readdir(dir) != nullptr)
            ++entries;
        const int error = errno;
        closedir(dir);
        errno = error;
        return error == 0;
    };
    int entries = 0;
    testfiles::countFileCalls(folder.path());
    EXPECT_TRUE(list(entries));
    const int calls = testfiles::countedFileCalls(testfiles::kCallList);
    testfiles::disarmFileFaults();
    EXPECT_EQ(kFiles + 2, entries);
    ASSERT_GT(calls, 2) << "the entries take several reads";
    for (int nth = 1; nth <= calls; ++nth)
    {
        SCOPED_TRACE(nth);
        testfiles::armFileFault(folder.path(), testfiles::kCallList, nth, EIO);
        EXPECT_FALSE(list(entries));
        EXPECT_EQ(EIO, errno);
        EXPECT_TRUE(testfiles::fileFaultFired());
        testfiles::disarmFileFaults();
        // The last read is the one that finds the end.
        EXPECT_EQ(nth == calls, entries == kFiles + 2);
        EXPECT_EQ(nth == 1, entries == 0);
    }
}

// A blocked path fails its kind of call, armed or not, until the blocks are cleared; other paths do not.
TEST(FileFaultsTest, ABlockedPathFailsEveryCallOfItsKind)
{
    engine2d::testing::TempDir folder;
    const std::string from = folder.writeFile("data", kText);
    const std::string to = folder.pathOf("blocked");
    testfiles::blockFileCall(to, testfiles::kCallRename, EXDEV);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        EXPECT_EQ(-1, rename(from.c_str(), to.c_str()));
        EXPECT_EQ(EXDEV, errno);
    }
    EXPECT_EQ(0, rename(from.c_str(), folder.pathOf("free").c_str()));
    testfiles::clearFileBlocks();
    EXPECT_EQ(0, rename(folder.pathOf("free").c_str(), to.c_str()));
}
