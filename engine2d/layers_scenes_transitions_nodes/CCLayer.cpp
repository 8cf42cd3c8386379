// Layers: input registration and script touch handlers, colour and gradient fills, the multiplex layer.
#include "CCLayer.h"

#include <cmath>

#include "CCCommon.h"
#include "CCDirector.h"
#include "CCKeypadDispatcher.h"
#include "CCPointExtension.h"
#include "CCScriptSupport.h"
#include "CCTouchDispatcher.h"
#include "ccMacros.h"
#include "layers_scenes_transitions_nodes/ColorFillClear.h"
#include "support/FrameDraws.h"

namespace engine2d
{

namespace
{

// Blend function for colours that already have their alpha multiplied in. draw() takes any other
// value in m_tBlendFunc as the layer's own choice, and sets this one again after it has used a
// different one.
const ccBlendFunc kDefaultBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

// Asked anew at each call, so an engine that is set or replaced later is picked up; the result can
// be null and runScriptTouchHandler and runScriptTouchesHandlers both test for it.
CCScriptEngineProtocol* scriptEngine()
{
    return CCScriptEngineManager::sharedScriptEngineManager()->getScriptEngine();
}

// Two-phase creation: an autoreleased object, or null (and the object deleted) when init fails.
template <class T> T* autoreleasedOrNull(T* pObject, bool bInitialised)
{
    // The callers run their init while building the arguments, so the outcome is already known
    // here and only the object's fate is left to decide.
    if (bInitialised)
    {
        // The pool takes over the reference from new, so a caller that wants to keep the object
        // has to retain it or add it to a parent.
        pObject->autorelease();
        return pObject;
    }
    delete pObject;
    return nullptr;
}

} // namespace

// ---- CCLayer

CCLayer::CCLayer()
    : m_bIsTouchEnabled(false), m_bIsAccelerometerEnabled(false), m_bIsKeypadEnabled(false),
      m_pScriptHandlerEntry(nullptr)
{
    // Scale and rotation work about the centre, but with the relative anchor switched off below,
    // the position still places the lower left corner and not the anchor point.
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setIsRelativeAnchorPoint(false);
    m_nNodeKind = 3;
}

CCLayer::~CCLayer()
{
    CC_SAFE_RELEASE(m_pScriptHandlerEntry);
}

CCLayer* CCLayer::node()
{
    CCLayer* pLayer = new CCLayer();
    return autoreleasedOrNull(pLayer, pLayer->init());
}

// The layer covers the window, so its size needs the director; without one init fails and node()
// returns null.
bool CCLayer::init()
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    if (!pDirector)
        return false;
    setContentSize(pDirector->getWinSize());
    return true;
}

// Picks the delivery mode from the script entry. No entry, or one for multi-touches, gives the
// standard mode, where whole sets arrive in ccTouchesBegan and its siblings. Any other entry gives
// the targeted mode, where single touches arrive in ccTouchBegan and its siblings. The entry's
// priority and swallow flag count in targeted mode alone; standard delegates are added with
// priority 0.
void CCLayer::registerWithTouchDispatcher()
{
    CCTouchDispatcher* pDispatcher = CCTouchDispatcher::sharedDispatcher();
    if (!m_pScriptHandlerEntry)
    {
        pDispatcher->addStandardDelegate(this, 0);
    }
    else if (m_pScriptHandlerEntry->getIsMultiTouches())
    {
        pDispatcher->addStandardDelegate(this, 0);
        CCLogMessage("[LUA] Add multi-touches event handler: %d", m_pScriptHandlerEntry->getHandler());
    }
    else
    {
        pDispatcher->addTargetedDelegate(this, m_pScriptHandlerEntry->getPriority(),
                                         m_pScriptHandlerEntry->getSwallowsTouches());
        CCLogMessage("[LUA] Add touch event handler: %d", m_pScriptHandlerEntry->getHandler());
    }
}

