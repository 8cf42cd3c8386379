// Settings store: values through the real file in a private data folder.
#include "CCUserDefault.h"

#include "CCFileUtils.h"
#include "CCPlatformPaths.h"
#include "ReaderTestFiles.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace engine2d;

namespace
{

// These tests write settings through the shared store and check them both through its getters and
// in the XML text on disk. Each test starts with the file removed and the shared instance dropped,
// so the first call of store() meets a folder without a settings file. The path stays the same for
// the whole process, which is why state is cleared instead of the folder being changed.
class CCUserDefaultTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The store fixes its path once per process, so every test of this process shares one folder.
        static readertest::TempDir dataHome;
        // The variable has to be set before writablePath() is first asked for, or the tests would
        // work on the real data folder of whoever runs them.
        setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
        ASSERT_TRUE(platform::makeDirectories(CCFileUtils::writablePath()));
        std::remove(filePath().c_str());
        // Dropping the instance makes the next store() build a new one, which creates the file
        // again; FirstUseCreatesAnEmptyRootAndReadsDefaults relies on this.
        CCUserDefault::purgeSharedUserDefault();
    }

    static std::string filePath() { return CCFileUtils::writablePath() + "UserDefault.xml"; }
    static CCUserDefault* store() { return CCUserDefault::sharedUserDefault(); }
    static std::string fileText() { return readertest::readText(filePath()); }
};

TEST_F(CCUserDefaultTest, FirstUseCreatesAnEmptyRootAndReadsDefaults)
{
    ASSERT_NE(nullptr, store());
    EXPECT_EQ(filePath(), CCUserDefault::getXMLFilePath());
    EXPECT_NE(std::string::npos, fileText().find("<userDefaultRoot/>")) << fileText();
    EXPECT_EQ(0, store()->getIntegerForKey("level"));
    EXPECT_EQ("", store()->getStringForKey("name"));
    EXPECT_FALSE(store()->getBoolForKey("sound"));
    EXPECT_EQ(0.0, store()->getDoubleForKey("volume"));
    EXPECT_EQ(0.0f, store()->getFloatForKey("volume"));

    struct stat info;
    ASSERT_EQ(0, stat(filePath().c_str(), &info));
    // Only the owner may read or write the new file.
    EXPECT_EQ(0600u, info.st_mode & 0777);
}

TEST_F(CCUserDefaultTest, ValuesRoundTripAsTheirTexts)
{
    store()->setBoolForKey("sound", true);
    EXPECT_TRUE(store()->getBoolForKey("sound"));
    EXPECT_NE(std::string::npos, fileText().find("<sound>true</sound>"));

    store()->setIntegerForKey("level", 12);
    store()->setIntegerForKey("level", 13);
    EXPECT_EQ(13, store()->getIntegerForKey("level"));
    std::string text = fileText();
    // The first and last match being the same place means one element: setting 13 replaced the 12
    // and did not add a second <level>.
    EXPECT_EQ(text.find("<level>"), text.rfind("<level>"));

    store()->setDoubleForKey("volume", 0.1);
    // Doubles are stored as text with six decimals, so digits beyond those are lost in the file.
    // 0.1 survives because "0.100000" reads back to the nearest float.
    EXPECT_NE(std::string::npos, fileText().find("<volume>0.100000</volume>"));
    EXPECT_EQ(0.1f, store()->getFloatForKey("volume"));
    store()->setFloatForKey("speed", -2.5f);
    // -2.5 is exact in both float and double, so writing it as one and reading it as the other can
    // be compared without a tolerance.
    EXPECT_EQ(-2.5, store()->getDoubleForKey("speed"));

    // Markup characters, both kinds of quotes and a letter beyond ASCII must come back unchanged,
    // also when they replace an existing value.
    const std::string awkward = "a < b && c > \"d\" 'e' \xe4\xb8\xad";
    store()->setStringForKey("name", "plain");
    store()->setStringForKey("name", awkward);
    EXPECT_EQ(awkward, store()->getStringForKey("name"));
    EXPECT_EQ(13, store()->getIntegerForKey("level"));
}

