// The layer of the game's scripts: entering and leaving the stage, and optionally its touches, call global
// Lua functions named by text.
#ifndef RKCONTROLS_RKLAYER_H
#define RKCONTROLS_RKLAYER_H

#include <string>

#include "CCLayer.h"

namespace RkCxControl
{

class RkLayer : public engine2d::CCLayer
{
  public:
    RkLayer();
    ~RkLayer() override;

    // Autoreleased, init done; null when init fails.
    static RkLayer* node();
    // With a handler name for each touch phase (a null name leaves that phase without one): a targeted touch
    // receiver at priority -128 that swallows the touches it claims, touch already on.
    static RkLayer* node(const char* began, const char* moved, const char* ended, const char* cancelled);

    // A null name keeps the previous one.
    virtual void registerOnExit(const char* name);
    virtual void registerOnEnter(const char* name);

    // The began handler's truth value claims the touch; without one nothing is claimed.
    bool ccTouchBegan(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchMoved(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchEnded(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;
    void ccTouchCancelled(engine2d::CCTouch* pTouch, engine2d::CCEvent* pEvent) override;

    void registerWithTouchDispatcher() override;
    bool drawsNothing() const override { return typeid(*this) == typeid(RkLayer); }

  protected:
    // The enter handler runs after the children have entered; the exit handler after they have left.
    void onLifeEvent(LifeEvent event) override;

  private:
    void runNodeHandler(const std::string& name);
    void runTouchHandler(const std::string& name, engine2d::CCTouch* pTouch);

    std::string m_strOnEnter;
    std::string m_strOnExit;
    std::string m_strTouchBegan;
    std::string m_strTouchMoved;
    std::string m_strTouchEnded;
    std::string m_strTouchCancelled;
    bool m_bHasTouchHandlers;
};

} // namespace RkCxControl

#endif
