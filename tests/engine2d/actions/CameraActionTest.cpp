// The orbit camera: where it puts the eye of its target's camera, its spherical reading, copies and reverse.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <typeinfo>

#include "CCActionCamera.h"
#include "CCCamera.h"
#include "CCNode.h"
#include "EngineDoubles.h"
#include "Held.h"

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::Held;

// Passed for a starting radius or angle, it makes the orbit take that value from the camera as it
// stands when the action starts.
const float kNaN = NAN;
const float kPi = 3.1415927f;

struct Eye
{
    float x, y, z;
};

Eye eyeOf(CCNode* pNode)
{
    Eye eye;
    pNode->getCamera()->getEyeXYZ(&eye.x, &eye.y, &eye.z);
    return eye;
}

class CameraActionTest : public ::testing::Test
{
  protected:
    void SetUp() override { DirectorState::reset(); }
    Held<CCNode> node;
};

TEST_F(CameraActionTest, AnOrbitFromRestSwingsTheEyeBelowTheCentre)
{
    // The resting distance of the eye, which is also the unit of the orbit's radius: a radius of 1
    // puts the eye this far from the centre.
    const float zEye = CCCamera::getZEye();
    // After the duration come three pairs, each a starting value and its change: the radius, the
    // angle away from the z axis, and the angle around it. Angles are given in degrees here but
    // read back in radians.
    CCOrbitCamera* orbit = CCOrbitCamera::actionWithDuration(1, kNaN, 0, kNaN, 180, kNaN, 0);
    orbit->startWithTarget(node.get());
    float radius, zenith, azimuth;
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(radius, 1);
    EXPECT_EQ(zenith, 0);
    EXPECT_EQ(azimuth, 0);

    orbit->update(0);
    EXPECT_NEAR(eyeOf(node.get()).z, zEye, 1e-12);
    // Half of 180 degrees is 90, so the whole distance lies along x and nothing is left along z.
    // At 1 the eye is on the far side, at minus the resting distance.
    orbit->update(0.5f);
    EXPECT_NEAR(eyeOf(node.get()).x, zEye, 1e-12) << "a quarter turn puts the eye beside the centre";
    EXPECT_NEAR(eyeOf(node.get()).z, 0, 1e-12);
    orbit->update(1);
    EXPECT_NEAR(eyeOf(node.get()).z, -zEye, 1e-12);
}

TEST_F(CameraActionTest, AnOrbitWithNoChangeKeepsARestingEyeWhereItIs)
{
    // All starting values are read from the camera and no change is added. Reading and writing
    // back must agree, or the eye would drift as soon as an orbit starts.
    CCOrbitCamera* orbit = CCOrbitCamera::actionWithDuration(1, kNaN, 0, kNaN, 0, kNaN, 0);
    orbit->startWithTarget(node.get());
    for (float t : {0.0f, 0.5f, 1.0f})
    {
        orbit->update(t);
        const Eye eye = eyeOf(node.get());
        EXPECT_EQ(eye.x, 0);
        EXPECT_EQ(eye.y, 0);
        EXPECT_FLOAT_EQ(eye.z, CCCamera::getZEye());
    }
}

TEST_F(CameraActionTest, AnEyeOnTheCentreReadsAsRadiusOneWithoutDividingByZero)
{
    // The offset from the centre is zero in all three axes, so there is no direction to compute.
    // The reading has to fall back to a radius of 1, not 0, and to finite angles.
    node->getCamera()->setEyeXYZ(5, 5, 5);
    node->getCamera()->setCenterXYZ(5, 5, 5);
    CCOrbitCamera* orbit = CCOrbitCamera::actionWithDuration(1, 1, 0, 0, 0, 0, 0);
    orbit->startWithTarget(node.get());
    float radius, zenith, azimuth;
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_FLOAT_EQ(radius, 1);
    EXPECT_FLOAT_EQ(zenith, kPi / 2);
    EXPECT_EQ(azimuth, 0);
}

