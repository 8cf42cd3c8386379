// The floor: the benchmark's sprites updated in a tight loop into one vertex array (client memory or a buffer
// object) and drawn with one call, in the same window, GL state and texture as the engine's frames. What no
// engine can beat on this machine.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "BenchTexture.h"
#include "CCTexture2D.h"
#include "SdlWindow.h"

namespace
{

using bench::nowMs;

// Position, colour and texture coordinates are interleaved in 12, 4 and 8 bytes. pointArrays takes
// its offsets from this struct and the buffer upload copies it as it lies in memory, so a changed
// field type needs the GL calls changed too.
struct Vertex
{
    float x, y, z;
    unsigned char rgba[4];
    float u, v;
};

// How the floor hands its vertices to GL: client arrays, or a buffer object updated each frame. The faster
// of the two on the machine is the floor.
enum class DrawPath
{
    ClientArrays,
    Buffer,
};

struct FloorMode
{
    const char* name;
    bool bBounce; // the game-loop scene; else the sway
    DrawPath path;
};

const FloorMode kModes[] = {{"sway-arrays", false, DrawPath::ClientArrays},
                            {"sway-buffer", false, DrawPath::Buffer},
                            {"bounce-arrays", true, DrawPath::ClientArrays},
                            {"bounce-buffer", true, DrawPath::Buffer}};

// Everything one run draws from. In the client-array path GL holds the address of the vertices'
// storage, so that vector must keep its size once buildScene has returned.
struct FloorScene
{
    FloorMode mode;
    std::vector<float> restX, restY;
    bench::BounceScene bounce;
    std::vector<Vertex> vertices; // four per sprite: bottom left, bottom right, top left, top right
    std::vector<GLuint> indices;
    engine2d::CCTexture2D* pTexture = nullptr;
    GLuint buffers[2] = {0, 0};
    float half = 0.0f;
    int count = 0;
};

std::unique_ptr<engine2d::platform::SdlWindow> openWindow()
{
    engine2d::platform::WindowSettings settings;
    settings.title = "floor";
    settings.width = bench::kWindowWidth;
    settings.height = bench::kWindowHeight;
    settings.visible = false;
    settings.vsync = false;
    return engine2d::platform::SdlWindow::open(settings);
}

// The director's 2-D state: window pixels, depth test, premultiplied blending, texturing, the arrays on.
void setEngineState()
{
    glViewport(0, 0, bench::kWindowWidth, bench::kWindowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, bench::kWindowWidth, 0, bench::kWindowHeight, -1024, 1024);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glClearDepth(1.0f);
    glEnable(GL_DEPTH_TEST);
    // All sprites lie at z 0. Less-or-equal lets a later sprite pass over an earlier one; with a
    // strict less, only the first at a pixel would show.
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Writes x and y only; z, colour and texture coordinates keep what buildScene gave them. With a
// half of 2, a sprite at x 10 spans 8 to 12.
void placeSprite(FloorScene& scene, int i, float x, float y)
{
    Vertex* quad = &scene.vertices[static_cast<size_t>(i) * 4];
    quad[0].x = quad[2].x = x - scene.half;
    quad[1].x = quad[3].x = x + scene.half;
    quad[0].y = quad[1].y = y - scene.half;
    quad[2].y = quad[3].y = y + scene.half;
}

// The sprite turned clockwise by the angle in degrees about its centre, as the engine turns a sprite.
void placeTurnedSprite(FloorScene& scene, int i, float x, float y, float degrees)
{
    // With y upwards a positive angle turns counterclockwise, hence the minus; the factor is
    // pi/180.
    const float radians = -degrees * 0.017453292f;
    // Scaled by half here so that the corners can be plain signs. At 90 degrees and a half of 2, c
    // is about 0 and s is -2, which takes the bottom left corner to (x - 2, y + 2), the top left:
    // a quarter turn clockwise.
    const float c = std::cos(radians) * scene.half, s = std::sin(radians) * scene.half;
    Vertex* quad = &scene.vertices[static_cast<size_t>(i) * 4];
    const float corners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int k = 0; k < 4; ++k)
    {
        quad[k].x = x + c * corners[k][0] - s * corners[k][1];
        quad[k].y = y + s * corners[k][0] + c * corners[k][1];
    }
}

void placeAll(FloorScene& scene, int frame)
{
    if (!scene.mode.bBounce)
    {
        const float sway = bench::swayAt(frame);
        for (int i = 0; i < scene.count; ++i)
            placeSprite(scene, i, scene.restX[i] + sway, scene.restY[i]);
        return;
    }
    const bench::BounceScene& bounce = scene.bounce;
    for (int i = 0; i < scene.count; ++i)
        placeTurnedSprite(scene, i, static_cast<float>(bounce.x[i]), static_cast<float>(bounce.y[i]),
                          static_cast<float>(bounce.angle[i]));
}

// pFirst is the address of the first vertex, or null for offset 0 in the bound array buffer. GL
// notes the buffer bound at the time of these calls, so the bind has to come first.
void pointArrays(const GLvoid* pFirst)
{
    const GLsizei stride = sizeof(Vertex);
    const char* pBase = static_cast<const char*>(pFirst);
    glVertexPointer(3, GL_FLOAT, stride, pBase + offsetof(Vertex, x));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, pBase + offsetof(Vertex, rgba));
    glTexCoordPointer(2, GL_FLOAT, stride, pBase + offsetof(Vertex, u));
}

