// The owner of the program's one Lua state and its named scene and sprite handlers.
#include "LuaHost.h"

#include <cstdio>
#include <system_error>
#include <thread>

#include "CCStartupMemory.h"
#include "LuaBlockAllocator.h"
#include "LuaModuleLoader.h"
#include "LuaStackSupport.h"
#include "ScriptBoxes.h"
#include "tolua_refid.h"

namespace RkDataLogic
{

namespace
{

// Makes the Lua state and runs named handlers in it. The host is built once, inside instance(),
// either on first use or ahead of time on a worker that sharedLuaHost() joins before handing the
// host out. Handler methods share one path: pushFunctionByName puts the function on the stack, the
// arguments follow in order, and callPushedHandler makes the protected call. Either step empties
// the stack when it fails, so callers just return false.
const char* const kHostPrefix = " execute scripted event handler: ";
const char* const kModulePrefix = "(CCLuaScriptModule) Unable to execute scripted event handler: ";

// Scripts find the game's modules through the bundle searcher only: nothing from the working directory
// or from LUA_PATH / LUA_CPATH.
void closeDefaultSearchPaths(lua_State* L)
{
    // Each pushed string moves the package table from -1 to -2, and lua_setfield pops the string
    // again, so both writes use index -2 and the last pop removes the table.
    lua_getglobal(L, "package");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "path");
    lua_pushstring(L, "");
    lua_setfield(L, -2, "cpath");
    lua_pop(L, 1);
}

// The worker of makeAhead: joined by the first sharedLuaHost(), else at exit.
struct AheadMaker
{
    std::thread thread;
    // Destroying a thread that is still joinable ends the program through std::terminate, so the
    // join is needed when no sharedLuaHost() call followed makeAhead.
    ~AheadMaker()
    {
        if (thread.joinable())
            thread.join();
    }
};
AheadMaker s_aheadMaker;

} // namespace

LuaHost* LuaHost::sharedLuaHost()
{
    // The join makes all the worker did to the state visible to this thread. Afterwards the thread
    // is no longer joinable, so later calls skip the block. The test takes no lock: the first call
    // after makeAhead belongs to one thread.
    if (s_aheadMaker.thread.joinable())
    {
        s_aheadMaker.thread.join();
        engine2d_script::claimScriptThread();
    }
    return instance();
}

void LuaHost::makeAhead(void (*prepare)(lua_State*))
{
    try
    {
        // Assigning over a joinable thread would also terminate the program, so makeAhead must not
        // run again before the join.
        s_aheadMaker.thread = std::thread(
            [prepare]
            {
                // Uses instance(), as sharedLuaHost() would have the worker join itself; prepare
                // must not call sharedLuaHost() either.
                prepare(instance()->GetLuaState());
                // Idle until the window is open: the memory its first frames take is faulted in meanwhile.
                engine2d::ccFaultInStartupMemory();
            });
    }
    catch (const std::system_error&)
    {
        // No thread to spare: the host is made and prepared here and now.
        prepare(instance()->GetLuaState());
    }
}

LuaHost* LuaHost::instance()
{
    // A local static is initialised once even when threads meet here; the later one waits.
    static LuaHost host;
    return &host;
}

LuaHost::LuaHost() : m_pLuaState(engine2d::luaNewScriptState())
{
    tolua_refid_open(m_pLuaState);
    engine2d::luaOpenScriptLibraries(m_pLuaState);
    // Needs the global package table, so it comes after the libraries are opened.
    closeDefaultSearchPaths(m_pLuaState);
    addLuaLoader(lua_module_loader);
}

LuaHost::~LuaHost() = default;

void LuaHost::addLuaLoader(lua_CFunction loader)
{
    insertLuaLoader(m_pLuaState, loader);
}

bool LuaHost::pushFunctionByName(const std::string& name)
{
    if (engine2d::luaPushNamedValue(m_pLuaState, name))
        return true;
    lua_settop(m_pLuaState, 0);
    const std::string text = std::string(kModulePrefix) + name + " name does not represent a Lua function\n";
    printf("%s  %d\n", text.c_str(), __LINE__);
    return false;
}

bool LuaHost::callPushedHandler(const std::string& name, int nargs, int nresults, const char* failurePrefix)
{
    // lua_pcall removes the function and its nargs arguments either way, leaving nresults values
    // on success or one error value on failure.
    if (lua_pcall(m_pLuaState, nargs, nresults, 0) == 0)
        return true;
    const char* error = lua_tostring(m_pLuaState, -1);
    // The message is copied before the pop, since Lua may free the string once it is off the
    // stack. An error value that is neither string nor number gives null, logged as empty text.
    const std::string text = std::string(failurePrefix) + name + ": " + (error ? error : "") + "\n";
    lua_pop(m_pLuaState, 1);
    lua_settop(m_pLuaState, 0);
    printf("%s  %d\n", text.c_str(), __LINE__);
    return false;
}

bool LuaHost::executeSceneHandlerWithResult(const std::string& name, engine2d::CCScene* scene, bool& result)
{
    // An empty name is refused here without a log line; the response and sprite handlers go
    // straight to the lookup.
    if (name.empty() || !pushFunctionByName(name))
        return false;
    engine2d::luaPushObject(m_pLuaState, scene, "engine2d::CCScene");
    if (!callPushedHandler(name, 1, 1, kHostPrefix))
        return false;
    // Written only after a successful call, so result keeps the caller's value on failure. Lua's
    // truth applies: a handler returning 0 gives true, one returning nothing gives nil and so
    // false.
    result = lua_toboolean(m_pLuaState, -1) != 0;
    lua_pop(m_pLuaState, 1);
    return true;
}

bool LuaHost::executeSceneResponseHandler(const std::string& name, int requestId, int /*status*/,
                                          void* /*param*/, engine2d::CCScene* scene)
{
    if (!pushFunctionByName(name))
        return false;
    engine2d::luaPushObject(m_pLuaState, scene, "engine2d::CCScene");
    // The script receives the scene and the request id only; status and param are not passed on.
    lua_pushnumber(m_pLuaState, requestId);
    return callPushedHandler(name, 2, 0, kModulePrefix);
}

bool LuaHost::executeSpriteHandler(const std::string& name, RkAnimation::CCRkSprite* sprite, int a, int b,
                                   int c)
{
    if (!pushFunctionByName(name))
        return false;
    engine2d::luaPushObject(m_pLuaState, sprite, "RkAnimation::CCRkSprite");
    lua_pushnumber(m_pLuaState, a);
    lua_pushnumber(m_pLuaState, b);
    lua_pushnumber(m_pLuaState, c);
    // The 4 counts the sprite and the three numbers; it must change with the pushes above.
    return callPushedHandler(name, 4, 0, kModulePrefix);
}

bool LuaHost::executeSceneHandler(const std::string& name, engine2d::CCScene* scene, int value)
{
    if (name.empty() || !pushFunctionByName(name))
        return false;
    engine2d::luaPushObject(m_pLuaState, scene, "engine2d::CCScene");
    lua_pushnumber(m_pLuaState, value);
    return callPushedHandler(name, 2, 0, kHostPrefix);
}

} // namespace RkDataLogic
