// A launch-time action supplied by a script (a global function named by text) or by an object of the program.
#ifndef MACAPP_CUPDATEPROXY_H
#define MACAPP_CUPDATEPROXY_H

#include <string>

class CUpdateProxy
{
  public:
    explicit CUpdateProxy(CUpdateProxy* pInstance = nullptr);
    // Virtual: the script package's collector deletes through this type.
    virtual ~CUpdateProxy() {}

    static CUpdateProxy* sharedUpdateProxy();

    // A null name logs "registerUpdateHandleFunc error" and changes nothing.
    virtual void registerUpdateHandleFunc(const char* pszName);
    // With a handler name, calls that Lua function with (param as a scene, value) and gives whether the call
    // ran; else gives doUpdateAction of the proxy instance, or of this object when there is none.
    virtual bool execUpdateAction();
    // Does nothing; false.
    virtual bool doUpdateAction(void* pParam, unsigned int nValue);

    void registerProxyInstance(CUpdateProxy* pInstance) { m_pInstance = pInstance; }
    void registerProxyCallbackParams(void* pParam, unsigned int nValue)
    {
        m_pParam = pParam;
        m_nValue = nValue;
    }

  private:
    std::string m_strHandleFunc;
    void* m_pParam;
    unsigned int m_nValue;
    CUpdateProxy* m_pInstance;
};

#endif
