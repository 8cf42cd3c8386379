// The scripts' ini files in the writable data folder.
#include "CFileHelper.h"
#include "CLuaIni.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using RkDataLogic::CFileHelper;
using RkDataLogic::CLuaIni;

TEST(CLuaIni, SaveAndLoadByNameInWritableFolder)
{
    const char* name = "luainitest/sub/settings.ini";
    std::string path = CFileHelper::getWritablePath(name);
    {
        // This object ends with the block, so the values checked below can only come from the
        // file.
        CLuaIni ini;
        ini.Set("audio", "volume", "7");
        ini.SetInt("audio", "muted", 0);
        ASSERT_TRUE(ini.Save(name));
    }
    CLuaIni loaded;
    ASSERT_TRUE(loaded.Load(name));
    EXPECT_EQ(7, loaded.GetInt("AUDIO", "Volume", "0"));
    // SetInt stores the number as text. The default "error" tells a stored "0" from a missing key.
    EXPECT_STREQ("0", loaded.Get("audio", "muted", "error"));

    CLuaIni direct;
    // LoadFromPath takes a full path, whereas Load and Save take a name below the writable folder.
    EXPECT_TRUE(direct.LoadFromPath(path.c_str()));
    EXPECT_STREQ("7", direct.Get("audio", "volume", "error"));
    EXPECT_EQ(path, direct.getWritablePath(name));
    unlink(path.c_str());
}

TEST(CLuaIni, FailuresAndRefusedNames)
{
    // An absolute name outside the writable folder: one of the test's own, which must stay unwritten.
    const engine2d::testing::TempDir outside;
    const std::string absolute = outside / "escape.ini";
    CLuaIni ini;
    // No failed Load below may disturb this value; the last check looks for it.
    ini.Set("s", "k", "kept");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ini.Load("luainitest/missing.ini"));
    EXPECT_FALSE(ini.LoadFromPath("/nonexistent/x.ini"));
    EXPECT_FALSE(ini.Load(nullptr));
    EXPECT_FALSE(ini.Save(nullptr));
    EXPECT_FALSE(ini.LoadFromPath(nullptr));
    // Load and Save refuse the same names. The second goes down one folder and up two, so it ends
    // above the writable folder although it starts inside.
    for (const char* name : {"../escape.ini", "luainitest/../../escape.ini", absolute.c_str(), ""})
    {
        EXPECT_FALSE(ini.Load(name)) << name;
        EXPECT_FALSE(ini.Save(name)) << name;
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Load Ini file Error /nonexistent/x.ini\r\n"));
    EXPECT_NE(std::string::npos, out.find("CLuaIni::Save refused file name ../escape.ini"));
    // A nonzero result means that no file exists at the absolute path, so the refused Save wrote
    // nothing there.
    EXPECT_NE(0, access(absolute.c_str(), F_OK));
    EXPECT_STREQ("kept", ini.Get("s", "k", "error"));
}
