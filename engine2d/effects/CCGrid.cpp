// The grid meshes: the common base with its projections and capture, the vertex grid and the tiled grid.
#include "CCGrid.h"

#include <cstdlib>
#include <cstring>

#include "CCCamera.h"
#include "CCCommon.h"
#include "CCDirector.h"
#include "CCGrabber.h"
#include "CCNode.h"
#include "CCTexture2D.h"
#include "ccCreation.h"
#include "ccMacros.h"
#include "support/ccUtils.h"
#include "support/FrameDraws.h"

namespace engine2d
{

namespace
{

// The four mesh arrays of a grid, allocated together; false (and nothing kept) when any fails.
struct MeshArrays
{
    GLvoid* texCoordinates;
    GLvoid* vertices;
    GLvoid* originalVertices;
    // Sixteen-bit indices: no vertex number may exceed 65535.
    GLushort* indices;
};

// Both counts must be above zero, since malloc(0) may return null and would read as a failure. On
// success the caller owns the four arrays and returns them through freeMesh.
bool allocateMesh(MeshArrays& mesh, size_t vertices, size_t cells)
{
    mesh.texCoordinates = malloc(vertices * 2 * sizeof(GLfloat));
    mesh.vertices = malloc(vertices * sizeof(ccVertex3F));
    mesh.originalVertices = malloc(vertices * sizeof(ccVertex3F));
    mesh.indices = static_cast<GLushort*>(malloc(cells * 6 * sizeof(GLushort)));
    if (mesh.texCoordinates && mesh.vertices && mesh.originalVertices && mesh.indices)
        return true;
    // free accepts null, so a partly allocated set needs no separate tests.
    free(mesh.texCoordinates);
    free(mesh.vertices);
    free(mesh.originalVertices);
    free(mesh.indices);
    return false;
}

// Takes the pointers by reference to null the owner's fields, so a second call does nothing and
// holdsCorner and holdsCell see that there is no mesh.
void freeMesh(GLvoid*& pTexCoordinates, GLvoid*& pVertices, GLvoid*& pOriginalVertices, GLushort*& pIndices)
{
    free(pTexCoordinates);
    free(pVertices);
    free(pOriginalVertices);
    free(pIndices);
    pTexCoordinates = pVertices = pOriginalVertices = nullptr;
    pIndices = nullptr;
}

// The texture coordinate of a position in pixels: v runs top to bottom when the texture is flipped.
void storeTexCoord(GLfloat* pUV, float x, float y, float w, float h, float contentHeight, bool bFlipped)
{
    // w and h are the whole texture, contentHeight only its used part. With h 512 and
    // contentHeight 320, y = 0 gives v = 0 unflipped and 320/512 = 0.625 flipped.
    pUV[0] = x / w;
    pUV[1] = (bFlipped ? contentHeight - y : y) / h;
}

void drawMesh(GLvoid* pVertices, GLvoid* pTexCoordinates, GLushort* pIndices, const ccGridSize& size)
{
    // The mesh carries no colours, so the colour array is off for this draw and enabled again
    // afterwards, whatever its state was before.
    glDisableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, pVertices);
    glTexCoordPointer(2, GL_FLOAT, 0, pTexCoordinates);
    // Six indices, two triangles, per cell: a 4x3 grid draws 72.
    FrameDraws::drawElements(GL_TRIANGLES, static_cast<GLsizei>(size.x) * size.y * 6, GL_UNSIGNED_SHORT,
                             pIndices);
    glEnableClientState(GL_COLOR_ARRAY);
}

} // namespace

// ---- base

CCGridBase::CCGridBase()
    : m_bActive(false), m_nReuseGrid(0), m_sGridSize(ccg(0, 0)), m_pTexture(nullptr), m_obStep(CCPointZero),
      m_pGrabber(nullptr), m_bIsTextureFlipped(false)
{
}

