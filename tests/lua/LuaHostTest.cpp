// The Lua host: its state, the module searcher over stored script files, and the named scene handlers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>
#include <zlib.h>

#include "CCFileUtils.h"
#include "CCPlatformPaths.h"
#include "LuaHost.h"
#include "LuaModuleLoader.h"
#include "LuaStackSupport.h"
#include "ScriptScramble.h"
#include "TestSupport.h"
#include "tolua++.h"

using RkDataLogic::LuaHost;

namespace
{

// Each name is both the fixture's file name and the last part of the module name, so "zlib" is
// read from forms/zlib.lua and required as stored.zlib.
const char* const kStoredForms[] = {"plain", "zlib", "scrambled", "scrambledzlib"};

// Search paths from the environment must not reach the host's state either.
const bool kEnvironmentPathsSet =
    setenv("LUA_PATH", "./?.lua;/tmp/?.lua", 1) == 0 && setenv("LUA_CPATH", "./?.so", 1) == 0;

// True when text is `expected` followed by the separator, a source line number and the line end.
bool isTextWithLine(const std::string& text, const std::string& expected, const std::string& separator = "  ")
{
    // With expected "boom" and the default separator, "boom  12\n" passes: the head is 6
    // characters long, the digits end at index 8, and that is the last character, the line end.
    const std::string head = expected + separator;
    if (text.compare(0, head.size(), head) != 0 || text.size() < head.size() + 2)
        return false;
    // At least one digit is needed, and nothing but the line end may follow. Text that ends in
    // digits gives npos here, which fails the comparison with the last index.
    const std::string::size_type digitsEnd = text.find_first_not_of("0123456789", head.size());
    return digitsEnd > head.size() && digitsEnd == text.size() - 1 && text.back() == '\n';
}

// The tests work on the state of the shared host, and only its stack is cleared between them.
// Globals, loaded modules and package.path outlive a test when the state does, so module names
// should differ from test to test and changed settings be put back.
class LuaHostTest : public luatest::LuaStateTest
{
  protected:
    // The resource root must point at this test's own folder before a script is required, since
    // the searcher looks for the bundle's files below it.
    void SetUp() override
    {
        engine2d::CCFileUtils::setPopupNotify(false);
        engine2d::platform::setResourceRoot(m_root.path());
        L = LuaHost::sharedLuaHost()->GetLuaState();
        lua_settop(L, 0);
    }
    void TearDown() override { lua_settop(L, 0); }

    // Scripts live in the lua folder under the resource root, with the dots of a module name as
    // slashes: stored.plain is installed as stored/plain.lua.
    void installScript(const std::string& relative, const std::string& bytes)
    {
        luatest::writeFile(m_root / ("lua/" + relative), bytes);
    }
    // The error message of require(name), empty when it loaded.
    std::string requireError(const std::string& name)
    {
        lua_getglobal(L, "require");
        lua_pushstring(L, name.c_str());
        std::string error;
        // The call asks for no results, so success leaves nothing to read. An error object that is
        // neither a string nor a number gives null from lua_tostring and is reported as "?", which
        // keeps a failure from looking like the empty string of a success.
        if (lua_pcall(L, 1, 0, 0) != 0)
            error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, 0);
        return error;
    }

    luatest::TempDir m_root;
};

TEST_F(LuaHostTest, LoadsEveryStoredFormByModuleName)
{
    const std::string plain = luatest::readFile(std::string(FIXTURE_DIR) + "/forms/plain.lua");
    // A missing or empty fixture stops the test here instead of showing up as a confusing load
    // error later.
    ASSERT_FALSE(plain.empty());
    for (const char* form : kStoredForms)
    {
        const std::string stored = luatest::readFile(std::string(FIXTURE_DIR) + "/forms/" + form + ".lua");
        installScript(std::string("stored/") + form + ".lua", stored);
        SCOPED_TRACE(form);
        EXPECT_EQ("", requireError(std::string("stored.") + form));
        // The module is already loaded at this point, so both require calls return the table
        // cached by the first one. Each form has to give the same answer and greeting as the plain
        // script.
        run(std::string("result = require('stored.") + form + "').answer(7) .. ' ' .. require('stored." +
            form + "').greeting");
        EXPECT_EQ("42 stored scripts decode alike", global("result"));
    }
}

