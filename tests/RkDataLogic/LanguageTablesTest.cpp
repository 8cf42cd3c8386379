// Language tables: "chinese.ini" and "english.ini" in the writable "lan" folder.
#include "CFileHelper.h"
#include "CRkLuaLan.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using RkUtility::CRkLuaLan;

namespace
{

// Tests run in parallel processes; each process gets a data folder of its own, inside the given one.
void useOwnDataFolder()
{
    // Later calls return here, so the variable is set once per process. The folder is static as
    // well: it has to outlive the single test, since the following tests in this process write
    // into it too.
    static bool done = false;
    if (done)
        return;
    done = true;
    static engine2d::testing::TempDir s_dataHome;
    setenv("XDG_DATA_HOME", s_dataHome.path().c_str(), 1);
}

// Writes both language files before each test and clears the registrations after it. The fixture's
// constructor sets the data folder first, because writeLan asks for a path inside it.
class LanguageTablesTest : public ::testing::Test
{
  protected:
    LanguageTablesTest()
    {
        useOwnDataFolder();
        writeLan("chinese.ini",
                 "[bmp]\ntest=\xE4\xB8\xAD\xE6\x96\x87\n[menu]\nstart=\xE5\xBC\x80\xE5\xA7\x8B\n");
        writeLan("english.ini", "[bmp]\ntest=English\n[menu]\nstart=Start\n");
    }
    ~LanguageTablesTest() override
    {
        // The instance is shared by the whole process; without this the next test would start with
        // languages registered and one of them current.
        CRkLuaLan::instance()->RemoveAll();
        for (const std::string& path : m_written)
            unlink(path.c_str());
    }

    // Writes or replaces a file in "lan" and returns its full path. Each path is noted for
    // removal; one written twice is noted twice, and the second unlink then merely fails.
    std::string writeLan(const std::string& file, const std::string& text)
    {
        std::string path = RkDataLogic::CFileHelper::getWritablePath(("lan/" + file).c_str());
        std::ofstream(path) << text;
        m_written.push_back(path);
        return path;
    }

    CRkLuaLan& lan() { return *CRkLuaLan::instance(); }

  private:
    std::vector<std::string> m_written;
};

} // namespace

TEST_F(LanguageTablesTest, SwitchBetweenChineseAndEnglish)
{
    ASSERT_TRUE(lan().Add("chinese", "chinese.ini"));
    ASSERT_TRUE(lan().Add("english", "english.ini"));
    EXPECT_STREQ("\xE4\xB8\xAD\xE6\x96\x87", lan().Get("bmp", "test")); // the first added is current
    // Section and key are found whatever their case: "MENU" and "Start" reach start under [menu].
    EXPECT_STREQ("\xE5\xBC\x80\xE5\xA7\x8B", lan().Get("MENU", "Start"));
    EXPECT_TRUE(lan().Switch("english"));
    EXPECT_STREQ("Start", lan().Get("menu", "start"));
    EXPECT_STREQ("", lan().Get("menu", "missing"));
    EXPECT_TRUE(lan().Switch("chinese"));
    EXPECT_STREQ("\xE4\xB8\xAD\xE6\x96\x87", lan().Get("bmp", "test"));
    // Reads the text of the named language although chinese is the current one.
    EXPECT_STREQ("English", lan().TestLanguage("english"));
}

TEST_F(LanguageTablesTest, FileIsReadOnFirstLookupAndAgainAfterSwitchingBack)
{
    ASSERT_TRUE(lan().Add("english", "english.ini"));
    ASSERT_TRUE(lan().Add("chinese", "chinese.ini"));
    // Add has only registered the file. This text replaces the one present at that time, and the
    // first lookup finds the new one.
    writeLan("english.ini", "[bmp]\ntest=changed before first lookup\n");
    EXPECT_STREQ("changed before first lookup", lan().Get("bmp", "test"));
    writeLan("english.ini", "[bmp]\ntest=changed again\n");
    // The table is held in memory after the first lookup, so the rewritten file does not show yet.
    EXPECT_STREQ("changed before first lookup", lan().Get("bmp", "test"));
    // Leaving a language and coming back makes the next lookup read its file again.
    lan().Switch("chinese");
    lan().Switch("english");
    EXPECT_STREQ("changed again", lan().Get("bmp", "test"));
}

TEST_F(LanguageTablesTest, MissingFilesUnknownNamesAndRemoval)
{
    testing::internal::CaptureStdout();
    EXPECT_STREQ("", lan().Get("bmp", "test"));
    // Add needs the file to exist; a refused language is not registered, so the Switch below fails
    // too.
    EXPECT_FALSE(lan().Add("french", "french.ini"));
    EXPECT_FALSE(lan().Switch("french"));
    EXPECT_STREQ("", lan().Get("bmp", "test"));
    ASSERT_TRUE(lan().Add("english", "english.ini"));
    // A failed Switch leaves the current language as it was, so the next lookup still answers in
    // English.
    EXPECT_FALSE(lan().Switch("klingon"));
    EXPECT_STREQ("English", lan().Get("bmp", "test"));
    lan().Remove("klingon");
    // Removing the current language leaves none, and lookups give "" again.
    lan().Remove("english");
    EXPECT_STREQ("", lan().Get("bmp", "test"));
    // The file name must stay inside "lan"; one that climbs out of it is refused and logged.
    EXPECT_FALSE(lan().Add("escape", "../english.ini"));
    EXPECT_FALSE(lan().Add(nullptr, "english.ini"));
    std::string out = testing::internal::GetCapturedStdout();

    // The message carries the full path in the writable folder, not the short name given to Add.
    std::string missing = RkDataLogic::CFileHelper::getWritablePath("lan/french.ini");
    EXPECT_NE(std::string::npos, out.find("can not open file: " + missing));
    EXPECT_NE(std::string::npos, out.find("CRkLuaLan::Add refused file name ../english.ini"));
    size_t first = out.find("current language is empty");
    ASSERT_NE(std::string::npos, first);
    EXPECT_NE(std::string::npos,
              out.find("current language is empty", out.find("current language is empty", first + 1) + 1));
}

TEST_F(LanguageTablesTest, ReAddingWithAnotherFileReplacesRegistration)
{
    // The same key with another text, so the lookup tells which of the two files is in use.
    writeLan("english2.ini", "[bmp]\ntest=Second\n");
    ASSERT_TRUE(lan().Add("english", "english.ini"));
    EXPECT_STREQ("English", lan().Get("bmp", "test"));
    ASSERT_TRUE(lan().Add("english", "english.ini")); // same file: nothing changes
    EXPECT_STREQ("English", lan().Get("bmp", "test"));
    ASSERT_TRUE(lan().Add("english", "english2.ini"));
    // The old registration went away, current with it; the new one becomes current.
    EXPECT_STREQ("Second", lan().Get("bmp", "test"));
}

TEST_F(LanguageTablesTest, BrokenFileIsNotRetried)
{
    // Even an empty file satisfies Add. It is deleted before the first lookup, so the failure
    // comes from the delayed load.
    std::string path = writeLan("broken.ini", "");
    ASSERT_TRUE(lan().Add("broken", "broken.ini"));
    unlink(path.c_str());
    testing::internal::CaptureStdout();
    EXPECT_STREQ("", lan().Get("bmp", "test"));
    // The file is back and has the key, but the failed load is remembered and the lookup stays
    // empty.
    writeLan("broken.ini", "[bmp]\ntest=late\n");
    EXPECT_STREQ("", lan().Get("bmp", "test"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Load Ini file Error " + path + "\r\n"));
}
