// The updater rows' measured side: the real updater engine, ticked as the update screen ticks it.
#ifndef BENCH_UPDATER_RUN_H
#define BENCH_UPDATER_RUN_H

#include <string>

namespace bench
{

struct UpdaterFigures
{
    bool installed = false; // the package is in place and the resource version recorded
    double totalMs = 0;     // from making the engine to the end of the tick that ended the update
    int ticks = 0;
    double longestTickMs = 0; // the longest single tick on the main thread
    std::string installedDir; // where the package's files went
};

// With its data folder in workDir, asks checkUrl (trusting caFile) for updates and ticks the engine once
// every 1/60 s until the package of the answer, unpacked into "res", gives resource version resVer, the
// update ends otherwise, or ten minutes pass. Call once per process, before anything asks for the data
// folder.
UpdaterFigures runUpdater(const std::string& checkUrl, const std::string& caFile, const std::string& workDir,
                          int resVer);

} // namespace bench

#endif
