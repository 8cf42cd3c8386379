// The engine's interface to a script engine, the manager that holds it, and the handler records.
#ifndef ENGINE2D_CCSCRIPTSUPPORT_H
#define ENGINE2D_CCSCRIPTSUPPORT_H

#include "CCObject.h"

namespace engine2d
{

class CCTimer;
class CCTouch;
class CCSet;
class CCNode;

// Every call from the engine into scripts goes through this interface. Name-based operations take the
// name of a global script function; the others take a handler reference id that the script host keeps.
class CCScriptEngineProtocol
{
  public:
    // Engine code never deletes an engine through this interface; the virtual destructor only makes
    // doing so safe.
    virtual ~CCScriptEngineProtocol() {}

    virtual bool executeTouchHandler(const char* pszFuncName, CCTouch* pTouch) = 0;
    virtual bool executeTouchesHandler(const char* pszFuncName, CCSet* pTouches) = 0;
    virtual bool executeCallFunc(const char* pszFuncName) = 0;
    virtual bool executeCallFuncN(const char* pszFuncName, CCNode* pNode) = 0;
    virtual bool executeCallFuncND(const char* pszFuncName, CCNode* pNode, void* pData) = 0;
    virtual bool executeCallFuncNTDT(const char* pszFuncName, void* pNode, const char* pszNodeType,
                                     void* pData, const char* pszDataType) = 0;
    virtual bool executeCallFuncO(const char* pszFuncName, CCObject* pObject) = 0;
    virtual int releaseObjectRefId(int nRefId) = 0;
    virtual void releaseHandlerRefId(int nHandler) = 0;
    virtual int executeFunctionByName(const char* pszFuncName) = 0;
    virtual bool executeScriptFile(const char* pszFileName) = 0;
    virtual bool executeString(const char* pszCodes) = 0;
    virtual int executeHandlerByRefId(int nHandler, int nArgs) = 0;
    virtual int executeHandlerWithInt(int nHandler, int nValue) = 0;
    virtual int executeHandlerWithFloat(int nHandler, float fValue) = 0;
    virtual int executeHandlerWithBool(int nHandler, bool bValue) = 0;
    virtual int executeTouchHandlerByRefId(int nHandler, int nEventType, CCTouch* pTouch) = 0;
    virtual int executeTouchesHandlerByRefId(int nHandler, int nEventType, CCSet* pTouches) = 0;
    virtual bool executeKeypadHandler(const char* pszFuncName, int nKeyEvent) = 0;
    virtual bool executeScheduleHandler(const char* pszFuncName, float fElapsed) = 0;
    virtual int executeScheduleByRefId(int nHandler, float fElapsed) = 0;
    // Named handlers of the widgets: the value reaches the script as decimal text, the node after it.
    // An engine that cannot call them answers false.
    virtual bool executeCallFuncUint(const char*, unsigned) { return false; }
    virtual bool executeCallFuncUintNode(const char*, unsigned, CCNode*) { return false; }
};

// Holds the one installed script engine; the application owns the engine object.
class CCScriptEngineManager
{
  public:
    virtual ~CCScriptEngineManager();

    static CCScriptEngineManager* sharedScriptEngineManager();

    CCScriptEngineProtocol* getScriptEngine() { return m_pScriptEngine; }
    void setScriptEngine(CCScriptEngineProtocol* pScriptEngine);
    void removeScriptEngine();

  private:
    CCScriptEngineManager() : m_pScriptEngine(nullptr) {}

    CCScriptEngineProtocol* m_pScriptEngine;
};

// A script function scheduled with the scheduler under a handler reference id.
class CCSchedulerScriptHandlerEntry : public CCObject
{
  public:
    CCSchedulerScriptHandlerEntry();
    virtual ~CCSchedulerScriptHandlerEntry();

    static CCSchedulerScriptHandlerEntry* entryWithHandler(int nHandler, float fInterval, bool bPaused);
    bool initWithHandler(int nHandler, float fInterval, bool bPaused);

    CCTimer* getTimer() { return m_pTimer; }
    bool isPaused() { return m_bPaused; }
    void setPaused(bool bPaused) { m_bPaused = bPaused; }
    bool isMarkedForDeletion() { return m_bMarkedForDeletion; }
    void markForDeletion() { m_bMarkedForDeletion = true; }
    int getHandler() { return m_nHandler; }
    int getEntryId() { return m_nEntryId; }

  private:
    CCTimer* m_pTimer;
    bool m_bPaused;
    bool m_bMarkedForDeletion;
    int m_nHandler;
    int m_nEntryId;
};

// The script touch handler of a layer.
class CCTouchScriptHandlerEntry : public CCObject
{
  public:
    CCTouchScriptHandlerEntry();
    virtual ~CCTouchScriptHandlerEntry();

    static CCTouchScriptHandlerEntry* entryWithHandler(int nHandler, bool bIsMultiTouches, int nPriority,
                                                       bool bSwallowsTouches);
    bool initWithHandler(int nHandler, bool bIsMultiTouches, int nPriority, bool bSwallowsTouches);

    int getHandler() { return m_nHandler; }
    bool getIsMultiTouches() { return m_bIsMultiTouches; }
    int getPriority() { return m_nPriority; }
    bool getSwallowsTouches() { return m_bSwallowsTouches; }

  private:
    int m_nHandler;
    bool m_bIsMultiTouches;
    int m_nPriority;
    bool m_bSwallowsTouches;
};

} // namespace engine2d

#endif
