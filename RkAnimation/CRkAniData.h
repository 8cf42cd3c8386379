// One loaded animation: its frames, their placed tiles, and the image pieces the tiles draw.
#ifndef RKANIMATION_CRKANIDATA_H
#define RKANIMATION_CRKANIDATA_H

#include <GL/gl.h>

#include <cstddef>
#include <vector>

#include "CCGeometry.h"
#include "ccTypes.h"

namespace engine2d
{
class CCTexture2D;
}

namespace RkAnimation
{

// One piece of an image: its rectangle in texture pixels and its texture coordinates in the order
// (left, bottom), (right, bottom), (left, top), (right, top).
struct RkTileTable
{
    int imgIndex = 0;
    engine2d::CCRect clip;
    GLfloat texCoords[8] = {};
};

// One image of a group; slot 0 is the weapon slot a sprite may replace.
struct ReplaceTexture
{
    engine2d::CCTexture2D* texture = nullptr; // retained
    int replaceSlot = -1;
    double scale = 1.0; // texture width in pixels / design width
};

// A piece placed in a frame, ready to draw: translate by the draw offset, rotate, flip, draw the quad.
class CRkTile
{
  public:
    float x = 0, y = 0;
    float rotation = 0; // degrees, clockwise
    bool flipX = false, flipY = false;
    float scale = 1.0f;
    engine2d::CCPoint drawOffset;
    engine2d::ccVertex3F quad[4] = {}; // strip order
    const RkTileTable* m_tt = nullptr; // the group's entry
};

class CRkFrame
{
  public:
    int duration = 0; // in drawn frames
    std::vector<CRkTile> tiles;

    int getTileCount() const { return int(tiles.size()); }
    // Null, with the check logged, outside 0 .. count - 1.
    const CRkTile* getTileByIndex(int nIndex) const;
};

class CRkAniData
{
  public:
    int playMode = 0;
    engine2d::CCSize size; // already multiplied by the group's base scale
    engine2d::CCPoint origin;
    std::vector<CRkFrame> frames;

    int getFrameCount() const { return int(frames.size()); }
    // Null, with the check logged, outside 0 .. count - 1.
    const CRkFrame* getFrameByIndex(int frameIndex) const;
};

} // namespace RkAnimation

#endif
