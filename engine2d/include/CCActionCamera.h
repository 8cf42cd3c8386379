// The actions that move the eye of their target node's camera.
#ifndef ENGINE2D_CCACTIONCAMERA_H
#define ENGINE2D_CCACTIONCAMERA_H

#include "CCActionInterval.h"

namespace engine2d
{

// Records the target camera's centre, eye and up vector (in points) when it starts.
class CCActionCamera : public CCActionInterval
{
  public:
    CCActionCamera();

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    // The action played backwards in time.
    CCActionInterval* reverse() override;

  protected:
    float m_fCenterXOrig;
    float m_fCenterYOrig;
    float m_fCenterZOrig;
    float m_fEyeXOrig;
    float m_fEyeYOrig;
    float m_fEyeZOrig;
    float m_fUpXOrig;
    float m_fUpYOrig;
    float m_fUpZOrig;
};

// Swings the eye on a sphere around the camera's centre; radius and both angles change linearly.
// Radius is in units of the camera's resting eye distance, angles in degrees; a NaN radius or angle is
// taken from the camera at start.
class CCOrbitCamera : public CCActionCamera
{
  public:
    CCOrbitCamera();

    static CCOrbitCamera* actionWithDuration(float t, float radius, float deltaRadius, float angleZ,
                                             float deltaAngleZ, float angleX, float deltaAngleX);
    bool initWithDuration(float t, float radius, float deltaRadius, float angleZ, float deltaAngleZ,
                          float angleX, float deltaAngleX);

    // The target camera's eye around its centre: distance over the resting eye distance, zenith and
    // azimuth in radians. All three are 0 without a target.
    void sphericalRadius(float* newRadius, float* zenith, float* azimuth);

    CCObject* copyWithZone(CCZone* pZone) override;
    void startWithTarget(CCNode* pTarget) override;
    void updateTarget(ccTime time) override;

  protected:
    float m_fRadius;
    float m_fDeltaRadius;
    float m_fAngleZ;
    float m_fDeltaAngleZ;
    float m_fAngleX;
    float m_fDeltaAngleX;
    float m_fRadZ;
    float m_fRadDeltaZ;
    float m_fRadX;
    float m_fRadDeltaX;
};

} // namespace engine2d

#endif
