// A grid of tiles laid out by a 24-bit TGA image (red byte = tile number) drawn as one atlas node.
#ifndef ENGINE2D_CCTILEMAPATLAS_H
#define ENGINE2D_CCTILEMAPATLAS_H

#include "CCAtlasNode.h"
#include "ccTypes.h"

#include <map>
#include <string>

namespace engine2d
{

struct sImageTGA;

class CCTileMapAtlas : public CCAtlasNode
{
  public:
    CCTileMapAtlas();
    ~CCTileMapAtlas() override;

    static CCTileMapAtlas* tileMapAtlasWithTileFile(const char* tile, const char* mapFile, int tileWidth,
                                                    int tileHeight);
    bool initWithTileFile(const char* tile, const char* mapFile, int tileWidth, int tileHeight);

    // (0, 0, 0) outside the map or after releaseMap.
    ccColor3B tileAt(const ccGridSize& position);
    // Changes a non-empty cell; an empty cell, red 0, a cell outside the map or a released map: nothing.
    void setTile(const ccColor3B& tile, const ccGridSize& position);
    // Frees the image and the position map; the quads keep drawing.
    void releaseMap();
    void updateAtlasValues() override;

    virtual sImageTGA* getTGAInfo() { return m_pTGAInfo; }
    // The atlas owns the image from here on (freed by releaseMap and on destruction).
    virtual void setTGAInfo(sImageTGA* pTGAInfo) { m_pTGAInfo = pTGAInfo; }

  private:
    bool inside(const ccGridSize& position) const;
    unsigned char* cellAt(int x, int y) const;
    void updateAtlasValueAt(const ccGridSize& position, const ccColor3B& value, unsigned int index);

    sImageTGA* m_pTGAInfo;
    std::map<std::string, int>* m_pPosToAtlasIndex;
    int m_nItemsToRender;
};

} // namespace engine2d

#endif
