// The shared cache of sprite frames by name, filled from sprite-sheet property lists.
#ifndef ENGINE2D_CCSPRITEFRAMECACHE_H
#define ENGINE2D_CCSPRITEFRAMECACHE_H

#include <string>

#include "CCMutableDictionary.h"
#include "CCSpriteFrame.h"
#include "CCString.h"

namespace engine2d
{

class CCSprite;
class CCTexture2D;

class CCSpriteFrameCache : public CCObject
{
  public:
    CCSpriteFrameCache();
    ~CCSpriteFrameCache() override;

    // Created with its two dictionaries on first use.
    static CCSpriteFrameCache* sharedSpriteFrameCache();
    // Releases the shared cache; the next sharedSpriteFrameCache makes a new, empty one.
    static void purgeSharedSpriteFrameCache();

    // New, empty frame and alias dictionaries; true.
    bool init();

    // The frames of a sheet dictionary (formats 0-3), all on the texture. Names already cached are
    // skipped; a dictionary without "frames" or of another format adds nothing.
    void addSpriteFramesWithDictionary(CCMutableDictionary<std::string, CCObject*>* pDictionary,
                                       CCTexture2D* pTexture);
    void addSpriteFramesWithFile(const char* pszPlist, CCTexture2D* pTexture);
    // Nothing is added when the texture cannot be loaded.
    void addSpriteFramesWithFile(const char* pszPlist, const char* pszTextureFileName);
    // The texture is the sheet's "textureFileName" beside the plist, else the plist's name with ".png"
    // and then ".rkp".
    void addSpriteFramesWithFile(const char* pszPlist);
    // Stores under a new name only; null frame or name stores nothing.
    void addSpriteFrame(CCSpriteFrame* pFrame, const char* pszFrameName);

    void removeSpriteFrames();
    // Removes the frames that only the cache holds.
    void removeUnusedSpriteFrames();
    // An alias removes the frame it names and the alias; null is ignored.
    void removeSpriteFrameByName(const char* pszName);
    // Removes every cached frame named in the sheet's "frames"; aliases stay.
    void removeSpriteFramesFromFile(const char* pszPlist);
    void removeSpriteFramesFromDictionary(CCMutableDictionary<std::string, CCObject*>* pDictionary);
    void removeSpriteFramesFromTexture(CCTexture2D* pTexture);

    // By name, else through an alias; null when neither knows the name.
    CCSpriteFrame* spriteFrameByName(const char* pszName);
    // An autoreleased sprite of the frame stored under exactly that name (no aliases), or null.
    CCSprite* createSpriteWithFrameName(const char* pszName);

  private:
    // The sheet's frames as addSpriteFramesWithDictionary adds them; one log line, naming the sheet, counts
    // the frames skipped, cached as 0x0 or lying past the texture's edges.
    void addSheet(CCMutableDictionary<std::string, CCObject*>* pDictionary, CCTexture2D* pTexture,
                  const char* pszSheet);
    void removeFramesNamed(const std::vector<std::string>& names);

    CCMutableDictionary<std::string, CCSpriteFrame*>* m_pSpriteFrames;
    CCMutableDictionary<std::string, CCString*>* m_pSpriteFramesAliases;
};

} // namespace engine2d

#endif
