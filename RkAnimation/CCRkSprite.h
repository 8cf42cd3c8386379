// A node that plays one animation of a loaded sprite animation, a frame lasting a number of draws.
#ifndef RKANIMATION_CCRKSPRITE_H
#define RKANIMATION_CCRKSPRITE_H

#include <string>

#include "CCNode.h"

namespace engine2d
{
class CCTexture2D;
}

namespace RkAnimation
{

class CRkAniGroup;
class CRkAniData;
class CRkFrame;

// Events of the frame callback.
enum
{
    ANIMATION_START = 0,
    ANIMATION_PLAYING = 1,
    ANIMATION_END = 2,
};

// Replacement slots: the weapon slot replaces the images whose replace slot is 0.
enum
{
    REPLACE_START = 0,
    REPLACE_WEAPON = 0,
    REPLACE_COUNT = 1,
};

class CCRkSprite : public engine2d::CCNode
{
  public:
    CCRkSprite();
    // Releases the group and the replacement textures.
    ~CCRkSprite() override;
    CCRkSprite(const CCRkSprite&) = delete;
    CCRkSprite& operator=(const CCRkSprite&) = delete;

    // Autoreleased, on animation 0; null, with the check logged, for a null group.
    static CCRkSprite* node(CRkAniGroup* aniGroup);
    // Autoreleased, sharing the source's group and playback state; null when the source has none.
    static CCRkSprite* CopyFromSprite(CCRkSprite* pSprite);

    // Starts animation n at its first frame, stopped, and sends ANIMATION_START. An index out of range or an
    // animation without frames changes nothing (the check is logged).
    void setCurAni(int n);
    void play(bool bPlay = true);
    // A global Lua function called with (sprite, animation index, frame index, event); null or "" turns the
    // callback off.
    void registerFrameCallback(const char* name);
    // Draws the pieces of images in replace slot 0 from the file under "animation/image/" instead. A slot
    // other than REPLACE_WEAPON, a null or unsafe name, or a file that does not load change nothing.
    void replace(int replaceIndex, const char* pszFile);

    // Draws the current frame, then counts the draw.
    void draw() override;

    int getAniIndex() const { return m_nAniIndex; }
    int getFrameIndex() const { return m_nFrameIndex; }
    bool isPlaying() const { return m_bPlaying; }

  private:
    void drawFrame();
    void advance();
    void runFrameCallback(int event);

    CRkAniGroup* m_aniGroup;
    const CRkAniData* m_curAni;
    const CRkFrame* m_curFrame;
    int m_nAniIndex;
    int m_nFrameIndex;
    int m_nFrameCount;
    int m_nCounter;
    std::string m_strFrameCallback;
    bool m_bPlaying;
    engine2d::CCTexture2D* m_pReplaceTextures[REPLACE_COUNT];
};

} // namespace RkAnimation

#endif