TEST_F(LuaHostTest, SearcherSitsAfterThePreloadSearcherAndDefaultPathsAreClosed)
{
    // The variables are set while the test program's static objects are initialised, before SetUp
    // asks for the host, so the state is created with them in place.
    ASSERT_TRUE(kEnvironmentPathsSet);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    // Lua 5.1 has four loaders of its own; the host's searcher makes five. It sits second, after
    // the preload searcher and ahead of the standard ones for files and libraries.
    EXPECT_EQ(5u, lua_objlen(L, -1));
    lua_rawgeti(L, -1, 2);
    EXPECT_EQ(&lua_module_loader, lua_tocfunction(L, -1));
    lua_settop(L, 0);
    run("path, cpath = package.path, package.cpath");
    EXPECT_EQ("", global("path"));
    EXPECT_EQ("", global("cpath"));

    // Nothing in the working folder is reachable, neither Lua files nor shared objects.
    luatest::TempDir cwd;
    luatest::writeFile(cwd / "cwdmodule.lua", "return 1");
    luatest::writeFile(cwd / "cwdmodule.so", "not a library");
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof previous));
    ASSERT_EQ(0, chdir(cwd.path().c_str()));
    const std::string error = requireError("cwdmodule");
    // The working folder is restored before the result is checked, so a failed expectation can't
    // leave later tests in a folder that is removed at the end of this one.
    ASSERT_EQ(0, chdir(previous));
    EXPECT_NE(std::string::npos, error.find("module 'cwdmodule' not found")) << error;
}

// Both of the program's states open the libraries alike: the host's, and a script module's own.
TEST_F(LuaHostTest, ScriptsReachLua51sLibrariesAndNoInterpreterExtras)
{
    // The script yields eight library types, then for each of six extension names whether require
    // succeeded and what package.loaded holds, and last the globals jit and bit and the first
    // preload entry. An extension must be neither loaded nor loadable, hence "false/nil" six times
    // and three times "nil".
    const char* const check =
        "local seen = {}\n"
        "for _, name in ipairs{'coroutine', 'package', 'table', 'io', 'os', 'string', 'math', 'debug'} do\n"
        "  seen[#seen + 1] = type(_G[name])\n"
        "end\n"
        "for _, name in ipairs{'ffi', 'jit', 'jit.opt', 'jit.util', 'jit.profile', 'bit'} do\n"
        "  seen[#seen + 1] = tostring(pcall(require, name)) .. '/' .. tostring(package.loaded[name])\n"
        "end\n"
        "result = table.concat(seen, ' ') .. ' ' .. tostring(rawget(_G, 'jit')) .. ' ' ..\n"
        "  tostring(rawget(_G, 'bit')) .. ' ' .. tostring(next(package.preload))";
    const std::string expected = "table table table table table table table table false/nil false/nil "
                                 "false/nil false/nil false/nil false/nil nil nil nil";
    lua_State* own = luaL_newstate();
    engine2d::luaOpenScriptLibraries(own);
    // The same check runs on both states, so a library opened in only one of them fails the test.
    // The loop clears each stack, and only the state made here is closed, as the host owns the
    // other.
    for (lua_State* S : {L, own})
    {
        ASSERT_EQ(0, luaL_dostring(S, check)) << lua_tostring(S, -1);
        lua_getglobal(S, "result");
        EXPECT_EQ(expected, lua_tostring(S, -1));
        lua_settop(S, 0);
    }
    lua_close(own);
}

TEST_F(LuaHostTest, PackagePathTemplatesComeBeforeTheBundle)
{
    luatest::TempDir other;
    luatest::writeFile(other / "pathfirst.lua", "return 'from package.path'");
    installScript("pathfirst.lua", "return 'from the bundle'");
    // The leading ";;" puts empty templates before the real one; they must be passed over without
    // ending the search. The same module exists in the bundle, so the returned text tells which
    // place was searched first.
    run("package.path = ';;" + other.path() + "/?.lua'");
    run("result = require('pathfirst')");
    // The path is emptied again because another test expects it empty, and a template left behind
    // would name a folder that no longer exists.
    run("package.path = ''");
    EXPECT_EQ("from package.path", global("result"));
}

