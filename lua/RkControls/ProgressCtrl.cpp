// The progress bar's parts and its value.
#include "ProgressCtrl.h"

#include <algorithm>
#include <cstdio>

#include "CCActionInterval.h"
#include "CCActionTransform.h"
#include "CCLabelTTF.h"
#include "WidgetFont.h"
#include "ccMacros.h"

namespace RkCxControl
{

namespace
{

const int kForegroundZ = 100;
const int kLabelZ = 1000;
const float kLabelFontSize = 12;
const float kSlideSeconds = 3;
// The narrowest foreground, in points.
const float kMinimumFill = 0.15f;

} // namespace

ProgressCtrl::ProgressCtrl(bool bRepeat)
    : m_bRepeat(bRepeat), m_nMax(100), m_nValue(0), m_pForeground(nullptr), m_pLabel(nullptr),
      m_bShowValue(false), m_nShowValueType(SVT_RAW)
{
}

ProgressCtrl::~ProgressCtrl()
{
    CC_SAFE_RELEASE(m_pForeground);
    CC_SAFE_RELEASE(m_pLabel);
}

ProgressCtrl* ProgressCtrl::node(bool bRepeat)
{
    ProgressCtrl* bar = new ProgressCtrl(bRepeat);
    bar->autorelease();
    return bar;
}

void ProgressCtrl::setBackground(engine2d::CCTexture2D* pTexture)
{
    // The label is made in the same call as the texture is set, so either one marks the background
    // as done.
    if (!pTexture || getTexture() || m_pLabel)
        return;
    initWithTexture(pTexture);
    m_pLabel = engine2d::CCLabelTTF::labelWithString("0", kWidgetFontName, kLabelFontSize);
    if (!m_pLabel)
        return;
    m_pLabel->retain();
    m_pLabel->setColor(engine2d::ccc3(0, 0, 0));
    addChild(m_pLabel, kLabelZ);
    const engine2d::CCSize size = getContentSize();
    // The centre is taken once from the texture's size; setWidth and setHeight do not move the
    // label afterwards.
    m_pLabel->setPosition(engine2d::CCPoint(size.width / 2, size.height / 2));
    m_pLabel->setIsVisible(false);
}

void ProgressCtrl::setForeground(engine2d::CCTexture2D* pTexture)
{
    if (!pTexture || m_pForeground)
        return;
    m_pForeground = engine2d::CCSprite::spriteWithTexture(pTexture);
    if (!m_pForeground)
        return;
    m_pForeground->retain();
    addChild(m_pForeground, kForegroundZ);
    if (m_bRepeat)
    {
        // The travel is fixed here, so the background must be set first. A bar 200 wide with a
        // foreground of 40 slides 160 points in 3 seconds, then back in 3.
        const float freeWidth = getContentSize().width - m_pForeground->getContentSize().width;
        engine2d::CCMoveBy* slide =
            engine2d::CCMoveBy::actionWithDuration(kSlideSeconds, engine2d::CCPoint(freeWidth, 0));
        m_pForeground->runAction(engine2d::CCRepeatForever::actionWithAction(
            engine2d::CCSequence::actionOneTwo(slide, slide->reverse())));
    }
    m_pForeground->setIsRelativeAnchorPoint(false);
}

void ProgressCtrl::setCurrentValue(int nValue)
{
    if (m_bRepeat || nValue < 0 || nValue > m_nMax || !m_pLabel || !m_pForeground)
        return;
    // The content size ignores the scale, so repeated calls do not build on the previous stretch.
    const float foregroundWidth = m_pForeground->getContentSize().width;
    // This form also rejects NaN, and it keeps the division below from dividing by zero.
    if (!(foregroundWidth > 0))
        return;
    m_nValue = nValue;
    // With width 200, maximum 100 and value 25 the fill is 50 points, so a foreground 40 wide is
    // scaled by 1.25. Value 0 gives 0.15 points, which keeps the scale above zero.
    const float fill = std::max(kMinimumFill, nValue * (getContentSize().width / m_nMax));
    m_pForeground->setScaleX(fill / foregroundWidth);
    m_pForeground->setPosition(engine2d::CCPoint(1, 0));
    m_pForeground->setAnchorPoint(engine2d::CCPoint(0, 0));
    showValueText();
}

void ProgressCtrl::showValueText()
{
    if (!m_bShowValue)
    {
        m_pLabel->setIsVisible(false);
        return;
    }
    char text[32];
    // The value is within the maximum here, so the quotient is 0 below the maximum and 1 at it.
    // Any type other than SVT_CALC prints the pair.
    if (m_nShowValueType == SVT_CALC)
        std::snprintf(text, sizeof text, "%d", m_nValue / m_nMax);
    else
        std::snprintf(text, sizeof text, "%d/%d", m_nValue, m_nMax);
    m_pLabel->setString(text);
    m_pLabel->setIsVisible(true);
}

void ProgressCtrl::setMaxValue(int nMax)
{
    // At least 1, because the maximum is a divisor. The stored value and the drawn fill stay as
    // they are until the next setCurrentValue, so the value may exceed a lowered maximum
    // meanwhile.
    m_nMax = nMax > 0 ? nMax : 1;
}

void ProgressCtrl::setWidth(float fWidth)
{
    // The foreground keeps its old stretch until the next setCurrentValue.
    setContentSize(engine2d::CCSize(fWidth, getContentSize().height));
}

void ProgressCtrl::setHeight(float fHeight)
{
    setContentSize(engine2d::CCSize(getContentSize().width, fHeight));
}

} // namespace RkCxControl
