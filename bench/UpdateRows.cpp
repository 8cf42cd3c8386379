// The updater rows: the fixture folder, the local server, the alternating runs and their table.
#include "UpdateRows.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "BenchSupport.h"
#include "LocalHttpServer.h"
#include "UpdateAnswerBuilder.h"
#include "UpdatePackages.h"
#include "md5.h"

namespace bench
{

namespace
{

// Has the update_bench program make the zips, serves their folder over local HTTPS, and for each
// package alternates baseline and updater runs in child processes, whose printed result lines
// become samples. Medians of the samples fill a table row and the caller's targets. The zips must
// exist before an answer is written, since it carries their size and MD5, and the server must run
// first because the answer holds its URL. A fault ends the rounds of its own package only.
const int kResVer = 5;

struct RunResult
{
    double totalMs = 0;
    double longestMs = 0;
    int ticks = 0;
    int files = -1; // -1: the run failed
};

// One package's figures over its rounds. A failed run adds nothing to the lists, so the baseline
// and updater lists can differ in length.
struct PackageSamples
{
    std::vector<double> baseline, updater, longestTick, ticks;
    bool faulty = false;
};

RunResult parseResult(const std::string& output)
{
    RunResult result;
    // The search skips whatever the program printed before its result line. All four fields must
    // parse, or the run counts as failed.
    const char* line = std::strstr(output.c_str(), "update-result ");
    if (line == nullptr || std::sscanf(line, "update-result total=%lf longest=%lf ticks=%d files=%d",
                                       &result.totalMs, &result.longestMs, &result.ticks, &result.files) != 4)
        result.files = -1;
    return result;
}

long long fileSize(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

std::string fileMd5(const std::string& path)
{
    // The string from MD5File is released with free; a null one becomes an empty string, which
    // writeAnswer turns into false.
    std::unique_ptr<char, decltype(&free)> text(MD5File(path.c_str()), &free);
    return text ? std::string(text.get()) : std::string();
}

// The answer that sends the package: stored in dl/, unpacked into res/, resource version kResVer.
bool writeAnswer(const std::string& dir, const UpdatePackage& package, const nettest::LocalHttpServer& server)
{
    const std::string zipName = std::string(package.name) + ".zip";
    updatetest::Package record;
    record.fileName = "dl/" + zipName;
    record.size = static_cast<int32_t>(fileSize(dir + "/" + zipName));
    record.unzipDir = "res";
    record.md5 = fileMd5(dir + "/" + zipName);
    record.url = server.url("/file/" + zipName);
    // The updater run gets the same number as its expected version. The bundle it starts from says
    // ResVer=4, so 5 is a step up.
    record.resVer = kResVer;
    // The temporary stream is closed at the end of this statement, so the answer is on disk before
    // an updater run asks for it.
    std::ofstream(dir + "/answer-" + package.name, std::ios::binary | std::ios::trunc)
        << updatetest::AnswerBuilder::answer({record});
    return record.size > 0 && !record.md5.empty();
}

// A run's figures into the samples; a failed run or a wrong number of files is a fault of the bench.
void note(const char* who, const UpdatePackage& package, const RunResult& result, std::vector<double>& totals,
          PackageSamples& samples)
{
    // A failed run carries -1, which no package has as its count, so one test covers failed and
    // incomplete runs and keeps their times out of the medians.
    if (result.files != package.files)
    {
        std::printf("  FAULT OF THE BENCH: %s of %s left %d files of %d\n", who, package.name, result.files,
                    package.files);
        samples.faulty = true;
        return;
    }
    totals.push_back(result.totalMs);
}

void runRound(const std::string& dir, const UpdatePackage& package, const nettest::LocalHttpServer& server,
              PackageSamples& samples)
{
    const std::string ca = dir + "/local.pem";
    // Both runs share this folder; each child removes it after counting its files, so the next one
    // does not count leftovers.
    const std::string work = dir + "/run";
    const RunResult base =
        parseResult(runProgram({UPDATE_BENCH_PATH, "baseline",
                                server.url("/file/" + std::string(package.name) + ".zip"), ca, work}));
    note("the baseline", package, base, samples.baseline, samples);
    const RunResult updater = parseResult(
        runProgram({UPDATE_BENCH_PATH, "updater", server.url("/file/answer-" + std::string(package.name)), ca,
                    work, std::to_string(kResVer)}));
    note("the updater", package, updater, samples.updater, samples);
    // The same test as in note, so that the tick figures come from the same runs as the totals.
    if (updater.files == package.files)
    {
        samples.longestTick.push_back(updater.longestMs);
        samples.ticks.push_back(updater.ticks);
    }
}

void printRow(const UpdatePackage& package, const std::string& dir, const PackageSamples& samples)
{
    const double base = median(samples.baseline), updater = median(samples.updater);
    // With no samples max_element returns the end iterator, which must not be dereferenced.
    const double worstTick = samples.longestTick.empty()
                                 ? 0.0
                                 : *std::max_element(samples.longestTick.begin(), samples.longestTick.end());
    // The × column is updater over baseline: medians of 3000 and 2000 ms print 1.50.
    std::printf("| %-7s | %6d | %7.1f | %9.1f | %5.1f | %9.1f | %5.1f | %5.2f | %8.2f | %8.2f | %6.0f |\n",
                package.name, package.files, fileSize(dir + "/" + package.name + ".zip") / 1048576.0, base,
                spread(samples.baseline) * 100, updater, spread(samples.updater) * 100, updater / base,
                median(samples.longestTick), worstTick, median(samples.ticks));
}

} // namespace

bool runUpdateRows(int rounds, TargetFigures* pTargets)
{
    const std::string dir = UPDATE_BENCH_DIR;
    std::printf("\nupdater (download and install, against the same package fetched with libcurl and unpacked "
                "with minizip)\n\n");
    // The prepare mode prints its line on stdout only once every zip is in place, so empty output
    // is taken as failure.
    if (runProgram({UPDATE_BENCH_PATH, "prepare", dir}).empty() ||
        !nettest::makeCertificate(dir, "local", "IP:127.0.0.1"))
        return false;
    nettest::LocalHttpServer server(dir + "/local.pem", dir + "/local.key", dir);
    if (!server.running())
        return false;
    std::printf(
        "| package | files  | zip MB  | fetch+unzip ms | ±%% | updater ms | ±%% | ×     | longest tick ms | "
        "worst tick ms | ticks |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    bool honest = true;
    for (const UpdatePackage& package : kUpdatePackages)
    {
        PackageSamples samples;
        samples.faulty = !writeAnswer(dir, package, server);
        // An unusable answer sets faulty before the first round, so no run is started for that
        // package.
        for (int round = 0; round < rounds && !samples.faulty; ++round)
            runRound(dir, package, server, samples);
        printRow(package, dir, samples);
        std::fflush(stdout);
        honest = !samples.faulty && honest;
        // Without a good run on both sides there is nothing to compare, so the package gets no
        // entry in the targets.
        if (!samples.baseline.empty() && !samples.updater.empty())
            pTargets->updates.push_back({package.name, median(samples.baseline), median(samples.updater),
                                         median(samples.longestTick)});
    }
    return honest;
}

} // namespace bench