TEST_F(LuaHostTest, ShortFileIsAPlainChunk)
{
    // Three bytes are fewer than the four of the scramble marker, so the loader has to recognise a
    // stored form without reading past the end.
    installScript("tiny.lua", "x=1");
    EXPECT_EQ("", requireError("tiny"));
    run("result = tostring(x)");
    EXPECT_EQ("1", global("result"));
}

TEST_F(LuaHostTest, InflatedChunkMayFillTheBufferButNotMore)
{
    // This is the most bytes a chunk may inflate to. A chunk of exactly 13107200 bytes loads, and
    // one of 13107201 is refused as if the module did not exist.
    const std::size_t capacity = 13107200;
    for (std::size_t size : {capacity, capacity + 1})
    {
        std::string chunk = "return 'inflated'";
        // Padding with line ends keeps the chunk valid Lua at either size and lets the stored file
        // compress to a small fraction of it.
        chunk.resize(size, '\n');
        const std::string name = "capacity" + std::to_string(size);
        installScript(name + ".lua", luatest::zlibCompress(chunk));
        const std::string error = requireError(name);
        if (size == capacity)
            EXPECT_EQ("", error);
        else
            EXPECT_NE(std::string::npos, error.find("module '" + name + "' not found")) << error;
    }
}

TEST_F(LuaHostTest, BrokenModulesFailTheRequireAndAreLogged)
{
    const std::string zlib = luatest::readFile(std::string(FIXTURE_DIR) + "/forms/zlib.lua");
    // Half of a zlib stream still starts like a whole one, so the failure comes while inflating
    // and not while recognising the form.
    installScript("truncated.lua", zlib.substr(0, zlib.size() / 2));
    installScript("syntax.lua", "return (");
    struct Case
    {
        const char* module;
        const char* inError;
        const char* inLog;
    } cases[] = {
        {"truncated", "truncated", "error loading module truncated from file "},
        {"syntax", "unexpected symbol", "error loading module syntax from file "},
        {"absent.module", "absent/module", "Engine2d: can not get file data of lua/absent/module.lua\n"},
    };
    // Each failure has to be seen in two places: the message that require raises and the text the
    // host prints. For absent.module the message already shows the name with slashes, while the
    // log gives the full path below the resource root.
    for (const Case& c : cases)
    {
        luatest::CapturedOutput output;
        const std::string error = requireError(c.module);
        const std::string log = output.text();
        EXPECT_NE(std::string::npos, error.find(c.inError)) << c.module << ": " << error;
        EXPECT_NE(std::string::npos, log.find(c.inLog)) << c.module << ": " << log;
    }
}

// The key position counts the four marker bytes too: data byte 0 is combined with key byte 4. The
// key repeats after 48 bytes, so 120 data bytes plus the marker run through it twice and into a
// third pass.
TEST_F(LuaHostTest, ScrambleKeyIsCountedFromTheFileStart)
{
    std::string data(120, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 7 + 1);
    std::string file(4 + data.size(), '\0');
    for (std::size_t k = 0; k < file.size(); ++k)
    {
        const unsigned char clear =
            k < 4 ? script_scramble::kMarker[k] : static_cast<unsigned char>(data[k - 4]);
        file[k] = static_cast<char>(clear ^ script_scramble::kKey[k % 48]);
    }
    // File position 48 is the first to wrap: it holds data byte 44, as 48 - 4 = 44, and uses key
    // byte 0 again.
    EXPECT_EQ(static_cast<char>(data[44] ^ script_scramble::kKey[0]), file[48]);

    char* buffer = &file[0];
    std::size_t size = file.size();
    // A result of 0 means the buffer was scrambled and is now clear. The work is done in place:
    // the pointer moves past the marker and the size shrinks by 4, so the caller must keep the
    // original pointer if it has to free the memory.
    ASSERT_EQ(0, unscrambleScriptBuffer(&buffer, &size));
    EXPECT_EQ(&file[4], buffer);
    EXPECT_EQ(data, std::string(buffer, size));

    // The packer writes the same layout.
    const std::string plain = luatest::readFile(std::string(FIXTURE_DIR) + "/forms/plain.lua");
    const std::string packed = luatest::readFile(std::string(FIXTURE_DIR) + "/forms/scrambled.lua");
    ASSERT_EQ(plain.size() + 4, packed.size());
    // Comparing from byte 4 on leaves out the marker and checks the fixture against the same key
    // positions as the hand-made file above.
    for (std::size_t k = 4; k < packed.size(); ++k)
        ASSERT_EQ(plain[k - 4], static_cast<char>(packed[k] ^ script_scramble::kKey[k % 48])) << k;
}

