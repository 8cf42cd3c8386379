// Hand-written rows of the CCImage script bindings: scripts hold no byte blocks of known size, and text and
// pixel reads stay inside their buffers.
#ifndef ENGINE2D_CCIMAGE_SCRIPT_H
#define ENGINE2D_CCIMAGE_SCRIPT_H

#include <cstring>
#include <string>

#include "CCImage.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

// A pointer from a script never names a block of dataLen bytes that it may read: only nil reaches the
// engine (which refuses it).
inline bool imageInitWithImageData(engine2d::CCImage* self, void* pData, int nDataLen,
                                   engine2d::CCImage::EImageFormat eFmt)
{
    if (pData)
        return false;
    return self->initWithImageData(nullptr, nDataLen, eFmt);
}

inline bool imageInitWithString(engine2d::CCImage* self, const char* pText, int nWidth, int nHeight,
                                engine2d::CCImage::ETextAlign eAlignMask, const char* pFontName, int nSize,
                                const engine2d::ccColor3B* pStrokeColor)
{
    if (!pText)
        return false;
    return self->initWithString(pText, nWidth > 0 ? nWidth : 0, nHeight > 0 ? nHeight : 0, eAlignMask,
                                pFontName ? pFontName : "Arial", nSize, pStrokeColor);
}

// The pixel bytes up to the first zero byte or the end of the buffer; nil without pixels.
inline const char* imageGetData(engine2d::CCImage* self)
{
    static std::string s_bytes;
    const unsigned char* pData = self->getData();
    if (!pData)
        return nullptr;
    const size_t length = static_cast<size_t>(self->getDataLen()) * self->getBytesPerPixel();
    const void* pZero = std::memchr(pData, 0, length);
    s_bytes.assign(reinterpret_cast<const char*>(pData),
                   pZero ? static_cast<const unsigned char*>(pZero) - pData : length);
    return s_bytes.c_str();
}

} // namespace engine2d_script

#endif