CCGridBase::~CCGridBase()
{
    // Also makes the director apply its projection again, so destroying even a grid that was not
    // active touches the GL state.
    setIsActive(false);
    CC_SAFE_RELEASE(m_pTexture);
    CC_SAFE_RELEASE(m_pGrabber);
}

// Returns 0 for a grid that cannot be built, which the mesh builders take as failure. For 4x3
// cells, shared corners (1, 0) give 5 * 4 = 20 vertices and separate tiles (0, 4) give 48.
size_t CCGridBase::vertexCount(ccGridSize gridSize, size_t verticesPerCorner, size_t verticesPerCell)
{
    if (gridSize.x < 1 || gridSize.y < 1)
        return 0;
    const size_t x = static_cast<size_t>(gridSize.x), y = static_cast<size_t>(gridSize.y);
    // Each side is bounded before the multiplication, which limits how large the products below
    // can grow.
    if (x > kMaxVertices || y > kMaxVertices)
        return 0;
    const size_t count = verticesPerCorner * (x + 1) * (y + 1) + verticesPerCell * x * y;
    return count <= kMaxVertices ? count : 0;
}

bool CCGridBase::initWithGridSize(ccGridSize gridSize, CCTexture2D* pTexture, bool bFlipped)
{
    if (!CC_CHECK(pTexture))
        return false;
    m_bActive = false;
    m_nReuseGrid = 0;
    m_sGridSize = gridSize;
    // Retained before the old one is released: passing the texture already held could otherwise
    // destroy it in between.
    CC_SAFE_RETAIN(pTexture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = pTexture;
    m_bIsTextureFlipped = bFlipped;
    const CCSize content = pTexture->getContentSizeInPixels();
    // The size of one cell in pixels: 480x320 of content in 12x8 cells gives 40x40. An empty grid
    // avoids the division here and is refused by calculateVertexPoints.
    m_obStep = gridSize.x > 0 && gridSize.y > 0
                   ? CCPoint(content.width / gridSize.x, content.height / gridSize.y)
                   : CCPointZero;
    CC_SAFE_RELEASE(m_pGrabber);
    m_pGrabber = new CCGrabber();
    m_pGrabber->attachTexture(m_pTexture);
    // Runs the subclass's mesh builder, and comes last because that reads the texture, the step
    // and the flip flag set above.
    return calculateVertexPoints();
}

bool CCGridBase::initWithGridSize(ccGridSize gridSize)
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    const CCSize window = pDirector->getWinSizeInPixels();
    const unsigned int wide = ccNextPOT(static_cast<unsigned int>(window.width));
    const unsigned int high = ccNextPOT(static_cast<unsigned int>(window.height));
    const CCTexture2DPixelFormat format = pDirector->getPiexFormat() == kCCPixelFormatRGB565
                                              ? kCCTexture2DPixelFormat_RGB565
                                              : kCCTexture2DPixelFormat_RGBA8888;
    // Four bytes per texel fill an RGBA8888 texture and are more than RGB565 needs. The zeroed
    // memory gives the texture defined contents before the first capture.
    void* pData = calloc(static_cast<size_t>(wide) * high, 4);
    if (!pData)
    {
        CCLogMessage("CCGridBase: no memory for a %ux%u grid texture", wide, high);
        return false;
    }
    CCTexture2D* pTexture = new CCTexture2D();
    const bool uploaded = pTexture->initWithData(pData, format, wide, high, window);
    free(pData);
    const bool initialised = uploaded && initWithGridSize(gridSize, pTexture, false);
    // Gives up the creation reference. After success the grid's own retain keeps the texture
    // alive; if the upload failed, nothing else here holds it.
    pTexture->release();
    return initialised;
}

void CCGridBase::setIsActive(bool bActive)
{
    m_bActive = bActive;
    if (!bActive)
    {
        CCDirector* pDirector = CCDirector::sharedDirector();
        // Setting the projection to its present value looks idle, but it is there to put back the
        // matrices that drawing the grid replaced.
        pDirector->setProjection(pDirector->getProjection());
    }
}

