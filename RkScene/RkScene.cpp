// The scene of the game's scripts: named handlers for entering and leaving the stage and for the game
// server's answers to its requests, framed by class-wide handlers for failures and for every answer.
#include "RkScene.h"

#include <cstdio>
#include <vector>

#include "CCScriptSupport.h"
#include "CDataRequest.h"
#include "CNetReader.h"
#include "CSceneRegistry.h"
#include "CxScriptHooks.h"
#include "Stream.h"

namespace RkCxControl
{

namespace
{

// The request manager's status of a complete answer.
const int kAnswerComplete = 2;

// Class-wide handler names: empty at start, never cleared.
std::string s_strNetErrorFunc;
std::string s_strNetCommonDataFunc;
std::string s_strNetDecodeEnd;

} // namespace

RkScene::RkScene()
{
    CSceneRegistry::Instance().add(this);
}

RkScene::~RkScene()
{
    CSceneRegistry::Instance().remove(this);
}

RkScene* RkScene::node()
{
    RkScene* pScene = new RkScene();
    if (!pScene->init())
    {
        delete pScene;
        return nullptr;
    }
    pScene->autorelease();
    return pScene;
}

bool RkScene::init()
{
    return CCScene::init();
}

void RkScene::registerOnEnter(const char* name)
{
    if (name)
        m_strOnEnter = name;
}

void RkScene::registerOnExit(const char* name)
{
    if (name)
        m_strOnExit = name;
}

void RkScene::registerCallback(const char* name)
{
    if (name == nullptr)
    {
        printf("registerCallback error\n");
        return;
    }
    m_strCallback = name;
}

void RkScene::registerNetErrorFunc(const char* name)
{
    s_strNetErrorFunc = name ? name : "";
}

void RkScene::registerNetCommonDataFunc(const char* name)
{
    s_strNetCommonDataFunc = name ? name : "";
}

void RkScene::registerNetDecodeEnd(const char* name)
{
    s_strNetDecodeEnd = name ? name : "";
}

bool RkScene::readAnswerHeader(RkSystem::CStream* stream)
{
    if (stream == nullptr || stream->GetSize() <= 0)
        return false;
    std::vector<char> body(size_t(stream->GetSize()));
    stream->SetPosition(0);
    if (!stream->ReadBuffer(body.data(), int(body.size())))
        return false;
    return RkDataLogic::CNetReader::getInstance()->pushNetStream(body.data(), int(body.size()));
}

void RkScene::execCallback(int id, int status, RkSystem::CStream* stream, void* param)
{
    if (m_strCallback.empty())
        return;
    const ScriptHooks& hooks = scriptHooks();
    // A handler may drop the script's last reference to the scene: it stays alive for the whole delivery.
    retain();
    if (status != kAnswerComplete)
    {
        callScriptHook(hooks.sceneHandler, s_strNetErrorFunc, this, id);
    }
    else if (readAnswerHeader(stream))
    {
        bool deliver = true;
        callScriptHook(hooks.sceneHandlerWithResult, s_strNetCommonDataFunc, this, deliver);
        if (deliver)
            callScriptHook(hooks.sceneResponseHandler, m_strCallback, id, status, param, this);
        callScriptHook(hooks.sceneHandler, s_strNetDecodeEnd, this, id);
    }
    release();
}

void RkScene::runNodeHandler(const std::string& name)
{
    engine2d::CCScriptEngineProtocol* engine =
        engine2d::CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
    if (!name.empty() && engine)
        engine->executeCallFuncN(name.c_str(), this);
}

void RkScene::onLifeEvent(LifeEvent event)
{
    if (event == LifeEvent::Entered)
        runNodeHandler(m_strOnEnter);
    else if (event == LifeEvent::Exiting)
        runNodeHandler(m_strOnExit);
}

uint64_t RkScene::targetSerial(void* target)
{
    return CSceneRegistry::Instance().serialOf(target);
}

} // namespace RkCxControl

void DispatchSceneResponse(void* target, unsigned int id, int status, RkSystem::CStream* body, void* param)
{
    if (target == nullptr)
        return;
    if (RkCxControl::RkScene* pScene = RkCxControl::CSceneRegistry::Instance().find(target))
        pScene->execCallback(int(id), status, body, param);
}
