#include "CCSpriteDrawBatch.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "ccTypes.h"
#include "support/FrameDraws.h"

namespace engine2d
{

const ccBlendFunc SpriteDrawBatch::kDefaultBlend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

namespace
{

using SpriteDrawBatch::kDefaultBlend;

// What is kept: quads in eye coordinates, all of one texture and blend function. Kept between frames, so a
// frame allocates only when it draws more sprites than any before.
std::vector<ccV3F_C4B_T2F> s_vertices;
// Two triangles a quad, in the order a strip of its four corners draws them.
std::vector<GLuint> s_indices;
GLuint s_texture = 0;
ccBlendFunc s_blend = kDefaultBlend;
bool s_bEnabled = true;

bool isAffine(const GLfloat* m)
{
    return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

ccVertex3F moved(const GLfloat* m, const ccVertex3F& v)
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12], m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13],
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14]};
}

// The corners in strip order. The matrix is copied first: the vertex stores cannot change the copy, so it
// is read once for all four corners.
void keepQuad(const GLfloat* matrix, const ccV3F_C4B_T2F_Quad& quad)
{
    GLfloat m[16];
    std::copy(matrix, matrix + 16, m);
    for (const ccV3F_C4B_T2F* pCorner : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
    {
        s_vertices.push_back(*pCorner);
        s_vertices.back().vertices = moved(m, pCorner->vertices);
    }
}

void growIndices(size_t quads)
{
    for (GLuint first = static_cast<GLuint>(s_indices.size() / 6 * 4); s_indices.size() < quads * 6;
         first += 4)
    {
        const GLuint quad[6] = {first, first + 1, first + 2, first + 2, first + 1, first + 3};
        s_indices.insert(s_indices.end(), quad, quad + 6);
    }
}

bool sameState(GLuint texture, const ccBlendFunc& blend)
{
    return texture == s_texture && blend.src == s_blend.src && blend.dst == s_blend.dst;
}

} // namespace

namespace SpriteDrawBatch
{

bool add(GLuint texture, const ccBlendFunc& blend, const ccV3F_C4B_T2F_Quad& quad, const GLfloat* matrix)
{
    if (!s_bEnabled || !isAffine(matrix))
        return false;
    if (!sameState(texture, blend))
    {
        flush();
        s_texture = texture;
        s_blend = blend;
    }
    keepQuad(matrix, quad);
    return true;
}

void flush()
{
    if (s_vertices.empty())
        return;
    const size_t quads = s_vertices.size() / 4;
    growIndices(quads);
    glPushMatrix();
    glLoadIdentity();
    const bool bChangeBlend = s_blend.src != kDefaultBlend.src || s_blend.dst != kDefaultBlend.dst;
    if (bChangeBlend)
        glBlendFunc(s_blend.src, s_blend.dst);
    glBindTexture(GL_TEXTURE_2D, s_texture);
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    glVertexPointer(3, GL_FLOAT, stride, &s_vertices[0].vertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, &s_vertices[0].colors);
    glTexCoordPointer(2, GL_FLOAT, stride, &s_vertices[0].texCoords);
    FrameDraws::drawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT,
                             s_indices.data());
    if (bChangeBlend)
        glBlendFunc(kDefaultBlend.src, kDefaultBlend.dst);
    glPopMatrix();
    s_vertices.clear();
}

void setEnabled(bool bEnabled)
{
    flush();
    s_bEnabled = bEnabled;
}

} // namespace SpriteDrawBatch

} // namespace engine2d
