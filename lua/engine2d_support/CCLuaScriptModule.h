// The engine's side of Lua: holds the one state, registers the script API in it and calls script handlers,
// by reference id or by global function name.
#ifndef ENGINE2D_LUA_CCLUASCRIPTMODULE_H
#define ENGINE2D_LUA_CCLUASCRIPTMODULE_H

#include <string>

#include "CCObject.h"
#include "lua.hpp"

namespace engine2d
{
class CCEvent;
class CCNode;
class CCSet;
class CCTouch;
} // namespace engine2d
namespace RkCxControl
{
class Button;
}

class CCLuaScriptModule : public engine2d::CCObject
{
  public:
    // The one module, made on first use without a state (count 1, not autoreleased).
    static CCLuaScriptModule* sharedLuaScriptModule();
    static void purgeSharedLuaScriptModule();

    // Closes the state only when the module made it itself.
    ~CCLuaScriptModule() override;

    // Adopts the state and registers the engine's and the audio script API in it; the audio API's result.
    // Both inits install the widgets' script hooks (CxScriptHooks.h).
    int initWithLuaState(lua_State* L);
    // Registers both script APIs in a state ahead of its initWithLuaState, which then registers nothing
    // again (LuaHost::makeAhead's preparation, on its worker thread).
    static void registerScriptApiAhead(lua_State* L);
    // Makes a state of its own (standard libraries, script API, reference-id tables).
    bool init();

    lua_State* getLuaState() { return m_pLuaState; }

    // package.path becomes "<old>;<path>/?.lua".
    void addSearchPath(const char* path);
    void addLuaLoader(lua_CFunction loader);
    // Sets the global engine2d to nil.
    void removeEngineModule();

    // Pushes the function a handler name denotes ("f", "t.f" or "t:f"); on failure logs, clears the stack
    // and gives false.
    bool pushFunctionByName(const std::string& name);

    // Named handlers: each looks the name up at call time, calls it with the listed arguments and answers
    // whether it ran; an empty name, a missing function and a Lua error are logged.
    bool executeTouchHandler(const std::string& name, engine2d::CCTouch* touch);
    bool executeTouchesHandler(const std::string& name, engine2d::CCSet* touches);
    bool executeCallFunc(const std::string& name);
    bool executeCallFuncN(const std::string& name, engine2d::CCNode* node);
    bool executeCallFuncND(const std::string& name, engine2d::CCNode* node, void* data);
    bool executeCallFuncNTDT(const std::string& name, void* node, const std::string& nodeType, void* data,
                             const std::string& dataType);
    bool executeCallFuncO(const std::string& name, engine2d::CCObject* object);
    // The key event reaches the script as decimal text.
    bool executeKeypadHandler(const std::string& name, unsigned keyEvent);
    bool executeScheduleHandler(const std::string& name, float elapsed);
    // claimed takes the truth value of the handler's result; unchanged on failure.
    bool executeTouchBeganHandler(const std::string& name, engine2d::CCTouch* touch, bool& claimed);
    bool executeButtonTouchHandler(const std::string& name, RkCxControl::Button* button,
                                   engine2d::CCTouch* touch);
    // The unsigned values reach the script as decimal text.
    bool executeCallFuncUintData(const std::string& name, unsigned value, void* data);
    bool executeCallFuncUint(const std::string& name, unsigned value);
    bool executeCallFuncUintNode(const std::string& name, unsigned value, engine2d::CCNode* node);
    bool executeObjectHandler(const std::string& name, engine2d::CCObject* object);
    bool executeEventHandler(const std::string& name, engine2d::CCEvent* event);

    // The named function's numeric result truncated to an int; 0 (logged) for anything else.
    int executeFunctionByName(const std::string& name);

    // Handlers kept under reference ids: the result as an int (a number truncated, a boolean 0 or 1, else 0).
    // An unknown id or a Lua error gives 0 silently; the arguments are gone from the stack afterwards.
    int executeHandlerByRefId(int refid, int nargs);
    int executeHandlerWithInt(int refid, int value);
    int executeHandlerWithFloat(int refid, float value);
    int executeHandlerWithBool(int refid, bool value);
    // Event type, then the touch's x and y in GL coordinates.
    int executeTouchHandlerByRefId(int refid, int eventType, engine2d::CCTouch* touch);
    // Event type, then one table x1, y1, x2, y2 ... in GL coordinates.
    int executeTouchesHandlerByRefId(int refid, int eventType, engine2d::CCSet* touches);
    int executeScheduleByRefId(int refid, float elapsed);
    void releaseHandlerRefId(int refid);
    int releaseObjectRefId(int refid);

    // Runs a plain Lua file (no stored-form decoding) or a chunk of source text.
    bool executeScriptFile(const std::string& path);
    bool executeString(const std::string& code);

  private:
    CCLuaScriptModule();

    bool m_bOwnsState;
    lua_State* m_pLuaState;
};

#endif
