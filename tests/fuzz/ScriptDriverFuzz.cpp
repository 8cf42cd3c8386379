// Fuzz targets over the whole script API: the target's Lua driver (FUZZ_DRIVER) lists every bound function of
// the live registry and calls them as the input says; a crash is a fault of a binding.
#include "FuzzSupport.h"
#include "FuzzView.h"

#include <unistd.h>

#include <cstdlib>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCFileUtils.h"
#include "CCLuaScriptModule.h"
#include "CCPlatformPaths.h"
#include "CCScene.h"
#include "CCScriptSupport.h"
#include "CCTouchDispatcher.h"
#include "ClientPackages.h"
#include "ImageFixtures.h"
#include "LuaEngine.h"
#include "LuaHost.h"

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

namespace
{

struct Harness
{
    lua_State* L = nullptr;
    int driver = LUA_NOREF;
    LuaEngine engine;
};

int runFrame(lua_State*)
{
    fuzz::runFrame();
    return 0;
}

// A picture in the working folder that the drivers name for the calls that load a file.
void writePicture()
{
    const fuzz::Bytes pixels = fuzz::patternBytes(8 * 8 * 4);
    const fuzz::Bytes file = imagefixture::rgbaPng(8, 8, pixels);
    fuzz::writeScratchFile("picture.png", file.data(), file.size());
}

void runChunk(lua_State* L, const char* code)
{
    if (luaL_dostring(L, code) != 0)
        fuzz::fail("a set-up chunk failed:", lua_tostring(L, -1));
}

Harness& harness()
{
    static Harness* s_harness = []
    {
        auto* made = new Harness();
        // Data and caches (fonts, shaders) stay in the scratch folder, where the calls may write.
        setenv("XDG_DATA_HOME", (fuzz::scratchFolder() + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (fuzz::scratchFolder() + "/cache").c_str(), 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        if (chdir(fuzz::scratchFolder().c_str()) != 0)
            fuzz::fail("cannot enter the scratch folder");
        engine2d::platform::makeDirectories(engine2d::CCFileUtils::writablePath());
        writePicture();
        fuzz::openHiddenView();
        // The first frame makes the scene the running one.
        fuzz::runFrame();
        lua_State* L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
        made->L = L;
        lua_register(L, "fuzz_frame", runFrame);
        runChunk(L, "fuzz_standard = {} for name in pairs(_G) do fuzz_standard[name] = true end");
        CCLuaScriptModule::sharedLuaScriptModule()->initWithLuaState(L);
        engine2d::CCScriptEngineManager::sharedScriptEngineManager()->setScriptEngine(&made->engine);
        for (auto open : {tolua_RkDataLogic_open, tolua_RkScene_open, tolua_RkUtility_open,
                          tolua_RkSystem_open, tolua_RkAnimation_open})
        {
            open(L);
            lua_settop(L, 0);
        }
        if (luaL_loadfile(L, FUZZ_FOLDER "/" FUZZ_DRIVER) != 0)
            fuzz::fail("the driver does not load:", lua_tostring(L, -1));
        lua_getglobal(L, "fuzz_standard");
        lua_pushstring(L, FUZZ_FOLDER);
        if (lua_pcall(L, 2, 1, 0) != 0)
            fuzz::fail("the driver failed to start:", lua_tostring(L, -1));
        made->driver = luaL_ref(L, LUA_REGISTRYINDEX);
        return made;
    }();
    return *s_harness;
}

// What an input left in the engine goes, so that the next input starts from the same scene.
void clearEngine()
{
    if (engine2d::CCScene* scene = engine2d::CCDirector::sharedDirector()->getRunningScene())
        scene->removeAllChildrenWithCleanup(true);
    engine2d::CCTouchDispatcher::sharedDispatcher()->removeAllDelegates();
}

void callDriver(const char* function, const char* data, size_t size, int results)
{
    lua_State* L = harness().L;
    lua_rawgeti(L, LUA_REGISTRYINDEX, harness().driver);
    lua_getfield(L, -1, function);
    lua_remove(L, -2);
    lua_pushlstring(L, data, size);
    if (lua_pcall(L, 1, results, 0) != 0)
        fuzz::fail("the driver raised an error:", lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
}

} // namespace

// The engine's caches and the objects that scripts leave to it outlive each input, so the allocations of an
// input never balance: the leak check after every input would only slow the run down. The check at exit
// stays.
std::vector<std::string> fuzz::targetFlags()
{
    return {"-detect_leaks=0"};
}

void fuzz::writeSeeds(SeedWriter& seeds)
{
    lua_State* L = harness().L;
    callDriver("seeds", "", 0, 1);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0)
    {
        size_t size = 0;
        const char* bytes = lua_tolstring(L, -1, &size);
        seeds.add(std::string(lua_tostring(L, -2)) + ".seed", Bytes(bytes, bytes + size));
        lua_pop(L, 1);
    }
    lua_settop(L, 0);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = harness().L;
    callDriver("run", reinterpret_cast<const char*>(data), size, 0);
    lua_settop(L, 0);
    clearEngine();
    lua_gc(L, LUA_GCCOLLECT, 0);
    // What the input autoreleased goes now, as at the end of a frame.
    engine2d::CCPoolManager::getInstance()->pop();
    return 0;
}