TEST_F(CameraActionTest, TheAzimuthTurnsOverForAnEyeBehindTheCentre)
{
    // The offset is (-3, 3, 0), a distance of sqrt(9 + 9). The arcsine of 3 / sqrt(18) is pi/4,
    // which alone would describe an eye at positive x. Since x is negative, the angle becomes pi -
    // pi/4.
    node->getCamera()->setEyeXYZ(-3, 3, 0);
    CCOrbitCamera* orbit = CCOrbitCamera::actionWithDuration(1, 1, 0, 0, 0, 0, 0);
    orbit->startWithTarget(node.get());
    float radius, zenith, azimuth;
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_NEAR(radius * CCCamera::getZEye(), std::sqrt(18.0f), 1e-5);
    EXPECT_FLOAT_EQ(zenith, kPi / 2);
    EXPECT_FLOAT_EQ(azimuth, kPi - kPi / 4);
}

TEST_F(CameraActionTest, AnOrbitCirclesTheCameraOwnCentre)
{
    node->getCamera()->setCenterXYZ(100, 50, 0);
    node->getCamera()->setEyeXYZ(100, 50, 10);
    // Radius from the camera (10 points), the eye swung from the z axis into the x-y plane and round it.
    CCOrbitCamera* orbit = CCOrbitCamera::actionWithDuration(1, kNaN, 0, 90, 0, 0, 90);
    orbit->startWithTarget(node.get());
    // The first angle is fixed at 90 degrees, which keeps the eye level with the centre in z. The
    // second goes from 0 to 90, so the 10 points are added to x at the start, 100 + 10, and to y
    // at the end, 50 + 10.
    const struct
    {
        float t;
        Eye eye;
    } samples[] = {{0, {110, 50, 0}}, {1, {100, 60, 0}}};
    for (const auto& s : samples)
    {
        orbit->update(s.t);
        const Eye eye = eyeOf(node.get());
        EXPECT_NEAR(eye.x, s.eye.x, 1e-3) << s.t;
        EXPECT_NEAR(eye.y, s.eye.y, 1e-3) << s.t;
        EXPECT_NEAR(eye.z, s.eye.z, 1e-3) << s.t;
    }
}

TEST_F(CameraActionTest, WithoutATargetNothingIsReadOrWritten)
{
    CCOrbitCamera* orbit = CCOrbitCamera::actionWithDuration(1, 1, 0, 0, 0, 0, 0);
    // The 9s show that the outputs are really written: without a target all three must come back
    // as 0 rather than be left as they were.
    float radius = 9, zenith = 9, azimuth = 9;
    orbit->sphericalRadius(&radius, &zenith, &azimuth);
    EXPECT_EQ(radius, 0);
    EXPECT_EQ(zenith, 0);
    EXPECT_EQ(azimuth, 0);
    // A null target is accepted at the start, and the update that follows must not ask it for a
    // camera.
    orbit->startWithTarget(nullptr);
    orbit->update(0.5f);
    EXPECT_EQ(orbit->getTarget(), nullptr);
}

TEST_F(CameraActionTest, CopiesAreOfTheSameClassAndTheReversePlaysBackwards)
{
    CCOrbitCamera* orbit = CCOrbitCamera::actionWithDuration(2, 1, 0, 0, 180, 0, 0);
    orbit->setTag(3);
    // The cast compiles whatever copy() creates, so the dynamic type is compared with typeid.
    // Playing the copy then shows that the angles were copied along with the tag and duration.
    auto* copy = static_cast<CCOrbitCamera*>(orbit->copy());
    EXPECT_EQ(typeid(*copy), typeid(CCOrbitCamera));
    EXPECT_EQ(copy->getTag(), 3);
    EXPECT_EQ(copy->getDuration(), 2);
    copy->startWithTarget(node.get());
    copy->update(1);
    EXPECT_NEAR(eyeOf(node.get()).z, -CCCamera::getZEye(), 1e-12);
    copy->release();

    Held<CCActionCamera> plain;
    CCObject* plainCopy = plain->copy();
    EXPECT_EQ(typeid(*plainCopy), typeid(CCActionCamera));
    plainCopy->release();

    // The copy left the eye on the far side of the same node. Putting it back to rest first makes
    // the reverse start from a known camera.
    node->getCamera()->restore();
    CCActionInterval* back = orbit->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getDuration(), 2);
    back->startWithTarget(node.get());
    // The end of the reverse is the orbit at time 0, with the starting angle of 0, so the eye is
    // at its resting distance in front of the centre.
    back->update(1);
    EXPECT_NEAR(eyeOf(node.get()).z, CCCamera::getZEye(), 1e-12) << "the reverse ends where the orbit starts";
}

} // namespace
} // namespace engine2d
