// A script engine for layer tests: logs the touch handler calls among the delegates' calls and answers
// single-touch began calls as a script would.
#ifndef ENGINE2D_TESTS_TOUCH_SCRIPT_ENGINE_H
#define ENGINE2D_TESTS_TOUCH_SCRIPT_ENGINE_H

#include <functional>
#include <string>
#include <vector>

#include "CCSet.h"
#include "RecordingScriptEngine.h"

namespace engine2d
{
namespace testing
{

class TouchScriptEngine : public RecordingScriptEngine
{
  public:
    explicit TouchScriptEngine(std::vector<std::string>& log) : m_log(log) {}

    // What a reference-id handler answers for a began touch; non-zero claims it.
    int beganResult = 1;
    // Runs inside every reference-id touch call with the handler and the phase.
    std::function<void(int handler, int phase)> onTouch;

    // "ref:<handler>/<phase>"
    int executeTouchHandlerByRefId(int nHandler, int nEventType, CCTouch* pTouch) override
    {
        RecordingScriptEngine::executeTouchHandlerByRefId(nHandler, nEventType, pTouch);
        m_log.push_back("ref:" + std::to_string(nHandler) + "/" + std::to_string(nEventType));
        if (onTouch)
            onTouch(nHandler, nEventType);
        return nEventType == 0 ? beganResult : 0;
    }
    // "refs:<handler>/<phase>/<touches>"
    int executeTouchesHandlerByRefId(int nHandler, int nEventType, CCSet* pTouches) override
    {
        RecordingScriptEngine::executeTouchesHandlerByRefId(nHandler, nEventType, pTouches);
        m_log.push_back("refs:" + std::to_string(nHandler) + "/" + std::to_string(nEventType) + "/" +
                        std::to_string(pTouches->count()));
        return 0;
    }
    // "named:<function>/<touches>"
    bool executeTouchesHandler(const char* pszFuncName, CCSet* pTouches) override
    {
        m_log.push_back(std::string("named:") + pszFuncName + "/" + std::to_string(pTouches->count()));
        return RecordingScriptEngine::executeTouchesHandler(pszFuncName, pTouches);
    }
    // "keypad:<function>/<event>"
    bool executeKeypadHandler(const char* pszFuncName, int nKeyEvent) override
    {
        m_log.push_back(std::string("keypad:") + pszFuncName + "/" + std::to_string(nKeyEvent));
        return RecordingScriptEngine::executeKeypadHandler(pszFuncName, nKeyEvent);
    }

  private:
    std::vector<std::string>& m_log;
};

} // namespace testing
} // namespace engine2d

#endif
