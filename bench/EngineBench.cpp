// The engine side of the benchmark: one run of a sprite mode, the client's start-up, or the script calls.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "AllocationCount.h"
#include "BenchSupport.h"
#include "CCLayer.h"
#include "CCScene.h"
#include "CCDirector.h"
#include "CCLuaScriptModule.h"
#include "CCScheduler.h"
#include "EAGLView.h"
#include "EngineScene.h"
#include "LuaHost.h"
#include "ScriptCalls.h"
#include "SessionBench.h"

namespace
{

using namespace bench;

// The median allocations of a few scheduler ticks on their own: the per-frame walks of the timers and
// actions (and, in the script modes, the mover script).
long tickAllocations()
{
    std::vector<double> counts;
    for (int tick = 0; tick < 5; ++tick)
    {
        const long before = allocationCount();
        engine2d::CCScheduler::sharedScheduler()->tick(1.0f / 60);
        counts.push_back(static_cast<double>(allocationCount() - before));
    }
    return static_cast<long>(median(counts));
}

int runSprites(SpriteMode mode, const RunOptions& options)
{
    std::unique_ptr<engine2d::EAGLView> view = openDirectorView();
    if (!view)
        return 1;
    const long allocationsBefore = allocationCount();
    const double setupStart = nowMs();
    buildSprites(mode, options.side, options.count);
    const double setupMs = nowMs() - setupStart;
    const long buildAllocations = allocationCount() - allocationsBefore;

    FrameTimes times;
    std::vector<double> frameAllocations;
    for (int frame = 0; frame < options.warmupFrames + options.measuredFrames; ++frame)
    {
        double whole, cpu;
        const long before = allocationCount();
        runFrame(&whole, &cpu);
        if (frame >= options.warmupFrames)
        {
            times.whole.push_back(whole);
            times.cpu.push_back(cpu);
            frameAllocations.push_back(static_cast<double>(allocationCount() - before));
        }
    }
    printRunResult(times, setupMs);
    if (isBounceMode(mode))
        printChecksum(spriteChecksum());
    std::printf("allocations build=%ld frame=%.0f tick=%ld\n", buildAllocations, median(frameAllocations),
                tickAllocations());
    return 0;
}

// What the client does before its second presented frame: the view under the director while the script
// host with the script API is made ahead, the starting scene of one colour layer.
int runStartup()
{
    RkDataLogic::LuaHost::makeAhead(&CCLuaScriptModule::registerScriptApiAhead);
    std::unique_ptr<engine2d::EAGLView> view = openDirectorView();
    if (!view)
        return 1;
    openScriptHost();
    const engine2d::ccColor4B background = {32, 96, 160, 255};
    engine2d::CCDirector::sharedDirector()->getRunningScene()->addChild(
        engine2d::CCLayerColor::layerWithColor(background));
    double whole, cpu;
    runFrame(&whole, &cpu);
    printPresentedAt(nowMs());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    RunOptions options;
    if (!parseRunOptions(argc, argv, &options))
        return 2;
    int status = 2;
    SpriteMode mode;
    if (options.mode == "startup")
        status = runStartup();
    else if (options.mode == "calls")
        status = runScriptCalls();
    else if (options.mode == "session")
        status = runSession(options.count);
    else if (isClearMode(options.mode))
        status = runClear(options.count, options.mode);
    else if (spriteModeNamed(options.mode, &mode))
        status = runSprites(mode, options);
    else
        std::fprintf(stderr, "%s: unknown mode '%s'\n", argv[0], options.mode.c_str());
    // The measurement is printed: end without tearing the engine down.
    std::fflush(stdout);
    std::_Exit(status);
}
