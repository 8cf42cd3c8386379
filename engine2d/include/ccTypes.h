// Plain value structures shared by rendering and the script API: colours, vertices, quads, blend and texture
// parameters.
#ifndef ENGINE2D_CC_TYPES_H
#define ENGINE2D_CC_TYPES_H

#include <GL/gl.h>

namespace engine2d
{

typedef float ccTime;

struct ccColor3B
{
    GLubyte r;
    GLubyte g;
    GLubyte b;
};

inline ccColor3B ccc3(GLubyte r, GLubyte g, GLubyte b)
{
    return ccColor3B{r, g, b};
}

struct ccColor4B
{
    GLubyte r;
    GLubyte g;
    GLubyte b;
    GLubyte a;
};

inline ccColor4B ccc4(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    return ccColor4B{r, g, b, a};
}

struct ccColor4F
{
    GLfloat r;
    GLfloat g;
    GLfloat b;
    GLfloat a;
};

// Maps 0..255 to 0..1, so 255 gives 1.0 and 51 gives 0.2; the colour has no alpha and becomes
// opaque.
inline ccColor4F ccc4FFromccc3B(ccColor3B c)
{
    return ccColor4F{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

inline ccColor4F ccc4FFromccc4B(ccColor4B c)
{
    return ccColor4F{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Compares exactly, without a tolerance: channels that differ only by rounding are unequal, and a
// NaN channel makes a colour unequal even to itself.
inline bool ccc4FEqual(ccColor4F a, ccColor4F b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

struct ccVertex2F
{
    GLfloat x;
    GLfloat y;
};

inline ccVertex2F vertex2(float x, float y)
{
    return ccVertex2F{x, y};
}

struct ccVertex3F
{
    GLfloat x;
    GLfloat y;
    GLfloat z;
};

inline ccVertex3F vertex3(float x, float y, float z)
{
    return ccVertex3F{x, y, z};
}

struct ccTex2F
{
    GLfloat u;
    GLfloat v;
};

inline ccTex2F tex2(float u, float v)
{
    return ccTex2F{u, v};
}

struct ccPointSprite
{
    ccVertex2F pos;
    ccColor4F colors;
    GLfloat size;
};

struct ccQuad2
{
    ccVertex2F tl;
    ccVertex2F tr;
    ccVertex2F bl;
    ccVertex2F br;
};

// The bottom corners come first here, while ccQuad2 starts with the top ones, so a positional
// initialiser cannot be carried over from one to the other.
struct ccQuad3
{
    ccVertex3F bl;
    ccVertex3F br;
    ccVertex3F tl;
    ccVertex3F tr;
};

// Number of grid cells (x columns, y rows), or a cell position.
struct ccGridSize
{
    int x;
    int y;
};

inline ccGridSize ccg(int x, int y)
{
    return ccGridSize{x, y};
}

struct ccV2F_C4F_T2F
{
    ccVertex2F vertices;
    ccColor4F colors;
    ccTex2F texCoords;
};

struct ccV3F_C4B_T2F
{
    ccVertex3F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};

// The quad of sprites, atlases, labels and tile layers; corners top left, bottom left, top right, bottom
// right.
struct ccV3F_C4B_T2F_Quad
{
    // In memory the corners zigzag (left top, left bottom, right top, right bottom), so each three
    // neighbours form a triangle and the two triangles share the bl-tr edge.
    ccV3F_C4B_T2F tl;
    ccV3F_C4B_T2F bl;
    ccV3F_C4B_T2F tr;
    ccV3F_C4B_T2F br;
};

// Its corner order differs from ccV3F_C4B_T2F_Quad: vertex 0 is the bottom left here and the top
// left there, so indices into one do not name the same corners in the other.
struct ccV2F_C4F_T2F_Quad
{
    ccV2F_C4F_T2F bl;
    ccV2F_C4F_T2F br;
    ccV2F_C4F_T2F tl;
    ccV2F_C4F_T2F tr;
};

struct ccBlendFunc
{
    GLenum src;
    GLenum dst;
};

struct ccTexParams
{
    GLuint minFilter;
    GLuint magFilter;
    GLuint wrapS;
    GLuint wrapT;
};

enum CCTextAlignment
{
    CCTextAlignmentLeft = 0,
    CCTextAlignmentCenter = 1,
    CCTextAlignmentRight = 2,
};

// 12 bytes of position, 4 of colour and 8 of texture coordinates, with no padding. These checks
// catch a changed size, but not fields that were swapped.
static_assert(sizeof(ccV3F_C4B_T2F) == 24, "quad corner layout");
static_assert(sizeof(ccV3F_C4B_T2F_Quad) == 96, "quad layout");
// Eight floats: two for position, four for colour, two for texture coordinates.
static_assert(sizeof(ccV2F_C4F_T2F) == 32, "vertex layout");
static_assert(sizeof(ccGridSize) == 8, "grid size layout");

} // namespace engine2d

#endif
