// The frame driver over the platform's frame loop.
#include "CCDirectorCaller.h"

#include "CCDirector.h"
#include "CCEventDispatcher.h"
#include "EAGLView.h"

namespace engine2d
{

namespace
{

// Runs the program's frames through one caller, made on first use, that owns the platform's frame
// loop and gives it two callbacks. The input callback stops the loop on a quit and passes other
// events to the shared view; the timer callback runs the director and then empties the
// dispatcher's queue.
CCDirectorCaller* s_pSharedCaller = nullptr;

} // namespace

CCDirectorCaller* CCDirectorCaller::sharedDirectorCaller()
{
    if (!s_pSharedCaller)
    {
        s_pSharedCaller = new CCDirectorCaller();
        CCApplication::setFrameDriver(s_pSharedCaller);
    }
    return s_pSharedCaller;
}

void CCDirectorCaller::destroy()
{
    if (!s_pSharedCaller)
        return;
    // Clears the application's pointer only if it still names this caller, so a driver set later
    // by someone else stays in place.
    if (CCApplication::getFrameDriver() == s_pSharedCaller)
        CCApplication::setFrameDriver(nullptr);
    delete s_pSharedCaller;
    s_pSharedCaller = nullptr;
}

// m_events is declared before m_loop, so it exists when the loop is built on it and is destroyed
// after it.
CCDirectorCaller::CCDirectorCaller()
    : m_loop(
          m_events, [this](const platform::InputEvent& event) { handleEvent(event); },
          [this] { timerFired(); }),
      m_bInMainLoop(false)
{
}

CCDirectorCaller::~CCDirectorCaller()
{
    m_loop.stop();
}

void CCDirectorCaller::startMainLoop()
{
    m_loop.start();
    // A nested call has restarted the timer by now and must not enter run a second time.
    if (m_bInMainLoop)
        return;
    m_bInMainLoop = true;
    m_loop.run();
    m_bInMainLoop = false;
}

void CCDirectorCaller::setAnimationInterval(double dIntervalSeconds)
{
    m_loop.setAnimationInterval(dIntervalSeconds);
}

void CCDirectorCaller::timerFired()
{
    CCDirector::sharedDirector()->mainLoop();
    CCEventDispatcher::sharedDispatcher()->dispatchQueuedEvents();
}

bool CCDirectorCaller::runOnce()
{
    return m_loop.runOnce();
}

void CCDirectorCaller::handleEvent(const platform::InputEvent& event)
{
    if (event.kind == platform::InputKind::Quit)
    {
        m_loop.stop();
        return;
    }
    if (EAGLView* pView = EAGLView::sharedEGLView())
        pView->handleEvent(event);
}

} // namespace engine2d
