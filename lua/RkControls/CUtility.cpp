// The scaling utility and the module's small functions.
#include "CUtility.h"

#include <cmath>
#include <cstdio>

#include "CCDirector.h"
#include "CCTextureCache.h"
#include "CxNumbers.h"

namespace RkCxControl
{

namespace
{

const float kDesignWidth = 480;
const float kDesignHeight = 320;

std::string decimalText(int value)
{
    // The longest int, "-2147483648", takes 12 bytes with its NUL.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

} // namespace

CUtility::CUtility() : m_fScaleX(0), m_fScaleY(0), m_nMainBkWidth(0), m_nMainBkHeight(0)
{
    // The director must know its window size before the first use. A 960 x 640 window gives 2 on
    // both axes; other shapes give each axis its own factor.
    const engine2d::CCSize size = engine2d::CCDirector::sharedDirector()->getWinSize();
    m_fScaleX = size.width / kDesignWidth;
    m_fScaleY = size.height / kDesignHeight;
}

CUtility* CUtility::sharedUtility()
{
    // Made once and never deleted, so the pointer stays valid until the program ends.
    static CUtility* s_pUtility = new CUtility();
    return s_pUtility;
}

engine2d::CCTexture2D* CUtility::getTextureFrom(const char* path)
{
    return engine2d::CCTextureCache::sharedTextureCache()->addImage(path);
}

float SCALEX(int v)
{
    return CUtility::sharedUtility()->GetScaleX(v);
}

float SCALEY(int v)
{
    return CUtility::sharedUtility()->GetScaleY(v);
}

float Distance(const engine2d::CCPoint& a, const engine2d::CCPoint& b)
{
    // From (0, 0) to (3.9, 4.9) the sides become 3 and 4 and the result is 5. The squares are
    // taken as doubles, so large distances cannot overflow an int.
    const double dx = truncToInt(std::fabs(static_cast<double>(a.x) - b.x));
    const double dy = truncToInt(std::fabs(static_cast<double>(a.y) - b.y));
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

engine2d::CCTexture2D* TEXTURE(const char* path)
{
    return CUtility::sharedUtility()->getTextureFrom(path);
}

std::string IntToString(int value)
{
    return decimalText(value);
}

std::string DWORDToString(unsigned int value)
{
    return decimalText(static_cast<int>(value));
}

std::string Utf8ToGB2312(const char* text, int /*length*/)
{
    // A std::string must not be made from a null pointer.
    return text ? text : "";
}

std::string GB2312ToUtf8(const char* text, int /*length*/)
{
    return text ? text : "";
}

} // namespace RkCxControl

engine2d::CCPoint PT(float x, float y)
{
    return engine2d::CCPoint(x, y);
}

engine2d::CCSize SZ(float w, float h)
{
    return engine2d::CCSize(w, h);
}

float SX(float x)
{
    // With a factor of 2, 10.9 becomes 10 and then 20, not 21.8.
    return RkCxControl::CUtility::sharedUtility()->GetScaleX(RkCxControl::truncToInt(x));
}

float SY(float y)
{
    return RkCxControl::CUtility::sharedUtility()->GetScaleY(RkCxControl::truncToInt(y));
}
