// Layers: the node that receives input, the colour and gradient layers, and the layer that shows one of
// several.
#ifndef ENGINE2D_CCLAYER_H
#define ENGINE2D_CCLAYER_H

#include <cstdarg>

#include "CCAccelerometerDelegate.h"
#include "CCKeypadDelegate.h"
#include "CCMutableArray.h"
#include "CCNode.h"
#include "CCProtocols.h"
#include "CCTouchDelegateProtocol.h"

namespace engine2d
{

class CCTouchScriptHandlerEntry;

// A node that takes touches, keypad events and accelerometer readings. While a dispatcher holds the layer
// it is retained (keep and KeypadKeep retain it, destroy and KeypadDestroy release it).
class CCLayer : public CCNode, public CCTouchDelegate, public CCAccelerometerDelegate, public CCKeypadDelegate
{
  public:
    CCLayer();
    ~CCLayer() override;

    // Autoreleased; null when there is no director.
    static CCLayer* node();
    // The content size becomes the director's window size; false without a director.
    bool init();
    bool drawsNothing() const override { return typeid(*this) == typeid(CCLayer); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Without a script touch handler, claims every touch offered; with one, the handler decides.
    bool ccTouchBegan(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchMoved(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchEnded(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchCancelled(CCTouch* pTouch, CCEvent* pEvent) override;
    void ccTouchesBegan(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesMoved(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesEnded(CCSet* pTouches, CCEvent* pEvent) override;
    void ccTouchesCancelled(CCSet* pTouches, CCEvent* pEvent) override;

    void destroy() override { release(); }
    void keep() override { retain(); }
    void AccelerometerDestroy() override { release(); }
    void AccelerometerKeep() override { retain(); }
    void KeypadDestroy() override { release(); }
    void KeypadKeep() override { retain(); }

    // Standard at priority 0, unless a script touch handler asks for single touches: then targeted with
    // the handler's priority and swallowing.
    virtual void registerWithTouchDispatcher();

    virtual bool getIsTouchEnabled() { return m_bIsTouchEnabled; }
    // Registers or removes the layer at once while it runs, else when it enters the stage.
    virtual void setIsTouchEnabled(bool bEnabled);
    virtual bool getIsAccelerometerEnabled() { return m_bIsAccelerometerEnabled; }
    virtual void setIsAccelerometerEnabled(bool bEnabled) { m_bIsAccelerometerEnabled = bEnabled; }
    virtual bool getIsKeypadEnabled() { return m_bIsKeypadEnabled; }
    virtual void setIsKeypadEnabled(bool bEnabled);

    // The layer's script touch handler under a reference id. It takes effect at the next
    // registerWithTouchDispatcher; the layer loses it when it leaves the stage.
    using CCTouchDelegate::registerScriptTouchHandler;
    void registerScriptTouchHandler(int nHandler, bool bIsMultiTouches = false, int nPriority = 0,
                                    bool bSwallowsTouches = false);
    void unregisterScriptTouchHandler();

  protected:
    // onEnter's work; true when this call entered the layer and it stayed in the tree.
    bool enterLayer();

    bool m_bIsTouchEnabled;
    bool m_bIsAccelerometerEnabled;
    bool m_bIsKeypadEnabled;
    CCTouchScriptHandlerEntry* m_pScriptHandlerEntry;

  private:
    // The script touch handler's answer for a single touch; 0 without a handler or a script engine.
    int runScriptTouchHandler(int nEventType, CCTouch* pTouch);
    void runScriptTouchesHandlers(int nEventType, CCSet* pTouches);
};

// A layer that fills its content rectangle with one colour.
class CCLayerColor : public CCLayer, public CCRGBAProtocol, public CCBlendProtocol
{
  public:
    CCLayerColor();

    // Autoreleased; null when init fails.
    static CCLayerColor* layerWithColor(ccColor4B color);
    static CCLayerColor* layerWithColorWidthHeight(ccColor4B color, GLfloat width, GLfloat height);

    virtual bool initWithColorWidthHeight(ccColor4B color, GLfloat width, GLfloat height);
    // Over the director's window size.
    virtual bool initWithColor(ccColor4B color);

    GLubyte getOpacity() override { return m_cOpacity; }
    void setOpacity(GLubyte opacity) override;
    ccColor3B getColor() override { return m_tColor; }
    void setColor(ccColor3B color) override;
    ccBlendFunc getBlendFunc() override { return m_tBlendFunc; }
    void setBlendFunc(ccBlendFunc blendFunc) override { m_tBlendFunc = blendFunc; }

    void draw() override;
    void setContentSize(const CCSize& size) override;
    CCRGBAProtocol* convertToRGBAProtocol() override { return this; }

    void changeWidth(GLfloat width);
    void changeHeight(GLfloat height);
    void changeWidthAndHeight(GLfloat width, GLfloat height);

  protected:
    virtual void updateColor();

    // Triangle-strip order: bottom left, bottom right, top left, top right; in pixels.
    ccVertex2F m_tQuadVertices[4];
    ccColor4B m_tQuadColors[4];
    GLubyte m_cOpacity;
    ccColor3B m_tColor;
    ccBlendFunc m_tBlendFunc;
};

// The older name of the colour layer, kept for scripts.
typedef CCLayerColor CCColorLayer;

// A two-colour gradient along a direction vector; the start colour is the layer colour.
class CCLayerGradient : public CCLayerColor
{
  public:
    CCLayerGradient();

    // Start colour at the top (vector (0, -1)).
    static CCLayerGradient* layerWithColor(ccColor4B start, ccColor4B end);
    static CCLayerGradient* layerWithColor(ccColor4B start, ccColor4B end, const CCPoint& v);

    using CCLayerColor::initWithColor;
    virtual bool initWithColor(ccColor4B start, ccColor4B end);
    virtual bool initWithColor(ccColor4B start, ccColor4B end, const CCPoint& v);

    ccColor3B getStartColor() { return m_tColor; }
    void setStartColor(ccColor3B color) { setColor(color); }
    virtual ccColor3B getEndColor() { return m_tEndColor; }
    virtual void setEndColor(ccColor3B color);
    virtual GLubyte getStartOpacity() { return m_cStartOpacity; }
    virtual void setStartOpacity(GLubyte opacity);
    virtual GLubyte getEndOpacity() { return m_cEndOpacity; }
    virtual void setEndOpacity(GLubyte opacity);
    virtual const CCPoint& getVector() { return m_tVector; }
    virtual void setVector(const CCPoint& v);

  protected:
    void updateColor() override;

    ccColor3B m_tEndColor;
    GLubyte m_cStartOpacity;
    GLubyte m_cEndOpacity;
    CCPoint m_tVector;
};

// Shows one of several layers as its only child.
class CCMultiplexLayer : public CCLayer
{
  public:
    CCMultiplexLayer();
    ~CCMultiplexLayer() override;

    // Autoreleased; null when init fails.
    static CCMultiplexLayer* layerWithLayer(CCLayer* pLayer);
    // Layers up to a null.
    static CCMultiplexLayer* layerWithLayers(CCLayer* pLayer, ...);

    bool initWithLayer(CCLayer* pLayer);
    bool initWithLayers(CCLayer* pLayer, va_list params);

    void addLayer(CCLayer* pLayer);
    bool drawsNothing() const override { return typeid(*this) == typeid(CCMultiplexLayer); }
    // Shows layer n in place of the shown one; an index not below the number of layers changes nothing.
    void switchTo(unsigned int n);
    // The same, and the array lets the layer that was shown go.
    void switchToAndReleaseMe(unsigned int n);

  protected:
    unsigned int m_nShownLayer;
    CCMutableArray<CCLayer*>* m_pLayers;

  private:
    void showLayer(unsigned int n, bool bReleaseShown);
};

} // namespace engine2d

#endif
