// The touch delegate's default operations and its script hooks by function name.
#include "CCTouchDelegateProtocol.h"

#include "CCScriptSupport.h"

namespace engine2d
{

CCTouchDelegate::~CCTouchDelegate()
{
    delete m_pScriptFuncNames;
}

// Returning false leaves the touch unclaimed, so a delegate must override this to receive the
// later phases of a targeted touch.
bool CCTouchDelegate::ccTouchBegan(CCTouch*, CCEvent*)
{
    return false;
}

void CCTouchDelegate::ccTouchMoved(CCTouch*, CCEvent*) {}
void CCTouchDelegate::ccTouchEnded(CCTouch*, CCEvent*) {}
void CCTouchDelegate::ccTouchCancelled(CCTouch*, CCEvent*) {}
void CCTouchDelegate::ccTouchesBegan(CCSet*, CCEvent*) {}
void CCTouchDelegate::ccTouchesMoved(CCSet*, CCEvent*) {}
void CCTouchDelegate::ccTouchesEnded(CCSet*, CCEvent*) {}
void CCTouchDelegate::ccTouchesCancelled(CCSet*, CCEvent*) {}

// Registering an event type again replaces its name. A null name is stored as an empty one, which
// isScriptHandlerExist reports as no handler.
void CCTouchDelegate::registerScriptTouchHandler(int eventType, const char* pszFuncName)
{
    if (!m_pScriptFuncNames)
        m_pScriptFuncNames = new std::map<int, std::string>();
    (*m_pScriptFuncNames)[eventType] = pszFuncName ? pszFuncName : "";
}

// The name map must already exist, so callers test the pointer first. Looking up an unregistered
// type adds an empty entry for it.
const std::string& CCTouchDelegate::scriptFuncName(int eventType)
{
    return (*m_pScriptFuncNames)[eventType];
}

bool CCTouchDelegate::isScriptHandlerExist(int eventType)
{
    return m_pScriptFuncNames && !scriptFuncName(eventType).empty();
}

// Does nothing unless a name has been registered and a script engine is set.
void CCTouchDelegate::excuteScriptTouchHandler(int eventType, CCTouch* pTouch)
{
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
    if (m_pScriptFuncNames && pEngine)
        pEngine->executeTouchHandler(scriptFuncName(eventType).c_str(), pTouch);
}

// Same conditions as for a single touch, but the script gets the whole set in one call.
void CCTouchDelegate::excuteScriptTouchesHandler(int eventType, CCSet* pTouches)
{
    CCScriptEngineProtocol* pEngine = CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
    if (m_pScriptFuncNames && pEngine)
        pEngine->executeTouchesHandler(scriptFuncName(eventType).c_str(), pTouches);
}

} // namespace engine2d
