// The benchmark driver: runs the engine's sprite modes and the floor program side by side in alternating
// rounds, each run its own process, then the make-and-drop rows and the updater against a plain fetch and
// unzip, and prints the medians, the ratios to the floor and the targets.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchProcess.h"
#include "BenchSupport.h"
#include "BenchTargets.h"
#include "MemoryRows.h"
#include "UpdateRows.h"

namespace
{

using namespace bench;

// Unset, zero, negative and non-numeric values all give the fallback, so the rounds and frame
// counts are at least 1 as long as the fallbacks are.
int settingOr(const char* name, int fallback)
{
    const char* value = std::getenv(name);
    return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

struct RunSettings
{
    int rounds;
    int warmup;
    int frames;
};

// One child process to measure. The mode is both its first argument and its key in runSceneSize's
// map, so a floor and an engine mode of the same scene must not share a name.
struct Program
{
    const char* label;
    const char* path;
    const char* mode;
};

// The scenes of the table: each engine mode beside the floor programs that draw the same, the faster floor
// the one its ratios are taken to.
struct Scene
{
    const char* name;
    std::vector<Program> floors;
    std::vector<Program> modes;
};

// The mode strings have to match what the two programs accept; noteRun is also given them with the
// engine's figures.
const Scene kScenes[] = {
    {"sway (every sprite moved along x and back)",
     {{"floor arrays", FLOOR_BENCH_PATH, "sway-arrays"}, {"floor buffer", FLOOR_BENCH_PATH, "sway-buffer"}},
     {{"1 actions", ENGINE_BENCH_PATH, "actions"},
      {"2 lua fresh ccp", ENGINE_BENCH_PATH, "lua-fresh"},
      {"2 lua reused point", ENGINE_BENCH_PATH, "lua-reused"},
      {"3 plain sprites", ENGINE_BENCH_PATH, "plain"}}},
    {"game loop (bouncing, turning, from Lua)",
     {{"floor arrays", FLOOR_BENCH_PATH, "bounce-arrays"},
      {"floor buffer", FLOOR_BENCH_PATH, "bounce-buffer"}},
     {{"4 lua batch node", ENGINE_BENCH_PATH, "lua-batch"}, {"5 lua plain", ENGINE_BENCH_PATH, "lua-plain"}}},
};
const Program kStartupFloor = {"floor", FLOOR_BENCH_PATH, "startup"};
const Program kStartupClient = {"client", ENGINE_BENCH_PATH, "startup"};

// The runs of one program at one sprite size and count. Each vector gets an entry only from runs
// that printed its figure, so their lengths can differ.
struct Samples
{
    std::vector<double> frame, cpu, rssKb, setup;
    // The engine's heap allocations in one scheduler tick (the floor has none).
    std::vector<double> tickAllocations;
    // The game-loop scene's sum of final positions, one a run.
    std::vector<double> checksums;
    RunFigures medians() const { return {median(frame), median(cpu), median(rssKb) / 1024.0, median(setup)}; }
    // The widest gap between two runs' frames, against the median.
    double spread() const { return bench::spread(frame); }
};

// Runs the program once and adds what it printed to the samples. The three scans are independent:
// a figure that is missing leaves its vector as it was.
void runSpriteRun(const Program& program, int side, int count, int warmup, int frames, Samples* pSamples)
{
    const std::string output =
        runProgram({program.path, program.mode, std::to_string(side), std::to_string(count),
                    std::to_string(warmup), std::to_string(frames)});
    double frame, cpu, setup;
    long rss;
    // Scanned from the very start of the output, so this has to be the program's first line; the
    // other two are searched for.
    if (std::sscanf(output.c_str(), "frame=%lf cpu=%lf rss=%ld setup=%lf", &frame, &cpu, &rss, &setup) == 4)
    {
        pSamples->frame.push_back(frame);
        pSamples->cpu.push_back(cpu);
        pSamples->rssKb.push_back(static_cast<double>(rss));
        pSamples->setup.push_back(setup);
    }
    double checksum;
    const char* pChecksum = std::strstr(output.c_str(), "checksum=");
    if (pChecksum && std::sscanf(pChecksum, "checksum=%lf", &checksum) == 1)
        pSamples->checksums.push_back(checksum);
    long build, tick;
    double perFrame;
    const char* allocations = std::strstr(output.c_str(), "allocations ");
    if (allocations &&
        std::sscanf(allocations, "allocations build=%ld frame=%lf tick=%ld", &build, &perFrame, &tick) == 3)
        pSamples->tickAllocations.push_back(static_cast<double>(tick));
}

void printRow(const char* label, int side, int count, const Samples& samples, const RunFigures& floor)
{
    const RunFigures figures = samples.medians();
    std::printf(
        "| %-18s | %2d | %6d | %8.3f | %5.1f | %8.3f | %7.1f | %8.2f | %5.2f | %5.2f | %5.2f | %5.2f | "
        "%6.0f |\n",
        label, side, count, figures.frameMs, samples.spread() * 100, figures.cpuMs, figures.rssMb,
        figures.setupMs, figures.frameMs / floor.frameMs, figures.cpuMs / floor.cpuMs,
        figures.rssMb / floor.rssMb, figures.setupMs / floor.setupMs, median(samples.tickAllocations));
}

// What no engine mode can do honestly: be faster than the floor in every round, or end the game loop
// elsewhere than the floor did.
bool printFaults(const char* label, const Samples& mode, const Samples& floor)
{
    bool fault = false;
    // The mode's median is held against the floor's fastest run, which leaves room for noise: with
    // floor runs of 2.0, 2.1 and 2.3 ms, a median of 2.05 passes and 1.95 is a fault. The
    // emptiness checks come first because min_element on no runs gives nothing to dereference.
    if (!mode.frame.empty() && !floor.frame.empty() &&
        median(mode.frame) < *std::min_element(floor.frame.begin(), floor.frame.end()))
    {
        std::printf(
            "  FAULT OF THE BENCH: %s beats its floor (median %.3f ms under the floor's fastest run)\n",
            label, median(mode.frame));
        fault = true;
    }
    // Compared exactly, with no tolerance, and against the floor's first run. A mode that printed
    // no checksum passes; one that did, beside a floor that did not, is a fault. One report per
    // mode is enough, hence the break.
    for (double checksum : mode.checksums)
    {
        if (floor.checksums.empty() || checksum != floor.checksums.front())
        {
            std::printf("  FAULT OF THE BENCH: %s ends at checksum %.4f, the floor at %.4f\n", label,
                        checksum, floor.checksums.empty() ? 0.0 : floor.checksums.front());
            fault = true;
            break;
        }
    }
    return fault;
}

// The faster of the floor programs by the median frame.
const Samples& fasterFloor(const std::map<std::string, Samples>& floors, const Scene& scene)
{
    // Starts from the first floor, even if it has no samples; a later one with samples then
    // replaces it. On equal medians the earlier stays. The result refers into the map, which must
    // outlive it.
    const Samples* pFaster = &floors.at(scene.floors.front().mode);
    for (const Program& program : scene.floors)
    {
        const Samples& samples = floors.at(program.mode);
        if (!samples.frame.empty() &&
            (pFaster->frame.empty() || median(samples.frame) < median(pFaster->frame)))
            pFaster = &samples;
    }
    return *pFaster;
}

bool runSceneSize(const Scene& scene, int side, int count, const RunSettings& settings,
                  TargetFigures* pTargets)
{
    std::map<std::string, Samples> runs;
    for (int round = 0; round < settings.rounds; ++round)
    {
        // Every program runs once before the next round begins, so a slow spell of the machine
        // falls on floor and engine alike rather than on one of them.
        for (const std::vector<Program>* pPrograms : {&scene.floors, &scene.modes})
        {
            for (const Program& program : *pPrograms)
                runSpriteRun(program, side, count, settings.warmup, settings.frames, &runs[program.mode]);
        }
    }
    // The reference stays good while runs is indexed below, since a std::map does not move its
    // entries.
    const Samples& floor = fasterFloor(runs, scene);
    const RunFigures floorFigures = floor.medians();
    for (const Program& program : scene.floors)
        printRow(program.label, side, count, runs[program.mode], floorFigures);
    bool fault = false;
    for (const Program& program : scene.modes)
    {
        printRow(program.label, side, count, runs[program.mode], floorFigures);
        pTargets->noteRun(program.mode, side, count, runs[program.mode].medians(), floorFigures);
        // printFaults stands before the ||, or a mode after the first fault would not be checked.
        fault = printFaults(program.label, runs[program.mode], floor) || fault;
    }
    std::fflush(stdout);
    return !fault;
}

bool runSpriteTables(const RunSettings& settings, TargetFigures* pTargets)
{
    bool honest = true;
    for (const Scene& scene : kScenes)
    {
        std::printf("\n%s\n\n", scene.name);
        std::printf(
            "| mode               | px | count  | frame ms | ±%%    | CPU ms   | RSS MB  | build ms | "
            "frame×| CPU×  | RSS× | build×| tick allocs |\n");
        std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
        for (int side : {4, 32})
        {
            // The same order matters here: with honest first, one fault would skip the remaining
            // sizes. At the default 5 rounds the sway scene takes 6 programs by 5 rounds by 4
            // sizes, 120 processes.
            for (int count : {10000, 50000})
                honest = runSceneSize(scene, side, count, settings, pTargets) && honest;
        }
    }
    return honest;
}

// The child prints the clock at its second presented frame and runProgram gives the clock at the
// spawn, so both must be read from one clock shared by the processes. The difference thus includes
// the loading of the program. Gives 0 when the line is missing.
double startupMs(const Program& program)
{
    double spawned = 0.0, presented = 0.0;
    const std::string output = runProgram({program.path, "startup"}, &spawned);
    return std::sscanf(output.c_str(), "presented=%lf", &presented) == 1 ? presented - spawned : 0.0;
}

void runStartupTimes(int rounds, TargetFigures* pTargets)
{
    std::vector<double> floor, engine;
    for (int round = 0; round < rounds; ++round)
    {
        floor.push_back(startupMs(kStartupFloor));
        engine.push_back(startupMs(kStartupClient));
    }
    pTargets->startupMs = median(engine);
    pTargets->floorStartupMs = median(floor);
    std::printf("\nstart-up to the second presented frame: client %.1f ms, floor %.1f ms (%.2f×)\n",
                pTargets->startupMs, pTargets->floorStartupMs,
                pTargets->startupMs / pTargets->floorStartupMs);
}

void runScriptCalls(int rounds, TargetFigures* pTargets)
{
    std::map<std::string, std::vector<double>> samples;
    // Keeps the order the script reports in; the map would sort the names.
    std::vector<std::string> order;
    for (int round = 0; round < rounds; ++round)
    {
        const std::string output = runProgram({ENGINE_BENCH_PATH, "calls"});
        char name[64];
        double ns;
        for (const char* line = output.c_str(); line && *line; line = std::strchr(line, '\n'))
        {
            line += *line == '\n';
            // At most 63 characters fit with the terminator, and %63s stops at a space, so a call
            // form's name can't contain one.
            if (std::sscanf(line, "call=%63s ns=%lf", name, &ns) != 2)
                continue;
            // Has to be asked before the push below, which creates the entry.
            if (!samples.count(name))
                order.push_back(name);
            samples[name].push_back(ns);
        }
    }
    std::printf("\nscript calls (a million each, ns per call):\n");
    for (const std::string& name : order)
    {
        pTargets->callNs.push_back({name, median(samples[name])});
        std::printf("  %-22s %7.1f ns\n", name.c_str(), pTargets->callNs.back().second);
    }
}

} // namespace

int main()
{
    // Headless: SDL's offscreen driver on Mesa unless a display is chosen, and no message boxes.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // The 0 keeps a value the caller has already set.
    setenv("ENGINE_NO_MESSAGE_BOX", "1", 0);
    const RunSettings settings = {settingOr("BENCH_ROUNDS", 5), settingOr("BENCH_WARMUP", 5),
                                  settingOr("BENCH_FRAMES", 20)};
    std::printf("%d rounds, %d warm-up and %d measured frames per run; medians; ± is the range of the runs' "
                "frames against their median; × is engine/floor, the floor the faster of its two programs\n",
                settings.rounds, settings.warmup, settings.frames);
    TargetFigures targets;
    // Each part's verdict is held in its own variable, so a fault in one does not keep the later
    // ones from running.
    const bool honest = runSpriteTables(settings, &targets);
    runStartupTimes(settings.rounds, &targets);
    runScriptCalls(settings.rounds, &targets);
    const bool memoryHonest = runMemoryRows(settings.rounds, &targets);
    const bool updatesHonest = runUpdateRows(settings.rounds, &targets);
    std::printf("\n");
    // A missed target or a fault of the bench fails the run, after the whole table is printed.
    const bool met = printTargets(targets);
    return met && honest && memoryHonest && updatesHonest ? 0 : 1;
}
