// Node camera and the look-at matrix.
#include "CCCamera.h"

#include <GL/gl.h>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "CCDirector.h"

namespace engine2d
{

namespace
{

// Turns an eye, a centre and an up direction into a view matrix and multiplies it onto GL's
// current matrix. The camera keeps eye and centre in pixels: the setters multiply points by the
// director's content scale, and the getters divide by it. A camera that has only been initialised
// or restored is not dirty and locate() leaves GL alone; a setter marks it dirty, and from then on
// locate() applies the matrix on each call until restore().
struct Vector3
{
    float x, y, z;
};

Vector3 cross(const Vector3& a, const Vector3& b)
{
    return Vector3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A vector of zero length stays as it is.
Vector3 normalized(const Vector3& v)
{
    float length = sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f)
        return v;
    return Vector3{v.x / length, v.y / length, v.z / length};
}

float contentScaleFactor()
{
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

void multiplied(float s, float x, float y, float z, float* pX, float* pY, float* pZ)
{
    *pX = x * s;
    *pY = y * s;
    *pZ = z * s;
}

void divided(float s, float x, float y, float z, float* pX, float* pY, float* pZ)
{
    *pX = x / s;
    *pY = y / s;
    *pZ = z / s;
}

} // namespace

// Eye and centre must differ, and up must not be parallel to the line between them, or the cross
// products are zero and the matrix collapses. Eye (0,0,5), centre (0,0,0) and up (0,1,0) give
// forward (0,0,1), side (1,0,0) and up (0,1,0): no turn, just a move by -5 in z.
void ccLookAt(float fEyeX, float fEyeY, float fEyeZ, float fCenterX, float fCenterY, float fCenterZ,
              float fUpX, float fUpY, float fUpZ)
{
    // From centre to eye, not the other way, because GL looks down the negative z axis.
    Vector3 forward = normalized(Vector3{fEyeX - fCenterX, fEyeY - fCenterY, fEyeZ - fCenterZ});
    Vector3 side = normalized(cross(Vector3{fUpX, fUpY, fUpZ}, forward));
    // Computed again from the two other axes, as the given up need not be at right angles to
    // forward.
    Vector3 up = normalized(cross(forward, side));

    // Rows side, up, forward, in GL's column-major order.
    GLfloat m[16] = {side.x, up.x, forward.x, 0.0f, side.y, up.y, forward.y, 0.0f,
                     side.z, up.z, forward.z, 0.0f, 0.0f,   0.0f, 0.0f,      1.0f};
    glMultMatrixf(m);
    glTranslatef(-fEyeX, -fEyeY, -fEyeZ);
}

CCCamera::CCCamera()
{
    init();
}

// Tiny but not zero, so that the default eye does not coincide with the default centre.
float CCCamera::getZEye()
{
    return FLT_EPSILON;
}

// The caller owns the returned array and must free it with delete[].
char* CCCamera::description()
{
    char* pszDescription = new char[100];
    snprintf(pszDescription, 100, "<CCCamera | center = (%.2f,%.2f,%.2f)>", m_fCenterX, m_fCenterY,
             m_fCenterZ);
    return pszDescription;
}

void CCCamera::init()
{
    m_fEyeX = m_fEyeY = 0.0f;
    m_fEyeZ = getZEye();
    m_fCenterX = m_fCenterY = m_fCenterZ = 0.0f;
    m_fUpX = 0.0f;
    m_fUpY = 1.0f;
    m_fUpZ = 0.0f;
    m_bDirty = false;
}

void CCCamera::restore()
{
    init();
}

void CCCamera::locate()
{
    if (m_bDirty)
        ccLookAt(m_fEyeX, m_fEyeY, m_fEyeZ, m_fCenterX, m_fCenterY, m_fCenterZ, m_fUpX, m_fUpY, m_fUpZ);
}

void CCCamera::setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ)
{
    multiplied(contentScaleFactor(), fEyeX, fEyeY, fEyeZ, &m_fEyeX, &m_fEyeY, &m_fEyeZ);
    m_bDirty = true;
}

void CCCamera::setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ)
{
    multiplied(contentScaleFactor(), fCenterX, fCenterY, fCenterZ, &m_fCenterX, &m_fCenterY, &m_fCenterZ);
    m_bDirty = true;
}

void CCCamera::setUpXYZ(float fUpX, float fUpY, float fUpZ)
{
    // Up is a direction, so the content scale does not apply to it.
    multiplied(1.0f, fUpX, fUpY, fUpZ, &m_fUpX, &m_fUpY, &m_fUpZ);
    m_bDirty = true;
}

void CCCamera::getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ)
{
    divided(contentScaleFactor(), m_fEyeX, m_fEyeY, m_fEyeZ, pEyeX, pEyeY, pEyeZ);
}

void CCCamera::getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ)
{
    divided(contentScaleFactor(), m_fCenterX, m_fCenterY, m_fCenterZ, pCenterX, pCenterY, pCenterZ);
}

void CCCamera::getUpXYZ(float* pUpX, float* pUpY, float* pUpZ)
{
    multiplied(1.0f, m_fUpX, m_fUpY, m_fUpZ, pUpX, pUpY, pUpZ);
}

} // namespace engine2d
