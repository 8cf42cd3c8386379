// The RkDataLogic package from Lua: 64-bit integers and byte strings, the message writer and reader,
// and the file helper.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CClientKeys.h"
#include "CFileHelper.h"
#include "CNetReader.h"
#include "ClientPackagesFixture.h"

namespace
{

using clienttest::ClientPackagesTest;

// Lua helper: the text with its %xx escapes undone.
const char kLuaDecode[] = R"lua(
function decode(text)
    return (text:gsub("%%(%x%x)", function(hex) return string.char(tonumber(hex, 16)) end))
end
)lua";

// Values are held modulo 2^64 but printed as signed numbers: 5 - 7 is stored as 2^64 - 2 and shown
// as "-2". Division and comparison use the unsigned value, so -1 counts as the largest number: 10
// / -1 is 0, and I(-1) < I(0) is false.
TEST_F(ClientPackagesTest, Int64ArithmeticIsUnsignedModulo2To64)
{
    // Lua numbers here are doubles, which lie 2048 apart just below 2^64. That makes 2^64 - 2048
    // the largest that still fits, and adding 2048 wraps it to 0. From 2^64 on, the conversion
    // must give 0. The collection at the end runs after an explicit delete, so an object freed by
    // the script must not be freed again by the collector.
    run(R"lua(
        local I = RkDataLogic.CInt64
        expect((I(5) - 7):str(), "-2", "5 - 7")
        expect((I(5) - I(7)):str(), "-2", "5 - CInt64 7")
        expect((I(5) - (-1)):str(), "6", "an int operand is sign-extended")
        expect((I(2) * 3 + I(1)):str(), "7", "2 * 3 + 1")
        expect((I(10) / -1):str(), "0", "-1 divides as 2^64 - 1")
        expect(I(-1):str(), "-1", "a negative number wraps")
        expect(I(2^63):str(), "-9223372036854775808", "[2^63, 2^64) keeps the unsigned value it denotes")
        expect((I(2^64 - 2048) + 2048):str(), "0", "the largest one below 2^64")
        expect(I(2^64):str(), "0", "numbers from 2^64 on have no value")
        expect(I(-1) < I(0), false, "comparisons are unsigned")
        expect(I(0) < I(-1), true, "0 < 2^64 - 1")
        expect(I(3) <= I(3), true, "3 <= 3")
        expect(I(3) == I(3), true, "3 == 3")
        expect(I(3):equal(I(4)), false, "3 equal 4")
        expect(I:new(I(42)):str(), "42", "copy")
        expect(I:new():str(), "0", "default")
        expect(tolua.type(I(1) + 1), "RkDataLogic::CInt64", "results are CInt64")
        local kept = I:new(9) kept:delete()
        collectgarbage("collect")
    )lua");
}

// Nil and the empty string are different inputs: nil leaves the text alone, while "" clears it. A
// string constructed from nil starts out empty.
TEST_F(ClientPackagesTest, LuaStringsKeepTheirTextWhenSetToNil)
{
    run(R"lua(
        local s = RkDataLogic.CLuaString("abc")
        expect(s:getSize(), 3, "size")
        s:setString(nil)
        expect(s:getCString(), "abc", "nil changes nothing")
        s:setString("")
        expect(s:getSize(), 0, "emptied")
        local made = RkDataLogic.CLuaString:new(nil)
        expect(made:getSize(), 0, "made from nil")
        made:delete()
        collectgarbage("collect")
    )lua");
}