TEST_F(LuaHostTest, UnscrambledBuffersStayAsTheyAre)
{
    // An empty buffer, one shorter than the marker and a plain script all return 1, with the
    // pointer and the bytes unchanged.
    for (std::string bytes : {std::string(), std::string("abc"), std::string("return 1")})
    {
        std::string copy = bytes;
        char* buffer = &copy[0];
        std::size_t size = copy.size();
        EXPECT_EQ(1, unscrambleScriptBuffer(&buffer, &size));
        EXPECT_EQ(&copy[0], buffer);
        EXPECT_EQ(bytes, copy);
    }
}

class LuaHostHandlerTest : public LuaHostTest
{
  protected:
    void SetUp() override
    {
        // The base SetUp comes first, because it sets L and the resource root that the script
        // below relies on.
        LuaHostTest::SetUp();
        // The record function writes its argument count and then each value, so record(nil, 5)
        // leaves "2: nil 5" in args; counting with select keeps nil arguments visible. Level 0 in
        // fails adds no position to the message, which stays exactly "boom".
        run("function record(...) args = select('#', ...) .. ':' for i = 1, select('#', ...) do "
            "args = args .. ' ' .. tostring((select(i, ...))) end end\n"
            "handlers = { f = record }\n"
            "function fails() error('boom', 0) end\n"
            "function answers(value) return value end");
    }
};

TEST_F(LuaHostHandlerTest, NamesResolveToGlobalsAndTableFieldsWithoutSelf)
{
    LuaHost* host = LuaHost::sharedLuaHost();
    for (const char* name : {"record", "handlers.f", "handlers:f"})
    {
        // Clearing args first keeps the text of the previous name from satisfying the check when a
        // handler is not run.
        run("args = nil");
        // The colon form finds the same function as the dot form and adds no self: the count stays
        // 2, the nil scene and the 5.
        EXPECT_TRUE(host->executeSceneHandler(name, nullptr, 5)) << name;
        EXPECT_EQ("2: nil 5", global("args")) << name;
    }
    EXPECT_TRUE(host->executeSpriteHandler("record", nullptr, 1, 2, 3));
    EXPECT_EQ("4: nil 1 2 3", global("args"));
    // Only two values arrive in Lua, a nil and the 17; the 2 given after it is not passed on.
    EXPECT_TRUE(host->executeSceneResponseHandler("record", 17, 2, this, nullptr));
    EXPECT_EQ("2: nil 17", global("args"));
    EXPECT_EQ(0, lua_gettop(L));
}

TEST_F(LuaHostHandlerTest, ObjectsArePushedUnderTheirTypeNames)
{
    tolua_open(L);
    // The type names must be registered in this state before an object is pushed, as tolua.type
    // reads the name from the metatable registered for it.
    tolua_usertype(L, "engine2d::CCScene");
    tolua_usertype(L, "RkAnimation::CCRkSprite");
    // Plain integers lend their addresses to the two objects, so this works only as long as the
    // handlers push the pointer without reading what it points to.
    int scene = 0;
    int sprite = 0;
    run("function typed(object) kind = tolua.type(object) end");
    LuaHost* host = LuaHost::sharedLuaHost();
    EXPECT_TRUE(host->executeSceneHandler("typed", reinterpret_cast<engine2d::CCScene*>(&scene), 0));
    EXPECT_EQ("engine2d::CCScene", global("kind"));
    EXPECT_TRUE(
        host->executeSpriteHandler("typed", reinterpret_cast<RkAnimation::CCRkSprite*>(&sprite), 0, 0, 0));
    EXPECT_EQ("RkAnimation::CCRkSprite", global("kind"));
}

