// Stand-ins for the director, the action manager and grid effects, which the engine gets from later
// subsystems: they record what nodes ask of them.
#ifndef ENGINE2D_TESTS_ENGINE_DOUBLES_H
#define ENGINE2D_TESTS_ENGINE_DOUBLES_H

#include <string>
#include <vector>

#include "CCGeometry.h"
#include "CCGrid.h"

namespace engine2d {

class CCAction;
class CCObject;
class CCNode;

namespace testing {

// The director's answers; reset() restores 960x640 points at a content scale factor of 1.
struct DirectorState
{
    CCSize winSize{960.0f, 640.0f};
    float contentScaleFactor = 1.0f;
    static DirectorState& current();
    static void reset() { current() = DirectorState(); }
};

struct ActionCall
{
    std::string operation;
    CCAction* action;
    CCObject* target;
    int tag;
    bool paused;
};

// What the action manager was asked, in order; the actions it holds are retained as the real one does.
struct ActionLog
{
    std::vector<ActionCall> calls;
    std::vector<std::pair<CCAction*, CCObject*>> running;
    static ActionLog& current();
    // Releases the actions still held and forgets the calls.
    static void reset();
    std::vector<ActionCall> callsOf(const std::string& operation) const;
};

// A grid effect that records preDraw and postDraw in the grid log.
class RecordingGrid : public CCGridBase
{
public:
    void setActive(bool bActive) { m_bActive = bActive; }
};

// preDraw and postDraw calls of every grid, as "preDraw" and "postDraw".
std::vector<std::string>& gridLog();

} // namespace testing
} // namespace engine2d

#endif
