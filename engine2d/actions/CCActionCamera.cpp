// The camera action base and the orbit camera.
#include "CCActionCamera.h"

#include <cfloat>
#include <cmath>

#include "CCActionSupport.h"
#include "CCCamera.h"
#include "CCNode.h"

namespace engine2d
{

namespace
{
const float kPi = 3.1415927f;
const float kRadiansPerDegree = 0.017453292f;
const float kDegreesPerRadian = 57.29578f;

// Keeps the divisions in sphericalRadius defined: a length of zero becomes a tiny positive
// divisor, so 0 / 0 cannot turn an angle into NaN.
float epsilonIfZero(float value)
{
    return value == 0 ? FLT_EPSILON : value;
}
} // namespace

CCActionCamera::CCActionCamera()
    : m_fCenterXOrig(0), m_fCenterYOrig(0), m_fCenterZOrig(0), m_fEyeXOrig(0), m_fEyeYOrig(0), m_fEyeZOrig(0),
      m_fUpXOrig(0), m_fUpYOrig(0), m_fUpZOrig(0)
{
}

CCObject* CCActionCamera::copyWithZone(CCZone* pZone)
{
    // The base copy fills the object that copy.zone() carries. The recorded camera values are not
    // passed on here, as startWithTarget reads them afresh from the target's camera.
    CCCopyInto<CCActionCamera> copy(pZone);
    return CCActionInterval::copyWithZone(copy.zone());
}

void CCActionCamera::startWithTarget(CCNode* pTarget)
{
    CCActionInterval::startWithTarget(pTarget);
    if (!pTarget)
        return;
    CCCamera* pCamera = pTarget->getCamera();
    pCamera->getCenterXYZ(&m_fCenterXOrig, &m_fCenterYOrig, &m_fCenterZOrig);
    pCamera->getEyeXYZ(&m_fEyeXOrig, &m_fEyeYOrig, &m_fEyeZOrig);
    pCamera->getUpXYZ(&m_fUpXOrig, &m_fUpYOrig, &m_fUpZOrig);
}

CCActionInterval* CCActionCamera::reverse()
{
    // Wraps this same action to play it backwards in time instead of building one with swapped
    // values.
    return CCReverseTime::actionWithAction(this);
}

CCOrbitCamera::CCOrbitCamera()
    : m_fRadius(0), m_fDeltaRadius(0), m_fAngleZ(0), m_fDeltaAngleZ(0), m_fAngleX(0), m_fDeltaAngleX(0),
      m_fRadZ(0), m_fRadDeltaZ(0), m_fRadX(0), m_fRadDeltaX(0)
{
}

CCOrbitCamera* CCOrbitCamera::actionWithDuration(float t, float radius, float deltaRadius, float angleZ,
                                                 float deltaAngleZ, float angleX, float deltaAngleX)
{
    CCOrbitCamera* pAction = new CCOrbitCamera();
    return ccAutoreleasedOrNull(
        pAction, pAction->initWithDuration(t, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX));
}

bool CCOrbitCamera::initWithDuration(float t, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX)
{
    if (!CCActionInterval::initWithDuration(t))
        return false;
    m_fRadius = radius;
    m_fDeltaRadius = deltaRadius;
    m_fAngleZ = angleZ;
    m_fDeltaAngleZ = deltaAngleZ;
    m_fAngleX = angleX;
    m_fDeltaAngleX = deltaAngleX;
    // The deltas can be converted now, but the start angles wait for startWithTarget because they
    // may still be NaN here, meaning "take it from the camera".
    m_fRadDeltaZ = deltaAngleZ * kRadiansPerDegree;
    m_fRadDeltaX = deltaAngleX * kRadiansPerDegree;
    return true;
}

// Expresses the camera's current eye position, relative to its centre, as spherical coordinates in
// radians. The radius is a multiple of getZEye(), the unit that updateTarget multiplies back in.
// An offset of (3, 4, 0) has length 5, a zenith of pi / 2 measured from the z axis, and an azimuth
// of asin(0.8), about 0.927. asinf covers just the half circle with x >= 0, so a negative x is
// mirrored through pi: (-1, 0, 0) gives pi. Without a target all three results are 0.
void CCOrbitCamera::sphericalRadius(float* newRadius, float* zenith, float* azimuth)
{
    if (!m_pTarget)
    {
        *newRadius = *zenith = *azimuth = 0;
        return;
    }
    float ex, ey, ez, cx, cy, cz;
    CCCamera* pCamera = m_pTarget->getCamera();
    pCamera->getEyeXYZ(&ex, &ey, &ez);
    pCamera->getCenterXYZ(&cx, &cy, &cz);
    const float x = ex - cx, y = ey - cy, z = ez - cz;
    const float r = epsilonIfZero(sqrtf(x * x + y * y + z * z));
    const float s = epsilonIfZero(sqrtf(x * x + y * y));
    *zenith = acosf(z / r);
    *azimuth = x < 0 ? kPi - asinf(y / s) : asinf(y / s);
    *newRadius = r / CCCamera::getZEye();
}

CCObject* CCOrbitCamera::copyWithZone(CCZone* pZone)
{
    CCCopyInto<CCOrbitCamera> copy(pZone);
    CCActionInterval::copyWithZone(copy.zone());
    // Passes on the values as they stand now, so a copy made after a start gets the angles and
    // radius already resolved from the camera, not the NaN markers.
    copy.object()->initWithDuration(m_fDuration, m_fRadius, m_fDeltaRadius, m_fAngleZ, m_fDeltaAngleZ,
                                    m_fAngleX, m_fDeltaAngleX);
    return copy.object();
}

void CCOrbitCamera::startWithTarget(CCNode* pTarget)
{
    // Recording the camera first makes the orbit circle the camera's own centre.
    CCActionCamera::startWithTarget(pTarget);
    if (!pTarget)
        return;
    float r, zenith, azimuth;
    sphericalRadius(&r, &zenith, &azimuth);
    // A NaN parameter is replaced by the camera's present value, which lets the orbit begin where
    // the eye already is. The replacement is stored in the field, so a later start keeps it.
    if (std::isnan(m_fRadius))
        m_fRadius = r;
    if (std::isnan(m_fAngleZ))
        m_fAngleZ = zenith * kDegreesPerRadian;
    if (std::isnan(m_fAngleX))
        m_fAngleX = azimuth * kDegreesPerRadian;
    // Converted after the NaN replacement, since updateTarget reads just the radian fields.
    m_fRadZ = m_fAngleZ * kRadiansPerDegree;
    m_fRadX = m_fAngleX * kRadiansPerDegree;
}

// Places the eye on a sphere around the recorded centre, with each value linear in time. With
// radius 1, angles 0 and a zenith delta of 90 degrees, time 0.5 gives 45 degrees and an eye about
// 0.707 * getZEye() away from the centre along both x and z.
void CCOrbitCamera::updateTarget(ccTime time)
{
    const float r = (m_fRadius + m_fDeltaRadius * time) * CCCamera::getZEye();
    const float za = m_fRadZ + m_fRadDeltaZ * time;
    const float xa = m_fRadX + m_fRadDeltaX * time;
    m_pTarget->getCamera()->setEyeXYZ(sinf(za) * cosf(xa) * r + m_fCenterXOrig,
                                      sinf(za) * sinf(xa) * r + m_fCenterYOrig,
                                      cosf(za) * r + m_fCenterZOrig);
}

} // namespace engine2d