// Replaces the entry without telling the touch dispatcher, which reads the mode, priority and
// swallow flag only when registerWithTouchDispatcher runs. So set the handler before touches are
// enabled on a running layer, or before the layer enters.
void CCLayer::registerScriptTouchHandler(int nHandler, bool bIsMultiTouches, int nPriority,
                                         bool bSwallowsTouches)
{
    // The layer owns one reference to its entry. The old entry is released before the pointer is
    // overwritten, otherwise each new registration would leak one.
    CC_SAFE_RELEASE(m_pScriptHandlerEntry);
    m_pScriptHandlerEntry = new CCTouchScriptHandlerEntry();
    m_pScriptHandlerEntry->initWithHandler(nHandler, bIsMultiTouches, nPriority, bSwallowsTouches);
}

void CCLayer::unregisterScriptTouchHandler()
{
    // The pointer must become null as well, since the touch methods test it to decide whether a
    // script is listening.
    CC_SAFE_RELEASE_NULL(m_pScriptHandlerEntry);
}

void CCLayer::setIsTouchEnabled(bool bEnabled)
{
    // An unchanged flag ends here, so a running layer is not added to the dispatcher a second
    // time.
    if (m_bIsTouchEnabled == bEnabled)
        return;
    m_bIsTouchEnabled = bEnabled;
    // Off the stage only the flag is stored; enterLayer() reads it and registers when the layer
    // comes on.
    if (!m_bIsRunning)
        return;
    if (bEnabled)
        registerWithTouchDispatcher();
    else
        CCTouchDispatcher::sharedDispatcher()->removeDelegate(this);
}

// Follows the same scheme as setIsTouchEnabled: the flag is kept at once, while the keypad
// dispatcher hears of it now if the layer runs, or otherwise from enterLayer().
void CCLayer::setIsKeypadEnabled(bool bEnabled)
{
    if (m_bIsKeypadEnabled == bEnabled)
        return;
    m_bIsKeypadEnabled = bEnabled;
    if (!m_bIsRunning)
        return;
    if (bEnabled)
        CCKeypadDispatcher::sharedDispatcher()->addDelegate(this);
    else
        CCKeypadDispatcher::sharedDispatcher()->removeDelegate(this);
}

// A parent registers for touches before its children do; a layer that left the tree while it entered keeps
// no registration (unless it was entered anew meanwhile and runs).
void CCLayer::onEnter()
{
    enterLayer();
}

// Does the work of onEnter() and reports whether the layer is really in: false when mayEnter()
// refuses or enterNode() fails, true once the node has entered and the keypad is registered where
// wanted.
bool CCLayer::enterLayer()
{
    // Tested before any registration, so a refusal leaves nothing to undo.
    if (!mayEnter())
        return false;
    if (m_bIsTouchEnabled)
        registerWithTouchDispatcher();
    if (!enterNode())
    {
        if (!m_bIsRunning)
            CCTouchDispatcher::sharedDispatcher()->removeDelegate(this);
        return false;
    }
    // The keypad comes after the node has entered, which is why the failure path above has only
    // the touch registration to take back.
    if (m_bIsKeypadEnabled)
        CCKeypadDispatcher::sharedDispatcher()->addDelegate(this);
    return true;
}

void CCLayer::onEnterTransitionDidFinish()
{
    CCNode::onEnterTransitionDidFinish();
}

// A layer that leaves the stage loses its script touch handler; a script registers it again.
void CCLayer::onExit()
{
    // Only a layer with touches enabled drops its script handler here; one whose touches are off
    // keeps the entry for its next time on the stage.
    if (m_bIsTouchEnabled)
    {
        CCTouchDispatcher::sharedDispatcher()->removeDelegate(this);
        unregisterScriptTouchHandler();
    }
    if (m_bIsKeypadEnabled)
        CCKeypadDispatcher::sharedDispatcher()->removeDelegate(this);
    CCNode::onExit();
}

// Gives 0 when there is no entry or no script engine, which ccTouchBegan() reads as a touch not
// claimed.
int CCLayer::runScriptTouchHandler(int nEventType, CCTouch* pTouch)
{
    CCScriptEngineProtocol* pEngine = scriptEngine();
    if (!m_pScriptHandlerEntry || !pEngine)
        return 0;
    return pEngine->executeTouchHandlerByRefId(m_pScriptHandlerEntry->getHandler(), nEventType, pTouch);
}