// Builds one message through the shared writer, then takes the URL apart in Lua and recomputes the
// signature, so that both sides must agree on text, order and key.
TEST_F(ClientPackagesTest, WriterComposesTheSignedMessageFromScriptValues)
{
    // Writer and script must sign with the same key. The reset makes the program use its default,
    // and the global hands that same default to the script.
    RkSystem::CClientKeys::Instance().ResetToDefaults();
    lua_pushstring(L, RkSystem::CClientKeys::kDefaultSignKey);
    lua_setglobal(L, "SIGN_KEY");
    // Defines decode, which the next chunk calls, so it has to run first.
    run(kLuaDecode);
    // Values are narrowed and escaped on the way: 70000 keeps its low 16 bits, 70000 - 65536 =
    // 4464, and "a b&c" becomes a%20b%26c. Those escapes are still there after one decode, so the
    // URL carries them encoded twice. The nil string and the buffer whose count exceeds its 3
    // bytes add no pair. The signature covers the decoded message followed by the key. The final
    // reset matters because the writer is shared, and leftover pairs would enter the next message.
    run(R"lua(
        local W = RkDataLogic.CNetWriter
        local writer = W:getInstance()
        W:setUrl("http://game.example/")
        W:setSessionID("s1")
        W:setUserID(RkDataLogic.CInt64(1234567))
        W:setStime("")
        writer:writeInt64("n", 5)
        writer:writeInt64("c", RkDataLogic.CInt64(5) - 7)
        writer:writeWord("w", 70000)
        writer:writeFloat("f", 1.5)
        writer:writeString("s", "a b&c")
        writer:writeString("none", nil)
        writer:writeBuf("b", "xyz", 1000000)
        url = writer:generatePostData()
        local base, params = url:match("^(.-)%?d=(.*)$")
        expect(base, "http://game.example/", "base URL")
        params = decode(params)
        local message, sign = params:match("^(.*)&sign=(%x+)$")
        expect(message:match("^MsgId=%d+&Sid=s1&Uid=1234567&St=(.*)$"), "&n=5&c=-2&w=4464&f=1.500000&s=a%20b%26c",
               "pairs after the header")
        expect(sign, MD5String(message .. SIGN_KEY), "signature")
        W:resetData()
    )lua");
}

// The method returns the number of characters produced and the text, and the "unchanged" argument
// never shows up in the result. In case 1 the 5 source bytes give 1 + 3 + 1 + 3 + 1 = 9
// characters, the zero byte included. In case 2 the limit is 2: "%20" needs three characters and
// is dropped, but the "b" after it still fits. A negative count or limit, or a nil source, gives 0
// and an empty text.
TEST_F(ClientPackagesTest, UrlEncodeReturnsTheTextAndStaysInsideTheSource)
{
    run(R"lua(
        local writer = RkDataLogic.CNetWriter:getInstance()
        local cases = {
            -- source, count, limit, characters, text
            {"a b\0c", 100, 1000, 9, "a%20b%00c"},  -- the count is held to the source's length
            {"a b", 3, 2, 2, "ab"},                   -- an escape that does not fit is left out
            {"a b", 1, 1000, 1, "a"},
            {"abc", -1, 9, 0, ""},
            {"abc", 3, -1, 0, ""},
            {nil, 3, 9, 0, ""},
        }
        for i, c in ipairs(cases) do
            local produced, text = writer:url_encode(c[1], c[2], "unchanged", c[3])
            expect(produced, c[4], "characters of case " .. i)
            expect(text, c[5], "text of case " .. i)
        end
    )lua");
}

// The reader and its strings belong to the program, so a delete from Lua has to raise an error and
// leave them usable.
TEST_F(ClientPackagesTest, TheReaderAndTheStringsItHoldsCannotBeDeletedFromScripts)
{
    const std::string bytes = clienttest::answer(1, 2, "bad", 3, "", clienttest::Bytes());
    ASSERT_TRUE(RkDataLogic::CNetReader::getInstance()->pushNetStream(bytes.data(), int(bytes.size())));
    // Result 1, RmId 2 and action 3 join to "123". pcall gets the delete function itself, so the
    // error message carries no source position and can be compared whole; select(2, ...) drops the
    // false in front of it.
    run(R"lua(
        local reader = RkDataLogic.CNetReader:getInstance()
        expect(reader:getResult() .. reader:getRmId() .. reader:getActionID(), "123", "header")
        local err = reader:getErrMsg()
        local refused = "refused 'delete': the script does not own this object"
        expect(select(2, pcall(reader.delete, reader)), refused, "the reader")
        expect(select(2, pcall(err.delete, err)), refused, "its error string")
        local time = reader:getStrStime()
        expect(select(2, pcall(time.delete, time)), refused, "its server time")
        expect(err:getCString(), "bad", "the held string")
    )lua");
    // The next answer writes into the strings a script tried to delete.
    const std::string next = clienttest::answer(0, 0, "next", 0, "t", clienttest::Bytes());
    // Had one of the deletes gone through, this answer would be written into freed memory.
    ASSERT_TRUE(RkDataLogic::CNetReader::getInstance()->pushNetStream(next.data(), int(next.size())));
    run("expect(RkDataLogic.CNetReader:getInstance():getErrMsg():getCString(), 'next', 'the next answer')");
}

