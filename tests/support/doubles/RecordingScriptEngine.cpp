// A script engine that records every call the engine makes.
#include "RecordingScriptEngine.h"

#include <algorithm>

namespace engine2d
{
namespace testing
{

// Stands in for the script side of the engine: constructing one installs it in the script-engine
// manager and destroying it uninstalls it, so a test needs only to keep it in scope. Every
// override goes through recordByName or recordById, which append one ScriptCall to the shared list
// calls and supply the return value. Three of the overrides then run a hook the test may have set.
// The test reads the result from calls, or through releasesOf and callsOf, in the order in which
// the calls came in.
RecordingScriptEngine::RecordingScriptEngine()
{
    CCScriptEngineManager::sharedScriptEngineManager()->setScriptEngine(this);
}

// The removing call names no engine, so the lifetimes of two recorders should not overlap.
RecordingScriptEngine::~RecordingScriptEngine()
{
    CCScriptEngineManager::sharedScriptEngineManager()->removeScriptEngine();
}

// Matches on both operation and id, so releases made through releaseObjectRefId with the same
// number are not counted.
int RecordingScriptEngine::releasesOf(int handler) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [handler](const ScriptCall& call) {
                                              return call.operation == "releaseHandlerRefId" &&
                                                     call.handler == handler;
                                          }));
}

// Returns copies, so the result does not grow when the engine makes further calls.
std::vector<ScriptCall> RecordingScriptEngine::callsOf(const std::string& operation) const
{
    std::vector<ScriptCall> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&operation](const ScriptCall& call) { return call.operation == operation; });
    return found;
}

// Name-based calls are stored with handler 0. A null name is stored as "", because a std::string
// cannot be built from null. The result is true only for a name with at least one character, so
// null and "" both report that nothing ran.
bool RecordingScriptEngine::recordByName(const char* operation, const char* pszName, float value)
{
    calls.push_back(ScriptCall{operation, 0, pszName ? pszName : "", value});
    return pszName && *pszName;
}

// Reference-id calls are stored with an empty name, and the answer is 0 whatever the id.
int RecordingScriptEngine::recordById(const char* operation, int nHandler, float value)
{
    calls.push_back(ScriptCall{operation, nHandler, "", value});
    return 0;
}

bool RecordingScriptEngine::executeTouchHandler(const char* pszFuncName, CCTouch*)
{
    return recordByName("executeTouchHandler", pszFuncName);
}

bool RecordingScriptEngine::executeTouchesHandler(const char* pszFuncName, CCSet*)
{
    return recordByName("executeTouchesHandler", pszFuncName);
}

bool RecordingScriptEngine::executeCallFunc(const char* pszFuncName)
{
    return recordByName("executeCallFunc", pszFuncName);
}

bool RecordingScriptEngine::executeCallFuncN(const char* pszFuncName, CCNode*)
{
    return recordByName("executeCallFuncN", pszFuncName);
}

bool RecordingScriptEngine::executeCallFuncND(const char* pszFuncName, CCNode*, void*)
{
    return recordByName("executeCallFuncND", pszFuncName);
}

// Only the function name is kept; the node, the data and their type names leave no trace in the
// log.
bool RecordingScriptEngine::executeCallFuncNTDT(const char* pszFuncName, void*, const char*, void*,
                                                const char*)
{
    return recordByName("executeCallFuncNTDT", pszFuncName);
}

bool RecordingScriptEngine::executeCallFuncO(const char* pszFuncName, CCObject*)
{
    return recordByName("executeCallFuncO", pszFuncName);
}

int RecordingScriptEngine::releaseObjectRefId(int nRefId)
{
    return recordById("releaseObjectRefId", nRefId);
}

void RecordingScriptEngine::releaseHandlerRefId(int nHandler)
{
    recordById("releaseHandlerRefId", nHandler);
}

int RecordingScriptEngine::executeFunctionByName(const char* pszFuncName)
{
    // The bool of recordByName is dropped: a valid name gives 0 here too.
    recordByName("executeFunctionByName", pszFuncName);
    return 0;
}

bool RecordingScriptEngine::executeScriptFile(const char* pszFileName)
{
    return recordByName("executeScriptFile", pszFileName);
}

bool RecordingScriptEngine::executeString(const char* pszCodes)
{
    return recordByName("executeString", pszCodes);
}

int RecordingScriptEngine::executeHandlerByRefId(int nHandler, int nArgs)
{
    // The argument count goes into the float field value, which holds whole numbers exactly up to
    // 16777216.
    return recordById("executeHandlerByRefId", nHandler, static_cast<float>(nArgs));
}

int RecordingScriptEngine::executeHandlerWithInt(int nHandler, int nValue)
{
    // Recorded before the hook runs, so any calls the hook sets off stand after this one in the
    // list.
    recordById("executeHandlerWithInt", nHandler, static_cast<float>(nValue));
    if (onHandlerWithInt)
        onHandlerWithInt(nHandler, nValue);
    return 0;
}

int RecordingScriptEngine::executeHandlerWithFloat(int nHandler, float fValue)
{
    return recordById("executeHandlerWithFloat", nHandler, fValue);
}

int RecordingScriptEngine::executeHandlerWithBool(int nHandler, bool bValue)
{
    // A true is logged as 1 and a false as 0.
    return recordById("executeHandlerWithBool", nHandler, bValue ? 1.0f : 0.0f);
}

int RecordingScriptEngine::executeTouchHandlerByRefId(int nHandler, int nEventType, CCTouch*)
{
    return recordById("executeTouchHandlerByRefId", nHandler, static_cast<float>(nEventType));
}

int RecordingScriptEngine::executeTouchesHandlerByRefId(int nHandler, int nEventType, CCSet*)
{
    return recordById("executeTouchesHandlerByRefId", nHandler, static_cast<float>(nEventType));
}

bool RecordingScriptEngine::executeKeypadHandler(const char* pszFuncName, int nKeyEvent)
{
    return recordByName("executeKeypadHandler", pszFuncName, static_cast<float>(nKeyEvent));
}

bool RecordingScriptEngine::executeScheduleHandler(const char* pszFuncName, float fElapsed)
{
    // The result is fixed by the name before the hook runs; the hook cannot change it.
    bool ran = recordByName("executeScheduleHandler", pszFuncName, fElapsed);
    if (onScheduleHandler)
        onScheduleHandler(pszFuncName, fElapsed);
    return ran;
}

int RecordingScriptEngine::executeScheduleByRefId(int nHandler, float fElapsed)
{
    recordById("executeScheduleByRefId", nHandler, fElapsed);
    if (onScheduleByRefId)
        onScheduleByRefId(nHandler, fElapsed);
    return 0;
}

} // namespace testing
} // namespace engine2d