// Decides whether the layer claims the touch. Without a script entry it claims each one; with an
// entry the script's result decides, and 0 declines, so the later events of that touch do not come
// to this layer.
bool CCLayer::ccTouchBegan(CCTouch* pTouch, CCEvent*)
{
    if (!m_pScriptHandlerEntry)
        return true;
    return runScriptTouchHandler(CCTOUCHBEGAN, pTouch) != 0;
}

// The script's result is dropped here, as the claim was settled when the touch began.
void CCLayer::ccTouchMoved(CCTouch* pTouch, CCEvent*)
{
    runScriptTouchHandler(CCTOUCHMOVED, pTouch);
}

void CCLayer::ccTouchEnded(CCTouch* pTouch, CCEvent*)
{
    runScriptTouchHandler(CCTOUCHENDED, pTouch);
}

void CCLayer::ccTouchCancelled(CCTouch* pTouch, CCEvent*)
{
    runScriptTouchHandler(CCTOUCHCANCELLED, pTouch);
}

// The reference-id handler gets the locations, then the named function gets the touch objects. A call
// without a set (a script's) reaches neither.
void CCLayer::runScriptTouchesHandlers(int nEventType, CCSet* pTouches)
{
    if (!pTouches)
        return;
    CCScriptEngineProtocol* pEngine = scriptEngine();
    if (m_pScriptHandlerEntry && pEngine)
        pEngine->executeTouchesHandlerByRefId(m_pScriptHandlerEntry->getHandler(), nEventType, pTouches);
    // This route does not look at m_pScriptHandlerEntry, so a named function gets the touches even
    // when no reference id is registered, and both routes run when both are set.
    if (isScriptHandlerExist(nEventType))
        excuteScriptTouchesHandler(nEventType, pTouches);
}

void CCLayer::ccTouchesBegan(CCSet* pTouches, CCEvent*)
{
    runScriptTouchesHandlers(CCTOUCHBEGAN, pTouches);
}

void CCLayer::ccTouchesMoved(CCSet* pTouches, CCEvent*)
{
    runScriptTouchesHandlers(CCTOUCHMOVED, pTouches);
}

void CCLayer::ccTouchesEnded(CCSet* pTouches, CCEvent*)
{
    runScriptTouchesHandlers(CCTOUCHENDED, pTouches);
}

void CCLayer::ccTouchesCancelled(CCSet* pTouches, CCEvent*)
{
    runScriptTouchesHandlers(CCTOUCHCANCELLED, pTouches);
}

// ---- CCLayerColor

CCLayerColor::CCLayerColor()
    : m_tQuadVertices(), m_tQuadColors(), m_cOpacity(0), m_tColor(), m_tBlendFunc(kDefaultBlendFunc)
{
}

CCLayerColor* CCLayerColor::layerWithColor(ccColor4B color)
{
    CCLayerColor* pLayer = new CCLayerColor();
    return autoreleasedOrNull(pLayer, pLayer->initWithColor(color));
}

CCLayerColor* CCLayerColor::layerWithColorWidthHeight(ccColor4B color, GLfloat width, GLfloat height)
{
    CCLayerColor* pLayer = new CCLayerColor();
    return autoreleasedOrNull(pLayer, pLayer->initWithColorWidthHeight(color, width, height));
}

// The shared end of the creation paths: it resets blend function, colour, opacity and quad, so
// running it again leaves nothing of the earlier fill.
bool CCLayerColor::initWithColorWidthHeight(ccColor4B color, GLfloat width, GLfloat height)
{
    m_tBlendFunc = kDefaultBlendFunc;
    m_tColor = ccc3(color.r, color.g, color.b);
    m_cOpacity = color.a;
    // setContentSize() writes only the coordinates that depend on the size, so the ones that stay
    // at the origin have to be zeroed here.
    for (ccVertex2F& vertex : m_tQuadVertices)
        vertex = vertex2(0.0f, 0.0f);
    updateColor();
    setContentSize(CCSize(width, height));
    return true;
}

