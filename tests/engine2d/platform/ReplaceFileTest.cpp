// Replacing a file whole: through symbolic links, missing targets included, and the flush of its folder
// after the rename, seen through the file hooks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CCPlatformPaths.h"
#include "FileChangeHook.h"
#include "TempDir.h"

using engine2d::testing::TempDir;
namespace platform = engine2d::platform;

namespace
{

std::string contentOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isLink(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool replace(const std::string& path, const std::string& text)
{
    return platform::replaceFile(path, text.data(), text.size(), platform::kKeepFileMode);
}

// A link stays a link, and the file at the end of its chain gets the bytes: made when it is missing, in a
// folder that exists. A loop of links or a target in a missing folder leaves every link as it was.
TEST(ReplaceFileTest, ALinkStaysALinkWhetherItsTargetExistsOrNot)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // link, what it holds (under the folder)
        const char* existing;                                   // a file written first, or null
        const char* written; // where the bytes end up, or null when the replacement fails
    } cases[] = {
        {"to a file", {{"link", "file"}}, "file", "file"},
        {"dangling", {{"link", "file"}}, nullptr, "file"},
        // The second link's target is relative to its own folder.
        {"a chain ending dangling", {{"link", "sub/middle"}, {"sub/middle", "file"}}, nullptr, "sub/file"},
        {"into a missing folder", {{"link", "missing/file"}}, nullptr, nullptr},
        {"a loop", {{"link", "other"}, {"other", "link"}}, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        TempDir folder;
        ASSERT_EQ(0, mkdir(folder.pathOf("sub").c_str(), 0755));
        if (c.existing)
            folder.writeFile(c.existing, "old");
        for (const auto& link : c.links)
            ASSERT_EQ(0, symlink(link.second.c_str(), folder.pathOf(link.first).c_str()));
        EXPECT_EQ(c.written != nullptr, replace(folder.pathOf("link"), "new")) << c.name;
        for (const auto& link : c.links)
            EXPECT_TRUE(isLink(folder.pathOf(link.first))) << c.name << ": " << link.first;
        if (c.written)
        {
            EXPECT_EQ("new", contentOf(folder.pathOf(c.written))) << c.name;
        }
    }
}

std::vector<std::string> g_events;

std::string pathOfDescriptor(int fd)
{
    char buffer[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), buffer, sizeof(buffer) - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

void noteChange(const char* call, const char* path, int)
{
    g_events.push_back(std::string(call) + " " + path);
}

void noteSync(int fd)
{
    g_events.push_back("sync " + pathOfDescriptor(fd));
}

// The rename is flushed with its folder: the last thing the replacement does.
TEST(ReplaceFileTest, TheFolderIsFlushedAfterTheRename)
{
    TempDir folder;
    const std::string path = folder.writeFile("file", "old");
    char resolved[PATH_MAX];
    ASSERT_NE(nullptr, realpath(folder.path().c_str(), resolved));
    g_events.clear();
    testfiles::setFileChangeHook(&noteChange);
    testfiles::setFileSyncHook(&noteSync);
    const bool replaced = replace(path, "new");
    testfiles::setFileChangeHook(nullptr);
    testfiles::setFileSyncHook(nullptr);
    ASSERT_TRUE(replaced);
    ASSERT_GE(g_events.size(), 2u);
    EXPECT_EQ("rename " + path, g_events[g_events.size() - 2]);
    EXPECT_EQ("sync " + std::string(resolved), g_events.back());
    EXPECT_EQ("new", contentOf(path));
}

} // namespace
