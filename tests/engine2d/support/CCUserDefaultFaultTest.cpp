// Settings saves over a file of many keys under failing calls, a file the player cannot read, and the
// temporaries a killed save left.
#include "CCUserDefault.h"

#include "CCFileUtils.h"
#include "CCPlatformPaths.h"
#include "FaultSweep.h"
#include "ReaderTestFiles.h"

#include <cerrno>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <dirent.h>
#include <sys/types.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine2d;

namespace
{

// Values as odd as players' and scripts' are: markup, quotes, letters beyond ASCII, spaces at the ends,
// empty and long ones.
const char* const kOddValues[] = {"plain",
                                  "<b>&amp; \"quoted\" 'single' & more</b>",
                                  "\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8e\xae",
                                  "  spaces at both ends  ",
                                  "",
                                  "line one\nline two\ttab",
                                  "-12345.678900"};
const int kKeys = 600;

std::string keyName(int i)
{
    return "key" + std::to_string(i);
}

std::string valueOf(int i)
{
    const std::string odd = kOddValues[i % (sizeof(kOddValues) / sizeof(kOddValues[0]))];
    return i % 50 == 7   ? std::string(2000, 'x') + std::to_string(i)
           : odd.empty() ? odd
                         : odd + std::to_string(i);
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

// A settings file as the store writes it: hundreds of keys, then "k" with the value.
std::string settingsText(const char* value)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot>\n";
    for (int i = 0; i < kKeys; ++i)
    {
        const std::string key = keyName(i);
        const std::string item = valueOf(i);
        text += item.empty() ? "  <" + key + "/>\n" : "  <" + key + ">" + escaped(item) + "</" + key + ">\n";
    }
    return text + "  <k>" + value + "</k>\n</userDefaultRoot>\n";
}

// The id of a process that has ended.
pid_t endedProcess()
{
    static const pid_t ended = []
    {
        const pid_t child = fork();
        if (child == 0)
            _exit(0);
        waitpid(child, nullptr, 0);
        return child;
    }();
    return ended;
}

class CCUserDefaultFaultTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The store fixes its path once per process, so every test of this process shares one folder.
        static readertest::TempDir dataHome;
        setenv("XDG_DATA_HOME", dataHome.path().c_str(), 1);
        m_home = dataHome.path();
        ASSERT_TRUE(platform::makeDirectories(CCFileUtils::writablePath()));
        reset("old");
    }

    // The file of many keys holding the value for "k", and the temporary a killed save left beside it.
    static void reset(const char* value)
    {
        CCUserDefault::purgeSharedUserDefault();
        readertest::writeText(filePath(), settingsText(value));
        readertest::writeText(leftTemporary(), "<cut");
    }
    static std::string filePath() { return CCFileUtils::writablePath() + "UserDefault.xml"; }
    static std::string leftTemporary()
    {
        return filePath() + "." + std::to_string(endedProcess()) + "-0.new";
    }
    static CCUserDefault* store() { return CCUserDefault::sharedUserDefault(); }

    // Every key of the file with its value (counted in one parse of its own), "k" through the store with
    // one of the two.
    static void expectEveryKey(const char* oldValue, const char* newValue)
    {
        int kept = 0;
        if (xmlDocPtr document = xmlReadFile(filePath().c_str(), nullptr, XML_PARSE_NONET))
        {
            int i = 0;
            for (xmlNodePtr node = xmlDocGetRootElement(document)->children; node; node = node->next)
            {
                if (node->type != XML_ELEMENT_NODE || i >= kKeys)
                    continue;
                xmlChar* text = xmlNodeGetContent(node);
                kept += keyName(i) == reinterpret_cast<const char*>(node->name) &&
                                valueOf(i) == reinterpret_cast<const char*>(text)
                            ? 1
                            : 0;
                xmlFree(text);
                ++i;
            }
            xmlFreeDoc(document);
        }
        EXPECT_EQ(kKeys, kept) << "keys kept";
        CCUserDefault::purgeSharedUserDefault();
        const std::string value = store()->getStringForKey("k");
        EXPECT_TRUE(value == oldValue || value == newValue) << value;
        EXPECT_EQ(valueOf(kKeys - 1), store()->getStringForKey(keyName(kKeys - 1).c_str()));
    }

    std::string m_home;
};

} // namespace

