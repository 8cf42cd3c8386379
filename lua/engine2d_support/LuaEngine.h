// The script engine the application installs: every protocol call goes to the Lua script module.
#ifndef ENGINE2D_LUA_LUAENGINE_H
#define ENGINE2D_LUA_LUAENGINE_H

#include "CCScriptSupport.h"

// Adapts the engine's script protocol to the Lua script module: the engine calls through the base
// class and the overrides forward. Handlers given by name are looked up when called and answer
// whether they ran, except executeFunctionByName, which gives the function's number. Handlers
// given by integer id answer their result as an int. The class adds no fields, so the Lua state
// and the references belong to the module's side.
class LuaEngine : public engine2d::CCScriptEngineProtocol
{
  public:
    bool executeTouchHandler(const char* pszFuncName, engine2d::CCTouch* pTouch) override;
    bool executeTouchesHandler(const char* pszFuncName, engine2d::CCSet* pTouches) override;
    bool executeCallFunc(const char* pszFuncName) override;
    bool executeCallFuncN(const char* pszFuncName, engine2d::CCNode* pNode) override;
    bool executeCallFuncND(const char* pszFuncName, engine2d::CCNode* pNode, void* pData) override;
    bool executeCallFuncNTDT(const char* pszFuncName, void* pNode, const char* pszNodeType, void* pData,
                             const char* pszDataType) override;
    bool executeCallFuncO(const char* pszFuncName, engine2d::CCObject* pObject) override;
    int releaseObjectRefId(int nRefId) override;
    void releaseHandlerRefId(int nHandler) override;
    // A result of 0 may be the function's own or the sign of a failure; the caller cannot tell
    // them apart.
    int executeFunctionByName(const char* pszFuncName) override;
    bool executeScriptFile(const char* pszFileName) override;
    bool executeString(const char* pszCodes) override;
    // The arguments must be on the Lua stack before this call, unlike the variants below, which
    // take theirs as parameters.
    int executeHandlerByRefId(int nHandler, int nArgs) override;
    int executeHandlerWithInt(int nHandler, int nValue) override;
    int executeHandlerWithFloat(int nHandler, float fValue) override;
    int executeHandlerWithBool(int nHandler, bool bValue) override;
    int executeTouchHandlerByRefId(int nHandler, int nEventType, engine2d::CCTouch* pTouch) override;
    int executeTouchesHandlerByRefId(int nHandler, int nEventType, engine2d::CCSet* pTouches) override;
    bool executeKeypadHandler(const char* pszFuncName, int nKeyEvent) override;
    bool executeScheduleHandler(const char* pszFuncName, float fElapsed) override;
    int executeScheduleByRefId(int nHandler, float fElapsed) override;
    bool executeCallFuncUint(const char* pszFuncName, unsigned value) override;
    bool executeCallFuncUintNode(const char* pszFuncName, unsigned value, engine2d::CCNode* pNode) override;

    // Nothing calls it.
    virtual int executeLuaEngineExtra() { return 0; }
};

#endif
