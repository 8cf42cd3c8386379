// The layer of the game's scripts: entering and leaving the stage, and optionally its touches, call global
// Lua functions named by text.
#include "RkLayer.h"

#include "CCScriptSupport.h"
#include "CCTouchDispatcher.h"
#include "CxScriptHooks.h"

namespace RkCxControl
{

namespace
{

// Touch priority of a layer with touch handlers; engine menus share it.
const int kTouchHandlerPriority = -128;

// Constructing a std::string from a null pointer is undefined, so null becomes the empty text,
// which the run methods and ccTouchBegan take as "no handler".
std::string nameOrEmpty(const char* name)
{
    return name ? name : "";
}

engine2d::CCScriptEngineProtocol* scriptEngine()
{
    return engine2d::CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
}

} // namespace

RkLayer::RkLayer() : m_bHasTouchHandlers(false) {}

RkLayer::~RkLayer() = default;

RkLayer* RkLayer::node()
{
    RkLayer* pLayer = new RkLayer();
    if (!pLayer->init())
    {
        // The layer is not in the autorelease pool yet, so it is deleted directly. Once
        // autoreleased, a delete would leave the pool with a dangling pointer.
        delete pLayer;
        return nullptr;
    }
    pLayer->autorelease();
    return pLayer;
}

RkLayer* RkLayer::node(const char* began, const char* moved, const char* ended, const char* cancelled)
{
    RkLayer* pLayer = new RkLayer();
    pLayer->m_strTouchBegan = nameOrEmpty(began);
    pLayer->m_strTouchMoved = nameOrEmpty(moved);
    pLayer->m_strTouchEnded = nameOrEmpty(ended);
    pLayer->m_strTouchCancelled = nameOrEmpty(cancelled);
    // Must be set before the layer registers for touches, because registerWithTouchDispatcher
    // chooses the kind of registration by this flag.
    pLayer->m_bHasTouchHandlers = true;
    if (!pLayer->init())
    {
        delete pLayer;
        return nullptr;
    }
    pLayer->autorelease();
    pLayer->setIsTouchEnabled(true);
    return pLayer;
}

void RkLayer::registerOnExit(const char* name)
{
    if (name)
        m_strOnExit = name;
}

void RkLayer::registerOnEnter(const char* name)
{
    if (name)
        m_strOnEnter = name;
}

void RkLayer::runNodeHandler(const std::string& name)
{
    engine2d::CCScriptEngineProtocol* engine = scriptEngine();
    // Without a name or without a script engine the event passes silently, so a layer works with
    // any subset of its handlers registered.
    if (!name.empty() && engine)
        engine->executeCallFuncN(name.c_str(), this);
}

void RkLayer::runTouchHandler(const std::string& name, engine2d::CCTouch* pTouch)
{
    engine2d::CCScriptEngineProtocol* engine = scriptEngine();
    if (!name.empty() && engine)
        engine->executeTouchHandler(name.c_str(), pTouch);
}

void RkLayer::onLifeEvent(LifeEvent event)
{
    // Life events other than these two run no handler.
    if (event == LifeEvent::Entered)
        runNodeHandler(m_strOnEnter);
    else if (event == LifeEvent::Exited)
        runNodeHandler(m_strOnExit);
}

bool RkLayer::ccTouchBegan(engine2d::CCTouch* pTouch, engine2d::CCEvent*)
{
    // Stays false unless the hook sets it, so a layer without a began handler lets the touch go on
    // to other receivers. This phase goes through a script hook because it needs an answer back;
    // the later phases use runTouchHandler, which returns nothing.
    bool claimed = false;
    if (!m_strTouchBegan.empty())
        callScriptHook(scriptHooks().layerTouchBegan, m_strTouchBegan, pTouch, claimed);
    return claimed;
}

void RkLayer::ccTouchMoved(engine2d::CCTouch* pTouch, engine2d::CCEvent*)
{
    runTouchHandler(m_strTouchMoved, pTouch);
}

void RkLayer::ccTouchEnded(engine2d::CCTouch* pTouch, engine2d::CCEvent*)
{
    runTouchHandler(m_strTouchEnded, pTouch);
}

void RkLayer::ccTouchCancelled(engine2d::CCTouch* pTouch, engine2d::CCEvent*)
{
    runTouchHandler(m_strTouchCancelled, pTouch);
}

void RkLayer::registerWithTouchDispatcher()
{
    // The last argument of the targeted registration makes claimed touches stop here. A layer made
    // by the plain node() is registered as a standard delegate at priority 0 instead.
    engine2d::CCTouchDispatcher* pDispatcher = engine2d::CCTouchDispatcher::sharedDispatcher();
    if (m_bHasTouchHandlers)
        pDispatcher->addTargetedDelegate(this, kTouchHandlerPriority, true);
    else
        pDispatcher->addStandardDelegate(this, 0);
}

} // namespace RkCxControl