// What a script made it may delete once; what the program holds it can neither delete nor hand to the
// collector.
TEST_F(ClientPackagesTest, ScriptsDeleteOnlyWhatTheyMade)
{
    // For objects made by the script, the first delete clears the handle and the second finds no
    // valid self. The Int64 that the reader returns is also the script's to delete. takeownership
    // then marks the four shared objects for the collector. Two full collections follow, and the
    // calls after them would touch freed objects if the mark had been obeyed. The NaN passed to
    // writeInt32 only has to be survived; no value is checked for it.
    run(R"lua(
        for _, made in ipairs({ RkDataLogic.CInt64:new(5), RkDataLogic.CLuaString:new("x"), RkDataLogic.CLuaIni:new() }) do
            local kind = tolua.type(made)
            made:delete()
            expect(select(2, pcall(made.delete, made)), "invalid 'self' in function 'delete'", kind .. " twice")
        end
        local owned = RkDataLogic.CNetReader:getInstance():getCInt64()
        owned:delete()
        for _, shared in ipairs({ RkDataLogic.CNetWriter:getInstance(), RkDataLogic.CDataRequest:Instance(),
                                  RkUtility.CRkLuaLan:instance(), RkDataLogic.CNetReader:getInstance() }) do
            expect(tolua.takeownership(shared), true, "marking " .. tolua.type(shared))
        end
        collectgarbage("collect")
        collectgarbage("collect")
        RkDataLogic.CNetWriter:getInstance():writeInt32("n", 0 / 0)
        expect(RkDataLogic.CDataRequest:Instance() ~= nil, true, "the request manager")
        RkUtility.CRkLuaLan:instance():Get("section", "key")
        RkDataLogic.CNetWriter:resetData()
    )lua");
}

TEST_F(ClientPackagesTest, ReaderPastTheEndGivesZerosAndLeavesStringsAlone)
{
    // The body holds a single 4-byte integer, so neither a string of 100 bytes nor a 64-bit value
    // can be read from it.
    const std::string bytes = clienttest::answer(0, 0, "", 0, "", clienttest::Bytes().i32(7));
    ASSERT_TRUE(RkDataLogic::CNetReader::getInstance()->pushNetStream(bytes.data(), int(bytes.size())));
    luatest::CapturedOutput output;
    // The order of the reads matters. The failed getString must not consume anything, or getInt
    // would not find the 7 afterwards. Once that is read nothing is left, and getCInt64 must still
    // return a proper object of value 0, not nil.
    run(R"lua(
        local reader = RkDataLogic.CNetReader:getInstance()
        local s = RkDataLogic.CLuaString("kept")
        reader:getString(s, 100)
        expect(s:getCString(), "kept", "a string longer than the answer")
        expect(reader:getInt(), 7, "the body")
        local tail = reader:getCInt64()
        expect(tail:str(), "0", "a 64-bit value past the end")
        expect(tolua.type(tail), "RkDataLogic::CInt64", "still a CInt64")
    )lua");
    // The script sees only defaults, so the log is what tells a short answer from real zeros; each
    // failed read must name itself there.
    const std::string printed = output.text();
    EXPECT_NE(std::string::npos, printed.find("CNetStreamExport: getString")) << printed;
    EXPECT_NE(std::string::npos, printed.find("CNetStreamExport: getInt64")) << printed;
}

