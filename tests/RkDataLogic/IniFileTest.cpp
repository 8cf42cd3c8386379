// Ini files: parsing rules, lookups, and load/modify/save round trips on real files.
#include "CIniFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using RkDataLogic::CIniFile;

namespace
{

// Gives each test a real file of its own in /tmp. CIniFile gets only its path, while write and
// read go round CIniFile, so a test can set and compare exact bytes. gtest builds a new fixture
// for each test, so no content carries over to the next.
class IniFileTest : public ::testing::Test
{
  protected:
    IniFileTest()
    {
        // mkstemp replaces the X's in place, so this has to be a writable array and is copied only
        // afterwards. It also creates the file, which reserves the name; the descriptor is not
        // needed.
        char pattern[] = "/tmp/initestXXXXXX";
        close(mkstemp(pattern));
        m_path = pattern;
    }
    ~IniFileTest() override { unlink(m_path.c_str()); }

    const char* path() const { return m_path.c_str(); }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes it,
    // so the text is in the file before the next Load.
    void write(const std::string& text) { std::ofstream(m_path, std::ios::binary) << text; }
    std::string read() const
    {
        std::ifstream file(m_path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

  private:
    std::string m_path;
};

} // namespace

TEST_F(IniFileTest, ParsingRules)
{
    write("top=1\n"
          "  [ Main ]  \n"
          "Key = some value   \r\n"
          "a=b=c\n"
          "no equals here\n"
          "=x\n"
          "# comment=1\n"
          "; comment=2\n"
          "// comment=3\n"
          "\t\n"
          "[empty]\n"
          "[Other]\n"
          "k=\xE4\xB8\xAD\n");
    CIniFile ini;
    ASSERT_EQ(0, ini.Load(path()));
    EXPECT_STREQ("1", ini.Get("", "top", "none"));
    EXPECT_STREQ("some value", ini.Get("Main", "Key", "none"));
    // The line is split at its first '=', so "a=b=c" gives key "a" and value "b=c".
    EXPECT_STREQ("b=c", ini.Get("main", "a", "none"));
    EXPECT_STREQ("x", ini.Get("Main", "", "none"));
    EXPECT_STREQ("none", ini.Get("Main", "no equals here", "none"));
    EXPECT_STREQ("none", ini.Get("Main", "# comment", "none"));
    EXPECT_STREQ("none", ini.Get("", "; comment", "none"));
    EXPECT_STREQ("\xE4\xB8\xAD", ini.Get("Other", "k", "none"));

    // The header of a section without keys creates nothing.
    ASSERT_EQ(0, ini.Save(path()));
    // Save writes the parsed content, not the old text: trimmed names and values, no comments, a
    // blank line after each section, and "[]" as the header for keys that stood before any header.
    EXPECT_EQ("[]\ntop=1\n\n[Main]\nKey=some value\na=b=c\n=x\n\n[Other]\nk=\xE4\xB8\xAD\n\n", read());
}

TEST_F(IniFileTest, LookupsIgnoreCaseAndFallBackToDefault)
{
    write("[main]\nKey=v\n");
    CIniFile ini(path());
    EXPECT_STREQ("v", ini.Get("MAIN", "KEY", "d"));
    const char* fallback = "d";
    // EXPECT_EQ on two pointers compares addresses: a failed lookup hands back the caller's own
    // default pointer, which may be null.
    EXPECT_EQ(fallback, ini.Get("main", "missing", fallback));
    EXPECT_EQ(fallback, ini.Get("nosection", "Key", fallback));
    EXPECT_EQ(nullptr, ini.Get("main", "missing", nullptr));
}

TEST_F(IniFileTest, HeadersDifferingInCaseMerge)
{
    // The first spelling of a section or key is the one kept. "A=3" replaces the value of "a" in
    // its old place, so the save writes a=3 ahead of b=2 under [Sec].
    write("[Sec]\na=1\n[SEC]\nb=2\nA=3\n");
    CIniFile ini(path());
    EXPECT_STREQ("3", ini.Get("sec", "a", ""));
    EXPECT_STREQ("2", ini.Get("sec", "b", ""));
    ini.Save(path());
    EXPECT_EQ("[Sec]\na=3\nb=2\n\n", read());
}

TEST_F(IniFileTest, IntegersAndSetRules)
{
    CIniFile ini;
    ini.SetInt("n", "neg", -42);
    ini.Set("n", "  padded  ", "  value  ");
    EXPECT_EQ(-42, ini.GetInt("N", "neg", "0"));
    // The default is text and is converted like a stored value: "7" comes back as 7.
    EXPECT_EQ(7, ini.GetInt("n", "missing", "7"));
    EXPECT_EQ(0, ini.GetInt("n", "padded", "0"));
    EXPECT_STREQ("value", ini.Get("n", "padded", ""));
    ini.Set("n", "PADDED", "  kept  "); // a replaced value is stored as given
    EXPECT_STREQ("  kept  ", ini.Get("n", "padded", ""));
    ini.Set("n", "big", "99999999999");
    // A number too large for an int stops at the int maximum instead of wrapping round.
    EXPECT_EQ(2147483647, ini.GetInt("n", "big", "0"));
}

TEST_F(IniFileTest, LoadModifySaveRoundTrip)
{
    write("before=header\n[a]\nx=1\n");
    CIniFile ini(path());
    ini.Set("a", "x", "2");
    ini.Set("b", "y", "3");
    for (int i = 0; i < 120; ++i) // well past the blocks records grow in
        ini.SetInt("many", ("k" + std::to_string(i)).c_str(), i);
    ASSERT_EQ(0, ini.Save(path()));

    CIniFile again(path());
    EXPECT_STREQ("header", again.Get("", "before", ""));
    EXPECT_STREQ("2", again.Get("a", "x", ""));
    EXPECT_STREQ("3", again.Get("b", "y", ""));
    // The default "-1" equals no i, so a lost key fails the comparison.
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(i, again.GetInt("many", ("k" + std::to_string(i)).c_str(), "-1"));
    // again writes its content, third loads that and writes it once more, and once holds third's
    // bytes. When again then writes the same bytes, loading and saving have changed nothing.
    again.Save(path());
    CIniFile third(path());
    third.Save(path());
    std::string once = read();
    again.Save(path());
    EXPECT_EQ(once, read());
}

TEST_F(IniFileTest, FailedLoadKeepsContentAndNewLoadReplacesIt)
{
    CIniFile ini;
    ini.Set("s", "k", "old");
    testing::internal::CaptureStdout();
    EXPECT_EQ(1, ini.Load("/nonexistent/dir/x.ini"));
    EXPECT_EQ(1, ini.Save("/nonexistent/dir/x.ini"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("error cannot load ini file /nonexistent/dir/x.ini\n"));
    EXPECT_NE(std::string::npos, out.find("cannot save to INI file: /nonexistent/dir/x.ini\n"));
    EXPECT_STREQ("old", ini.Get("s", "k", ""));

    // A successful Load drops the earlier content as a whole, so "s" is gone although the new file
    // never mentions it.
    write("[t]\nj=new\n");
    EXPECT_EQ(0, ini.Load(path()));
    EXPECT_STREQ("", ini.Get("s", "k", ""));
    EXPECT_STREQ("new", ini.Get("t", "j", ""));
}

TEST_F(IniFileTest, LongLinesAreReadInPieces)
{
    // A line is taken in pieces of at most 299 characters, each parsed as a line of its own. Here
    // 2 + 297 characters fill the first piece, so "tail=" starts the second and becomes a key.
    std::string first = "k=" + std::string(297, 'v'); // 299 characters
    std::string rest = "tail=" + std::string(96, 'w');
    write("[s]\n" + first + rest + "\n");
    CIniFile ini(path());
    EXPECT_EQ(std::string(297, 'v'), ini.Get("s", "k", ""));
    EXPECT_EQ(std::string(96, 'w'), ini.Get("s", "tail", ""));
}

// A disk that fills up during the save (here a file size limit) fails the save and keeps the old file.
TEST_F(IniFileTest, AFailedSaveReportsItAndKeepsTheOldFile)
{
    write("[Main]\nkey=old\n");
    CIniFile ini;
    ASSERT_EQ(0, ini.Load(path()));
    // A value of 65,536 bytes cannot fit under the 4,096 byte limit set below.
    ini.Set("Main", "key", std::string(64 * 1024, 'n').c_str());

    struct rlimit previous;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &previous));
    struct rlimit small = previous;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
    // afterwards.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process. With the signal ignored, the write past the limit fails
    // with an error that Save can report.
    void (*previousHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    // The result is kept and checked later, because the limit holds for the whole process and must
    // be lifted before anything else writes.
    const int result = ini.Save(path());
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(1, result);
    EXPECT_EQ("[Main]\nkey=old\n", read());
    const std::string folder = std::string(path()).substr(0, std::string(path()).rfind('/'));
    const std::string name = std::string(path()).substr(folder.size() + 1);
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(nullptr, dir);
    // rfind with position 0 matches only at the start of the entry. The ini file itself lacks the
    // added dot, so only names such as "<name>.something" count as leftovers.
    while (dirent* entry = readdir(dir))
        EXPECT_NE(0, std::string(entry->d_name).rfind(name + ".", 0)) << "left behind: " << entry->d_name;
    closedir(dir);
    EXPECT_EQ(1, ini.Save("/nonexistent-folder/x.ini"));
}

// A save keeps the file's mode (a new file gets 0666 less the umask) and, through a symbolic link, replaces
// the file the link leads to: the link stays a link.
TEST_F(IniFileTest, ASaveKeepsTheModeAndTheLink)
{
    CIniFile ini;
    ini.Set("Main", "key", "new");
    struct stat info;

    write("[Main]\nkey=old\n");
    ASSERT_EQ(0, chmod(path(), 0640));
    ASSERT_EQ(0, ini.Save(path()));
    ASSERT_EQ(0, stat(path(), &info));
    EXPECT_EQ(0640u, info.st_mode & 0777);

    const std::string fresh = std::string(path()) + "-fresh.ini";
    // 0666 less 027 gives 0640. The mask belongs to the process, so it is put back before an
    // assertion can leave the test.
    const mode_t previousMask = umask(027);
    const int saved = ini.Save(fresh.c_str());
    umask(previousMask);
    ASSERT_EQ(0, saved);
    ASSERT_EQ(0, stat(fresh.c_str(), &info));
    EXPECT_EQ(0640u, info.st_mode & 0777);
    unlink(fresh.c_str());

    const std::string link = std::string(path()) + "-link.ini";
    ASSERT_EQ(0, symlink(path(), link.c_str()));
    ASSERT_EQ(0, chmod(path(), 0600));
    ini.Set("Main", "key", "through the link");
    ASSERT_EQ(0, ini.Save(link.c_str()));
    // lstat describes the link itself; stat would follow it and report the regular file behind it.
    ASSERT_EQ(0, lstat(link.c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ("[Main]\nkey=through the link\n\n", read());
    ASSERT_EQ(0, stat(path(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    unlink(link.c_str());
}