// Fills the arrays, places frame 0 and sets up GL so that drawFrame has only positions to change.
// Needs a current GL context; false when the texture could not be made.
bool buildScene(FloorScene& scene, int side, int count)
{
    scene.count = count;
    scene.half = side / 2.0f;
    scene.restX.resize(count);
    scene.restY.resize(count);
    if (scene.mode.bBounce)
        bench::startBounce(scene.bounce, side, count);
    scene.vertices.assign(static_cast<size_t>(count) * 4, Vertex{0, 0, 0, {255, 255, 255, 255}, 0, 0});
    scene.indices.resize(static_cast<size_t>(count) * 6);
    // v runs against y: the bottom corners take v 1, the top ones v 0.
    const float corners[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < count; ++i)
    {
        bench::restingPosition(i, count, side, &scene.restX[i], &scene.restY[i]);
        for (int c = 0; c < 4; ++c)
        {
            scene.vertices[i * 4 + c].u = corners[c][0];
            scene.vertices[i * 4 + c].v = corners[c][1];
        }
        // Two triangles share the edge from bottom right to top left. Sprite 1 starts at vertex 4
        // and gets 4, 5, 6 and 7, 6, 5.
        const GLuint first = static_cast<GLuint>(i) * 4;
        const GLuint quad[6] = {first, first + 1, first + 2, first + 3, first + 2, first + 1};
        std::copy(quad, quad + 6, scene.indices.begin() + i * 6);
    }
    placeAll(scene, 0);

    scene.pTexture = bench::newPngTexture(side);
    if (!scene.pTexture)
        return false;
    glBindTexture(GL_TEXTURE_2D, scene.pTexture->getName());
    if (scene.mode.path == DrawPath::ClientArrays)
    {
        pointArrays(scene.vertices.data());
        return true;
    }
    glGenBuffers(2, scene.buffers);
    // Both buffers stay bound after this function, since drawFrame updates and draws from whatever
    // is bound.
    glBindBuffer(GL_ARRAY_BUFFER, scene.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, scene.vertices.size() * sizeof(Vertex), scene.vertices.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, scene.indices.size() * sizeof(GLuint), scene.indices.data(),
                 GL_STATIC_DRAW);
    pointArrays(nullptr);
    return true;
}

void drawFrame(FloorScene& scene, int frame)
{
    // Stepped before placing, so frame 0 already shows one step, and the final checksum depends on
    // warm-up and measured frames together.
    if (scene.mode.bBounce)
        bench::stepBounce(scene.bounce);
    placeAll(scene, frame);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GLsizei indexCount = scene.count * 6;
    if (scene.mode.path == DrawPath::ClientArrays)
    {
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, scene.indices.data());
        return;
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, scene.vertices.size() * sizeof(Vertex), scene.vertices.data());
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
}

int runFrames(const FloorMode& mode, const bench::RunOptions& options)
{
    std::unique_ptr<engine2d::platform::SdlWindow> window = openWindow();
    if (!window)
        return 1;
    setEngineState();
    FloorScene scene;
    scene.mode = mode;
    const double setupStart = nowMs();
    if (!buildScene(scene, options.side, options.count))
        return 1;
    const double setupMs = nowMs() - setupStart;

    bench::FrameTimes times;
    for (int frame = 0; frame < options.warmupFrames + options.measuredFrames; ++frame)
    {
        const double start = nowMs();
        drawFrame(scene, frame);
        // The CPU part ends once the draw call has returned; the whole frame also takes in the
        // swap and the wait for GL to finish.
        const double issued = nowMs();
        window->swapBuffers();
        glFinish();
        // With 5 warm-up and 20 measured frames, frames 0 to 4 are drawn but not recorded and 5 to
        // 24 are.
        if (frame >= options.warmupFrames)
        {
            times.whole.push_back(nowMs() - start);
            times.cpu.push_back(issued - start);
        }
    }
    bench::printRunResult(times, setupMs);
    if (mode.bBounce)
        bench::printChecksum(bench::bounceChecksum(scene.bounce));
    return 0;
}

// The floor's start-up: the window and two presented frames.
int runStartup()
{
    std::unique_ptr<engine2d::platform::SdlWindow> window = openWindow();
    if (!window)
        return 1;
    setEngineState();
    for (int frame = 0; frame < 2; ++frame)
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        window->swapBuffers();
    }
    glFinish();
    // A clock reading, not a duration: the driver subtracts the moment it spawned the process.
    bench::printPresentedAt(nowMs());
    return 0;
}

} // namespace

// Exits with 2 for bad options or an unknown mode, 1 when the window or texture fails. Startup is
// tested apart, as it is no entry of kModes.
int main(int argc, char** argv)
{
    bench::RunOptions options;
    if (!bench::parseRunOptions(argc, argv, &options))
        return 2;
    if (options.mode == "startup")
        return runStartup();
    for (const FloorMode& mode : kModes)
    {
        if (options.mode == mode.name)
            return runFrames(mode, options);
    }
    std::fprintf(stderr, "%s: unknown mode '%s'\n", argv[0], options.mode.c_str());
    return 2;
}
