// The meshes that grid effects draw a node through: the node is drawn into a window-sized texture, which is
// then drawn through a mesh whose vertices the effects move.
#ifndef ENGINE2D_CCGRID_H
#define ENGINE2D_CCGRID_H

#include <GL/gl.h>

#include <cstddef>

#include "CCGeometry.h"
#include "CCObject.h"
#include "ccTypes.h"

namespace engine2d
{

class CCGrabber;
class CCNode;
class CCTexture2D;

class CCGridBase : public CCObject
{
  public:
    CCGridBase();
    ~CCGridBase() override;

    // Takes the texture (retained) and builds the mesh over its content size. False for a grid smaller than
    // 1 x 1 or one whose mesh would not fit 16-bit indices.
    bool initWithGridSize(ccGridSize gridSize, CCTexture2D* pTexture, bool bFlipped);
    // Over a new texture of the window's size in pixels, raised to powers of two.
    bool initWithGridSize(ccGridSize gridSize);

    bool getIsActive() { return m_bActive; }
    // Clearing the flag re-applies the director's projection.
    void setIsActive(bool bActive);
    int getReuseCount() { return m_nReuseGrid; }
    void setReuseCount(int nReuseCount) { m_nReuseGrid = nReuseCount; }
    const ccGridSize& getGridSize() { return m_sGridSize; }
    const CCPoint& getStep() { return m_obStep; }
    bool getIsTextureFlipped() { return m_bIsTextureFlipped; }
    void setIsTextureFlipped(bool bFlipped);

    void set2DProjection();
    void set3DProjection();
    void applyLandscape();

    // Around a node's drawing while the grid is active: preDraw makes what follows draw into the grid's
    // texture, postDraw draws that texture through the mesh. Virtual so that node tests can watch them.
    virtual void preDraw();
    virtual void postDraw(CCNode* pTarget);

    // Draws the mesh with the bound texture.
    virtual void blit() = 0;
    // Spends one unit of the reuse count: the next effect starts from the current mesh.
    virtual void reuse() = 0;
    // Rebuilds the mesh undeformed; false when it cannot be allocated.
    virtual bool calculateVertexPoints() = 0;

  protected:
    // The number of vertices a mesh of the grid size needs, or 0 when it is not at least 1 x 1.
    static size_t vertexCount(ccGridSize gridSize, size_t verticesPerCorner, size_t verticesPerCell);
    static const size_t kMaxVertices = 65536;

    bool m_bActive;
    int m_nReuseGrid;
    ccGridSize m_sGridSize;
    CCTexture2D* m_pTexture;
    CCPoint m_obStep;
    CCGrabber* m_pGrabber;
    bool m_bIsTextureFlipped;
};

// One shared vertex per grid corner: smooth distortions. Corner (i, j) is element i * (y + 1) + j.
class CCGrid3D : public CCGridBase
{
  public:
    CCGrid3D();
    ~CCGrid3D() override;

    // Autoreleased; null when the init fails.
    static CCGrid3D* gridWithGridSize(ccGridSize gridSize, CCTexture2D* pTexture, bool bFlipped);
    static CCGrid3D* gridWithGridSize(ccGridSize gridSize);

    // Corners outside 0..x, 0..y read as zero and are not written.
    ccVertex3F getVertex(const ccGridSize& pos);
    ccVertex3F getUndeformedVertex(const ccGridSize& pos);
    void setVertex(const ccGridSize& pos, const ccVertex3F& vertex);

    void blit() override;
    void reuse() override;
    bool calculateVertexPoints() override;

  protected:
    bool holdsCorner(const ccGridSize& pos) const;
    size_t cornerIndex(const ccGridSize& pos) const;
    void freeArrays();

    GLvoid* m_pTexCoordinates;
    GLvoid* m_pVertices;
    GLvoid* m_pOriginalVertices;
    GLushort* m_pIndices;
};

// One independent quad per cell: tile effects. Cell (i, j) is element i * y + j.
class CCTiledGrid3D : public CCGridBase
{
  public:
    CCTiledGrid3D();
    ~CCTiledGrid3D() override;

    // Autoreleased; null when the init fails.
    static CCTiledGrid3D* gridWithGridSize(ccGridSize gridSize, CCTexture2D* pTexture, bool bFlipped);
    static CCTiledGrid3D* gridWithGridSize(ccGridSize gridSize);

    // Cells outside 0..x-1, 0..y-1 read as zero and are not written.
    ccQuad3 getTile(const ccGridSize& pos);
    ccQuad3 getUndeformedTile(const ccGridSize& pos);
    void setTile(const ccGridSize& pos, const ccQuad3& coords);

    void blit() override;
    void reuse() override;
    bool calculateVertexPoints() override;

  protected:
    bool holdsCell(const ccGridSize& pos) const;
    size_t cellIndex(const ccGridSize& pos) const;
    void freeArrays();

    GLvoid* m_pTexCoordinates;
    GLvoid* m_pVertices;
    GLvoid* m_pOriginalVertices;
    GLushort* m_pIndices;
};

} // namespace engine2d

#endif
