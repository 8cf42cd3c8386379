// Writable data folder and bundle lookups.
#include "DesktopPaths.h"

#include "CCPlatformPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform = engine2d::platform;

TEST(DesktopPaths, DocumentPathIsDataFolderAndBundleId)
{
    std::string expected = platform::userDataDirectory() + "/" + platform::bundleIdentifier();
    EXPECT_EQ(expected, getDocumentPath());
    EXPECT_EQ(platform::bundleIdentifier(), getBundleIdentifier());
    EXPECT_EQ(expected + "/lan/a.ini", getDocumentFilePath("lan/a.ini"));
    // A leading slash is not doubled: "/x" is still taken as relative to the document path.
    EXPECT_EQ(expected + "/x", getDocumentFilePath("/x"));
}

TEST(DesktopPaths, EmptyRelativePathIsAnError)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ("", getDocumentFilePath(""));
    EXPECT_EQ("", getDocumentFilePath(nullptr));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              out.find("Error szFilePath==null || strlen(szFilePath) == 0, in getDocumentFilePath"));
}

TEST(DesktopPaths, ResourceLookupInBundle)
{
    // mkdtemp overwrites the X's in place, so this has to be a writable array, not a pointer to a
    // literal.
    char root[] = "/tmp/bundletestXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(root));
    platform::setResourceRoot(root);
    std::string folder = std::string(root) + "/lua";
    ASSERT_TRUE(platform::makeDirectories(folder));
    std::string file = folder + "/main.lua";
    // An empty file is enough, as the checks below compare paths and not contents.
    fclose(fopen(file.c_str(), "w"));

    EXPECT_EQ(file, getResourceFullPath("lua/main.lua"));
    // A name the bundle lacks and an absolute path both come back unchanged, while
    // getBundleFilePath below puts the root in front even of "/x", which does not exist.
    EXPECT_EQ("lua/missing.lua", getResourceFullPath("lua/missing.lua"));
    EXPECT_EQ("/abs/x.png", getResourceFullPath("/abs/x.png"));
    EXPECT_EQ(std::string(root), getBundleFilePath(nullptr));
    EXPECT_EQ(file, getBundleFilePath("lua/main.lua"));
    EXPECT_EQ(std::string(root) + "/x", getBundleFilePath("/x"));
    EXPECT_EQ("", getSecondaryFilePath("lan", "english.ini"));

    // remove deletes a folder only when it is empty, so the order runs from the file up to the
    // root.
    remove(file.c_str());
    remove(folder.c_str());
    remove(root);
}

TEST(DesktopPaths, SafeRelativeNames)
{
    // The rule goes by whole path components: "a..b" and "..x" merely contain dots and pass, while
    // a ".." component fails even where the path stays inside, as in "lan/..".
    struct
    {
        const char* name;
        bool safe;
    } cases[] = {
        {"a.ini", true},      {"lan/english.ini", true},
        {"a..b/c.ini", true}, {"..x", true},
        {"./a", true},        {"..", false},
        {"../a.ini", false},  {"lan/../../a", false},
        {"lan/..", false},    {"/etc/passwd", false},
        {"", false},          {nullptr, false},
    };
    for (auto& c : cases)
        EXPECT_EQ(c.safe, isSafeRelativePath(c.name)) << (c.name ? c.name : "null");
}
