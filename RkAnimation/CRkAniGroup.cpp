// A loaded ".spr" sprite animation: its images, the pieces cut from them, and its animations.
#include "CRkAniGroup.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "CFileHelper.h"
#include "SprFile.h"
#include "ccMacros.h"

namespace RkAnimation
{

namespace
{

// How far a piece may reach past the edge of its texture, in pixels.
const float kClipTolerance = 5.0f;

// Hands the buffer to a unique_ptr, so that every return path of the caller frees it.
std::unique_ptr<unsigned char[]> readWholeFile(const std::string& path, unsigned long& size)
{
    size = 0;
    return std::unique_ptr<unsigned char[]>(RkDataLogic::CFileHelper::getFileData(path.c_str(), "rb", &size));
}

} // namespace

CRkAniGroup::~CRkAniGroup()
{
    releaseContent();
}

// Gives back the texture references and empties the three lists. Tiles point into the tile table
// and sprites into the animations, so pointers taken from the group earlier are invalid
// afterwards.
void CRkAniGroup::releaseContent()
{
    for (ReplaceTexture& image : m_vTexture)
        CC_SAFE_RELEASE(image.texture);
    m_vTexture.clear();
    m_vTileTable.clear();
    m_vAnimations.clear();
}

bool CRkAniGroup::Load(const char* name)
{
    // An empty m_strName means that no load has been tried, so an empty name cannot be accepted.
    if (name == nullptr || *name == '\0')
        return false;
    // A group stays bound to its first name; another name is refused and leaves the content alone.
    if (!m_strName.empty())
        return m_strName == name;
    m_strName = name;
    const std::string path =
        RkDataLogic::CFileHelper::getPath(("animation/sprite/" + m_strName + ".spr").c_str());
    unsigned long size = 0;
    const std::unique_ptr<unsigned char[]> data = readWholeFile(path, size);
    if (!data || size == 0)
        return false;
    SprFile file;
    // Only a file that was read completely reaches attach.
    return ReadSprFile(data.get(), size, file) && attach(file);
}

// Builds the content in the order of its dependencies: pieces need the textures' sizes and scales,
// and tiles need the pieces. If a step fails, whatever was built so far is released and the group
// is left empty.
bool CRkAniGroup::attach(const SprFile& file)
{
    releaseContent();
    if (!takeTextures(file) || !caculateTileTableTextureCoord(file))
    {
        releaseContent();
        return false;
    }
    buildAnimations(file);
    return true;
}

// Adds the textures in file order, because the tile table refers to them by that index. On failure
// the ones already retained stay in the list for attach to release.
bool CRkAniGroup::takeTextures(const SprFile& file)
{
    for (const SprImage& stored : file.images)
    {
        const std::string path =
            RkDataLogic::CFileHelper::getPath(("animation/image/" + stored.file).c_str());
        engine2d::CCTexture2D* pTex = engine2d::CCTextureCache::sharedTextureCache()->addImage(path.c_str());
        if (!CC_CHECK(pTex != NULL))
            return false;
        // The group's own reference, given back in releaseContent.
        pTex->retain();
        ReplaceTexture image;
        image.texture = pTex;
        image.replaceSlot = stored.replaceSlot;
        // A texture 512 pixels wide for a design width of 256 gives 2.0. The width alone sets the
        // scale, which is used for heights too.
        image.scale = pTex->getContentSizeInPixels().width / double(stored.designWidth);
        m_vTexture.push_back(image);
    }
    return true;
}

bool CRkAniGroup::caculateTileTableTextureCoord(const SprFile& file)
{
    for (const SprTableEntry& stored : file.tileTable)
    {
        RkTileTable tt;
        tt.imgIndex = stored.imgIndex;
        const ReplaceTexture& image = m_vTexture[size_t(tt.imgIndex)];
        const float s = float(image.scale);
        // From design units to texture pixels: at scale 2, a clip at x = 10 with width 30 becomes
        // x = 20 with width 60.
        tt.clip =
            engine2d::CCRect(stored.clipX * s, stored.clipY * s, stored.clipWidth * s, stored.clipHeight * s);
        const float uPixelsWidth = float(image.texture->getPixelsWide());
        const float uPixelsHeight = float(image.texture->getPixelsHigh());
        // On a 512-pixel texture a right edge at 516 passes and is cut to 1.0 below, while 518
        // rejects the whole file.
        if (!CC_CHECK((tt.clip.origin.x + tt.clip.size.width) <= uPixelsWidth + kClipTolerance) ||
            !CC_CHECK((tt.clip.origin.y + tt.clip.size.height) <= uPixelsHeight + kClipTolerance))
            return false;
        const GLfloat left = std::max(0.0f, tt.clip.origin.x / uPixelsWidth);
        const GLfloat right = std::min(1.0f, (tt.clip.origin.x + tt.clip.size.width) / uPixelsWidth);
        const GLfloat top = std::max(0.0f, tt.clip.origin.y / uPixelsHeight);
        const GLfloat bottom = std::min(1.0f, (tt.clip.origin.y + tt.clip.size.height) / uPixelsHeight);
        // The same corner order as the quad in placeTile; the two must change together. Image rows
        // count downwards, so bottom is the larger value.
        const GLfloat corners[8] = {left, bottom, right, bottom, left, top, right, top};
        std::copy(corners, corners + 8, tt.texCoords);
        m_vTileTable.push_back(tt);
    }
    return true;
}

CRkTile CRkAniGroup::placeTile(const SprTile& stored, const engine2d::CCPoint& origin) const
{
    CRkTile tile;
    // Points into the vector, so the table must be complete before the first tile is placed and
    // must not grow afterwards.
    tile.m_tt = &m_vTileTable[size_t(stored.tableIndex)];
    const float s = float(m_vTexture[size_t(tile.m_tt->imgIndex)].scale);
    tile.x = stored.x * s;
    tile.y = stored.y * s;
    tile.flipX = (stored.flags & kSprFlipX) != 0;
    tile.flipY = (stored.flags & kSprFlipY) != 0;
    tile.rotation = stored.rotation;
    tile.scale = stored.scale;

    // The origin is scaled by this tile's image, like the tile's position, so that both are in the
    // same units.
    const float ox = origin.x * s, oy = origin.y * s;
    const float w = tile.scale * tile.m_tt->clip.size.width;
    const float h = tile.scale * tile.m_tt->clip.size.height;
    const double a = tile.rotation * M_PI / 180.0;
    // Absolute values, because the bounding box has a positive size whichever way the piece is
    // turned.
    const float sinA = float(std::fabs(std::sin(a))), cosA = float(std::fabs(std::cos(a)));
    // The stored position is the corner of the rotated piece's bounding box, y pointing down from the origin;
    // the offset is that box's centre in the node's y-up space.
    tile.drawOffset.x = tile.x - ox + (sinA * h + cosA * w) * 0.5f;
    // A 40 x 20 piece turned by 90 degrees has a box 20 wide and 40 high; with position and origin
    // at zero, its centre is at (10, -20).
    tile.drawOffset.y = oy - tile.y - (cosA * h + sinA * w) * 0.5f;
    // Centred on zero, so that the sprite can turn and flip the piece about its middle.
    const float halfW = w / 2, halfH = h / 2;
    tile.quad[0] = {-halfW, -halfH, 0};
    tile.quad[1] = {halfW, -halfH, 0};
    tile.quad[2] = {-halfW, halfH, 0};
    tile.quad[3] = {halfW, halfH, 0};
    return tile;
}

void CRkAniGroup::buildAnimations(const SprFile& file)
{
    // The first image's scale sets the size of every animation, whatever images its tiles use;
    // without images it is 1.0.
    const double baseScale = m_vTexture.empty() ? 1.0 : m_vTexture[0].scale;
    m_vAnimations.resize(file.animations.size());
    for (size_t i = 0; i < file.animations.size(); ++i)
    {
        const SprAnimation& stored = file.animations[i];
        CRkAniData& animation = m_vAnimations[i];
        animation.playMode = stored.playMode;
        animation.size = engine2d::CCSize(float(stored.width * baseScale), float(stored.height * baseScale));
        // Kept in design units, since placeTile scales it for each tile's image.
        animation.origin = engine2d::CCPoint(stored.originX, stored.originY);
        animation.frames.resize(stored.frames.size());
        for (size_t f = 0; f < stored.frames.size(); ++f)
        {
            animation.frames[f].duration = stored.frames[f].duration;
            for (const SprTile& tile : stored.frames[f].tiles)
                animation.frames[f].tiles.push_back(placeTile(tile, animation.origin));
        }
    }
}

// The result belongs to the group and lasts until its content is released.
const CRkAniData* CRkAniGroup::getAniData(int nIndex) const
{
    const int aniCount = getAniCount();
    if (!CC_CHECK(nIndex > -1 && nIndex < aniCount))
        return nullptr;
    return &m_vAnimations[size_t(nIndex)];
}

const ReplaceTexture* CRkAniGroup::getTextureByTile(const CRkTile* pTile) const
{
    if (!CC_CHECK(pTile) ||
        !CC_CHECK(pTile->m_tt->imgIndex > -1 && size_t(pTile->m_tt->imgIndex) < m_vTexture.size()))
        return nullptr;
    // Gives the whole entry, not just the texture, because the sprite also needs the replacement
    // slot.
    return &m_vTexture[size_t(pTile->m_tt->imgIndex)];
}

} // namespace RkAnimation
