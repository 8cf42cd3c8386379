// A script engine that records every call the engine makes and can run a test's code in place of a script.
#ifndef ENGINE2D_TESTS_RECORDING_SCRIPT_ENGINE_H
#define ENGINE2D_TESTS_RECORDING_SCRIPT_ENGINE_H

#include <functional>
#include <string>
#include <vector>

#include "CCScriptSupport.h"

namespace engine2d
{
namespace testing
{

struct ScriptCall
{
    std::string operation;
    int handler;      // reference id, 0 for name-based calls
    std::string name; // function name, empty for reference-id calls
    float value;      // the int, float or elapsed time passed along
};

// Installed in the script-engine manager while it lives.
class RecordingScriptEngine : public CCScriptEngineProtocol
{
  public:
    RecordingScriptEngine();
    ~RecordingScriptEngine() override;

    std::vector<ScriptCall> calls;
    // Run inside the matching call, as a script would.
    std::function<void(int handler, int value)> onHandlerWithInt;
    std::function<void(int handler, float elapsed)> onScheduleByRefId;
    std::function<void(const std::string& name, float elapsed)> onScheduleHandler;

    // How often releaseHandlerRefId was called with this id.
    int releasesOf(int handler) const;
    // The calls of one operation, in order.
    std::vector<ScriptCall> callsOf(const std::string& operation) const;

    bool executeTouchHandler(const char* pszFuncName, CCTouch* pTouch) override;
    bool executeTouchesHandler(const char* pszFuncName, CCSet* pTouches) override;
    bool executeCallFunc(const char* pszFuncName) override;
    bool executeCallFuncN(const char* pszFuncName, CCNode* pNode) override;
    bool executeCallFuncND(const char* pszFuncName, CCNode* pNode, void* pData) override;
    bool executeCallFuncNTDT(const char* pszFuncName, void* pNode, const char* pszNodeType, void* pData,
                             const char* pszDataType) override;
    bool executeCallFuncO(const char* pszFuncName, CCObject* pObject) override;
    int releaseObjectRefId(int nRefId) override;
    void releaseHandlerRefId(int nHandler) override;
    int executeFunctionByName(const char* pszFuncName) override;
    bool executeScriptFile(const char* pszFileName) override;
    bool executeString(const char* pszCodes) override;
    int executeHandlerByRefId(int nHandler, int nArgs) override;
    int executeHandlerWithInt(int nHandler, int nValue) override;
    int executeHandlerWithFloat(int nHandler, float fValue) override;
    int executeHandlerWithBool(int nHandler, bool bValue) override;
    int executeTouchHandlerByRefId(int nHandler, int nEventType, CCTouch* pTouch) override;
    int executeTouchesHandlerByRefId(int nHandler, int nEventType, CCSet* pTouches) override;
    bool executeKeypadHandler(const char* pszFuncName, int nKeyEvent) override;
    bool executeScheduleHandler(const char* pszFuncName, float fElapsed) override;
    int executeScheduleByRefId(int nHandler, float fElapsed) override;

  private:
    bool recordByName(const char* operation, const char* pszName, float value = 0.0f);
    int recordById(const char* operation, int nHandler, float value = 0.0f);
};

} // namespace testing
} // namespace engine2d

#endif