TEST_F(LuaHostHandlerTest, MissingOrFailingHandlersArePrintedAndClearTheStack)
{
    LuaHost* host = LuaHost::sharedLuaHost();
    // The scene handler's message for a failing call starts with a space and lacks this prefix,
    // while the sprite handler prints the prefix in both kinds of failure. The table below keeps
    // these texts apart.
    const std::string missing = "(CCLuaScriptModule) Unable to execute scripted event handler: ";
    struct Case
    {
        std::string name;
        bool sceneHandler;
        std::string printed;
    } cases[] = {
        {"nosuchtable.f", true, missing + "nosuchtable.f name does not represent a Lua function\n"},
        {"handlers.missing", false, missing + "handlers.missing name does not represent a Lua function\n"},
        {"fails", true, " execute scripted event handler: fails: boom\n"},
        {"fails", false, missing + "fails: boom\n"},
    };
    for (const Case& c : cases)
    {
        // The value lies on the stack before the call, so the final check for 0 proves that a
        // failure clears the whole stack and not just what the handler pushed.
        lua_pushinteger(L, 99);
        luatest::CapturedOutput output;
        const bool ran = c.sceneHandler ? host->executeSceneHandler(c.name, nullptr, 1)
                                        : host->executeSpriteHandler(c.name, nullptr, 1, 2, 3);
        const std::string printed = output.text();
        EXPECT_FALSE(ran) << c.name;
        EXPECT_TRUE(isTextWithLine(printed, c.printed)) << printed;
        EXPECT_EQ(0, lua_gettop(L)) << c.name;
    }
}

TEST_F(LuaHostHandlerTest, EmptyNamesOnlyRefuseWhereTheHandlerTakesAScene)
{
    LuaHost* host = LuaHost::sharedLuaHost();
    bool result = true;
    luatest::CapturedOutput quiet;
    // Both scene variants return false for an empty name without printing, and the result variable
    // keeps its value. The sprite handler below goes on to look the name up and reports that it is
    // no function.
    EXPECT_FALSE(host->executeSceneHandler("", nullptr, 1));
    EXPECT_FALSE(host->executeSceneHandlerWithResult("", nullptr, result));
    EXPECT_EQ("", quiet.text());
    EXPECT_TRUE(result);

    luatest::CapturedOutput output;
    EXPECT_FALSE(host->executeSpriteHandler("", nullptr, 1, 2, 3));
    EXPECT_NE(std::string::npos, output.text().find(" name does not represent a Lua function"));
}

TEST_F(LuaHostHandlerTest, HandlerResultIsItsTruthValue)
{
    LuaHost* host = LuaHost::sharedLuaHost();
    struct Case
    {
        const char* handler;
        bool initial;
        bool ran;
        bool result;
    } cases[] = {
        {"record", true, true, false},   // returns nothing
        {"answers", false, true, false}, // nil argument 1 is the scene
        {"fails", true, false, true},    // unchanged on failure
    };
    // The starting value is chosen to show whether result was written: record returns nothing and
    // turns true into false, while fails leaves its true in place.
    for (const Case& c : cases)
    {
        lua_pushinteger(L, 7); // stays when the call succeeds
        bool result = c.initial;
        EXPECT_EQ(c.ran, host->executeSceneHandlerWithResult(c.handler, nullptr, result)) << c.handler;
        EXPECT_EQ(c.result, result) << c.handler;
        // The 7 pushed above is still there after a successful call, which gives 1, and is cleared
        // with the rest of the stack after a failure, which gives 0.
        EXPECT_EQ(c.ran ? 1 : 0, lua_gettop(L)) << c.handler;
        lua_settop(L, 0);
    }
    // A string counts as true by Lua's rules, so the handler need not return a boolean.
    run("function claims() return 'yes' end");
    bool result = false;
    EXPECT_TRUE(host->executeSceneHandlerWithResult("claims", nullptr, result));
    EXPECT_TRUE(result);
}

} // namespace
