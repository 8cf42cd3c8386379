// Resource names under a real temporary resource root: "@2x" rules, data-file names, the scale flag.
#include "CCFileUtils.h"

#include "CCAutoreleasePool.h"
#include "CCImage.h"
#include "CCPlatformPaths.h"
#include "CCDisplayMetrics.h"
#include "ReaderTestFiles.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

using namespace engine2d;

namespace
{

// What the director pushes down for its 960x640 design size at a content scale factor of 1.
void resetDisplayMetrics()
{
    platform::setContentScaleFactor(1.0f);
    platform::setWinSize(CCSize(960, 640));
}

// The content scale, the window size and the scale flag are process-wide, so they are reset on
// both sides of a test: a scale left at 2 would change which names the next one resolves.
class BundlePathTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        platform::setResourceRoot(m_root.path());
        resetDisplayMetrics();
        CCImage::setIsScaleEnabled(true);
    }
    void TearDown() override
    {
        // Releases what the test's calls left in the autorelease pool, as no main loop runs here
        // to do it.
        CCPoolManager::getInstance()->pop();
        resetDisplayMetrics();
        CCImage::setIsScaleEnabled(true);
    }

    void put(const std::string& name) { readertest::writeText(m_root / name, "x"); }
    std::string resolved(const char* name) { return CCFileUtils::resolveBundlePath(name); }

    readertest::TempDir m_root;
};

TEST_F(BundlePathTest, NamesInTheRootBecomeFullPathsAndAbsolutePathsStay)
{
    put("images/a.png");
    // A decoy: joining the root to "/tmp/x.png" would find this file, so the unchanged answer
    // shows that an absolute name skips the root.
    put("tmp/x.png");
    EXPECT_EQ(m_root / "images/a.png", resolved("images/a.png"));
    EXPECT_EQ("/tmp/x.png", resolved("/tmp/x.png"));
}

TEST_F(BundlePathTest, AStoredResourcePathIsAnsweredCutToItsBufferAndResolvesNothing)
{
    put("images/a.png");
    EXPECT_STREQ("/elsewhere", CCFileUtils::setResourcePath("/elsewhere"));
    EXPECT_EQ(m_root / "images/a.png", resolved("images/a.png"));
    // Of 600 characters 511 are kept, which with the terminating null make 512 bytes.
    EXPECT_EQ(511u, std::strlen(CCFileUtils::setResourcePath(std::string(600, 'r').c_str())));
}

TEST_F(BundlePathTest, AMissingImageFallsBackToItsVariantWhileTheScaleFlagIsOn)
{
    put("images/btn@2x.png");
    readertest::LogCapture log;
    EXPECT_EQ(m_root / "images/btn.png", resolved("images/btn.png")); // a file that need not exist
    // With the flag off the variant no longer counts, and the name comes back as it was given.
    CCImage::setIsScaleEnabled(false);
    EXPECT_EQ("images/btn.png", resolved("images/btn.png"));
    EXPECT_EQ("", log.text());
}

TEST_F(BundlePathTest, OnlyMissingImagesWithoutVariantAreLogged)
{
    readertest::LogCapture log;
    EXPECT_EQ("images/btn.png", resolved("images/btn.png"));
    EXPECT_EQ("images/LOGO.JPG", resolved("images/LOGO.JPG"));
    EXPECT_EQ("data/list.plist", resolved("data/list.plist"));
    EXPECT_EQ("images/hd@2x.png", resolved("images/hd@2x.png"));
    // Four misses give two lines, and these name the variant that was tried. ".JPG" counts as an
    // image despite its case, a .plist does not, and a name that already has "@2x" gets no second
    // suffix.
    EXPECT_EQ("Engine2d: miss file images/btn@2x.png\nEngine2d: miss file images/LOGO@2x.JPG\n", log.text());
}

TEST_F(BundlePathTest, ContentScaleTwoPrefersExistingHighResolutionFiles)
{
    platform::setContentScaleFactor(2.0f);
    for (const char* name :
         {"a/map.pvr.ccz", "a/map@2x.pvr.ccz", "a/sheet.png", "a/sheet@2x.png", "a/big.tmx.gz",
          "a/big@2x.tmx.gz", "a/plain.png", "a/ui@2x.png", "a/ui@2x@2x.png"})
        put(name);
    EXPECT_EQ(m_root / "a/map@2x.pvr.ccz", resolved("a/map.pvr.ccz"));
    EXPECT_EQ(m_root / "a/sheet@2x.png", resolved("a/sheet.png"));
    EXPECT_EQ(m_root / "a/big@2x.tmx.gz", resolved("a/big.tmx.gz"));
    EXPECT_EQ(m_root / "a/plain.png", resolved("a/plain.png"));
    EXPECT_EQ(m_root / "a/ui@2x.png", resolved("a/ui@2x.png"));
    EXPECT_EQ(m_root / "a/sheet@2x.png", resolved((m_root / "a/sheet.png").c_str()));

    platform::setContentScaleFactor(1.0f);
    EXPECT_EQ(m_root / "a/sheet.png", resolved("a/sheet.png"));
}

