// What the benchmark and the floor program share: the scene they both draw, the options of a run, timing
// and the one result line a run prints for the driver.
#ifndef BENCH_BENCH_SUPPORT_H
#define BENCH_BENCH_SUPPORT_H

#include <string>
#include <vector>

namespace bench
{

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 640;
// Every sprite sways this far along x and back, over kSwayFrames frames each way.
constexpr float kSway = 64.0f;
constexpr int kSwayFrames = 30;

// One run: `program MODE SIDE COUNT [WARMUP FRAMES]`, or `program startup` / `program calls`.
struct RunOptions
{
    std::string mode;
    int side = 4; // sprite and texture side in pixels
    int count = 1000;
    int warmupFrames = 10;
    int measuredFrames = 40;
};

// False (with a usage line on stderr) when the arguments do not make a run.
bool parseRunOptions(int argc, char** argv, RunOptions* pOptions);

// Milliseconds on the monotonic clock, comparable between processes.
double nowMs();
double median(std::vector<double> values);
// The resident set of this process in kilobytes.
long residentKb();

// The resting place of sprite i of n: a grid over the window, sprites kept inside it.
void restingPosition(int i, int n, int side, float* pX, float* pY);
// The sway along x at a frame: from 0 up to kSway and back, a step per frame.
float swayAt(int frame);

// The per-frame times of a run, in milliseconds: the whole frame (presented and finished) and its CPU part
// (update and visit, the GL commands issued, before the GPU work is waited for).
struct FrameTimes
{
    std::vector<double> whole;
    std::vector<double> cpu;
};

// The one line the driver reads: "frame=<ms> cpu=<ms> rss=<kB> setup=<ms>", medians over the frames.
void printRunResult(const FrameTimes& times, double setupMs);
// "presented=<ms>": the monotonic time at which the second frame was presented.
void printPresentedAt(double presentedMs);

// A white, fully opaque RGBA texture of side x side texels.
std::vector<unsigned char> whiteTexels(int side);

} // namespace bench

#endif
