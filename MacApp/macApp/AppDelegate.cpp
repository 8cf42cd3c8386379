// Launch, the hand-over to the game script, and shut-down.
#include "AppDelegate.h"

#include <cstdio>

#include "AccountFile.h"
#include "AppWindow.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCImage.h"
#include "CCLabelTTF.h"
#include "CCLuaScriptModule.h"
#include "CDataRequest.h"
#include "CFileHelper.h"
#include "CFrameManager.h"
#include "CKelUpdateEngine.h"
#include "CProcedureUpgrade.h"
#include "ClientKeysLoader.h"
#include "ClientPackages.h"
#include "EAGLView.h"
#include "LuaEngine.h"
#include "LuaHost.h"
#include "MessageBoxAlert.h"
#include "RkScene.h"

using namespace engine2d;

namespace
{

const double kAnimationInterval = 1.0 / 30;

// The client's packages, in the order the game script expects them opened.
int (*const kClientPackages[])(lua_State*) = {
    tolua_RkDataLogic_open, tolua_RkScene_open,     tolua_RkUtility_open,
    tolua_RkSystem_open,    tolua_RkAnimation_open,
};

} // namespace

AppDelegate::AppDelegate()
{
    // Made first, so that the manager outlives the program's one application object at exit.
    CCScriptEngineManager::sharedScriptEngineManager();
    // Before the director sets up its view, which makes the frame-rate label.
    ccInstallFPSLabel();
    MessageBoxAlert::install();
}

AppDelegate::~AppDelegate()
{
    if (m_pLuaEngine)
        CCScriptEngineManager::sharedScriptEngineManager()->removeScriptEngine();
}

bool AppDelegate::initInstance()
{
    CCImage::setIsScaleEnabled(true);
    // The Lua host and its script API are made while the window opens; the launch's first use waits.
    RkDataLogic::LuaHost::makeAhead(&CCLuaScriptModule::registerScriptApiAhead);
    m_pView = openGameWindow();
    if (!m_pView)
        RkDataLogic::LuaHost::sharedLuaHost(); // the worker is done before the program ends
    return m_pView != nullptr;
}

bool AppDelegate::applicationDidFinishLaunching()
{
    // The deployment's keys, before the update and the scripts that sign with them.
    RkDataLogic::LoadClientKeys();
    CCDirector* pDirector = CCDirector::sharedDirector();
    pDirector->setOpenGLView(CCEGLView::sharedView());
    pDirector->setProjection(kCCDirectorProjection2D);
    const CCSize size = pDirector->getWinSize();
    RkDataLogic::CFileHelper::setScreenSize(static_cast<int>(size.width), static_cast<int>(size.height));

    CCLuaScriptModule::sharedLuaScriptModule()->initWithLuaState(
        RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState());
    m_pLuaEngine.reset(new LuaEngine());
    CCScriptEngineManager::sharedScriptEngineManager()->setScriptEngine(m_pLuaEngine.get());
    pDirector->setAnimationInterval(kAnimationInterval);
    // Answers reach their scene only while the scene that asked is still the one at that address.
    RkDataLogic::CDataRequest::Instance()->SetCallback(&DispatchSceneResponse);
    RkDataLogic::CDataRequest::Instance()->SetTargetStamp(&RkCxControl::RkScene::targetSerial);

    CUpdateProxy::sharedUpdateProxy()->registerProxyInstance(this);
    CUpdateProxy::sharedUpdateProxy()->execUpdateAction();

    CFrameManager::instance();
    RkKel::CKelUpdateEngine* pScreen = RkKel::CKelUpdateEngine::instance();
    pScreen->setFinishCallback(this);
    pScreen->start();
    return true;
}

void AppDelegate::applicationDidEnterBackground()
{
    CCDirector::sharedDirector()->pause();
}

void AppDelegate::applicationWillEnterForeground()
{
    CCDirector::sharedDirector()->resume();
}

void AppDelegate::finish()
{
    printf("AppDelegate::finish begin\n");
    printf("GetLuaState begin\n");
    lua_State* L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
    for (int (*open)(lua_State*) : kClientPackages)
        open(L);
    printf("GetLuaState end\n");
    RkDataLogic::CFileHelper::executeScriptFile(RkDataLogic::CFileHelper::getPath("lua/mainapp.lua").c_str());
    printf("AppDelegate::finish end\n");
    fflush(stdout);
}

void AppDelegate::callback(int, void*)
{
    CCDirector::sharedDirector()->end();
}

bool AppDelegate::doUpdateAction(void*, unsigned int)
{
    keepAccountFileAcross(
        []
        {
            RkUpdate::CProcedureUpgrade upgrade;
            upgrade.upgrade();
        });
    return true;
}
