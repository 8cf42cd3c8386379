// The real director on a hidden 960x640 view, its frames stepped through the real frame driver with a
// hand-driven clock, so nothing sleeps.
#ifndef ENGINE2D_TESTS_VIEW_FIXTURE_H
#define ENGINE2D_TESTS_VIEW_FIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCDirectorCaller.h"
#include "CCDirector_linux.h"
#include "CCScene.h"
#include "EAGLView.h"
#include "ManualFrameClock.h"

namespace engine2d
{

// For the tests' expectations.
inline bool operator==(const CCPoint& a, const CCPoint& b)
{
    return CCPoint::CCPointEqualToPoint(a, b);
}
inline bool operator==(const CCSize& a, const CCSize& b)
{
    return CCSize::CCSizeEqualToSize(a, b);
}
inline void PrintTo(const CCPoint& p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ")";
}
inline void PrintTo(const CCSize& s, std::ostream* out)
{
    *out << s.width << "x" << s.height;
}

namespace testing
{

// Counts the scheduler's per-frame updates and keeps the delta times.
class UpdateProbe : public CCObject, public SelectorProtocol
{
  public:
    void update(ccTime dt) override
    {
        deltas.push_back(dt);
        if (onUpdate)
            onUpdate();
    }
    void selectorProtocolRetain() override { retain(); }
    void selectorProtocolRelease() override { release(); }
    std::vector<ccTime> deltas;
    std::function<void()> onUpdate;
};

// A scene that logs its life events as "<name> <event>".
class LoggingScene : public CCScene
{
  public:
    LoggingScene(std::string name, std::vector<std::string>* log, bool bTransition = false);
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void cleanup() override;

  private:
    void note(const char* event);
    std::string m_name;
    std::vector<std::string>* m_log;
};

class ViewTest : public ::testing::Test
{
  protected:
    static constexpr platform::Microseconds kStart = 1000000;

    void SetUp() override;
    void TearDown() override;

    // A new hidden window of this size in place of the view's, which the director is not told of.
    void replaceView(int width, int height);
    // The same, and the director re-reads the size, as it does when the window is resized.
    void reopenView(int width, int height);
    // One turn of the frame driver: input until the next deadline, then one frame.
    bool step() { return CCDirectorCaller::sharedDirectorCaller()->runOnce(); }

    CCDirector* director = nullptr;
    ManualFrameClock clock{kStart};
    std::unique_ptr<EAGLView> view;
};

} // namespace testing
} // namespace engine2d

#endif
