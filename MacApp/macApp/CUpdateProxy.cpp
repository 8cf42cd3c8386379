// The update proxy: a script handler by name, else the registered object's action.
#include "CUpdateProxy.h"

#include "CCCommon.h"
#include "CCScene.h"
#include "LuaHost.h"

// Runs one action, chosen when execUpdateAction is called: the named Lua function if there is a
// name, otherwise doUpdateAction of an object. Name, parameters and instance therefore have to be
// registered before that call.
CUpdateProxy::CUpdateProxy(CUpdateProxy* pInstance) : m_pParam(nullptr), m_nValue(0), m_pInstance(pInstance)
{
}

CUpdateProxy* CUpdateProxy::sharedUpdateProxy()
{
    static CUpdateProxy proxy;
    return &proxy;
}

void CUpdateProxy::registerUpdateHandleFunc(const char* pszName)
{
    if (pszName == nullptr)
    {
        engine2d::CCLogMessage("registerUpdateHandleFunc error");
        return;
    }
    m_strHandleFunc = pszName;
}

bool CUpdateProxy::execUpdateAction()
{
    // A name wins over a registered instance; registering "" clears it and brings the object back.
    if (!m_strHandleFunc.empty())
        return RkDataLogic::LuaHost::sharedLuaHost()->executeSceneHandler(
            m_strHandleFunc, static_cast<engine2d::CCScene*>(m_pParam), static_cast<int>(m_nValue));
    // Only the instance's doUpdateAction is used, with this object's parameters; a handler name
    // held by the instance is not looked at.
    CUpdateProxy* pTarget = m_pInstance ? m_pInstance : this;
    return pTarget->doUpdateAction(m_pParam, m_nValue);
}

bool CUpdateProxy::doUpdateAction(void*, unsigned int)
{
    return false;
}
