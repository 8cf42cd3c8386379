// Hand-written rows of the texture, texture atlas and texture cache script bindings: no script pointer is
// read as a block of known size or freed, and references into an atlas's quads die with its buffer.
#ifndef ENGINE2D_CCTEXTURES_SCRIPT_H
#define ENGINE2D_CCTEXTURES_SCRIPT_H

#include "CCTexture2D.h"
#include "CCTextureAtlas.h"
#include "CCTextureCache.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

// Only nil data reaches the engine (texels left undefined): a script holds no block of known size.
inline bool textureInitWithData(engine2d::CCTexture2D* self, void* pData, int nPixelFormat,
                                unsigned int uPixelsWide, unsigned int uPixelsHigh,
                                engine2d::CCSize tContentSize)
{
    if (pData)
        return false;
    return self->initWithData(nullptr, static_cast<engine2d::CCTexture2DPixelFormat>(nPixelFormat),
                              uPixelsWide, uPixelsHigh, tContentSize);
}

inline bool textureInitWithString(engine2d::CCTexture2D* self, const char* pText,
                                  engine2d::CCSize tDimensions, int nAlignment, const char* pFontName,
                                  float fFontSize, const engine2d::ccColor3B* pStrokeColor)
{
    if (!pText)
        return false;
    return self->initWithString(pText, tDimensions, static_cast<engine2d::CCTextAlignment>(nAlignment),
                                pFontName ? pFontName : "Arial", fFontSize, pStrokeColor);
}

inline bool textureInitWithCentredString(engine2d::CCTexture2D* self, const char* pText,
                                         const char* pFontName, float fFontSize,
                                         const engine2d::ccColor3B* pStrokeColor)
{
    return textureInitWithString(self, pText, engine2d::CCSize(0, 0), engine2d::CCTextAlignmentCenter,
                                 pFontName, fFontSize, pStrokeColor);
}

// No block a script can name was obtained from the C allocator for it to free.
inline void textureReleaseData(engine2d::CCTexture2D*, void*) {}

inline void forgetQuads(const engine2d::ccV3F_C4B_T2F_Quad* pQuads)
{
    forgetAddress(pQuads);
}

// A reference into the atlas's own buffer: cleared when the buffer is reallocated or freed, or the atlas
// goes.
inline engine2d::ccV3F_C4B_T2F_Quad* atlasGetQuads(engine2d::CCTextureAtlas* self)
{
    engine2d::CCTextureAtlas::setQuadsMovedObserver(&forgetQuads);
    engine2d::ccV3F_C4B_T2F_Quad* pQuads = self->getQuads();
    if (pQuads)
        noteInterior(ownerAddress(self), pQuads);
    return pQuads;
}

// The atlas would take the block over (copy into, reallocate and free it): no quad a script holds is such
// a block, so the call changes nothing.
inline void atlasSetQuads(engine2d::CCTextureAtlas*, engine2d::ccV3F_C4B_T2F_Quad*) {}

inline engine2d::CCTextureCache* textureCacheShared()
{
    return HandedOutSingleton<engine2d::CCTextureCache>::handOut(
        engine2d::CCTextureCache::sharedTextureCache());
}

inline void textureCachePurge()
{
    HandedOutSingleton<engine2d::CCTextureCache>::forget();
    engine2d::CCTextureCache::purgeSharedTextureCache();
}

} // namespace engine2d_script

#endif