bool CCLayerColor::initWithColor(ccColor4B color)
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    if (!pDirector)
        return false;
    CCSize winSize = pDirector->getWinSize();
    return initWithColorWidthHeight(color, winSize.width, winSize.height);
}

void CCLayerColor::setOpacity(GLubyte opacity)
{
    m_cOpacity = opacity;
    updateColor();
}

void CCLayerColor::setColor(ccColor3B color)
{
    m_tColor = color;
    updateColor();
}

// Gives the four corners the same colour. The opacity goes in as plain alpha and is not multiplied
// into red, green and blue, which is why draw() needs another blend function for translucent
// fills. Each setter of colour or opacity must end here, because draw() reads the corner array and
// not m_tColor.
void CCLayerColor::updateColor()
{
    for (ccColor4B& color : m_tQuadColors)
        color = ccc4(m_tColor.r, m_tColor.g, m_tColor.b, m_cOpacity);
}

// Keeps the quad in pixels while the node keeps the size in points. A size of 480 by 320 at scale
// factor 2 gives the corners (0,0), (960,0), (0,640) and (960,640), in the order that a triangle
// strip of four vertices needs.
void CCLayerColor::setContentSize(const CCSize& size)
{
    float s = CCDirector::sharedDirector()->getContentScaleFactor();
    m_tQuadVertices[1].x = size.width * s;
    m_tQuadVertices[2].y = size.height * s;
    m_tQuadVertices[3] = vertex2(size.width * s, size.height * s);
    CCNode::setContentSize(size);
}

// Goes through setContentSize() so that the quad and the stored size change together;
// changeHeight() does the same with the other side.
void CCLayerColor::changeWidth(GLfloat width)
{
    setContentSize(CCSize(width, m_tContentSize.height));
}

void CCLayerColor::changeHeight(GLfloat height)
{
    setContentSize(CCSize(m_tContentSize.width, height));
}

void CCLayerColor::changeWidthAndHeight(GLfloat width, GLfloat height)
{
    setContentSize(CCSize(width, height));
}

