// The floor: the benchmark's sprites updated in a tight loop into one vertex array and drawn with one call,
// in the same window and GL state as the engine's frames. What no engine can beat on this machine.
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "SdlWindow.h"

namespace
{

using bench::nowMs;

struct Vertex
{
    float x, y, z;
    unsigned char rgba[4];
    float u, v;
};

struct FloorScene
{
    std::vector<float> restX, restY;
    std::vector<Vertex> vertices; // four per sprite: bottom left, bottom right, top left, top right
    GLuint texture = 0;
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
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 1);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void placeSprite(FloorScene& scene, int i, float x, float y)
{
    Vertex* quad = &scene.vertices[static_cast<size_t>(i) * 4];
    quad[0].x = quad[2].x = x - scene.half;
    quad[1].x = quad[3].x = x + scene.half;
    quad[0].y = quad[1].y = y - scene.half;
    quad[2].y = quad[3].y = y + scene.half;
}

void buildScene(FloorScene& scene, int side, int count)
{
    scene.count = count;
    scene.half = side / 2.0f;
    scene.restX.resize(count);
    scene.restY.resize(count);
    scene.vertices.assign(static_cast<size_t>(count) * 4, Vertex{0, 0, 0, {255, 255, 255, 255}, 0, 0});
    std::vector<GLuint> indices(static_cast<size_t>(count) * 6);
    const float corners[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (int i = 0; i < count; ++i)
    {
        bench::restingPosition(i, count, side, &scene.restX[i], &scene.restY[i]);
        for (int c = 0; c < 4; ++c)
        {
            scene.vertices[i * 4 + c].u = corners[c][0];
            scene.vertices[i * 4 + c].v = corners[c][1];
        }
        placeSprite(scene, i, scene.restX[i], scene.restY[i]);
        const GLuint first = static_cast<GLuint>(i) * 4;
        const GLuint quad[6] = {first, first + 1, first + 2, first + 3, first + 2, first + 1};
        std::copy(quad, quad + 6, indices.begin() + i * 6);
    }

    const std::vector<unsigned char> texels = bench::whiteTexels(side);
    glGenTextures(1, &scene.texture);
    glBindTexture(GL_TEXTURE_2D, scene.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());

    glGenBuffers(2, scene.buffers);
    glBindBuffer(GL_ARRAY_BUFFER, scene.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, scene.vertices.size() * sizeof(Vertex), scene.vertices.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, scene.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLuint), indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const GLvoid*>(offsetof(Vertex, x)));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const GLvoid*>(offsetof(Vertex, rgba)));
    glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const GLvoid*>(offsetof(Vertex, u)));
}

void drawFrame(FloorScene& scene, int frame)
{
    const float sway = bench::swayAt(frame);
    for (int i = 0; i < scene.count; ++i)
        placeSprite(scene, i, scene.restX[i] + sway, scene.restY[i]);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glBufferSubData(GL_ARRAY_BUFFER, 0, scene.vertices.size() * sizeof(Vertex), scene.vertices.data());
    glDrawElements(GL_TRIANGLES, scene.count * 6, GL_UNSIGNED_INT, nullptr);
}

int runFrames(const bench::RunOptions& options)
{
    std::unique_ptr<engine2d::platform::SdlWindow> window = openWindow();
    if (!window)
        return 1;
    setEngineState();
    FloorScene scene;
    const double setupStart = nowMs();
    buildScene(scene, options.side, options.count);
    const double setupMs = nowMs() - setupStart;

    bench::FrameTimes times;
    for (int frame = 0; frame < options.warmupFrames + options.measuredFrames; ++frame)
    {
        const double start = nowMs();
        drawFrame(scene, frame);
        const double issued = nowMs();
        window->swapBuffers();
        glFinish();
        if (frame >= options.warmupFrames)
        {
            times.whole.push_back(nowMs() - start);
            times.cpu.push_back(issued - start);
        }
    }
    bench::printRunResult(times, setupMs);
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
    bench::printPresentedAt(nowMs());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bench::RunOptions options;
    if (!bench::parseRunOptions(argc, argv, &options))
        return 2;
    if (options.mode == "startup")
        return runStartup();
    if (options.mode == "floor")
        return runFrames(options);
    std::fprintf(stderr, "%s: unknown mode '%s'\n", argv[0], options.mode.c_str());
    return 2;
}
