// The application that starts the engine: the game window and a plain starting scene.
#include "StartupApplication.h"

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCLayer.h"
#include "CCScene.h"
#include "EAGLView.h"

using namespace engine2d;

namespace
{

// Opens a 960 x 640 window and fills it with a scene of one colour. The window is opened in
// initInstance and owned by the application; the launch step then sets up the shared director
// before it runs the scene, and the two background handlers pause and resume that same director.
const int kWindowWidth = 960;
const int kWindowHeight = 640;
const double kAnimationInterval = 1.0 / 30;
const ccColor4B kBackground = {32, 96, 160, 255};

} // namespace

StartupApplication::StartupApplication() = default;

// Defined here, where EAGLView is complete: the header only forward-declares it, and unique_ptr
// needs the full type to delete the view.
StartupApplication::~StartupApplication() = default;

bool StartupApplication::initInstance()
{
    platform::WindowSettings settings;
    settings.title = "GameClient";
    settings.width = kWindowWidth;
    settings.height = kWindowHeight;
    m_pView = EAGLView::viewWithSettings(settings);
    return m_pView != nullptr;
}

bool StartupApplication::applicationDidFinishLaunching()
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    pDirector->setOpenGLView(CCEGLView::sharedView());
    pDirector->setProjection(kCCDirectorProjection2D);
    pDirector->setAnimationInterval(kAnimationInterval);

    CCScene* pScene = CCScene::node();
    CCLayerColor* pLayer = CCLayerColor::layerWithColor(kBackground);
    // Checked before addChild uses them; on false the director is set up but runs no scene.
    if (!pScene || !pLayer)
        return false;
    pScene->addChild(pLayer);
    pDirector->runWithScene(pScene);
    return true;
}

void StartupApplication::applicationDidEnterBackground()
{
    CCDirector::sharedDirector()->pause();
}

void StartupApplication::applicationWillEnterForeground()
{
    CCDirector::sharedDirector()->resume();
}
