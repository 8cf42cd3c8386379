// The process-wide cache of textures by the full path of their image file (or by a caller's key).
#ifndef ENGINE2D_CCTEXTURECACHE_H
#define ENGINE2D_CCTEXTURECACHE_H

#include <string>

#include "CCMutableDictionary.h"
#include "CCObject.h"

namespace engine2d
{

class CCImage;
class CCTexture2D;

class CCTextureCache : public CCObject
{
  public:
    CCTextureCache();
    ~CCTextureCache() override;

    static CCTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    // The cached texture of the file, else one decoded by the name's route (PVR, JPEG, otherwise PNG with
    // nine-patch names laid out) and cached; null when it cannot be read, decoded or uploaded.
    CCTexture2D* addImage(const char* path);
    // The texture cached under the key's full path, else a new one from the image (which stays the caller's).
    CCTexture2D* addUIImage(CCImage* image, const char* key);
    // The PVR route of addImage; `path` is already a full path.
    CCTexture2D* addPVRImage(const char* path);
    CCTexture2D* textureForKey(const char* key);

    void removeTexture(CCTexture2D* texture);
    void removeTextureForKey(const char* textureKeyName);
    void removeAllTextures();
    // Drops every texture that only the cache holds.
    void removeUnusedTextures();
    // Nothing to do on this platform: GL textures survive.
    static void reloadAllTextures();

    // A new[] text of 100 bytes that the caller frees.
    char* description();
    // A new dictionary with the same entries, retained once for the caller, who releases it.
    CCMutableDictionary<std::string, CCTexture2D*>* snapshotTextures();

    // Whether a resolved path names a nine-patch image (the test is case-sensitive).
    static bool isNinePatchPath(const std::string& fullPath);

  private:
    CCTexture2D* cacheNewTexture(CCTexture2D* texture, const std::string& key);
    CCTexture2D* addDecodedImage(const std::string& fullPath, bool jpeg);

    CCMutableDictionary<std::string, CCTexture2D*>* m_pTextures;
};

} // namespace engine2d

#endif