TEST_F(CCUserDefaultTest, OnlyLowerCaseTrueIsTrue)
{
    // The instance is made first, so that its creation of the file comes before the text written
    // below. The getters must then see that text without a purge in between.
    store();
    readertest::writeText(filePath(), "<?xml version=\"1.0\"?><userDefaultRoot><sound>TRUE</sound>"
                                      "<music>true</music></userDefaultRoot>");
    EXPECT_FALSE(store()->getBoolForKey("sound"));
    EXPECT_TRUE(store()->getBoolForKey("music"));
}

TEST_F(CCUserDefaultTest, ValuesOutliveTheSharedInstance)
{
    CCUserDefault* first = store();
    first->setStringForKey("player", "Ann");
    // The second read goes through a new instance, so the value can only come from the file.
    CCUserDefault::purgeSharedUserDefault();
    EXPECT_EQ("Ann", store()->getStringForKey("player"));
}

TEST_F(CCUserDefaultTest, KeysAndValuesThatXmlCannotHoldAreRefused)
{
    store()->setIntegerForKey("good", 1);
    // None of these can be an element name here: a space, a leading digit, no characters at all,
    // markup, a colon or a slash. The set is dropped and the get gives the default.
    for (const char* key : {"a b", "1st", "", "<x>", "a&b", "ns:key", "a/b"})
    {
        store()->setIntegerForKey(key, 5);
        EXPECT_EQ(0, store()->getIntegerForKey(key)) << key;
    }
    store()->setIntegerForKey(nullptr, 5);
    EXPECT_EQ(0, store()->getIntegerForKey(nullptr));
    // XML 1.0 has no place for the control character 7, and the byte 0xff never occurs in UTF-8.
    // The length 10 keeps the part after the zero byte, which would otherwise be cut off and leave
    // a valid "nul".
    for (const std::string& value :
         {std::string("bell\x07"), std::string("bad \xff utf-8"), std::string("nul\0inside", 10)})
    {
        store()->setStringForKey("text", value);
        EXPECT_EQ("", store()->getStringForKey("text"));
    }
    // The refused calls must not have damaged what was saved before them.
    EXPECT_EQ(1, store()->getIntegerForKey("good"));
}

TEST_F(CCUserDefaultTest, AnUnparsableFileStaysAsItIs)
{
    store();
    readertest::writeText(filePath(), "this is not xml");
    // The set must not replace the broken text with a fresh root, since that would destroy
    // whatever a user could still rescue from it.
    store()->setIntegerForKey("level", 3);
    EXPECT_EQ(0, store()->getIntegerForKey("level"));
    EXPECT_EQ("this is not xml", fileText());
}

// A link to a file not made yet: the first save makes the file it leads to, and the link stays one.
TEST_F(CCUserDefaultTest, ASaveThroughALinkToAMissingFileMakesIt)
{
    readertest::TempDir elsewhere;
    const std::string target = elsewhere.pathOf("settings.xml");
    // symlink() fails if the name is taken, so store() must not be called before this line.
    ASSERT_EQ(0, symlink(target.c_str(), filePath().c_str()));
    ::testing::internal::CaptureStdout();
    store()->setIntegerForKey("n", 7);
    const std::string log = ::testing::internal::GetCapturedStdout();
    CCUserDefault::purgeSharedUserDefault();
    EXPECT_EQ(7, store()->getIntegerForKey("n"));
    EXPECT_EQ("", log);
    struct stat info;
    // lstat looks at the link itself; stat would follow it and report the target.
    ASSERT_EQ(0, lstat(filePath().c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_NE(std::string::npos, readertest::readText(target).find("<n>7</n>"));
    std::remove(filePath().c_str());
}

TEST_F(CCUserDefaultTest, WithoutTheFolderEveryValueIsItsDefault)
{
    std::string folder = CCFileUtils::writablePath();
    // rmdir removes only an empty folder, which holds because SetUp has deleted the settings file.
    // The next SetUp makes the folder again.
    ASSERT_EQ(0, rmdir(folder.c_str()));
    ASSERT_NE(nullptr, store());
    store()->setIntegerForKey("level", 4);
    store()->setStringForKey("name", "x");
    EXPECT_EQ(0, store()->getIntegerForKey("level"));
    EXPECT_EQ("", store()->getStringForKey("name"));
    EXPECT_NE(0, access(folder.c_str(), F_OK));
}

} // namespace
