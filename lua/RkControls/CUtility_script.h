// Hand-written rows of the utility package: the texture rows give the path back as a second result, and the
// converter gets no buffer of the script's to write into.
#ifndef RKCONTROLS_CUTILITY_SCRIPT_H
#define RKCONTROLS_CUTILITY_SCRIPT_H

#include <string>

#include "CUtility.h"
#include "CodeConverter.h"

namespace engine2d_script
{

// The path is an in-out argument, so the wrapper pushes it again after the texture.
inline engine2d::CCTexture2D* textureAndPath(std::string& path)
{
    return RkCxControl::TEXTURE(path.c_str());
}

inline engine2d::CCTexture2D* utilityTextureAndPath(RkCxControl::CUtility* self, std::string& path)
{
    return self->getTextureFrom(path.c_str());
}

inline int convertText(RkCxControl::CodeConverter* self, const char* inText, int inLength, const char*,
                       int outLength)
{
    return self->convert(inText, inLength, nullptr, outLength);
}

} // namespace engine2d_script

#endif
