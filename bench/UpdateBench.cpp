// The updater rows' program, one run per process: `update_bench prepare DIR` makes the packages' zips in
// DIR (unless there) and says so; `update_bench baseline URL CA WORK` fetches a package with libcurl and
// unpacks it with minizip; `update_bench updater URL CA WORK RESVER` runs the real updater against the check
// address URL. Both runs print "update-result total=<ms> longest=<ms> ticks=<n> files=<n>" (the baseline has
// no ticks) and remove WORK afterwards.
#include <ftw.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "UpdateBaseline.h"
#include "UpdateFixtures.h"
#include "UpdaterRun.h"

namespace
{

using namespace bench;

int s_files = 0;

int countFile(const char*, const struct stat*, int type, struct FTW*)
{
    s_files += type == FTW_F;
    return 0;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    std::remove(path);
    return 0;
}

int countFiles(const std::string& dir)
{
    s_files = 0;
    nftw(dir.c_str(), &countFile, 64, FTW_PHYS);
    return s_files;
}

void removeTree(const std::string& dir)
{
    nftw(dir.c_str(), &removeEntry, 64, FTW_DEPTH | FTW_PHYS);
}

void printResult(double totalMs, double longestMs, int ticks, int files)
{
    std::printf("\nupdate-result total=%.3f longest=%.3f ticks=%d files=%d\n", totalMs, longestMs, ticks,
                files);
}

int prepare(const std::string& dir)
{
    mkdir(dir.c_str(), 0777);
    for (const UpdatePackage& package : kUpdatePackages)
        if (!makePackageZip(dir, package))
            return 1;
    std::printf("prepared %s\n", dir.c_str());
    return 0;
}

int baseline(const std::string& url, const std::string& caFile, const std::string& work)
{
    mkdir(work.c_str(), 0777);
    const double started = nowMs();
    const bool done = fetchAndUnpack(url, caFile, work + "/package.zip", work + "/out");
    const double totalMs = nowMs() - started;
    const int files = done ? countFiles(work + "/out") : 0;
    removeTree(work);
    if (!done)
        return 1;
    printResult(totalMs, 0, 0, files);
    return 0;
}

int updater(const std::string& url, const std::string& caFile, const std::string& work, int resVer)
{
    mkdir(work.c_str(), 0777);
    const UpdaterFigures figures = runUpdater(url, caFile, work, resVer);
    const int files = figures.installed ? countFiles(figures.installedDir) : 0;
    removeTree(work);
    if (!figures.installed)
    {
        std::fprintf(stderr, "update_bench: the updater did not install the package from %s\n", url.c_str());
        return 1;
    }
    printResult(figures.totalMs, figures.longestTickMs, figures.ticks, files);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "prepare" && argc == 3)
        return prepare(argv[2]);
    if (mode == "baseline" && argc == 5)
        return baseline(argv[2], argv[3], argv[4]);
    if (mode == "updater" && argc == 6)
        return updater(argv[2], argv[3], argv[4], std::atoi(argv[5]));
    std::fprintf(stderr,
                 "usage: update_bench prepare DIR | baseline URL CA WORK | updater URL CA WORK RESVER\n");
    return 2;
}
