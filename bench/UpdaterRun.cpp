// The real updater engine, driven tick by tick.
#include "UpdaterRun.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "BenchSupport.h"
#include "CCPlatformPaths.h"
#include "CUpdateEngine.h"
#include "HttpDataInfo.h"

namespace bench
{

namespace
{

const double kFrameMs = 1000.0 / 60;
const double kRunLimitMs = 10 * 60 * 1000.0;

// Kinds 1 (a program required), 4 and 5 (the check failed) end the update; kind 6 is its end.
bool s_ended = false;

void noteEvent(int kind, int, int, RkUpdate::DownLoadInfo*)
{
    s_ended = s_ended || kind == RkUpdate::kUpdateProgramRequired || kind == RkUpdate::kUpdateCheckFailed ||
              kind == RkUpdate::kUpdateCheckTimedOut || kind == RkUpdate::kUpdateFinished;
}

// The bundle's update.ini: checks at checkUrl, one try per package, so a failure is not hidden by a retry.
bool writeBundle(const std::string& bundle, const std::string& checkUrl)
{
    mkdir(bundle.c_str(), 0777);
    mkdir((bundle + "/update").c_str(), 0777);
    FILE* ini = std::fopen((bundle + "/update/update.ini").c_str(), "w");
    if (ini == nullptr)
        return false;
    std::fprintf(ini, "[UpdateInfo]\nProgramVer=3\nResVer=4\nProductID=12\nTryCount=0\nurl=%s\n",
                 checkUrl.c_str());
    return std::fclose(ini) == 0;
}

// Sleeps until the monotonic clock reaches the time in milliseconds: the frame timer's wait.
void sleepUntil(double ms)
{
    timespec until;
    until.tv_sec = static_cast<time_t>(ms / 1000);
    until.tv_nsec = static_cast<long>((ms - until.tv_sec * 1000.0) * 1e6);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
    {
    }
}

} // namespace

UpdaterFigures runUpdater(const std::string& checkUrl, const std::string& caFile, const std::string& workDir,
                          int resVer)
{
    UpdaterFigures figures;
    setenv("XDG_DATA_HOME", (workDir + "/data").c_str(), 1);
    if (!writeBundle(workDir + "/bundle", checkUrl))
        return figures;
    engine2d::platform::setResourceRoot(workDir + "/bundle");
    RkNetwork::g_HttpDataInfo.strCaFile = caFile;

    const double started = nowMs();
    RkUpdate::CUpdateEngine engine;
    engine.setCallback(&noteEvent);
    engine.start();
    for (double frame = started; !s_ended && frame - started < kRunLimitMs;)
    {
        const double tickStart = nowMs();
        engine.tick(static_cast<engine2d::ccTime>(kFrameMs / 1000));
        const double tickEnd = nowMs();
        figures.longestTickMs = std::max(figures.longestTickMs, tickEnd - tickStart);
        figures.totalMs = tickEnd - started;
        ++figures.ticks;
        // After a tick longer than a frame the next follows at once; the frames lost are not made up.
        frame = std::max(frame + kFrameMs, tickEnd);
        sleepUntil(frame);
    }
    figures.installed = s_ended && engine.getResVer() == resVer && engine.getNotAppliedPackages().empty();
    figures.installedDir = engine.getDataFilePath("res");
    return figures;
}

} // namespace bench
