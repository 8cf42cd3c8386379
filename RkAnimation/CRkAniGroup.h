// A loaded ".spr" sprite animation: its images, the pieces cut from them, and its animations.
#ifndef RKANIMATION_CRKANIGROUP_H
#define RKANIMATION_CRKANIGROUP_H

#include <string>
#include <vector>

#include "CCObject.h"
#include "CRkAniData.h"

namespace RkAnimation
{

struct SprFile;
struct SprTile;

class CRkAniGroup : public engine2d::CCObject
{
  public:
    CRkAniGroup() = default;
    // Releases the textures.
    ~CRkAniGroup() override;
    CRkAniGroup(const CRkAniGroup&) = delete;
    CRkAniGroup& operator=(const CRkAniGroup&) = delete;

    // Loads "animation/sprite/" + name + ".spr" and its images under "animation/image/". A group loads once:
    // later calls answer whether they name the same sprite. False for a missing, empty or broken file (the
    // failed check logged, the textures taken so far released); the group keeps the name all the same.
    bool Load(const char* name);

    // The file's content, read already: takes the images' textures and builds the ready-to-draw animations.
    // False, with the group left empty, when an image does not load or a piece lies outside its image by more
    // than 5 pixels.
    bool attach(const SprFile& file);

    const std::string& getName() const { return m_strName; }
    int getAniCount() const { return int(m_vAnimations.size()); }
    // Null, with the check logged, outside 0 .. count - 1.
    const CRkAniData* getAniData(int nIndex) const;
    // The image a tile draws from; null, with the check logged, for a null tile.
    const ReplaceTexture* getTextureByTile(const CRkTile* pTile) const;
    const std::vector<RkTileTable>& getTileTable() const { return m_vTileTable; }
    const std::vector<ReplaceTexture>& getTextures() const { return m_vTexture; }

  private:
    bool takeTextures(const SprFile& file);
    // Scales each piece to its texture's pixels and computes its texture coordinates.
    bool caculateTileTableTextureCoord(const SprFile& file);
    void buildAnimations(const SprFile& file);
    CRkTile placeTile(const SprTile& stored, const engine2d::CCPoint& origin) const;
    void releaseContent();

    std::string m_strName;
    std::vector<RkTileTable> m_vTileTable;
    std::vector<ReplaceTexture> m_vTexture;
    std::vector<CRkAniData> m_vAnimations;
};

} // namespace RkAnimation

#endif
