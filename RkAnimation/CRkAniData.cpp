// One loaded animation: its frames, their placed tiles, and the image pieces the tiles draw.
#include "CRkAniData.h"

#include "ccMacros.h"

namespace RkAnimation
{

const CRkTile* CRkFrame::getTileByIndex(int nIndex) const
{
    const int nCount = getTileCount();
    if (!CC_CHECK(nIndex > -1 && nIndex < nCount))
        return nullptr;
    return &tiles[size_t(nIndex)];
}

const CRkFrame* CRkAniData::getFrameByIndex(int frameIndex) const
{
    const int frameCount = getFrameCount();
    if (!CC_CHECK(frameIndex > -1 && frameIndex < frameCount))
        return nullptr;
    return &frames[size_t(frameIndex)];
}

} // namespace RkAnimation
