// The recording grid.
#include "EngineDoubles.h"

namespace engine2d
{
namespace testing
{

std::vector<std::string>& gridLog()
{
    static std::vector<std::string> s_log;
    return s_log;
}

void RecordingGrid::preDraw()
{
    gridLog().push_back("preDraw");
}

void RecordingGrid::postDraw(CCNode*)
{
    gridLog().push_back("postDraw");
}

} // namespace testing
} // namespace engine2d