// Untextured, with the vertex colours; a translucent fill with the default blend function blends by alpha.
// An opaque fill of the whole viewport is a clear. GL's arrays are left on the quad either way.
void CCLayerColor::draw()
{
    // A difference in either factor counts as a blend function of the layer's own.
    const bool bOwnBlend =
        m_tBlendFunc.src != kDefaultBlendFunc.src || m_tBlendFunc.dst != kDefaultBlendFunc.dst;
    // Null tells the helper that the default blending applies. A true result means the fill is
    // already on screen.
    const bool bCleared =
        ColorFillClear::fill(m_tQuadVertices, m_tQuadColors, bOwnBlend ? &m_tBlendFunc : nullptr);
    glVertexPointer(2, GL_FLOAT, 0, m_tQuadVertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_tQuadColors);
    // No GL switch has been touched yet, so leaving here needs no restoring.
    if (bCleared)
        return;

    // Texturing and its coordinate array are expected to be on between draws, so they go off for
    // this quad and on again at the end; left off, the next textured draw would lose its texture.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    // The layer's own function wins over the opacity test. In a plain fill with opacity 128 the
    // colour must be weighted by its alpha, hence GL_SRC_ALPHA; with 255 both functions give the
    // same picture and the switch is saved.
    if (bOwnBlend)
        glBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    else if (m_cOpacity != 255)
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    FrameDraws::drawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The condition is the union of the two branches above, so the default returns exactly when it
    // was replaced.
    if (bOwnBlend || m_cOpacity != 255)
        glBlendFunc(kDefaultBlendFunc.src, kDefaultBlendFunc.dst);

    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

// ---- CCLayerGradient

CCLayerGradient::CCLayerGradient() : m_tEndColor(), m_cStartOpacity(0), m_cEndOpacity(0), m_tVector() {}

CCLayerGradient* CCLayerGradient::layerWithColor(ccColor4B start, ccColor4B end)
{
    CCLayerGradient* pLayer = new CCLayerGradient();
    return autoreleasedOrNull(pLayer, pLayer->initWithColor(start, end));
}

CCLayerGradient* CCLayerGradient::layerWithColor(ccColor4B start, ccColor4B end, const CCPoint& v)
{
    CCLayerGradient* pLayer = new CCLayerGradient();
    return autoreleasedOrNull(pLayer, pLayer->initWithColor(start, end, v));
}

// The default vector points straight down, so the start colour dominates at the top edge and the
// end colour at the bottom.
bool CCLayerGradient::initWithColor(ccColor4B start, ccColor4B end)
{
    return initWithColor(start, end, CCPoint(0.0f, -1.0f));
}

// The layer itself is opaque; the two alphas become the start and end opacities.
bool CCLayerGradient::initWithColor(ccColor4B start, ccColor4B end, const CCPoint& v)
{
    // The gradient's fields go in before the base init, because that init calls updateColor(),
    // which mixes the corners from them.
    m_tEndColor = ccc3(end.r, end.g, end.b);
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_tVector = v;
    return CCLayerColor::initWithColor(ccc4(start.r, start.g, start.b, 255));
}

void CCLayerGradient::setEndColor(ccColor3B color)
{
    m_tEndColor = color;
    updateColor();
}

void CCLayerGradient::setStartOpacity(GLubyte opacity)
{
    m_cStartOpacity = opacity;
    updateColor();
}

void CCLayerGradient::setEndOpacity(GLubyte opacity)
{
    m_cEndOpacity = opacity;
    updateColor();
}

void CCLayerGradient::setVector(const CCPoint& v)
{
    m_tVector = v;
    updateColor();
}

// Each corner mixes the two colours by how far it lies along the vector, measured on the unit square's
// diagonal; a zero vector leaves the plain layer colour.
void CCLayerGradient::updateColor()
{
    // The base fill comes first so that the corners hold a valid colour even when the mixing below
    // is skipped.
    CCLayerColor::updateColor();
    float h = ccpLength(m_tVector);
    if (h == 0.0f)
        return;
    const double c = std::sqrt(2.0);
    // Only the direction counts: (0,-1) and (0,-5) give the same gradient.
    CCPoint u(m_tVector.x / h, m_tVector.y / h);
    // The layer's opacity scales both alphas: a start opacity of 200 at layer opacity 128 becomes
    // 200 * 128 / 255, cut to 100.
    float fOpacity = m_cOpacity / 255.0f;
    const double start[4] = {double(m_tColor.r), double(m_tColor.g), double(m_tColor.b),
                             double(int(m_cStartOpacity * fOpacity))};
    const double end[4] = {double(m_tEndColor.r), double(m_tEndColor.g), double(m_tEndColor.b),
                           double(int(m_cEndOpacity * fOpacity))};
    // f[k] is the share of the start colour at corner k, in the quad's order: lower left, lower
    // right, upper left, upper right. The vector (0,-1) gives about 0.146 at both lower corners
    // and 0.854 at both upper ones; only a vector along a diagonal reaches 1 and 0.
    const double f[4] = {(c + u.x + u.y) / (2.0 * c), (c - u.x + u.y) / (2.0 * c),
                         (c + u.x - u.y) / (2.0 * c), (c - u.x - u.y) / (2.0 * c)};
    for (int k = 0; k < 4; ++k)
    {
        GLubyte mixed[4];
        // The result is cut, not rounded: red from 255 to 0 along (0,-1) gives 217 at the top and
        // 37 at the bottom.
        for (int channel = 0; channel < 4; ++channel)
            mixed[channel] = GLubyte(end[channel] + (start[channel] - end[channel]) * f[k]);
        m_tQuadColors[k] = ccc4(mixed[0], mixed[1], mixed[2], mixed[3]);
    }
}

// ---- CCMultiplexLayer

CCMultiplexLayer::CCMultiplexLayer() : m_nShownLayer(0), m_pLayers(nullptr) {}

CCMultiplexLayer::~CCMultiplexLayer()
{
    CC_SAFE_RELEASE(m_pLayers);
}

CCMultiplexLayer* CCMultiplexLayer::layerWithLayer(CCLayer* pLayer)
{
    CCMultiplexLayer* pMultiplex = new CCMultiplexLayer();
    return autoreleasedOrNull(pMultiplex, pMultiplex->initWithLayer(pLayer));
}

// The arguments after the first must be layers closed by a null pointer, since that null is the
// only thing that stops the reading.
CCMultiplexLayer* CCMultiplexLayer::layerWithLayers(CCLayer* pLayer, ...)
{
    va_list params;
    va_start(params, pLayer);
    CCMultiplexLayer* pMultiplex = new CCMultiplexLayer();
    // The result is kept aside so that va_end runs on success and on failure alike.
    bool bInitialised = pMultiplex->initWithLayers(pLayer, params);
    va_end(params);
    return autoreleasedOrNull(pMultiplex, bInitialised);
}

// Works once per object: a second init would overwrite the array pointer and lose the first array,
// so it is refused, as is a null layer.
bool CCMultiplexLayer::initWithLayer(CCLayer* pLayer)
{
    if (!CC_CHECK(pLayer != nullptr) || !CC_CHECK(m_pLayers == nullptr))
        return false;
    // The array holds a reference to each layer, which keeps those that are not shown alive while
    // they are no children of this node.
    m_pLayers = new CCMutableArray<CCLayer*>(1);
    m_pLayers->addObject(pLayer);
    m_nShownLayer = 0;
    addChild(pLayer);
    return true;
}

bool CCMultiplexLayer::initWithLayers(CCLayer* pLayer, va_list params)
{
    if (!CC_CHECK(pLayer != nullptr) || !CC_CHECK(m_pLayers == nullptr))
        return false;
    m_pLayers = new CCMutableArray<CCLayer*>(5);
    m_pLayers->addObject(pLayer);
    while (CCLayer* pNext = va_arg(params, CCLayer*))
        m_pLayers->addObject(pNext);
    m_nShownLayer = 0;
    // Only the first layer becomes a child; the rest wait in the array until showLayer() brings
    // them in.
    addChild(pLayer);
    return true;
}

// Appends the layer without showing it. It needs an earlier init, as the array does not exist
// before.
void CCMultiplexLayer::addLayer(CCLayer* pLayer)
{
    if (CC_CHECK(m_pLayers != nullptr))
        m_pLayers->addObject(pLayer);
}

void CCMultiplexLayer::switchTo(unsigned int n)
{
    showLayer(n, false);
}

// Also gives up the array's reference to the layer that was shown. Its slot stays as null, so the
// other layers keep their indices.
void CCMultiplexLayer::switchToAndReleaseMe(unsigned int n)
{
    showLayer(n, true);
}

// The shown layer is taken from its slot directly, so that it leaves the children even when a released
// slot before it ends the array's count.
void CCMultiplexLayer::showLayer(unsigned int n, bool bReleaseShown)
{
    if (!CC_CHECK(m_pLayers != nullptr) || !CC_CHECK(n < m_pLayers->count()))
        return;
    CCLayer* pNext = m_pLayers->getObjectAtIndex(n);
    // Switching with release to the layer already shown takes it out of both the children and the
    // array; this reference keeps it alive until addChild() holds it again.
    pNext->retain();
    // Counts the slots themselves, released ones included, because m_nShownLayer is a slot number.
    unsigned int uSlots = static_cast<unsigned int>(m_pLayers->end() - m_pLayers->begin());
    CCLayer* pShown = m_nShownLayer < uSlots ? *(m_pLayers->begin() + m_nShownLayer) : nullptr;
    if (pShown)
    {
        // Removal with cleanup also stops the layer's actions and timers.
        removeChild(pShown, true);
        if (bReleaseShown)
            m_pLayers->replaceObjectAtIndex(m_nShownLayer, nullptr);
    }
    // Changed only now, because the lines above still need the old index to find and clear the
    // shown slot.
    m_nShownLayer = n;
    addChild(pNext);
    pNext->release();
}

} // namespace engine2d
