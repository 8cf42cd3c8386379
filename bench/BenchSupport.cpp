/*
 * Turns a run's arguments into options, samples the clock and the process's memory, reduces
 * samples to medians and works out where sprites stand. The swaying scene has no state: a position
 * follows from the sprite's index and the frame. The bouncing scene lives in a BounceScene, which
 * startBounce must fill before stepBounce moves it and bounceChecksum adds it up. Its seed
 * advances with each random draw, so the order of draws is part of the result.
 */
#include "BenchSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace bench
{

bool parseRunOptions(int argc, char** argv, RunOptions* pOptions)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s MODE SIDE COUNT [WARMUP FRAMES] | startup | calls\n", argv[0]);
        return false;
    }
    pOptions->mode = argv[1];
    // In command-line order; a number left out keeps its default.
    int* numbers[] = {&pOptions->side, &pOptions->count, &pOptions->warmupFrames, &pOptions->measuredFrames};
    for (int i = 2; i < argc && i - 2 < 4; ++i)
    {
        *numbers[i - 2] = std::atoi(argv[i]);
        // atoi gives 0 for text without a leading number, so words fail here along with 0 and
        // negatives.
        if (*numbers[i - 2] <= 0)
        {
            std::fprintf(stderr, "%s: '%s' is not a positive number\n", argv[0], argv[i]);
            return false;
        }
    }
    return true;
}

double nowMs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Takes a copy because sorting reorders it. {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2
// = 2.5.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

double spread(const std::vector<double>& values)
{
    if (values.empty())
        return 0.0;
    const auto range = std::minmax_element(values.begin(), values.end());
    return (*range.second - *range.first) / median(values);
}

long residentKb()
{
    long kb = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r"))
    {
        char line[256];
        while (std::fgets(line, sizeof line, status))
        {
            // atol skips the blanks after the colon and stops at the unit; without such a line the
            // result stays 0.
            if (std::strncmp(line, "VmRSS:", 6) == 0)
                kb = std::atol(line + 6);
        }
        std::fclose(status);
    }
    return kb;
}

void restingPosition(int i, int n, int side, float* pX, float* pY)
{
    // Columns to rows go about 3 to 2, like the window: n = 1000 gives 39 columns and, rounded up,
    // 26 rows. n must be at least 1.
    const int columns = static_cast<int>(std::ceil(std::sqrt(n * 1.5)));
    const int rows = (n + columns - 1) / columns;
    // The sway is held back from the width, so a sprite in the last column stays inside at full
    // sway.
    const float usableWidth = kWindowWidth - kSway - side;
    const float usableHeight = static_cast<float>(kWindowHeight - side);
    *pX = side / 2.0f + usableWidth * (i % columns) / columns;
    *pY = side / 2.0f + usableHeight * (i / columns) / rows;
}

float swayAt(int frame)
{
    // A triangle wave: with 30 frames each way, frame 45 has step 45, up 15 and a sway of 32.
    const int step = frame % (2 * kSwayFrames);
    const int up = step < kSwayFrames ? step : 2 * kSwayFrames - step;
    return kSway * up / kSwayFrames;
}

void printRunResult(const FrameTimes& times, double setupMs)
{
    std::printf("frame=%.4f cpu=%.4f rss=%ld setup=%.3f\n", median(times.whole), median(times.cpu),
                residentKb(), setupMs);
    std::fflush(stdout);
}

void printPresentedAt(double presentedMs)
{
    std::printf("presented=%.3f\n", presentedMs);
    std::fflush(stdout);
}

namespace
{

// The minimal standard generator, in doubles as Lua computes it (its % is a - floor(a / b) * b).
double nextRandom(BounceScene& scene)
{
    const double modulus = 2147483647;
    // Stays below 2^53, so the double holds the product exactly.
    const double product = scene.seed * 16807;
    scene.seed = product - std::floor(product / modulus) * modulus;
    return scene.seed / modulus;
}

// One axis of a sprite: moved by a step and reflected off the low and high edges.
void bounceAxis(double& position, double& velocity, double low, double high)
{
    double next = position + velocity * kBounceStep;
    if (next < low)
    {
        // Mirrors the overshoot: with low at 2, a next of 1.5 becomes 2.5.
        next = 2 * low - next;
        velocity = -velocity;
    }
    else if (next > high)
    {
        next = 2 * high - next;
        velocity = -velocity;
    }
    position = next;
}

} // namespace

void startBounce(BounceScene& scene, int side, int count)
{
    scene.half = side / 2.0;
    for (std::vector<double>* pColumn : {&scene.x, &scene.y, &scene.vx, &scene.vy, &scene.angle, &scene.spin})
        pColumn->resize(count);
    // Six draws a sprite, in the Lua script's order; another order would change the checksum.
    for (int i = 0; i < count; ++i)
    {
        scene.x[i] = scene.half + nextRandom(scene) * (kWindowWidth - 2 * scene.half);
        scene.y[i] = scene.half + nextRandom(scene) * (kWindowHeight - 2 * scene.half);
        // Maps 0..1 onto both directions: a draw of 0.75 gives 120.
        scene.vx[i] = (nextRandom(scene) - 0.5) * 2 * kBounceMaxSpeed;
        scene.vy[i] = (nextRandom(scene) - 0.5) * 2 * kBounceMaxSpeed;
        scene.angle[i] = nextRandom(scene) * 360;
        scene.spin[i] = (nextRandom(scene) - 0.5) * 2 * kBounceMaxSpin;
    }
}

void stepBounce(BounceScene& scene)
{
    for (size_t i = 0; i < scene.x.size(); ++i)
    {
        bounceAxis(scene.x[i], scene.vx[i], scene.half, kWindowWidth - scene.half);
        bounceAxis(scene.y[i], scene.vy[i], scene.half, kWindowHeight - scene.half);
        scene.angle[i] = scene.angle[i] + scene.spin[i] * kBounceStep;
    }
}

double bounceChecksum(const BounceScene& scene)
{
    double sum = 0;
    for (size_t i = 0; i < scene.x.size(); ++i)
        sum += static_cast<double>(static_cast<float>(scene.x[i])) + static_cast<float>(scene.y[i]);
    return sum;
}

void printChecksum(double checksum)
{
    std::printf("checksum=%.4f\n", checksum);
    std::fflush(stdout);
}

} // namespace bench
