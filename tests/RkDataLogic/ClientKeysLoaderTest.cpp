// Built-in keys filled at start-up from "client.ini" in the resource folder.
#include "CClientKeys.h"
#include "CCPlatformPaths.h"
#include "ClientKeysLoader.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using RkSystem::CClientKeys;

namespace
{

class ClientKeysLoaderTest : public ::testing::Test
{
  protected:
    // The folder member is built before this body runs, so its path can be used here, and each
    // test starts without a "client.ini".
    ClientKeysLoaderTest() { engine2d::platform::setResourceRoot(m_root.path()); }
    // The keys live in one object shared by the process, so a key read by one test has to be
    // undone before the next.
    ~ClientKeysLoaderTest() override { CClientKeys::Instance().ResetToDefaults(); }
    std::string iniPath() const { return m_root / "client.ini"; }
    void writeIni(const std::string& text) { m_root.writeFile("client.ini", text); }

  private:
    engine2d::testing::TempDir m_root;
};

} // namespace

TEST_F(ClientKeysLoaderTest, KeyFromIniReplacesDefault)
{
    // Only the first '=' separates name from value, and the blanks around it are dropped, so the
    // value keeps its own three '=' signs.
    writeIni("[Keys]\nPasswordKey = a=b=c=d!\n");
    EXPECT_EQ(1, RkDataLogic::LoadClientKeys());
    EXPECT_EQ("a=b=c=d!", CClientKeys::Instance().GetPasswordKey());
}

TEST_F(ClientKeysLoaderTest, MissingFileSectionOrKeyKeepsDefault)
{
    // Null comes first, while the folder holds no file yet. The key under [Other] has eight
    // characters like the accepted ones, so only its section keeps it from being used.
    const char* variants[] = {nullptr, "[Other]\nPasswordKey=12345678\n", "[Keys]\nSomethingElse=1\n"};
    for (const char* text : variants)
    {
        if (text)
            writeIni(text);
        EXPECT_EQ(0, RkDataLogic::LoadClientKeys());
        EXPECT_EQ("k2=5=8pr", CClientKeys::Instance().GetPasswordKey()) << (text ? text : "no file");
    }
    // A null path is accepted as input and fills no key.
    EXPECT_EQ(0, RkDataLogic::LoadClientKeys(nullptr));
}

TEST_F(ClientKeysLoaderTest, UnusableKeyIsRefused)
{
    // The value has five characters; a key that cannot be used counts as not loaded and leaves the
    // default in place.
    writeIni("[keys]\npasswordkey=short\n");
    EXPECT_EQ(0, RkDataLogic::LoadClientKeys(iniPath().c_str()));
    EXPECT_EQ("k2=5=8pr", CClientKeys::Instance().GetPasswordKey());
}

// Compared by address, not by text, so it cannot be mistaken for file content.
const char* const kFolder = "(a folder)";

// One line says where each key came from, and never holds a key; a file that was read but names no key says
// so, unlike a missing one, and a folder of the file's name is not read.
TEST_F(ClientKeysLoaderTest, WhereEachKeyCameFromIsLoggedOnce)
{
    const std::string fromFile = " from " + iniPath();
    const std::string defaults = "PasswordKey from the built-in default, SignKey from the built-in default";
    const std::string heldNone =
        defaults + "; " + iniPath() +
        " was read but holds no keys (PasswordKey and SignKey go in its section [Keys])";
    const std::string notAFile = defaults + "; " + iniPath() + " is not a file and was not read";
    // The case with the key "short" expects the plain defaults line: the file does name a key, so
    // the remark about holding no keys must not appear, even though the value is refused.
    const struct
    {
        const char* ini; // null: no file; kFolder: a folder of that name
        std::string line;
    } cases[] = {
        {nullptr, defaults},
        {kFolder, notAFile},
        {"[Keys]\nPasswordKey=short\n", defaults},
        {"", heldNone},
        {"PasswordKey=abcdefgh\n", heldNone},
        {"[Other]\nPasswordKey=abcdefgh\n", heldNone},
        {"[Keys]\nSomethingElse=1\n", heldNone},
        {"<keys><PasswordKey>abcdefgh</PasswordKey></keys>\n", heldNone},
        {"\x89PNG\r\n\x1a\n\x01\x02[Keys\n", heldNone},
        {"[Keys]\nPasswordKey=abcdefgh\n", "PasswordKey" + fromFile + ", SignKey from the built-in default"},
        {"[Keys]\nPasswordKey=abcdefgh\nSignKey=0123456789abcdef0123456789ABCDEF\n",
         "PasswordKey" + fromFile + ", SignKey" + fromFile},
    };
    for (const auto& c : cases)
    {
        CClientKeys::Instance().ResetToDefaults();
        // Whatever the previous case left is removed: unlink takes a file and rmdir an empty
        // folder. The call that does not apply simply fails, and its result is ignored.
        unlink(iniPath().c_str());
        rmdir(iniPath().c_str());
        if (c.ini == kFolder)
            ASSERT_EQ(mkdir(iniPath().c_str(), 0700), 0);
        else if (c.ini)
            writeIni(c.ini);
        testing::internal::CaptureStdout();
        RkDataLogic::LoadClientKeys();
        const std::string log = testing::internal::GetCapturedStdout();
        // The line break is part of the search, so a line with something added at its end does not
        // match.
        EXPECT_NE(std::string::npos, log.find("LoadClientKeys: " + c.line + "\n")) << log;
        // The first and the last place found are the same only when the text occurs once.
        EXPECT_EQ(log.find("LoadClientKeys:"), log.rfind("LoadClientKeys:")) << "one line: " << log;
        // The key values in the cases start with this text or are equal to it, except the short
        // one and the signing key.
        EXPECT_EQ(std::string::npos, log.find("abcdefgh"));
    }
}
