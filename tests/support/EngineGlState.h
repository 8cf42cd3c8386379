// The engine's default GL state, which drawing code expects on entry and must leave behind.
#ifndef ENGINE2D_TESTS_ENGINE_GL_STATE_H
#define ENGINE2D_TESTS_ENGINE_GL_STATE_H

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace engine2d
{
namespace testing
{

const GLenum kEngineClientArrays[] = {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY};

inline void useEngineGlDefaults()
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (GLenum array : kEngineClientArrays)
        glEnableClientState(array);
}

inline void expectEngineGlDefaults()
{
    GLint src = 0;
    GLint dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    for (GLenum array : kEngineClientArrays)
        EXPECT_TRUE(glIsEnabled(array)) << "client array " << array;
}

} // namespace testing
} // namespace engine2d

#endif
