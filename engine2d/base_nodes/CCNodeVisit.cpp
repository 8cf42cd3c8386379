// The node's drawing walk: model-view matrices on the CPU, loaded into GL only before a draw.
#include "CCNode.h"

#include <typeinfo>
#include <vector>

#include "CCArray.h"
#include "CCCamera.h"
#include "CCGrid.h"
#include "base_nodes/CCNodeWalk.h"
#include "sprite_nodes/CCSpriteDrawBatch.h"
#include "sprite_nodes/SpriteCast.h"
#include "support/FrameDraws.h"

namespace engine2d
{

namespace
{

// One node on the way down (or, without a node, the matrix that GL held where the walk was entered).
struct WalkFrame
{
    const CCNode* pNode;
    GLfloat matrix[16];
    // The node's draw is running: what it visits is entered from outside the walk.
    bool bDrawing;
    // The node works on GL's matrix (a grid or a moved camera): its draw cannot join a sprite batch.
    bool bOnGL;
};

// The walk's frames; kept between frames, so a walk allocates only when it goes deeper than any before.
std::vector<WalkFrame> s_frames;
// The frame whose matrix GL's model-view matrix holds, or -1 when that is not known.
int s_nFrameInGL = -1;

void loadFrame(int nFrame)
{
    if (s_nFrameInGL == nFrame)
        return;
    glLoadMatrixf(s_frames[nFrame].matrix);
    s_nFrameInGL = nFrame;
}

int pushFrame(const CCNode* pNode)
{
    s_frames.push_back(WalkFrame{pNode, {}, false, false});
    return static_cast<int>(s_frames.size()) - 1;
}

void popFrame()
{
    s_frames.pop_back();
    if (s_nFrameInGL >= static_cast<int>(s_frames.size()))
        s_nFrameInGL = -1;
}

// The walk is at pParent, outside its draw: a child of it starts from its matrix.
bool walkIsAt(const CCNode* pParent)
{
    return pParent && !s_frames.empty() && s_frames.back().pNode == pParent && !s_frames.back().bDrawing;
}

// out = parent × (affine transform, then a translation by z along z), as glMultMatrixf and glTranslatef
// would leave it.
void multiply(const GLfloat* parent, const CCAffineTransform& t, float z, GLfloat* out)
{
    for (int row = 0; row < 4; ++row)
    {
        const GLfloat x = parent[row], y = parent[4 + row], zAxis = parent[8 + row], w = parent[12 + row];
        out[row] = x * t.a + y * t.b;
        out[4 + row] = x * t.c + y * t.d;
        out[8 + row] = zAxis;
        out[12 + row] = x * t.tx + y * t.ty + zAxis * z + w;
    }
}

// Visits a child; what is batched draws first unless the child is a plain sprite, whose visit does nothing
// to GL before it draws.
void visitChild(CCNode* pChild)
{
    if (!isPlainSprite(pChild))
        SpriteDrawBatch::flush();
    pChild->visit();
}

const WalkFrame* frameDrawing(const CCNode* pNode)
{
    return !s_frames.empty() && s_frames.back().pNode == pNode && s_frames.back().bDrawing ? &s_frames.back()
                                                                                           : nullptr;
}

} // namespace

const GLfloat* ccWalkBatchMatrix(const CCNode* pNode)
{
    const WalkFrame* pFrame = frameDrawing(pNode);
    return pFrame && !pFrame->bOnGL ? pFrame->matrix : nullptr;
}

void ccWalkLoadDrawMatrix(const CCNode* pNode)
{
    if (frameDrawing(pNode))
        loadFrame(static_cast<int>(s_frames.size()) - 1);
}

void CCNode::draw() {}

bool CCNode::drawsNothing() const
{
    return typeid(*this) == typeid(CCNode);
}

void CCNode::visit()
{
    visitWalk(true);
}

void CCNode::visitWalk(bool bWithChildren)
{
    if (!m_bIsVisible)
        return;
    const int nOuterFrameInGL = s_nFrameInGL;
    const bool bEnteredFromOutside = !walkIsAt(m_pParent);
    int nParent = static_cast<int>(s_frames.size()) - 1;
    const bool bPlainSprite = isPlainSprite(this);
    if (bEnteredFromOutside)
    {
        SpriteDrawBatch::flush();
        nParent = pushFrame(nullptr);
        glGetFloatv(GL_MODELVIEW_MATRIX, s_frames[nParent].matrix);
        s_nFrameInGL = nParent;
    }
    const int nSelf = pushFrame(this);

    // A grid draws the node into its texture, and a moved camera looks at it: both work on GL's matrix.
    const bool gridActive = hasActiveGrid();
    const bool bOnGL = gridActive || (m_pCamera && m_pCamera->getDirty());
    s_frames[nSelf].bOnGL = bOnGL;
    if (bOnGL)
    {
        SpriteDrawBatch::flush();
        loadFrame(nParent);
        glPushMatrix();
        if (gridActive)
        {
            m_pGrid->preDraw();
            transformAncestors();
        }
        transform();
        glGetFloatv(GL_MODELVIEW_MATRIX, s_frames[nSelf].matrix);
        s_nFrameInGL = nSelf;
    }
    else
    {
        multiply(s_frames[nParent].matrix, nodeToParentTransform(), m_fVertexZ, s_frames[nSelf].matrix);
    }

    unsigned int i = 0;
    for (; bWithChildren && m_pChildren && i < m_pChildren->count(); ++i)
    {
        CCNode* pChild = static_cast<CCNode*>(m_pChildren->objectAtIndex(i));
        if (pChild->m_nZOrder >= 0)
            break;
        visitChild(pChild);
    }
    // A plain sprite loads the matrix itself when it does not join a batch.
    if (!bPlainSprite)
    {
        SpriteDrawBatch::flush();
        loadFrame(nSelf);
    }
    s_frames[nSelf].bDrawing = true;
    draw();
    s_frames[nSelf].bDrawing = false;
    // Once something has drawn, no node needs asking.
    if (!FrameDraws::s_bDrawnSinceClear && !drawsNothing())
        FrameDraws::noteDrawn();
    for (; bWithChildren && m_pChildren && i < m_pChildren->count(); ++i)
        visitChild(static_cast<CCNode*>(m_pChildren->objectAtIndex(i)));

    if (bEnteredFromOutside || bOnGL || !bPlainSprite)
        SpriteDrawBatch::flush();
    if (bOnGL)
    {
        if (gridActive)
        {
            loadFrame(nSelf);
            m_pGrid->postDraw(this);
        }
        glPopMatrix();
        s_nFrameInGL = nParent;
    }
    popFrame();
    if (bEnteredFromOutside)
    {
        loadFrame(nParent);
        popFrame();
        s_nFrameInGL = nOuterFrameInGL;
    }
}

void CCNode::transform()
{
    // Code of its own that draws a child (after a push of GL's matrix) multiplies onto the parent's matrix.
    if (walkIsAt(m_pParent))
        loadFrame(static_cast<int>(s_frames.size()) - 1);
    GLfloat matrix[16];
    const CCAffineTransform t = nodeToParentTransform();
    CCAffineToGL(&t, matrix);
    glMultMatrixf(matrix);
    s_nFrameInGL = -1;
    if (m_fVertexZ != 0.0f)
        glTranslatef(0.0f, 0.0f, m_fVertexZ);

    if (m_pCamera && !hasActiveGrid())
    {
        const CCPoint& anchor = m_tAnchorPointInPixels;
        bool translate = anchor.x != 0.0f || anchor.y != 0.0f;
        if (translate)
            glTranslatef(anchor.x, anchor.y, 0.0f);
        m_pCamera->locate();
        if (translate)
            glTranslatef(-anchor.x, -anchor.y, 0.0f);
    }
}

void CCNode::transformAncestors()
{
    std::vector<CCNode*> ancestors;
    for (CCNode* pAncestor = m_pParent; pAncestor; pAncestor = pAncestor->m_pParent)
        ancestors.push_back(pAncestor);
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        (*it)->transform();
}

} // namespace engine2d
