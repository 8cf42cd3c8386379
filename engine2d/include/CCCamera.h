// The optional camera of a node: eye, centre and up vector applied around the node's anchor point.
#ifndef ENGINE2D_CCCAMERA_H
#define ENGINE2D_CCCAMERA_H

#include "CCObject.h"

namespace engine2d
{

// Multiplies the current GL matrix by the look-at matrix of eye, centre and up, then translates by
// minus the eye.
void ccLookAt(float fEyeX, float fEyeY, float fEyeZ, float fCenterX, float fCenterY, float fCenterZ,
              float fUpX, float fUpY, float fUpZ);

// Eye and centre are kept in pixels and given in points. A resting camera (not dirty) changes nothing.
class CCCamera : public CCObject
{
  public:
    CCCamera();

    // The eye's resting distance in front of the centre.
    static float getZEye();

    // A new 100-byte text that the caller deletes with delete[].
    char* description();

    void init();
    void restore();
    // Applies the look-at matrix while the camera is dirty.
    void locate();

    void setEyeXYZ(float fEyeX, float fEyeY, float fEyeZ);
    void setCenterXYZ(float fCenterX, float fCenterY, float fCenterZ);
    void setUpXYZ(float fUpX, float fUpY, float fUpZ);
    void getEyeXYZ(float* pEyeX, float* pEyeY, float* pEyeZ);
    void getCenterXYZ(float* pCenterX, float* pCenterY, float* pCenterZ);
    void getUpXYZ(float* pUpX, float* pUpY, float* pUpZ);

    bool getDirty() { return m_bDirty; }
    void setDirty(bool bDirty) { m_bDirty = bDirty; }

  protected:
    float m_fEyeX;
    float m_fEyeY;
    float m_fEyeZ;
    float m_fCenterX;
    float m_fCenterY;
    float m_fCenterZ;
    float m_fUpX;
    float m_fUpY;
    float m_fUpZ;
    bool m_bDirty;
};

} // namespace engine2d

#endif