// A save makes no folder: every other kind of call is failed in turn.
TEST_F(CCUserDefaultFaultTest, EachFailedCallOfASaveKeepsEveryKeyAndSaysSo)
{
    const testfiles::FaultSweep sweep = {
        CCFileUtils::writablePath(), [] { reset("old"); }, [] { store()->setStringForKey("k", "new"); },
        [] { expectEveryKey("old", "new"); },
        [] { return readertest::readText(filePath()).find("<k>new</k>") != std::string::npos; }};
    int failures = 0;
    testfiles::sweepFileFaults(sweep,
                               {testfiles::kCallOpen, testfiles::kCallRead, testfiles::kCallWrite,
                                testfiles::kCallFsync, testfiles::kCallRename, testfiles::kCallUnlink},
                               failures);
    EXPECT_GT(failures, 0);
}

// A read that stops short or fails writes nothing back, with one line.
TEST_F(CCUserDefaultFaultTest, ASaveOverAFileReadShortOrWithAnErrorWritesNothing)
{
    for (int error : {testfiles::kShortRead, EIO})
    {
        SCOPED_TRACE(error);
        reset("old");
        const std::string before = readertest::readText(filePath());
        ASSERT_GT(before.size(), 29000u);
        ::testing::internal::CaptureStdout();
        testfiles::armFileFault(CCFileUtils::writablePath(), testfiles::kCallRead, 1, error);
        store()->setStringForKey("k", "new");
        const bool fired = testfiles::fileFaultFired();
        testfiles::disarmFileFaults();
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_TRUE(fired);
        EXPECT_EQ(before, readertest::readText(filePath()));
        const size_t line =
            log.find("CCUserDefault: the value of k is not saved: " + filePath() + " cannot be read (");
        EXPECT_NE(std::string::npos, line) << log;
        EXPECT_EQ(line, log.rfind("CCUserDefault:")) << "one line:\n" << log;
        EXPECT_EQ(line, log.find("CCUserDefault:")) << "one line:\n" << log;
        expectEveryKey("old", "old");
    }
}

// A save killed midway left its temporary; the next save removes it, and not one of a running process.
TEST_F(CCUserDefaultFaultTest, ASaveRemovesTheTemporariesOfAKilledOne)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    ASSERT_EQ(child, waitpid(child, nullptr, 0));
    std::remove(leftTemporary().c_str());
    const std::string left = filePath() + "." + std::to_string(child) + "-0.new";
    const std::string running = filePath() + "." + std::to_string(getppid()) + "-0.new";
    readertest::writeText(left, "<cut");
    readertest::writeText(running, "<being written");
    store()->setStringForKey("k", "new");
    EXPECT_NE(0, access(left.c_str(), F_OK));
    EXPECT_EQ(0, access(running.c_str(), F_OK));
    std::remove(running.c_str());
}

// A start as root left a file another user cannot read: that user's start reads defaults, says so, and
// leaves the file as it is.
TEST_F(CCUserDefaultFaultTest, AFileThePlayerCannotReadIsLeftAsItIs)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can make a file of another user";
    const std::string before = readertest::readText(filePath());
    ASSERT_EQ(0, chmod(filePath().c_str(), 0600));
    // The other user reaches the folder and may write in it, as in its own home.
    for (std::string folder = CCFileUtils::writablePath(); folder.size() >= m_home.size();
         folder = platform::folderOf(folder))
        ASSERT_EQ(0, chmod(folder.c_str(), 0777));
    fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CCUserDefault::purgeSharedUserDefault();
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(2);
        ::testing::internal::CaptureStdout();
        const std::string value = store()->getStringForKey("k");
        store()->setStringForKey("k", "new");
        const std::string log = ::testing::internal::GetCapturedStdout();
        const bool said = log.find("cannot be read") != std::string::npos;
        _exit(value.empty() && said ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(before, readertest::readText(filePath()));
    struct stat info;
    ASSERT_EQ(0, stat(filePath().c_str(), &info));
    EXPECT_EQ(0u, info.st_uid) << "still root's file";
}
