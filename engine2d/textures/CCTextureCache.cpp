// The texture cache: keys, routing by file name, nine-patch layouts and the removal rules.
#include "CCTextureCache.h"

#include "CCCommon.h"
#include "CCDirector.h"
#include "CCFileUtils.h"
#include "CCImage.h"
#include "CCTexture2D.h"
#include "ccMacros.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace engine2d
{

namespace
{

// Keeps one shared table of textures so that an image file is decoded and uploaded once. addImage
// turns a name into a key, answers from the table when it can, and otherwise picks the PVR or the
// decoded image route by the name. New textures end in cacheNewTexture, which leaves the table as
// their owner; callers get a borrowed pointer and must retain what they keep. removeUnusedTextures
// depends on that ownership, as it reads a count of one as unused.
CCTextureCache* s_pSharedTextureCache = nullptr;

// The director's purge empties this cache wherever the cache is linked.
const bool s_bPurgeHookInstalled =
    (ccDirectorHooks().purgeTextureCache = &CCTextureCache::purgeSharedTextureCache, true);

const char* const kNinePatchMarks[] = {".9.png", ".9@2x.png", ".9.rkp", ".9@2x.rkp"};

std::string lowerCase(const char* text)
{
    std::string lower = text;
    // The unsigned char parameter matters: std::tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string fullPathOf(const char* name)
{
    return CCFileUtils::resolveBundlePath(name);
}

} // namespace

CCTextureCache::CCTextureCache() : m_pTextures(new CCMutableDictionary<std::string, CCTexture2D*>()) {}

CCTextureCache::~CCTextureCache()
{
    m_pTextures->release();
}

CCTextureCache* CCTextureCache::sharedTextureCache()
{
    if (!s_pSharedTextureCache)
        s_pSharedTextureCache = new CCTextureCache();
    return s_pSharedTextureCache;
}

void CCTextureCache::purgeSharedTextureCache()
{
    CCTextureCache* cache = s_pSharedTextureCache;
    // Cleared before the release, so code that asks for the shared cache during the teardown gets
    // a new one, not the dying one.
    s_pSharedTextureCache = nullptr;
    CC_SAFE_RELEASE(cache);
}

bool CCTextureCache::isNinePatchPath(const std::string& fullPath)
{
    for (const char* mark : kNinePatchMarks)
        if (contains(fullPath, mark))
            return true;
    return false;
}

CCTexture2D* CCTextureCache::cacheNewTexture(CCTexture2D* texture, const std::string& key)
{
    m_pTextures->setObject(texture, key);
    texture->autorelease();
    return texture;
}

CCTexture2D* CCTextureCache::addImage(const char* path)
{
    if (!path)
        return nullptr;
    std::string key = path;
    // The suffix goes before the lookup, so names with and without it share one entry.
    key = fullPathOf(CCFileUtils::stripRetinaSuffix(key).c_str());
    if (CCTexture2D* cached = m_pTextures->objectForKey(key))
        return cached;

    // The marks may stand anywhere in the name, so "map.pvr.ccz" goes the PVR way. Names without a
    // PVR or JPEG mark are decoded as PNG.
    const std::string lower = lowerCase(path);
    if (contains(lower, ".pvr"))
        return addPVRImage(key.c_str());
    const bool jpeg = contains(lower, ".jpg") || contains(lower, ".jpeg") || contains(lower, ".rkj");
    return addDecodedImage(key, jpeg);
}

CCTexture2D* CCTextureCache::addDecodedImage(const std::string& fullPath, bool jpeg)
{
    CCImage image;
    if (!image.initWithImageFile(fullPath.c_str(), jpeg ? CCImage::kFmtJpg : CCImage::kFmtPng))
        return nullptr;
    CCTexture2D* texture = new CCTexture2D();
    const bool ninePatch = !jpeg && isNinePatchPath(fullPath);
    // The layout is attached before the texture is built from the image and synced only once that
    // has worked; JPEG files take neither step.
    if (ninePatch)
        texture->attachNinePatchInfo(&image);
    if (!texture->initWithImage(&image))
    {
        CCLogMessage("CCTextureCache: cannot make a texture of %s", fullPath.c_str());
        texture->release();
        return nullptr;
    }
    if (ninePatch)
        texture->syncNinePatchInfo();
    return cacheNewTexture(texture, fullPath);
}

CCTexture2D* CCTextureCache::addPVRImage(const char* path)
{
    if (!CC_CHECK(path))
        return nullptr;
    std::string key = path;
    CCFileUtils::stripRetinaSuffix(key);
    if (CCTexture2D* cached = m_pTextures->objectForKey(key))
        return cached;
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithPVRImageFile(fullPathOf(path).c_str()))
    {
        texture->release();
        return nullptr;
    }
    return cacheNewTexture(texture, key);
}

CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key)
{
    if (!image || !key)
        return nullptr;
    const std::string fullKey = fullPathOf(key);
    // For a known key the given image is ignored and the older texture returned; the image is not
    // released here either way.
    if (CCTexture2D* cached = m_pTextures->objectForKey(fullKey))
        return cached;
    CCTexture2D* texture = new CCTexture2D();
    if (!texture->initWithImage(image))
    {
        texture->release();
        return nullptr;
    }
    return cacheNewTexture(texture, fullKey);
}

CCTexture2D* CCTextureCache::textureForKey(const char* key)
{
    if (!key)
        return nullptr;
    return m_pTextures->objectForKey(fullPathOf(key));
}

void CCTextureCache::removeTexture(CCTexture2D* texture)
{
    if (!texture)
        return;
    // One texture may be filed under several keys, so all are gathered and removed; the texture
    // may be gone once the last goes.
    for (const std::string& key : m_pTextures->allKeysForObject(texture))
        m_pTextures->removeObjectForKey(key);
}

void CCTextureCache::removeTextureForKey(const char* textureKeyName)
{
    if (!textureKeyName)
        return;
    m_pTextures->removeObjectForKey(fullPathOf(textureKeyName));
}

void CCTextureCache::removeAllTextures()
{
    m_pTextures->removeAllObjects();
}

void CCTextureCache::removeUnusedTextures()
{
    for (const std::string& key : m_pTextures->allKeys())
    {
        CCTexture2D* texture = m_pTextures->objectForKey(key);
        // A count of 1 is the table's own reference. A texture just made by addImage still has a
        // second one in the autorelease pool, so it counts as used until the pool drains.
        if (texture && texture->retainCount() == 1)
            m_pTextures->removeObjectForKey(key);
    }
}

void CCTextureCache::reloadAllTextures() {}

char* CCTextureCache::description()
{
    char* text = new char[100];
    snprintf(text, 100, "<CCTextureCache | Number of textures = %u>", m_pTextures->count());
    return text;
}

CCMutableDictionary<std::string, CCTexture2D*>* CCTextureCache::snapshotTextures()
{
    // The caller owns the returned table and must release it; while it lives, its references keep
    // removeUnusedTextures from dropping those textures.
    auto* snapshot = new CCMutableDictionary<std::string, CCTexture2D*>();
    for (const std::string& key : m_pTextures->allKeys())
        snapshot->setObject(m_pTextures->objectForKey(key), key);
    return snapshot;
}

} // namespace engine2d