TEST_F(BundlePathTest, StripRetinaSuffixOnlyAtContentScaleTwo)
{
    std::string path = "dir@2x/a@2x.png";
    EXPECT_EQ("dir@2x/a@2x.png", CCFileUtils::stripRetinaSuffix(path));
    platform::setContentScaleFactor(2.0f);
    EXPECT_EQ("dir@2x/a.png", CCFileUtils::stripRetinaSuffix(path));
    // The caller's own string is edited, not just the result; the folder keeps its "@2x".
    EXPECT_EQ("dir@2x/a.png", path);
}

TEST_F(BundlePathTest, NamesFromDataFilesStayInsideTheirFolders)
{
    put("maps/level1.tmx");
    readertest::TempDir dataHome;
    ::setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
    // Must follow the setting of XDG_DATA_HOME, from which this path is built. It ends in a slash,
    // so the cases append to it directly.
    const std::string writable = CCFileUtils::writablePath();
    // A name is joined to the folder of the file that mentions it, and ".." may climb only to a
    // limit: the resource root, the writable folder, or for a file outside both its own folder.
    // From maps/, "../images/t.png" stays inside the root, while "../../etc/passwd" leaves it and
    // gives an empty string. level1.tmx does not exist under the root, so its names stay relative.
    const struct
    {
        const char* name;
        std::string other;
        std::string expected;
    } cases[] = {
        {"tiles.png", "maps/level1.tmx", m_root / "maps/tiles.png"},
        {"tiles.png", "level1.tmx", "tiles.png"},
        {"../images/t.png", "maps/level1.tmx", m_root / "maps/../images/t.png"},
        {"sub/../t.png", "level1.tmx", "sub/../t.png"},
        {"tiles.png", "/srv/game/map.tmx", "/srv/game/tiles.png"},
        {"../lan/x.png", writable + "maps/m.tmx", writable + "maps/../lan/x.png"},
        {"../../etc/passwd", "maps/level1.tmx", ""},
        {"../x.png", "level1.tmx", ""},
        {"/etc/passwd", "maps/level1.tmx", ""},
        {"../../x.png", writable + "maps/m.tmx", ""},
        {"../x.png", "/srv/game/map.tmx", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, std::string(CCFileUtils::pathRelativeToFile(c.name, c.other.c_str())))
            << c.name << " in " << c.other;
}

} // namespace

namespace
{

// Sets or (with null) unsets a variable for the life of the object.
class ScopedVariable
{
  public:
    ScopedVariable(const char* name, const char* value) : m_name(name)
    {
        // Copied before the change below, since setenv() may invalidate the pointer that getenv()
        // returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        // Tells a variable that was unset from one that was set but empty, which m_old alone
        // cannot.
        m_had = std::getenv(name) != nullptr;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { m_had ? ::setenv(m_name, m_old.c_str(), 1) : ::unsetenv(m_name); }

  private:
    // Not a copy: the name must outlive the object, as a string literal does.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

} // namespace

// Without HOME the data folder is under the home the password database gives, never a shared folder.
TEST(UserDataDirectoryTest, ComesFromTheUsersOwnHome)
{
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(nullptr, entry);
    const std::string databaseHome = std::string(entry->pw_dir) + "/.local/share";
    const struct
    {
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/data/xdg/", "/home/a", "/data/xdg"},   {"relative", "/home/a/", "/home/a/.local/share"},
        {nullptr, nullptr, databaseHome},         {nullptr, "", databaseHome},
        {nullptr, "relative/home", databaseHome},
    };
    for (const auto& c : cases)
    {
        // Both live for one pass of the loop, so the next case starts from the real environment.
        ScopedVariable xdg("XDG_DATA_HOME", c.xdg);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(c.expected, platform::userDataDirectory()) << (c.home ? c.home : "(no HOME)");
    }
}
