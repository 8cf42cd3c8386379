// The bitmap-font label's layout and its colour and opacity forwarding to the glyph sprites.
#include "CCLabelBMFont.h"

#include <algorithm>
#include <cstring>

#include "CCArray.h"
#include "CCFileUtils.h"
#include "CCSprite.h"
#include "CCTexture2D.h"
#include "base_nodes/RGBAChildren.h"
#include "ccCreation.h"
#include "ccMacros.h"

namespace engine2d
{

// Lays out text as one child sprite for each byte other than a newline, drawn from the font's
// single atlas image. Initialising takes the shared configuration, opens its image and calls
// setString, which hides the old glyphs and runs createFontChars. That places the glyphs through
// glyphAt, which finds sprites by byte index as their tag and reuses them. Opacity, colour and the
// opacity-modifies-RGB flag are stored in the label too, so that glyphs made later get the same
// values.
CCLabelBMFont::CCLabelBMFont()
    : m_cOpacity(0), m_tColor(ccc3(0, 0, 0)), m_bIsOpacityModifyRGB(false), m_pConfiguration(nullptr)
{
}

CCLabelBMFont::~CCLabelBMFont()
{
    CC_SAFE_RELEASE(m_pConfiguration);
}

void CCLabelBMFont::purgeCachedData()
{
    FNTConfigRemoveCache();
}

CCLabelBMFont* CCLabelBMFont::labelWithString(const char* str, const char* fntFile)
{
    CCLabelBMFont* label = new CCLabelBMFont();
    return ccAutoreleasedOrNull(label, label->initWithString(str, fntFile));
}

bool CCLabelBMFont::initWithString(const char* theString, const char* fntFile)
{
    if (!CC_CHECK(theString != nullptr))
        return false;
    CC_SAFE_RELEASE_NULL(m_pConfiguration);
    m_pConfiguration = FNTConfigLoadFile(fntFile);
    if (!m_pConfiguration)
        return false;
    // The cache holds its own reference; this one keeps the configuration alive when
    // purgeCachedData empties the cache.
    m_pConfiguration->retain();
    if (!initWithPage(fntFile, static_cast<unsigned int>(strlen(theString))))
        return false;
    // The constructor leaves opacity and colour at zero, so these must be set before setString
    // lays out the glyphs.
    m_cOpacity = 255;
    m_tColor = ccc3(255, 255, 255);
    setContentSize(CCSizeZero);
    m_bIsOpacityModifyRGB = getTexture()->getHasPremultipliedAlpha();
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setString(theString);
    return true;
}

bool CCLabelBMFont::initWithPage(const char* fntFile, unsigned int capacity)
{
    CCFileUtils::RequesterScope requester("the bitmap font", fntFile);
    return initWithFile(m_pConfiguration->getAtlasName().c_str(), capacity);
}

CCSprite* CCLabelBMFont::glyphAt(int index, const CCRect& rect)
{
    CCSprite* glyph = static_cast<CCSprite*>(getChildByTag(index));
    if (!glyph)
    {
        glyph = new CCSprite();
        glyph->initWithBatchNodeRectInPixels(this, rect);
        addChild(glyph, 0, index);
        glyph->release();
        return glyph;
    }
    glyph->setTextureRectInPixels(rect, false, rect.size);
    glyph->setIsVisible(true);
    // Start from full opacity, because createFontChars sets it again only when the label's differs
    // from 255.
    glyph->setOpacity(255);
    return glyph;
}

void CCLabelBMFont::createFontChars()
{
    const size_t length = m_sString.size();
    if (length == 0 || !m_pConfiguration)
        return;
    const int lineHeight = static_cast<int>(m_pConfiguration->getCommonHeight());
    // A newline as the last byte adds no line. With three lines of height 20 the pen starts at 40
    // and drops to 20 and 0, since y grows upwards.
    const int lines = 1 + static_cast<int>(std::count(m_sString.begin(), m_sString.end() - 1, '\n'));
    int penX = 0;
    int penY = lineHeight * (lines - 1);
    // No byte has this value, so the first glyph looks up a pair that no two bytes of text can
    // form.
    unsigned int previous = 0xffffu;
    int longest = 0;
    for (size_t i = 0; i < length; ++i)
    {
        // Through unsigned char, bytes from 128 up stay positive as table indexes and kerning
        // codes.
        const unsigned char c = static_cast<unsigned char>(m_sString[i]);
        if (c == '\n')
        {
            penX = 0;
            penY -= lineHeight;
            continue;
        }
        const int kerning = m_pConfiguration->kerningAmountForFirst(previous, c);
        const ccBMFontDef& def = m_pConfiguration->definitionOf(c);
        const CCRect& rect = def.rect;
        CCSprite* glyph = glyphAt(static_cast<int>(i), rect);
        // The position is the glyph's centre. With pen 30, x offset 1, width 8 and kerning -2, x
        // is 30 + 1 + 4 - 2 = 33; an advance of 9 then moves the pen to 37.
        glyph->setPositionInPixels(CCPoint(penX + def.xOffset + rect.size.width * 0.5f + kerning,
                                           (penY + (lineHeight - def.yOffset)) - rect.size.height * 0.5f));
        penX += def.xAdvance + kerning;
        glyph->setIsOpacityModifyRGB(m_bIsOpacityModifyRGB);
        glyph->setColor(m_tColor);
        if (m_cOpacity != 255)
            glyph->setOpacity(m_cOpacity);
        previous = c;
        longest = std::max(longest, penX);
    }
    setContentSizeInPixels(CCSize(static_cast<float>(longest), static_cast<float>(lines * lineHeight)));
}

void CCLabelBMFont::setString(const char* label)
{
    if (!label || !m_pConfiguration)
        return;
    m_sString = label;
    // Going from 5 bytes to 2 leaves the sprites tagged 2 to 4 hidden for later reuse;
    // createFontChars shows the others again.
    if (CCArray* children = getChildren())
        for (unsigned int i = 0; i < children->count(); ++i)
            static_cast<CCNode*>(children->objectAtIndex(i))->setIsVisible(false);
    createFontChars();
}

void CCLabelBMFont::setAnchorPoint(const CCPoint& point)
{
    if (CCPoint::CCPointEqualToPoint(point, m_tAnchorPoint))
        return;
    CCSpriteBatchNode::setAnchorPoint(point);
    createFontChars();
}

void CCLabelBMFont::setOpacity(GLubyte opacity)
{
    m_cOpacity = opacity;
    forEachRGBAChild(this, [opacity](CCRGBAProtocol* child) { child->setOpacity(opacity); });
}

void CCLabelBMFont::setColor(ccColor3B color)
{
    m_tColor = color;
    forEachRGBAChild(this, [color](CCRGBAProtocol* child) { child->setColor(color); });
}

void CCLabelBMFont::setIsOpacityModifyRGB(bool isOpacityModifyRGB)
{
    m_bIsOpacityModifyRGB = isOpacityModifyRGB;
    forEachRGBAChild(this, [isOpacityModifyRGB](CCRGBAProtocol* child)
                     { child->setIsOpacityModifyRGB(isOpacityModifyRGB); });
}

} // namespace engine2d
