// The node's drawing walk: model-view matrices on the CPU, loaded into GL only before a draw.
#include "CCNode.h"

#include <vector>

#include "CCArray.h"
#include "CCCamera.h"
#include "CCGrid.h"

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
    s_frames.push_back(WalkFrame{pNode, {}, false});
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

} // namespace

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
    if (bEnteredFromOutside)
    {
        nParent = pushFrame(nullptr);
        glGetFloatv(GL_MODELVIEW_MATRIX, s_frames[nParent].matrix);
        s_nFrameInGL = nParent;
    }
    const int nSelf = pushFrame(this);

    // A grid draws the node into its texture, and a moved camera looks at it: both work on GL's matrix.
    const bool gridActive = hasActiveGrid();
    const bool bOnGL = gridActive || (m_pCamera && m_pCamera->getDirty());
    if (bOnGL)
    {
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
        pChild->visit();
    }
    loadFrame(nSelf);
    s_frames[nSelf].bDrawing = true;
    draw();
    s_frames[nSelf].bDrawing = false;
    for (; bWithChildren && m_pChildren && i < m_pChildren->count(); ++i)
        static_cast<CCNode*>(m_pChildren->objectAtIndex(i))->visit();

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
    if (m_pParent)
    {
        m_pParent->transformAncestors();
        m_pParent->transform();
    }
}

} // namespace engine2d
