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
#include <unistd.h>

using RkSystem::CClientKeys;

namespace
{

class ClientKeysLoaderTest : public ::testing::Test
{
  protected:
    ClientKeysLoaderTest() { engine2d::platform::setResourceRoot(m_root.path()); }
    ~ClientKeysLoaderTest() override { CClientKeys::Instance().ResetToDefaults(); }
    std::string iniPath() const { return m_root / "client.ini"; }
    void writeIni(const std::string& text) { m_root.writeFile("client.ini", text); }

  private:
    engine2d::testing::TempDir m_root;
};

} // namespace

TEST_F(ClientKeysLoaderTest, KeyFromIniReplacesDefault)
{
    writeIni("[Keys]\nPasswordKey = a=b=c=d!\n");
    EXPECT_EQ(1, RkDataLogic::LoadClientKeys());
    EXPECT_EQ("a=b=c=d!", CClientKeys::Instance().GetPasswordKey());
}

TEST_F(ClientKeysLoaderTest, MissingFileSectionOrKeyKeepsDefault)
{
    const char* variants[] = {nullptr, "[Other]\nPasswordKey=12345678\n", "[Keys]\nSomethingElse=1\n"};
    for (const char* text : variants)
    {
        if (text)
            writeIni(text);
        EXPECT_EQ(0, RkDataLogic::LoadClientKeys());
        EXPECT_EQ("k2=5=8pr", CClientKeys::Instance().GetPasswordKey()) << (text ? text : "no file");
    }
    EXPECT_EQ(0, RkDataLogic::LoadClientKeys(nullptr));
}

TEST_F(ClientKeysLoaderTest, UnusableKeyIsRefused)
{
    writeIni("[keys]\npasswordkey=short\n");
    EXPECT_EQ(0, RkDataLogic::LoadClientKeys(iniPath().c_str()));
    EXPECT_EQ("k2=5=8pr", CClientKeys::Instance().GetPasswordKey());
}
