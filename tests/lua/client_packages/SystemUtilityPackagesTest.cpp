// The RkSystem and RkUtility packages from Lua: digests, the SMS facility, platform and locale queries.
#include <gtest/gtest.h>

#include <cstring>

#include "ClientPackagesFixture.h"
#include "md5.h"

namespace
{

using clienttest::ClientPackagesTest;

// Drives the digest, SMS, platform and language functions from Lua chunks whose expect calls
// compare results. C++ steps in only to hand over a temporary folder's path and to read a digest's
// raw bytes, and those values cross as Lua globals. The language test works on a shared instance,
// so it empties that before and after its own steps.
TEST_F(ClientPackagesTest, PrintMD5CutsTheEntriesToBytesAndWritesThemBack)
{
    // Each entry is cut to an integer and then to its low 8 bits: 256 gives 00, -1 gives ff and
    // 2.9 gives 02. Entries 4 to 16 fit already, and sixteen bytes make 32 hex digits.
    run(R"lua(
        local t = {256, -1, 2.9}
        for i = 4, 16 do t[i] = i end
        local text = PrintMD5(t)
        expect(text, "00ff02" .. "0405060708090a0b0c0d0e0f10", "text")
        expect(t[1] .. " " .. t[2] .. " " .. t[3], "0 255 2", "entries written back")
    )lua");
}

TEST_F(ClientPackagesTest, DigestsOfTextsAndFiles)
{
    luatest::TempDir dir;
    luatest::writeFile(dir / "abc.txt", "abc");
    lua_pushstring(L, dir.path().c_str());
    lua_setglobal(L, "dir");
    // A missing file gives nil, which a script can tell from the digest of an empty text.
    run(R"lua(
        expect(MD5String(""), "d41d8cd98f00b204e9800998ecf8427e", "empty text")
        expect(MD5String("abc"), "900150983cd24fb0d6963f7d28e17f72", "abc")
        expect(MD5File(dir .. "/abc.txt"), "900150983cd24fb0d6963f7d28e17f72", "file")
        expect(MD5File(dir .. "/missing.txt"), nil, "missing file")
    )lua");
}

TEST_F(ClientPackagesTest, Md5ObjectAbsorbsOneByteAtATime)
{
    // 300 is 256 + 44, so the first call absorbs byte 44; length 5 still absorbs one byte and
    // length 0 none. A light userdata keeps nothing alive, so the global keep holds the md5 object
    // until its bytes have been compared.
    run(R"lua(
        local context = md5()
        expect(context:Update(300, 1), 44, "the byte's low 8 bits")
        expect(context:Update(44, 5), 44, "a longer length")
        expect(context:Update(1, 0), 1, "length 0")
        context:Finalize()
        digest = context:Digest()
        expect(type(digest), "userdata", "digest")
        keep = context
    )lua");
    lua_getglobal(L, "digest");
    ASSERT_TRUE(lua_islightuserdata(L, -1));
    md5 expected;
    expected.Update(",,", 2); // 44 twice: the longer length absorbed its one byte once
    expected.Finalize();
    EXPECT_EQ(0, memcmp(expected.Digest(), lua_touserdata(L, -1), 16));
    run("keep = nil digest = nil collectgarbage('collect')");
}

TEST_F(ClientPackagesTest, PlatformAndDeviceQueries)
{
    // The expected values hold for a build that reports platform 6. "058" joins the numbers 0, 5
    // and 8; the joined locale texts are empty only if all three are, even after setLanguage.
    run(R"lua(
        local U = RkUtility.RkUtils
        expect(U:GetPlatformType(), RkUtility.ptMac, "platform")
        expect(RkUtility.ptMac, 6, "ptMac")
        expect(RkUtility.ptWin32 .. RkUtility.ptAndroid .. RkUtility.ptUnknow, "058", "other platforms")
        local mac = U:getMacAddress()
        expect(mac == "" or mac:match("^%x%x%-%x%x%-%x%x%-%x%x%-%x%x%-%x%x$") ~= nil, true, "MAC text " .. mac)
        expect(U:getImei(), U:getMacAddress(), "IMEI")
        expect(U:getImsi(), "", "IMSI")
        expect(U:scheduleLocalNotification("t", "b", "a", "s", 5, 1, true), false, "notification")
        U:cancelLocalNotification(3)
        U:cancelLocalNotifications()
        local L = RkUtility.CLocale
        L:setLanguage("en")
        L:setImsi(nil)
        expect(L:getLanguage() .. L:getImei() .. L:getImsi(), "", "locale texts")
        expect(L:isSDCardExist(), false, "SD card")
        expect(RkSystem.CRkSMS:canSendSMS(), false, "SMS")
        expect(RkSystem.CRkSMS:sendSMS("123", "hi", true), false, "SMS sent")
    )lua");
}

TEST_F(ClientPackagesTest, LanguageTablesSwitchBetweenTheWritableLanguageFiles)
{
    // Add fails for klingon, whose file is not written here, so english becomes current as the
    // first language added successfully. A failed switch leaves the current language alone, and
    // removing the current one leaves none, although english is still registered.
    run(R"lua(
        local function write(name, text)
            local file = io.open(RkDataLogic.CFileHelper:getWritablePath("lan/" .. name), "w")
            file:write(text)
            file:close()
        end
        write("english.ini", "[bmp]\ntest=hello\n")
        write("chinese.ini", "[bmp]\ntest=ni hao\n")
        local lan = RkUtility.CRkLuaLan:instance()
        lan:RemoveAll()
        expect(lan:Get("bmp", "test"), "", "no language yet")
        expect(lan:Add("klingon", "klingon.ini"), false, "a language without its file")
        expect(lan:Add("english", "english.ini"), true, "english")
        expect(lan:Add("chinese", "chinese.ini"), true, "chinese")
        expect(lan:Get("bmp", "test"), "hello", "the first language is current")
        expect(lan:Switch("klingon"), false, "switch to an unknown language")
        expect(lan:Get("bmp", "test"), "hello", "still english")
        expect(lan:Switch("chinese"), true, "switch")
        expect(lan:Get("bmp", "test"), "ni hao", "chinese")
        lan:Remove("chinese")
        expect(lan:Get("bmp", "test"), "", "the current language removed")
        lan:RemoveAll()
    )lua");
}

} // namespace