void CCGridBase::setIsTextureFlipped(bool bFlipped)
{
    // Rebuilding puts every vertex back in its flat position, so an unchanged flag must not cost
    // the current deformation.
    if (m_bIsTextureFlipped == bFlipped)
        return;
    m_bIsTextureFlipped = bFlipped;
    calculateVertexPoints();
}

void CCGridBase::set2DProjection()
{
    const CCSize window = CCDirector::sharedDirector()->getWinSizeInPixels();
    // Acts on whichever matrix is current, so the modelview matrix should be selected on entry; it
    // is selected again at the end.
    glLoadIdentity();
    glViewport(0, 0, static_cast<GLsizei>(window.width), static_cast<GLsizei>(window.height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel, with the origin at the lower left of the window.
    glOrtho(0, window.width, 0, window.height, -1024, 1024);
    glMatrixMode(GL_MODELVIEW);
}

void CCGridBase::set3DProjection()
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    const CCSize display = pDirector->getDisplaySizeInPixels();
    glViewport(0, 0, static_cast<GLsizei>(display.width), static_cast<GLsizei>(display.height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    ccPerspective(60, display.width / display.height, 0.5f, 1500.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The eye and the point looked at share x and y, so the view runs straight along the z axis
    // through the middle of the display.
    ccLookAt(display.width / 2, display.height / 2, pDirector->getZEye(), display.width / 2,
             display.height / 2, 0, 0, 1, 0);
}

void CCGridBase::applyLandscape()
{
    // The director's own turn for its orientation, about the window's centre in pixels.
    CCDirector::sharedDirector()->applyOrientation();
}

// Whatever is drawn from here until postDraw lands in the grid's texture; the two calls must be
// paired, because postDraw restores the framebuffer and the colour mask.
void CCGridBase::preDraw()
{
    set2DProjection();
    m_pGrabber->beginCapture(m_pTexture);
}

void CCGridBase::postDraw(CCNode* pTarget)
{
    // The capture ends first, so that the mesh is drawn to the earlier framebuffer and not into
    // the texture it samples.
    m_pGrabber->endCapture(m_pTexture);
    set3DProjection();
    applyLandscape();
    if (pTarget->getCamera()->getDirty())
    {
        const CCPoint& anchor = pTarget->getAnchorPointInPixels();
        // Moves the origin to the anchor so that the camera acts about that point; the opposite
        // translation follows the camera.
        glTranslatef(anchor.x, anchor.y, 0);
        pTarget->getCamera()->locate();
        glTranslatef(-anchor.x, -anchor.y, 0);
    }
    glBindTexture(GL_TEXTURE_2D, m_pTexture->getName());
    CCDirector* pDirector = CCDirector::sharedDirector();
    pDirector->setProjection(pDirector->getProjection());
    pDirector->applyOrientation();
    // The subclass draws its mesh here. blit binds no texture itself and relies on the binding
    // made above.
    blit();
}

// ---- vertex grid

CCGrid3D::CCGrid3D()
    : m_pTexCoordinates(nullptr), m_pVertices(nullptr), m_pOriginalVertices(nullptr), m_pIndices(nullptr)
{
}

CCGrid3D::~CCGrid3D()
{
    freeArrays();
}

CCGrid3D* CCGrid3D::gridWithGridSize(ccGridSize gridSize, CCTexture2D* pTexture, bool bFlipped)
{
    CCGrid3D* pGrid = new CCGrid3D();
    return ccAutoreleasedOrNull(pGrid, pGrid->initWithGridSize(gridSize, pTexture, bFlipped));
}

CCGrid3D* CCGrid3D::gridWithGridSize(ccGridSize gridSize)
{
    CCGrid3D* pGrid = new CCGrid3D();
    return ccAutoreleasedOrNull(pGrid, pGrid->initWithGridSize(gridSize));
}

void CCGrid3D::freeArrays()
{
    freeMesh(m_pTexCoordinates, m_pVertices, m_pOriginalVertices, m_pIndices);
}

bool CCGrid3D::holdsCorner(const ccGridSize& pos) const
{
    // The upper limits are included because corners outnumber cells by one on each axis: 4x3 cells
    // have corners (0,0) to (4,3). Also false while there is no mesh.
    return m_pVertices && pos.x >= 0 && pos.y >= 0 && pos.x <= m_sGridSize.x && pos.y <= m_sGridSize.y;
}

size_t CCGrid3D::cornerIndex(const ccGridSize& pos) const
{
    // Corners are stored column by column: in a 4x3 grid a column has 4 corners, so (2,1) is 2 * 4
    // + 1 = 9.
    return static_cast<size_t>(pos.x) * static_cast<size_t>(m_sGridSize.y + 1) + static_cast<size_t>(pos.y);
}

ccVertex3F CCGrid3D::getVertex(const ccGridSize& pos)
{
    // A position outside the grid reads as the zero vertex, which a caller cannot tell from a real
    // corner at the origin.
    return holdsCorner(pos) ? static_cast<ccVertex3F*>(m_pVertices)[cornerIndex(pos)] : vertex3(0, 0, 0);
}

// Reads the positions saved when the mesh was built or last taken over by reuse; setVertex does
// not alter them.
ccVertex3F CCGrid3D::getUndeformedVertex(const ccGridSize& pos)
{
    return holdsCorner(pos) ? static_cast<ccVertex3F*>(m_pOriginalVertices)[cornerIndex(pos)]
                            : vertex3(0, 0, 0);
}

void CCGrid3D::setVertex(const ccGridSize& pos, const ccVertex3F& vertex)
{
    if (holdsCorner(pos))
        static_cast<ccVertex3F*>(m_pVertices)[cornerIndex(pos)] = vertex;
}

bool CCGrid3D::calculateVertexPoints()
{
    // Freed before the size is checked, so after a failure there is no old mesh left that
    // disagrees with m_sGridSize.
    freeArrays();
    const size_t corners = vertexCount(m_sGridSize, 1, 0);
    MeshArrays mesh{};
    if (!corners || !allocateMesh(mesh, corners, static_cast<size_t>(m_sGridSize.x) * m_sGridSize.y))
        return false;
    m_pTexCoordinates = mesh.texCoordinates;
    m_pVertices = mesh.vertices;
    m_pOriginalVertices = mesh.originalVertices;
    m_pIndices = mesh.indices;

    const float w = static_cast<float>(m_pTexture->getPixelsWide());
    const float h = static_cast<float>(m_pTexture->getPixelsHigh());
    const float contentHeight = m_pTexture->getContentSizeInPixels().height;
    const int rows = m_sGridSize.y;
    ccVertex3F* pVertices = static_cast<ccVertex3F*>(m_pVertices);
    GLfloat* pTexCoords = static_cast<GLfloat*>(m_pTexCoordinates);
    for (int i = 0; i < m_sGridSize.x; ++i)
    {
        for (int j = 0; j < rows; ++j)
        {
            const float x1 = i * m_obStep.x, x2 = x1 + m_obStep.x;
            const float y1 = j * m_obStep.y, y2 = y1 + m_obStep.y;
            // The same numbering as cornerIndex. Cell (1,2) of a 4x3 grid has a = 6, b = 10, c =
            // 11 and d = 7.
            const GLushort a = static_cast<GLushort>(i * (rows + 1) + j);
            const GLushort b = static_cast<GLushort>((i + 1) * (rows + 1) + j);
            const GLushort c = static_cast<GLushort>((i + 1) * (rows + 1) + j + 1);
            const GLushort d = static_cast<GLushort>(i * (rows + 1) + j + 1);
            // Two triangles that share the diagonal from b to d.
            const GLushort cell[6] = {a, b, d, b, c, d};
            // Cells are laid out row by row here, unlike the vertices: cell (1,2) of 4x3 starts at
            // (2 * 4 + 1) * 6 = 54.
            memcpy(&m_pIndices[(j * m_sGridSize.x + i) * 6], cell, sizeof cell);

            const GLushort corner[4] = {a, b, c, d};
            const ccVertex3F position[4] = {{x1, y1, 0}, {x2, y1, 0}, {x2, y2, 0}, {x1, y2, 0}};
            for (int k = 0; k < 4; ++k)
            {
                // Neighbouring cells share corners, so an inner corner is written four times, once
                // by each cell around it.
                pVertices[corner[k]] = position[k];
                storeTexCoord(&pTexCoords[corner[k] * 2], position[k].x, position[k].y, w, h, contentHeight,
                              m_bIsTextureFlipped);
            }
        }
    }
    // Copied only after the loops, when every corner has its flat position.
    memcpy(m_pOriginalVertices, m_pVertices, corners * sizeof(ccVertex3F));
    return true;
}

void CCGrid3D::blit()
{
    drawMesh(m_pVertices, m_pTexCoordinates, m_pIndices, m_sGridSize);
}

void CCGrid3D::reuse()
{
    if (m_nReuseGrid <= 0)
        return;
    // The current shape becomes the undeformed one, so a following effect starts from it. Each
    // call uses up one of the m_nReuseGrid requests.
    memcpy(m_pOriginalVertices, m_pVertices, vertexCount(m_sGridSize, 1, 0) * sizeof(ccVertex3F));
    --m_nReuseGrid;
}

// ---- tiled grid

CCTiledGrid3D::CCTiledGrid3D()
    : m_pTexCoordinates(nullptr), m_pVertices(nullptr), m_pOriginalVertices(nullptr), m_pIndices(nullptr)
{
}

CCTiledGrid3D::~CCTiledGrid3D()
{
    freeArrays();
}

CCTiledGrid3D* CCTiledGrid3D::gridWithGridSize(ccGridSize gridSize, CCTexture2D* pTexture, bool bFlipped)
{
    CCTiledGrid3D* pGrid = new CCTiledGrid3D();
    return ccAutoreleasedOrNull(pGrid, pGrid->initWithGridSize(gridSize, pTexture, bFlipped));
}

CCTiledGrid3D* CCTiledGrid3D::gridWithGridSize(ccGridSize gridSize)
{
    CCTiledGrid3D* pGrid = new CCTiledGrid3D();
    return ccAutoreleasedOrNull(pGrid, pGrid->initWithGridSize(gridSize));
}

void CCTiledGrid3D::freeArrays()
{
    freeMesh(m_pTexCoordinates, m_pVertices, m_pOriginalVertices, m_pIndices);
}

bool CCTiledGrid3D::holdsCell(const ccGridSize& pos) const
{
    // The upper limits are excluded, as these are cells and not corners: 4x3 ends at (3,2).
    return m_pVertices && pos.x >= 0 && pos.y >= 0 && pos.x < m_sGridSize.x && pos.y < m_sGridSize.y;
}

size_t CCTiledGrid3D::cellIndex(const ccGridSize& pos) const
{
    // Tiles are stored column by column: (2,1) in a 4x3 grid is 2 * 3 + 1 = 7. The tile counter in
    // calculateVertexPoints runs in this order.
    return static_cast<size_t>(pos.x) * static_cast<size_t>(m_sGridSize.y) + static_cast<size_t>(pos.y);
}

ccQuad3 CCTiledGrid3D::getTile(const ccGridSize& pos)
{
    return holdsCell(pos) ? static_cast<ccQuad3*>(m_pVertices)[cellIndex(pos)] : ccQuad3{};
}

ccQuad3 CCTiledGrid3D::getUndeformedTile(const ccGridSize& pos)
{
    return holdsCell(pos) ? static_cast<ccQuad3*>(m_pOriginalVertices)[cellIndex(pos)] : ccQuad3{};
}

void CCTiledGrid3D::setTile(const ccGridSize& pos, const ccQuad3& coords)
{
    // Tiles share no vertices, so moving one leaves its neighbours in place and can open gaps
    // between them. A position outside the grid is ignored.
    if (holdsCell(pos))
        static_cast<ccQuad3*>(m_pVertices)[cellIndex(pos)] = coords;
}

bool CCTiledGrid3D::calculateVertexPoints()
{
    freeArrays();
    // Four vertices for each cell and none shared: 4x3 gives 48 vertices, and dividing by 4 gives
    // back the 12 cells.
    const size_t vertices = vertexCount(m_sGridSize, 0, 4);
    const size_t cells = vertices / 4;
    MeshArrays mesh{};
    if (!vertices || !allocateMesh(mesh, vertices, cells))
        return false;
    m_pTexCoordinates = mesh.texCoordinates;
    m_pVertices = mesh.vertices;
    m_pOriginalVertices = mesh.originalVertices;
    m_pIndices = mesh.indices;

    const float w = static_cast<float>(m_pTexture->getPixelsWide());
    const float h = static_cast<float>(m_pTexture->getPixelsHigh());
    const float contentHeight = m_pTexture->getContentSizeInPixels().height;
    ccQuad3* pQuads = static_cast<ccQuad3*>(m_pVertices);
    GLfloat* pTexCoords = static_cast<GLfloat*>(m_pTexCoordinates);
    size_t tile = 0;
    for (int i = 0; i < m_sGridSize.x; ++i)
    {
        for (int j = 0; j < m_sGridSize.y; ++j, ++tile)
        {
            const float x1 = i * m_obStep.x, x2 = x1 + m_obStep.x;
            const float y1 = j * m_obStep.y, y2 = y1 + m_obStep.y;
            pQuads[tile] = ccQuad3{{x1, y1, 0}, {x2, y1, 0}, {x1, y2, 0}, {x2, y2, 0}};
            // Walks the quad as four vertices in a row, which needs bl to be its first corner and
            // the others to follow without gaps.
            const ccVertex3F* pCorners = &pQuads[tile].bl;
            // Eight floats per tile, a pair for each corner: tile 7 starts at 56, and its third
            // corner at 60.
            for (int k = 0; k < 4; ++k)
                storeTexCoord(&pTexCoords[tile * 8 + k * 2], pCorners[k].x, pCorners[k].y, w, h,
                              contentHeight, m_bIsTextureFlipped);
        }
    }
    for (size_t k = 0; k < cells; ++k)
    {
        // Tile 7 starts at vertex 28 and gets 28, 29, 30 and 29, 30, 31. The second triangle
        // differs from the vertex grid's pattern because corners here are stored row by row, not
        // around the cell.
        const GLushort first = static_cast<GLushort>(k * 4);
        const GLushort cell[6] = {first,
                                  static_cast<GLushort>(first + 1),
                                  static_cast<GLushort>(first + 2),
                                  static_cast<GLushort>(first + 1),
                                  static_cast<GLushort>(first + 2),
                                  static_cast<GLushort>(first + 3)};
        memcpy(&m_pIndices[k * 6], cell, sizeof cell);
    }
    memcpy(m_pOriginalVertices, m_pVertices, vertices * sizeof(ccVertex3F));
    return true;
}

void CCTiledGrid3D::blit()
{
    drawMesh(m_pVertices, m_pTexCoordinates, m_pIndices, m_sGridSize);
}

void CCTiledGrid3D::reuse()
{
    if (m_nReuseGrid <= 0)
        return;
    // The vertex count must use the same arguments as calculateVertexPoints, or the copy would not
    // match the size of the arrays.
    memcpy(m_pOriginalVertices, m_pVertices, vertexCount(m_sGridSize, 0, 4) * sizeof(ccVertex3F));
    --m_nReuseGrid;
}

} // namespace engine2d
