// The camera's stored values and the classification of GL version texts (no GL context needed).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CCCamera.h"
#include "CCConfiguration.h"
#include "EngineDoubles.h"
#include "Held.h"

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::Held;

// Checks two things that need no window: the values a camera stores, and how a GL version text
// becomes a class number. Camera tests set values, then read them through the getters and the
// description, under a director state that the fixture resets. Configuration tests call the
// classifier directly and query a configuration that was never initialised. This struct only
// gathers the three floats that a camera getter writes through its pointers.
struct Vec3
{
    float x, y, z;
};

class CameraTest : public ::testing::Test
{
  protected:
    // The content scale one test sets is shared state and would change the next camera's pixels.
    void TearDown() override { DirectorState::reset(); }

    static std::string describe(CCCamera* camera)
    {
        // The description is a new[] array that the caller owns, so it is copied before it is
        // freed.
        char* text = camera->description();
        std::string copy = text;
        delete[] text;
        return copy;
    }
};

TEST_F(CameraTest, EyeAndCentreAreStoredInPixelsAndTheUpVectorAsGiven)
{
    // At scale 2 the centre (1, 2, 3) is stored as (2, 4, 6), which the description prints, while
    // the getters divide back to points. The up vector is a direction, so it is neither scaled nor
    // normalised.
    DirectorState::current().contentScaleFactor = 2.0f;
    Held<CCCamera> camera;
    EXPECT_FALSE(camera->getDirty());
    EXPECT_EQ(describe(camera.get()), "<CCCamera | center = (0.00,0.00,0.00)>");

    camera->setCenterXYZ(1, 2, 3);
    EXPECT_TRUE(camera->getDirty());
    EXPECT_EQ(describe(camera.get()), "<CCCamera | center = (2.00,4.00,6.00)>");
    camera->setEyeXYZ(4, 5, 6);
    camera->setUpXYZ(0, 2, 1);

    Vec3 centre, eye, up;
    camera->getCenterXYZ(&centre.x, &centre.y, &centre.z);
    camera->getEyeXYZ(&eye.x, &eye.y, &eye.z);
    camera->getUpXYZ(&up.x, &up.y, &up.z);
    EXPECT_EQ((std::vector<float>{centre.x, centre.y, centre.z}), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ((std::vector<float>{eye.x, eye.y, eye.z}), (std::vector<float>{4, 5, 6}));
    EXPECT_EQ((std::vector<float>{up.x, up.y, up.z}), (std::vector<float>{0, 2, 1}));
}

TEST_F(CameraTest, RestoreAndInitPutTheRestingValuesBack)
{
    // Both ways back must clear the dirty flag as well as the three vectors.
    for (bool useRestore : {true, false})
    {
        SCOPED_TRACE(useRestore ? "restore" : "init");
        Held<CCCamera> camera;
        camera->setEyeXYZ(0, 0, 10);
        camera->setCenterXYZ(1, 1, 1);
        camera->setUpXYZ(1, 0, 0);
        if (useRestore)
            camera->restore();
        else
            camera->init();
        EXPECT_FALSE(camera->getDirty());
        Vec3 eye, centre, up;
        camera->getEyeXYZ(&eye.x, &eye.y, &eye.z);
        camera->getCenterXYZ(&centre.x, &centre.y, &centre.z);
        camera->getUpXYZ(&up.x, &up.y, &up.z);
        EXPECT_EQ((std::vector<float>{eye.x, eye.y, eye.z}), (std::vector<float>{0, 0, CCCamera::getZEye()}));
        EXPECT_EQ((std::vector<float>{centre.x, centre.y, centre.z}), (std::vector<float>{0, 0, 0}));
        EXPECT_EQ((std::vector<float>{up.x, up.y, up.z}), (std::vector<float>{0, 1, 0}));
    }
    EXPECT_EQ(CCCamera::getZEye(), 1.1920929e-07f);
}

TEST(ConfigurationTest, VersionClassComesFromTheLeadingMajorMinor)
{
    // 1.0 is class 1, later 1.x class 2, and 2.0 or higher class 3. Numbers after the first
    // version are ignored; a text that does not start with major, dot, minor gives 0, as "3" and
    // null do.
    const std::pair<const char*, int> cases[] = {
        {"1.0", 1},
        {"1.1 Mesa 3.0", 2},
        {"1.5.0 NVIDIA 1.0", 2},
        {"2.0", 3},
        {"2.1 Mesa 7.10", 3},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 3},
        {"OpenGL ES 2.0", 0},
        {"", 0},
        {"3", 0},
        {"x1.0", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CCConfiguration::glVersionClass(c.first), c.second) << (c.first ? c.first : "null");
}

TEST(ConfigurationTest, WithoutAnExtensionsTextNoExtensionIsThere)
{
    // Built directly rather than through sharedConfiguration, so it has not read the driver and
    // holds no extensions to search.
    Held<CCConfiguration> configuration;
    EXPECT_FALSE(configuration->isInitialized());
    EXPECT_FALSE(configuration->hasGLExtension("GL_EXT_framebuffer_object"));
    EXPECT_FALSE(configuration->hasGLExtension(nullptr));
}

} // namespace
} // namespace engine2d