TEST_F(ClientPackagesTest, FileDataComesWithItsSizeAndReadsOnly)
{
    luatest::TempDir dir;
    const std::string path = dir / "data.bin";
    // The zero byte in the middle separates the two results: the text stops at "ab" while the size
    // reports all 5 bytes.
    luatest::writeFile(path, std::string("ab\0cd", 5));
    lua_pushstring(L, path.c_str());
    lua_setglobal(L, "path");
    // The size passed in is replaced, not kept: the missing file turns 7 into 0. Any failure gives
    // nil for the text.
    run(R"lua(
        local F = RkDataLogic.CFileHelper
        local text, size = F:getFileData(path, "rb", 0)
        expect(text, "ab", "bytes up to the first zero byte")
        expect(size, 5, "size read")
        text, size = F:getFileData(path .. ".missing", "rb", 7)
        expect(text, nil, "missing file")
        expect(size, 0, "missing file's size")
        text, size = F:getFileData(path, "wb", 0)
        expect(text, nil, "a writing mode")
    )lua");
    // Opening with "wb" would have emptied the file, so 5 remaining bytes show that the mode was
    // refused before the file was opened.
    EXPECT_EQ(5u, luatest::readFile(path).size());
}

TEST_F(ClientPackagesTest, FileHelperFunctions)
{
    luatest::TempDir dir;
    // The script adds to a counter instead of setting a flag, so running it twice would show as 2.
    luatest::writeFile(dir / "set.lua", "scriptRan = (scriptRan or 0) + 1");
    lua_pushstring(L, dir.path().c_str());
    lua_setglobal(L, "dir");
    // The expected cipher comes from the C++ function, so the test ties the Lua binding to it
    // without fixing the cipher text.
    lua_pushstring(L, RkDataLogic::CFileHelper::encryptPwd("abcd").c_str());
    lua_setglobal(L, "cipher");
    // getWritablePath creates the folders saves/slot but not the file, which is why getFileState
    // gives -1 for the file, while an existing folder gives 1. The SD card path is nil until set,
    // and comes back with a slash added at the end.
    run(R"lua(
        local F = RkDataLogic.CFileHelper
        expect(getPath("config.ini"), F:getPath("config.ini"), "the global getPath")
        expect(getPath(nil), "", "getPath of nil")
        expect(F:executeScriptFile(dir .. "/set.lua"), true, "script run")
        expect(scriptRan, 1, "what the script did")
        local pwd = F:encryptPwd("abcd", "")
        expect(tolua.type(pwd), "RkDataLogic::CLuaString", "password type")
        expect(pwd:getCString(), cipher, "enciphered password")
        local writable = F:getWritablePath("saves/slot/one.dat")
        expect(F:isDirExists(writable:match("^(.*)/")), true, "folders made for a writable path")
        expect(F:getFileState(writable), -1, "but not the file")
        expect(F:getFileState(dir), 1, "a folder")
        expect(F:getAndroidSDCardDirPath(), nil, "no SD card path")
        F:setAndroidSDCardDirPath("/sd")
        expect(F:getAndroidSDCardDirPath(), "/sd/", "SD card path")
        expect(RkDataLogic.reNetFailed .. RkDataLogic.reNetTimeOut, "01", "failure reasons")
        collectgarbage("collect")
    )lua");
}

TEST_F(ClientPackagesTest, IniFilesKeepTheirValuesInTheWritableFolder)
{
    // The second object loads from disk, so its values can only come from what Save wrote. Section
    // and key names are looked up in a different case from the one they were set in. Values that
    // are absent come back as "error" from Get and 0 from GetInt. The name starting with "../"
    // must fail to load because it leaves the writable folder.
    run(R"lua(
        local ini = RkDataLogic.CLuaIni()
        expect(ini:Get("main", "missing"), "error", "default of Get")
        expect(ini:GetInt("main", "missing"), 0, "default of GetInt")
        ini:Set("Main", "Name", "hero")
        ini:SetInt("main", "level", 12)
        expect(ini:Save("settings/player.ini"), true, "saved")
        local again = RkDataLogic.CLuaIni:new()
        expect(again:Load("settings/player.ini"), true, "loaded")
        expect(again:Get("MAIN", "name"), "hero", "names ignore case")
        expect(again:GetInt("main", "LEVEL", "5"), 12, "number")
        expect(again:Load("../escape.ini"), false, "a name outside the writable folder")
        again:delete()
        collectgarbage("collect")
    )lua");
}

} // namespace
