// The script engine: forwards each protocol operation to the Lua script module.
#include "LuaEngine.h"

#include <string>

#include "CCLuaScriptModule.h"

namespace
{

// Passes the engine's script calls on to the one shared script module and keeps no state of its
// own. Each method fetches the module anew through module(), so the first call of the program may
// be the one that makes it. C-string names pass through text() first; handler ids, numbers and
// object pointers go on as they are, apart from the key event, which becomes unsigned. The
// module's result is returned unaltered.
CCLuaScriptModule* module()
{
    return CCLuaScriptModule::sharedLuaScriptModule();
}

// Engine callers never pass a null name; a null one is taken as empty so that it is refused, not followed.
std::string text(const char* name)
{
    // Building a std::string from a null pointer is undefined behaviour, hence the test. The
    // result is a copy that lives until the forwarding call returns, so the caller's buffer need
    // only be valid during the call.
    return name ? std::string(name) : std::string();
}

} // namespace

bool LuaEngine::executeTouchHandler(const char* pszFuncName, engine2d::CCTouch* pTouch)
{
    return module()->executeTouchHandler(text(pszFuncName), pTouch);
}

bool LuaEngine::executeTouchesHandler(const char* pszFuncName, engine2d::CCSet* pTouches)
{
    return module()->executeTouchesHandler(text(pszFuncName), pTouches);
}

bool LuaEngine::executeCallFunc(const char* pszFuncName)
{
    return module()->executeCallFunc(text(pszFuncName));
}

bool LuaEngine::executeCallFuncN(const char* pszFuncName, engine2d::CCNode* pNode)
{
    return module()->executeCallFuncN(text(pszFuncName), pNode);
}

bool LuaEngine::executeCallFuncND(const char* pszFuncName, engine2d::CCNode* pNode, void* pData)
{
    return module()->executeCallFuncND(text(pszFuncName), pNode, pData);
}

bool LuaEngine::executeCallFuncNTDT(const char* pszFuncName, void* pNode, const char* pszNodeType,
                                    void* pData, const char* pszDataType)
{
    // The type names take the same route as the function name, so a null type reaches the module
    // as an empty string.
    return module()->executeCallFuncNTDT(text(pszFuncName), pNode, text(pszNodeType), pData,
                                         text(pszDataType));
}

bool LuaEngine::executeCallFuncO(const char* pszFuncName, engine2d::CCObject* pObject)
{
    return module()->executeCallFuncO(text(pszFuncName), pObject);
}

int LuaEngine::releaseObjectRefId(int nRefId)
{
    return module()->releaseObjectRefId(nRefId);
}

void LuaEngine::releaseHandlerRefId(int nHandler)
{
    module()->releaseHandlerRefId(nHandler);
}

int LuaEngine::executeFunctionByName(const char* pszFuncName)
{
    return module()->executeFunctionByName(text(pszFuncName));
}

bool LuaEngine::executeScriptFile(const char* pszFileName)
{
    // The module runs the file as plain Lua, whereas CFileHelper::executeScriptFile unscrambles
    // and inflates its file first; a stored script belongs there.
    return module()->executeScriptFile(text(pszFileName));
}

bool LuaEngine::executeString(const char* pszCodes)
{
    return module()->executeString(text(pszCodes));
}

int LuaEngine::executeHandlerByRefId(int nHandler, int nArgs)
{
    // The caller has already pushed nArgs values, first argument first, on the stack of the
    // module's state. With two values pushed nArgs is 2; a wrong count would make the call take
    // too few values or someone else's.
    return module()->executeHandlerByRefId(nHandler, nArgs);
}

int LuaEngine::executeHandlerWithInt(int nHandler, int nValue)
{
    return module()->executeHandlerWithInt(nHandler, nValue);
}

int LuaEngine::executeHandlerWithFloat(int nHandler, float fValue)
{
    return module()->executeHandlerWithFloat(nHandler, fValue);
}

int LuaEngine::executeHandlerWithBool(int nHandler, bool bValue)
{
    return module()->executeHandlerWithBool(nHandler, bValue);
}

int LuaEngine::executeTouchHandlerByRefId(int nHandler, int nEventType, engine2d::CCTouch* pTouch)
{
    return module()->executeTouchHandlerByRefId(nHandler, nEventType, pTouch);
}

int LuaEngine::executeTouchesHandlerByRefId(int nHandler, int nEventType, engine2d::CCSet* pTouches)
{
    return module()->executeTouchesHandlerByRefId(nHandler, nEventType, pTouches);
}

bool LuaEngine::executeKeypadHandler(const char* pszFuncName, int nKeyEvent)
{
    // A negative key event wraps in the cast: with 32-bit ints, -1 becomes 4294967295, and the
    // script sees that number as text.
    return module()->executeKeypadHandler(text(pszFuncName), static_cast<unsigned>(nKeyEvent));
}

bool LuaEngine::executeScheduleHandler(const char* pszFuncName, float fElapsed)
{
    return module()->executeScheduleHandler(text(pszFuncName), fElapsed);
}

int LuaEngine::executeScheduleByRefId(int nHandler, float fElapsed)
{
    return module()->executeScheduleByRefId(nHandler, fElapsed);
}

bool LuaEngine::executeCallFuncUint(const char* pszFuncName, unsigned value)
{
    return module()->executeCallFuncUint(text(pszFuncName), value);
}

bool LuaEngine::executeCallFuncUintNode(const char* pszFuncName, unsigned value, engine2d::CCNode* pNode)
{
    return module()->executeCallFuncUintNode(text(pszFuncName), value, pNode);
}
