// The keypad delegate's script hooks by function name.
#include "CCKeypadDelegate.h"

#include "CCScriptSupport.h"

namespace engine2d
{

// Stores one script function name per event type and runs it through the script engine. The map is
// made on the first registration, so a delegate without script hooks carries only a null pointer.
CCKeypadDelegate::~CCKeypadDelegate()
{
    delete m_pScriptFuncNames;
}

void CCKeypadDelegate::registerScriptKeypadHandler(int eventType, const char* pszFuncName)
{
    if (!m_pScriptFuncNames)
        m_pScriptFuncNames = new std::map<int, std::string>();
    (*m_pScriptFuncNames)[eventType] = pszFuncName ? pszFuncName : "";
}

const std::string& CCKeypadDelegate::scriptFuncName(int eventType)
{
    // The map must exist, as both callers check first. A type without a name gains an empty entry,
    // which counts as no handler.
    return (*m_pScriptFuncNames)[eventType];
}

bool CCKeypadDelegate::isKeypadScriptHandlerExist(int eventType)
{
    return m_pScriptFuncNames && !scriptFuncName(eventType).empty();
}

void CCKeypadDelegate::excuteScriptTouchHandler(int eventType)
{
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
    if (m_pScriptFuncNames && pEngine)
        pEngine->executeKeypadHandler(scriptFuncName(eventType).c_str(), eventType);
}

} // namespace engine2d
