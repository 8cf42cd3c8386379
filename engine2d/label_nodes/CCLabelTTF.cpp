// The system-font label: every text change renders a new texture.
#include "CCLabelTTF.h"

#include "CCDirector.h"
#include "CCTexture2D.h"
#include "LabelDescription.h"
#include "ccCreation.h"
#include "ccMacros.h"

namespace engine2d
{

namespace
{

// Shows a string in a system font by rendering it into a texture that the sprite then displays
// whole. Both initWithString forms end in initWithFont, which stores the font values and calls
// setString; that builds a new texture from the stored settings. ccInstallFPSLabel puts
// newFPSLabel and setFPSLabelString into the director's hooks, through which a frame rate label
// can be made and updated as a plain CCNode. The caller of newFPSLabel owns the label it gets.
CCNode* newFPSLabel()
{
    CCLabelTTF* label = new CCLabelTTF();
    if (label->initWithString("00.0", "Arial", 24))
        return label;
    delete label;
    return nullptr;
}

void setFPSLabelString(CCNode* label, const char* text)
{
    // The cast is unchecked, so the node must be one that newFPSLabel made.
    static_cast<CCLabelTTF*>(label)->setString(text);
}

} // namespace

void ccInstallFPSLabel()
{
    ccDirectorHooks().newFPSLabel = &newFPSLabel;
    ccDirectorHooks().setFPSLabelString = &setFPSLabelString;
}

CCLabelTTF::CCLabelTTF()
    : m_tDimensions(CCSizeZero), m_eAlignment(CCTextAlignmentCenter), m_fFontSize(0),
      m_tStrokeColor(ccc3(0, 0, 0)), m_bHasStroke(false)
{
}

CCLabelTTF* CCLabelTTF::labelWithString(const char* label, const char* fontName, float fontSize,
                                        const ccColor3B* strokeColor)
{
    CCLabelTTF* pLabel = new CCLabelTTF();
    return ccAutoreleasedOrNull(pLabel, pLabel->initWithString(label, fontName, fontSize, strokeColor));
}

CCLabelTTF* CCLabelTTF::labelWithString(const char* label, const CCSize& dimensions,
                                        CCTextAlignment alignment, const char* fontName, float fontSize,
                                        const ccColor3B* strokeColor)
{
    CCLabelTTF* pLabel = new CCLabelTTF();
    return ccAutoreleasedOrNull(
        pLabel, pLabel->initWithString(label, dimensions, alignment, fontName, fontSize, strokeColor));
}

bool CCLabelTTF::initWithString(const char* label, const char* fontName, float fontSize,
                                const ccColor3B* strokeColor)
{
    m_tDimensions = CCSizeZero;
    return initWithFont(label, fontName, fontSize, strokeColor);
}

bool CCLabelTTF::initWithString(const char* label, const CCSize& dimensions, CCTextAlignment alignment,
                                const char* fontName, float fontSize, const ccColor3B* strokeColor)
{
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    // Sizes come in points and are kept in pixels: 100 by 50 at a scale factor of 2 becomes 200 by
    // 100.
    m_tDimensions = CCSize(dimensions.width * scale, dimensions.height * scale);
    m_eAlignment = alignment;
    return initWithFont(label, fontName, fontSize, strokeColor);
}

bool CCLabelTTF::initWithFont(const char* label, const char* fontName, float fontSize,
                              const ccColor3B* strokeColor)
{
    if (!CC_CHECK(label != nullptr) || !CCSprite::init())
        return false;
    m_sFontName = fontName ? fontName : "";
    m_fFontSize = fontSize * CCDirector::sharedDirector()->getContentScaleFactor();
    // Before setString, so that the first texture already has the stroke.
    if (strokeColor)
        SetStrokeColor(*strokeColor);
    setString(label);
    return true;
}

void CCLabelTTF::setString(const char* label)
{
    if (!label)
        return;
    m_sString = label;
    CCTexture2D* texture = new CCTexture2D();
    const ccColor3B* stroke = m_bHasStroke ? &m_tStrokeColor : nullptr;
    const char* fontName = m_sFontName.empty() ? nullptr : m_sFontName.c_str();
    // Only when both sides are zero is the text rendered without a box; with either side set, the
    // form with dimensions and alignment is used.
    if (m_tDimensions.width == 0 && m_tDimensions.height == 0)
        texture->initWithString(label, fontName, m_fFontSize, stroke);
    else
        texture->initWithString(label, m_tDimensions, m_eAlignment, fontName, m_fFontSize, stroke);
    setTexture(texture);
    // The texture is still read below, so this relies on setTexture having kept a reference of its
    // own.
    texture->release();
    CCRect rect = CCRectZero;
    rect.size = texture->getContentSize();
    setTextureRect(rect);
}

// Renders nothing itself: the colour shows from the next setString on, and the stroke then stays
// on for later texts.
void CCLabelTTF::SetStrokeColor(ccColor3B color)
{
    m_tStrokeColor = color;
    m_bHasStroke = true;
}

char* CCLabelTTF::description()
{
    return newDescription("<CCLabelTTF | FontName = %s, FontSize = %.1f>", m_sFontName.c_str(),
                          static_cast<double>(m_fFontSize));
}

} // namespace engine2d
