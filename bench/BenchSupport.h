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

// The game-loop scene: sprites that bounce off the window's edges and turn, started from a seeded generator
// and moved by a fixed step each frame. The engine runs it in Lua; BounceScene is the same arithmetic in C++.
constexpr double kBounceStep = 1.0 / 60;
constexpr double kBounceSeed = 20261216;
constexpr double kBounceMaxSpeed = 240; // pixels a second along each axis
constexpr double kBounceMaxSpin = 180;  // degrees a second

struct BounceScene
{
    std::vector<double> x, y, vx, vy, angle, spin;
    double seed = kBounceSeed;
    double half = 0; // half the sprite's side: the centre keeps this far inside the window
};

void startBounce(BounceScene& scene, int side, int count);
void stepBounce(BounceScene& scene);
// The sum of every sprite's x and y as the engine keeps them (single precision).
double bounceChecksum(const BounceScene& scene);
// "checksum=<sum>": the engine's and the floor's must be equal.
void printChecksum(double checksum);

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
// The range of the values against their median; 0 for none.
double spread(const std::vector<double>& values);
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

} // namespace bench

#endif
