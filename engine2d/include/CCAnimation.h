// Frame animations: a named list of sprite frames with one delay, and the shared cache of animations.
#ifndef ENGINE2D_CCANIMATION_H
#define ENGINE2D_CCANIMATION_H

#include <string>

#include "CCGeometry.h"
#include "CCMutableArray.h"
#include "CCMutableDictionary.h"
#include "CCSpriteFrame.h"

namespace engine2d
{

class CCTexture2D;

class CCAnimation : public CCObject
{
  public:
    CCAnimation();
    ~CCAnimation() override;

    // Every init stores the delay and a new frame list holding the given frames (empty for null); the
    // name forms copy the name (null gives the empty name). All answer true.
    bool initWithName(const char* pszName, CCMutableArray<CCSpriteFrame*>* pFrames, float fDelay);
    bool initWithName(const char* pszName, CCMutableArray<CCSpriteFrame*>* pFrames);
    bool initWithName(const char* pszName, float fDelay);
    bool initWithName(const char* pszName);
    bool initWithFrames(CCMutableArray<CCSpriteFrame*>* pFrames, float fDelay);
    bool initWithFrames(CCMutableArray<CCSpriteFrame*>* pFrames);
    bool init();

    // Autoreleased animations after the matching init.
    static CCAnimation* animationWithName(const char* pszName, CCMutableArray<CCSpriteFrame*>* pFrames,
                                          float fDelay);
    static CCAnimation* animationWithName(const char* pszName, float fDelay);
    static CCAnimation* animationWithName(const char* pszName, CCMutableArray<CCSpriteFrame*>* pFrames);
    static CCAnimation* animationWithName(const char* pszName);
    static CCAnimation* animationWithFrames(CCMutableArray<CCSpriteFrame*>* pFrames, float fDelay);
    static CCAnimation* animationWithFrames(CCMutableArray<CCSpriteFrame*>* pFrames);
    static CCAnimation* animation();

    // Null adds nothing.
    void addFrame(CCSpriteFrame* pFrame);
    // A frame of the texture's rect in points; a null texture adds nothing.
    void addFrameWithTexture(CCTexture2D* pTexture, const CCRect& rect);
    // A frame of the whole image from the shared texture cache; nothing when the image cannot be loaded.
    void addFrameWithFileName(const char* pszFileName);

    const char* getName() const { return m_strName.c_str(); }
    void setName(const char* pszName) { m_strName = pszName ? pszName : ""; }
    float getDelay() const { return m_fDelay; }
    void setDelay(float fDelay) { m_fDelay = fDelay; }
    CCMutableArray<CCSpriteFrame*>* getFrames() const { return m_pobFrames; }
    // Uses the given list itself (retained first, so the list already held stays valid); null allowed.
    void setFrames(CCMutableArray<CCSpriteFrame*>* pFrames);

  protected:
    std::string m_strName;
    float m_fDelay;
    CCMutableArray<CCSpriteFrame*>* m_pobFrames;
};

class CCAnimationCache : public CCObject
{
  public:
    CCAnimationCache();
    ~CCAnimationCache() override;

    // Created and initialised on first use.
    static CCAnimationCache* sharedAnimationCache();
    // Releases the shared cache; the next sharedAnimationCache makes a new, empty one.
    static void purgeSharedAnimationCache();

    // A new, empty table; true.
    bool init();
    // Stores only under a new name; null animation or name stores nothing.
    void addAnimation(CCAnimation* pAnimation, const char* pszName);
    void removeAnimationByName(const char* pszName);
    CCAnimation* animationByName(const char* pszName);

  private:
    CCMutableDictionary<std::string, CCAnimation*>* m_pAnimations;
};

} // namespace engine2d

#endif
