/*
 * Brings the shared director to rest between tests through a fixed order of calls.
 */
#include "DirectorTeardown.h"

#include "CCDirector.h"

namespace engine2d
{
namespace testing
{

void purgeDirectorWithoutView()
{
    CCDirector* director = CCDirector::sharedDirector();
    director->resume();
    for (auto registerHandler : {&CCDirector::RegisterPauseHandler, &CCDirector::RegisterResumeHandler,
                                 &CCDirector::RegisterBackHandler})
        (director->*registerHandler)("");
    // Must precede the last main-loop turn, since a purge with the view ends the process.
    director->detach();
    director->end();
    director->mainLoop();
}

} // namespace testing
} // namespace engine2d
