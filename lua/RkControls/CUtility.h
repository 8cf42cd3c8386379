// The factors that scale the 480 x 320 design to the window, and the small functions that scripts use:
// unscaled point and size makers, scaled numbers, the distance of two points, textures by path and number
// and character-set texts.
#ifndef RKCONTROLS_CUTILITY_H
#define RKCONTROLS_CUTILITY_H

#include <string>

#include "CCGeometry.h"

namespace engine2d
{
class CCTexture2D;
}

namespace RkCxControl
{

class CUtility
{
  public:
    // Made on first use from the director's window size at that moment; the factors stay as they were.
    static CUtility* sharedUtility();

    float GetScaleX(int v) const { return v * m_fScaleX; }
    float GetScaleY(int v) const { return v * m_fScaleY; }

    // Kept for scripts only.
    int getMainBkWidth() const { return m_nMainBkWidth; }
    int getMainBkHeight() const { return m_nMainBkHeight; }
    void setMainBkWidth(int nWidth) { m_nMainBkWidth = nWidth; }
    void setMainBkHeight(int nHeight) { m_nMainBkHeight = nHeight; }

    // The shared texture cache's texture of the file; null when it cannot be made.
    engine2d::CCTexture2D* getTextureFrom(const char* path);

  private:
    CUtility();

    float m_fScaleX;
    float m_fScaleY;
    int m_nMainBkWidth;
    int m_nMainBkHeight;
};

float SCALEX(int v);
float SCALEY(int v);
// Each axis' distance is truncated to an integer before the root is taken.
float Distance(const engine2d::CCPoint& a, const engine2d::CCPoint& b);
engine2d::CCTexture2D* TEXTURE(const char* path);
std::string IntToString(int value);
// Formatted as a signed number, so values of 2^31 and above come out negative.
std::string DWORDToString(unsigned int value);
// Both give the text unchanged up to its first NUL (empty for null); the length is not used.
std::string Utf8ToGB2312(const char* text, int length);
std::string GB2312ToUtf8(const char* text, int length);

} // namespace RkCxControl

// Unscaled makers, and scaled coordinates of the design: the value is truncated to an integer first.
engine2d::CCPoint PT(float x, float y);
engine2d::CCSize SZ(float w, float h);
float SX(float x);
float SY(float y);

#endif
