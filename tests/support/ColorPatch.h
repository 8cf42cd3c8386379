// A node that fills its content rectangle with one colour from a draw of its own (drawing-walk tests).
#ifndef ENGINE2D_TESTS_COLOR_PATCH_H
#define ENGINE2D_TESTS_COLOR_PATCH_H

#include <GL/gl.h>

#include "CCNode.h"
#include "EngineGlState.h"

namespace engine2d
{
namespace testing
{

class ColorPatch : public CCNode
{
  public:
    ColorPatch(ccColor3B color, const CCSize& size) : m_color(color) { setContentSize(size); }

    void draw() override
    {
        const CCSize& size = getContentSizeInPixels();
        const GLfloat vertices[] = {0, 0, size.width, 0, 0, size.height, size.width, size.height};
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glColor4ub(m_color.r, m_color.g, m_color.b, 255);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        useEngineGlDefaults();
    }

  private:
    ccColor3B m_color;
};

} // namespace testing
} // namespace engine2d

#endif
