/*
 * Measures how the engine program's time and memory hold up when many objects are made and
 * dropped. Each measurement starts that program as a child, scans its printed lines and turns them
 * into medians or samples; the results go both to a table on stdout and into the caller's
 * TargetFigures. The clear rows run first and the session after them, and a fault in the clears
 * does not stop the session.
 */
#include "MemoryRows.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "BenchSupport.h"

namespace bench
{

namespace
{

// Twenty times apart: a clear that is linear in its children shows a ratio near 20, a quadratic
// one near 400.
const int kFewChildren = 1000;
const int kManyChildren = 20000;
// Long enough for the screens' kinds to meet in most mixes, short enough for a bench run (~20 s).
const int kSessionScreens = 600;
const double kMb = 1024.0 * 1024.0;

struct ClearMode
{
    const char* label;
    const char* mode;
};
const ClearMode kClearModes[] = {
    {"plain nodes", "clear"},
    {"plain, host open", "clear-host"},
    {"each with an action", "clear-actions"},
    {"batch node", "clear-batch"},
    {"sprite in a batch", "clear-batch-sprite"},
    {"menu items", "clear-menu"},
    {"layer", "clear-layer"},
    {"parallax node", "clear-parallax"},
};

// Gives -1 when the expected line is missing, so that a failed run can't pass for a fast one. The
// printed count is scanned only to reach the time.
double clearMs(const char* mode, int count)
{
    const std::string output = runProgram({ENGINE_BENCH_PATH, mode, "4", std::to_string(count)});
    int printed;
    double ms;
    return std::sscanf(output.c_str(), "clear count=%d ms=%lf", &printed, &ms) == 2 ? ms : -1.0;
}

bool runClearRows(int rounds, TargetFigures* pTargets)
{
    std::map<std::string, std::vector<double>> few, many;
    bool honest = true;
    for (int round = 0; round < rounds; ++round)
    {
        for (const ClearMode& mode : kClearModes)
        {
            for (int count : {kFewChildren, kManyChildren})
            {
                const double ms = clearMs(mode.mode, count);
                // One run without a positive time makes the result false for good, but the rest
                // still run.
                honest = ms > 0.0 && honest;
                (count == kFewChildren ? few : many)[mode.mode].push_back(ms);
            }
        }
    }
    std::printf("\nclearing a running node's children with their clean-up (removeAllChildrenWithCleanup), "
                "medians\n\n");
    std::printf("| children            | %6d ms | %6d ms | ×      |\n", kFewChildren, kManyChildren);
    std::printf("|---|---|---|---|\n");
    for (const ClearMode& mode : kClearModes)
    {
        const double fewMs = median(few[mode.mode]), manyMs = median(many[mode.mode]);
        std::printf("| %-19s | %9.4f | %9.4f | %6.1f |\n", mode.label, fewMs, manyMs, manyMs / fewMs);
        pTargets->clears.push_back({mode.mode, fewMs, manyMs});
    }
    return honest;
}

struct SessionSample
{
    int screen;
    double chunkMb, blockMb, mostBlockMb, rssMb;
};

std::vector<SessionSample> sessionSamples(const std::string& output)
{
    std::vector<SessionSample> samples;
    for (const char* line = output.c_str(); line && *line; line = std::strchr(line, '\n'))
    {
        // strchr stops on the newline itself, so each later pass steps over it first; the first
        // line has none to skip.
        line += *line == '\n';
        SessionSample sample;
        long chunks, blocks, most, rssKb;
        if (std::sscanf(line, "sample screen=%d chunks=%ld blocks=%ld most=%ld rss=%ld", &sample.screen,
                        &chunks, &blocks, &most, &rssKb) != 5)
            continue;
        sample.chunkMb = chunks / kMb;
        sample.blockMb = blocks / kMb;
        sample.mostBlockMb = most / kMb;
        sample.rssMb = rssKb / 1024.0;
        samples.push_back(sample);
    }
    return samples;
}

bool runSessionRow(TargetFigures* pTargets)
{
    const std::string output =
        runProgram({ENGINE_BENCH_PATH, "session", "4", std::to_string(kSessionScreens)});
    const std::vector<SessionSample> samples = sessionSamples(output);
    double ms = 0.0;
    int leftInFade = 0;
    const char* pEnd = std::strstr(output.c_str(), "session screens=");
    if (pEnd)
        std::sscanf(pEnd, "session screens=%*d ms=%lf left-in-fade=%d", &ms, &leftInFade);
    std::printf(
        "\na session of %d screens made and dropped in one process, %d of them left during their fade "
        "(%.1f s)\n\n",
        kSessionScreens, leftInFade, ms / 1000);
    std::printf("| screen | arena MB | blocks out MB | most out MB | RSS MB |\n");
    std::printf("|---|---|---|---|---|\n");
    for (std::size_t i = 0; i < samples.size(); ++i)
    {
        const SessionSample& sample = samples[i];
        // Every fourth sample, and the two that the targets are taken from. The 600 screens give
        // 20 samples, 30 screens apart, so the rows are screens 30, 150, 270, 300, 390, 510 and
        // 600.
        if (i % 4 == 0 || i + 1 == samples.size() || i + 1 == samples.size() / 2)
            std::printf("| %6d | %8.1f | %13.1f | %11.1f | %6.1f |\n", sample.screen, sample.chunkMb,
                        sample.blockMb, sample.mostBlockMb, sample.rssMb);
    }
    // With one sample, the index of the half below would wrap round.
    if (samples.size() < 2)
        return false;
    const SessionSample& half = samples[samples.size() / 2 - 1];
    const SessionSample& last = samples.back();
    // In order after the flag: arena memory beyond the most that was out in blocks, then the
    // arena's and the process's growth over the second half of the session.
    pTargets->session = {true, last.chunkMb - last.mostBlockMb, last.chunkMb - half.chunkMb,
                         last.rssMb - half.rssMb};
    return true;
}

} // namespace

bool runMemoryRows(int rounds, TargetFigures* pTargets)
{
    const bool clearsHonest = runClearRows(rounds, pTargets);
    const bool sessionHonest = runSessionRow(pTargets);
    std::fflush(stdout);
    return clearsHonest && sessionHonest;
}

} // namespace bench
