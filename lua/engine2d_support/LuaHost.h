// The owner of the program's one Lua state, and the named script handlers of scenes and sprites.
#ifndef RKDATALOGIC_LUAHOST_H
#define RKDATALOGIC_LUAHOST_H

#include <string>

#include "lua.hpp"

namespace engine2d
{
class CCScene;
}
namespace RkAnimation
{
class CCRkSprite;
}

namespace RkDataLogic
{

class LuaHost
{
  public:
    // The one host; its first use creates the state (standard libraries, reference-id tables, module
    // searcher).
    static LuaHost* sharedLuaHost();
    // Makes the host on a worker thread and runs `prepare` there on its state, then faults in the engine's
    // start-up memory (ccFaultInStartupMemory), while the caller goes on (it opens the window). The caller's
    // first sharedLuaHost() waits for all of it and makes the caller's thread the script thread; the host is
    // used on that thread only. Once, before any sharedLuaHost().
    static void makeAhead(void (*prepare)(lua_State*));

    // Leaves the state open: it lives until the process ends.
    virtual ~LuaHost();

    lua_State* GetLuaState() { return m_pLuaState; }

    // Puts the loader at position 2 of package.loaders, after the preload searcher; null does nothing.
    void addLuaLoader(lua_CFunction loader);

    // Pushes the function a handler name denotes ("f", "t.f" or "t:f"); on failure clears the stack, prints
    // why and gives false.
    bool pushFunctionByName(const std::string& name);

    // Each calls the named function with the arguments its parameters list (status and param are not passed)
    // and answers whether it ran without error; an error is printed and clears the stack. The two with a
    // scene value refuse an empty name at once; `result` takes the truth value of the handler's result.
    bool executeSceneHandlerWithResult(const std::string& name, engine2d::CCScene* scene, bool& result);
    bool executeSceneResponseHandler(const std::string& name, int requestId, int status, void* param,
                                     engine2d::CCScene* scene);
    bool executeSpriteHandler(const std::string& name, RkAnimation::CCRkSprite* sprite, int a, int b, int c);
    bool executeSceneHandler(const std::string& name, engine2d::CCScene* scene, int value);

    LuaHost(const LuaHost&) = delete;
    LuaHost& operator=(const LuaHost&) = delete;

  private:
    LuaHost();

    static LuaHost* instance();

    // Calls the function that pushFunctionByName left below its nargs arguments.
    bool callPushedHandler(const std::string& name, int nargs, int nresults, const char* failurePrefix);

    lua_State* m_pLuaState;
};

} // namespace RkDataLogic

#endif
