// The interval actions that change how a node looks: visibility, opacity and colour.
#ifndef ENGINE2D_CCACTIONCOLOR_H
#define ENGINE2D_CCACTIONCOLOR_H

#include "CCActionInterval.h"
#include "ccTypes.h"

namespace engine2d
{

// Switches the target's visibility on and off a number of times.
class CCBlink : public CCActionInterval
{
  public:
    CCBlink() : m_nTimes(0) {}
    static CCBlink* actionWithDuration(ccTime duration, unsigned int uBlinks);
    bool initWithDuration(ccTime duration, unsigned int uBlinks);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;
    CCActionInterval* reverse() override;

  protected:
    int m_nTimes;
};

// The fades and tints change a target that has colour and opacity; any other node stays as it is.
class CCFadeIn : public CCActionInterval
{
  public:
    static CCFadeIn* actionWithDuration(ccTime d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;
    CCActionInterval* reverse() override;
};

class CCFadeOut : public CCActionInterval
{
  public:
    static CCFadeOut* actionWithDuration(ccTime d);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;
    CCActionInterval* reverse() override;
};

// From the target's opacity at start to an opacity.
class CCFadeTo : public CCActionInterval
{
  public:
    CCFadeTo() : m_toOpacity(0), m_fromOpacity(0) {}
    static CCFadeTo* actionWithDuration(ccTime duration, GLubyte opacity);
    bool initWithDuration(ccTime duration, GLubyte opacity);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;

  protected:
    GLubyte m_toOpacity;
    GLubyte m_fromOpacity;
};

// From the target's colour at start to a colour.
class CCTintTo : public CCActionInterval
{
  public:
    CCTintTo() : m_to(), m_from() {}
    static CCTintTo* actionWithDuration(ccTime duration, GLubyte red, GLubyte green, GLubyte blue);
    bool initWithDuration(ccTime duration, GLubyte red, GLubyte green, GLubyte blue);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;

  protected:
    ccColor3B m_to;
    ccColor3B m_from;
};

// Changes each colour component by a signed amount.
class CCTintBy : public CCActionInterval
{
  public:
    CCTintBy() : m_deltaR(0), m_deltaG(0), m_deltaB(0), m_fromR(0), m_fromG(0), m_fromB(0) {}
    static CCTintBy* actionWithDuration(ccTime duration, GLshort deltaRed, GLshort deltaGreen,
                                        GLshort deltaBlue);
    bool initWithDuration(ccTime duration, GLshort deltaRed, GLshort deltaGreen, GLshort deltaBlue);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;
    CCActionInterval* reverse() override;

  protected:
    GLshort m_deltaR;
    GLshort m_deltaG;
    GLshort m_deltaB;
    GLshort m_fromR;
    GLshort m_fromG;
    GLshort m_fromB;
};

} // namespace engine2d

#endif
