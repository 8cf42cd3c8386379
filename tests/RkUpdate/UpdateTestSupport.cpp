// Shared pieces of the updater tests.
#include "UpdateTestSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include <zip.h>

#include "CCPlatformPaths.h"
#include "CUpdateEngine.h"
#include "DesktopPaths.h"
#include "md5.h"

namespace fs = std::filesystem;

namespace updatetest
{

namespace
{

// The document path is computed once per process, so the data home is set once, before any test.
const std::string& dataHome()
{
    static engine2d::testing::TempDir home;
    // The initialiser of a function-local static runs once, after home has its path, so later
    // calls leave the environment alone and the tests of one process share this folder.
    static const bool set = setenv("XDG_DATA_HOME", home.path().c_str(), 1) == 0;
    (void)set;
    return home.path();
}

// The callback has no context argument, so the result has to travel through this variable.
int s_lastKind = -1;

void recordKind(int kind, int, int, RkUpdate::DownLoadInfo*)
{
    if (kind != RkUpdate::kUpdateProgress)
        s_lastKind = kind;
}

bool endsTheUpdate(int kind)
{
    return kind == RkUpdate::kUpdateProgramRequired || kind == RkUpdate::kUpdateCheckFailed ||
           kind == RkUpdate::kUpdateFinished;
}

} // namespace

void UpdateTest::SetUp()
{
    // Must come before the first getDocumentPath call, which fixes the path for the whole process.
    dataHome();
    std::error_code ignored;
    // The data home is shared, so what an earlier test left has to go before the empty writable
    // folder is made again.
    fs::remove_all(getDocumentPath(), ignored);
    fs::create_directories(writable(), ignored);
    engine2d::platform::setResourceRoot(m_bundle.path());
}

void UpdateTest::TearDown()
{
    engine2d::platform::setResourceRoot("");
}

std::string UpdateTest::writable(const std::string& name) const
{
    const std::string root = getDocumentFilePath(getBundleIdentifier().c_str());
    return name.empty() ? root : root + "/" + name;
}

std::string UpdateTest::writeWritable(const std::string& name, const std::string& bytes) const
{
    const std::string path = writable(name);
    std::error_code ignored;
    fs::create_directories(fs::path(path).parent_path(), ignored);
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

std::string UpdateTest::writeBundle(const std::string& name, const std::string& bytes) const
{
    return m_bundle.writeFile(name, bytes);
}

bool UpdateTest::dataOnASmallFileSystem()
{
    m_disk.reset(new engine2d::testing::SmallFileSystem(getDocumentPath(), 512 * 1024));
    std::error_code ignored;
    // create_directories returns true only when it made a folder. The mount hides the one SetUp
    // made, so a fresh file system gives true here.
    return m_disk->mounted() && fs::create_directories(writable(), ignored);
}

void SmallDiskUpdateTest::SetUp()
{
    // The base goes first, as it makes the folder that is mounted over; a skip here keeps the test
    // body from running.
    UpdateTest::SetUp();
    if (!dataOnASmallFileSystem())
        GTEST_SKIP() << "no tmpfs can be mounted here";
}

void writeZip(const std::string& path, const std::map<std::string, std::string>& files)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(nullptr, zip);
    for (const auto& file : files)
    {
        zip_fileinfo info = {};
        ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip(zip, file.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                              Z_DEFLATED, 6));
        // An empty file skips the write but is still opened and closed, so it gets an entry of
        // zero bytes.
        if (!file.second.empty())
        {
            ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(zip, file.second.data(),
                                                  static_cast<unsigned>(file.second.size())));
        }
        ASSERT_EQ(ZIP_OK, zipCloseFileInZip(zip));
    }
    ASSERT_EQ(ZIP_OK, zipClose(zip, nullptr));
}

std::string md5Of(const std::string& bytes)
{
    md5 context;
    context.Update(bytes.data(), static_cast<unsigned>(bytes.size()));
    context.Finalize();
    char* text = PrintMD5(context.Digest());
    std::string digest = text;
    free(text);
    return digest;
}

std::string readFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    // lstat looks at the link itself, so a dangling link counts as existing.
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::set<std::string> treeBelow(const std::string& root)
{
    std::set<std::string> found;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         ++it)
    {
        // is_directory follows links, so a link to a folder needs the second check to be listed
        // without the slash.
        const bool folder = it->is_directory() && !it->is_symlink();
        found.insert(it->path().lexically_relative(root).string() + (folder ? "/" : ""));
    }
    return found;
}

bool tickUntilOver(RkUpdate::CUpdateEngine& engine, int& lastKind)
{
    // A final kind left from an earlier run would end the loop before its first tick.
    s_lastKind = -1;
    engine.setCallback(&recordKind);
    engine.start();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!endsTheUpdate(s_lastKind) && std::chrono::steady_clock::now() < end)
    {
        engine.tick(1.0f / 30);
        usleep(2000);
    }
    lastKind = s_lastKind;
    return endsTheUpdate(lastKind);
}

} // namespace updatetest
