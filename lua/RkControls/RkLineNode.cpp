// The line node.
#include "RkLineNode.h"

#include <GL/gl.h>

#include "CCDrawingPrimitives.h"

using namespace engine2d;

namespace RkCxControl
{

RkLineNode::RkLineNode() : m_fWidth(1), m_tColor{0, 0, 0, 0} {}

// The autorelease pool holds the only reference at first, so the caller must add the node to a
// parent or retain it.
RkLineNode* RkLineNode::lineWithPoint(CCPoint from, CCPoint to, float fWidth, ccColor4B color)
{
    RkLineNode* pLine = new RkLineNode();
    pLine->m_tFrom = from;
    pLine->m_tTo = to;
    pLine->m_fWidth = fWidth;
    pLine->m_tColor = color;
    pLine->autorelease();
    return pLine;
}

void RkLineNode::draw()
{
    if (m_fWidth > 1)
        glDisable(GL_LINE_SMOOTH);
    else
        glEnable(GL_LINE_SMOOTH);
    glLineWidth(m_fWidth);
    // Colour bytes become the 0 to 1 range OpenGL expects: 255 gives 1, 51 gives 0.2.
    glColor4f(m_tColor.r / 255.0f, m_tColor.g / 255.0f, m_tColor.b / 255.0f, m_tColor.a / 255.0f);
    ccDrawLine(m_tFrom, m_tTo);
    // This state is global to the GL context, so without the reset later drawing would inherit it.
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(1);
    glColor4f(1, 1, 1, 1);
}

} // namespace RkCxControl
