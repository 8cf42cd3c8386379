/*
 * Lets Lua scripts drive the real director by hand: they open a hidden view, queue input, run
 * frames and read back pixels and audio calls. The open view and the recorded calls live in
 * file-wide variables, not in the Lua state. Input queued by a script waits until a later frame
 * runs, so frames must follow click, type or key before a check. closeView ends the session, after
 * which openView builds a new window and clock.
 */
#include "ViewFixtures.h"

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "CCDirector.h"
#include "CCDirectorCaller.h"
#include "CCEGLView.h"
#include "DirectorTeardown.h"
#include "EAGLView.h"
#include "ManualFrameClock.h"
#include "InputEvent.h"
#include "Pixels.h"
#include "SdlInput.h"
#include "audio/AudioBackend.h"
#include "tolua++.h"

namespace script_api_tests
{

namespace
{

using engine2d::CCDirector;

// Members are destroyed in reverse order, so the clock outlives the view.
struct OpenView
{
    engine2d::testing::ManualFrameClock clock{1000000};
    std::unique_ptr<engine2d::EAGLView> view;
};

// Null while no view is open, which openView and closeView both test.
std::unique_ptr<OpenView> s_openView;
std::vector<std::string> s_audioCalls;

// Pumping first moves pending system events into SDL's queue, so that the flush takes them too
// instead of leaving them for the next frame.
void dropQueuedInput()
{
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A hidden 960x640 view given to the director, which draws in 2-D at 60 frames a second.
int openView(lua_State* L)
{
    // A second call keeps the window and the clock and only applies the director settings below
    // again.
    if (!s_openView)
    {
        auto opened = std::make_unique<OpenView>();
        engine2d::platform::WindowSettings settings;
        settings.title = "script test";
        settings.width = 960;
        settings.height = 640;
        settings.visible = false;
        settings.vsync = false;
        opened->view = engine2d::EAGLView::viewWithSettings(settings);
        if (!opened->view)
            return luaL_error(L, "no window: is there a display (xvfb-run)?");
        // Stored only once the view exists, so after a failed open the next call tries again.
        s_openView = std::move(opened);
        // Opening a window raises events of its own, which the first frame would otherwise mix
        // with the script's input.
        dropQueuedInput();
    }
    CCDirector* director = CCDirector::sharedDirector();
    director->setOpenGLView(engine2d::CCEGLView::sharedView());
    director->setProjection(engine2d::kCCDirectorProjection2D);
    director->setAnimationInterval(1.0 / 60);
    director->startAnimation();
    return 0;
}

// Steps the frame driver n times (default 1): each turn runs one frame of the director's main loop.
int stepFrames(lua_State* L)
{
    // An absent or nil argument gives 1; zero or a negative number runs no frame.
    const int frames = static_cast<int>(luaL_optinteger(L, 1, 1));
    for (int i = 0; i < frames; ++i)
        engine2d::CCDirectorCaller::sharedDirectorCaller()->runOnce();
    return 0;
}

// Black, with the drawing state that the director sets up for a frame's draw and a white colour.
int clearWindow(lua_State*)
{
    glClearColor(0, 0, 0, 1);
    // glClear fills with the clear colour in force, so that is set first.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    glColor4ub(255, 255, 255, 255);
    glLineWidth(1);
    glPointSize(1);
    return 0;
}

// Results go on the stack in the order red, green, blue, and the 3 tells Lua to take them all. The
// helper is called by its qualified name because the bare one means this function.
int readPixel(lua_State* L)
{
    const engine2d::testing::Rgb color =
        engine2d::testing::readPixel(luaL_checkint(L, 1), luaL_checkint(L, 2));
    lua_pushinteger(L, color.r);
    lua_pushinteger(L, color.g);
    lua_pushinteger(L, color.b);
    return 3;
}

// The leading space lets the text be appended directly: a looped "a.mp3" is noted as "playMusic
// a.mp3 loop", an unlooped one as "playMusic a.mp3".
std::string flag(bool value)
{
    return value ? " loop" : "";
}

// Plays nothing; writes each call with its arguments into s_audioCalls.
class RecordingAudioBackend : public engine2d::audio::AudioBackend
{
  public:
    void preloadBackgroundMusic(const std::string& path) override { note("preloadMusic " + path); }
    void playBackgroundMusic(const std::string& path, bool loop) override
    {
        // Only playing sets these, not preloading; m_musicLoaded then stays true after a stop,
        // while m_musicPlaying does not.
        m_musicLoaded = m_musicPlaying = true;
        note("playMusic " + path + flag(loop));
    }
    void stopBackgroundMusic() override
    {
        m_musicPlaying = false;
        note("stopMusic");
    }
    void pauseBackgroundMusic() override { note("pauseMusic"); }
    void resumeBackgroundMusic() override { note("resumeMusic"); }
    void rewindBackgroundMusic() override { note("rewindMusic"); }
    bool willPlayBackgroundMusic() override { return m_musicLoaded; }
    bool isBackgroundMusicPlaying() override { return m_musicPlaying; }
    float backgroundMusicVolume() override { return m_musicVolume; }
    // Volumes are kept for the getters but not noted, so setting them adds nothing to the recorded
    // calls.
    void setBackgroundMusicVolume(float volume) override { m_musicVolume = volume; }
    float effectsVolume() override { return m_effectsVolume; }
    void setEffectsVolume(float volume) override { m_effectsVolume = volume; }
    unsigned playEffect(const std::string& path, bool loop) override
    {
        note("playEffect " + path + flag(loop));
        // Ids count up from 1 for each backend, so "stopEffect 2" refers to the second effect
        // played.
        return ++m_lastId;
    }
    void stopEffect(unsigned id) override { note("stopEffect " + std::to_string(id)); }
    void preloadEffect(const std::string& path) override { note("preloadEffect " + path); }
    void unloadEffect(const std::string& path) override { note("unloadEffect " + path); }

  private:
    static void note(const std::string& call) { s_audioCalls.push_back(call); }
    bool m_musicLoaded = false;
    bool m_musicPlaying = false;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
    unsigned m_lastId = 0;
};

// Starts a new recording: the list is emptied, and the new backend begins with ids and volumes at
// their initial values.
int recordAudio(lua_State*)
{
    s_audioCalls.clear();
    engine2d::audio::installAudioBackend(std::make_unique<RecordingAudioBackend>());
    return 0;
}

// Builds a new table from the whole list and does not empty it, so a second call returns the
// earlier texts as well.
int audioCalls(lua_State* L)
{
    lua_createtable(L, static_cast<int>(s_audioCalls.size()), 0);
    for (size_t i = 0; i < s_audioCalls.size(); ++i)
    {
        lua_pushstring(L, s_audioCalls[i].c_str());
        // Lua lists start at 1, so element 0 goes to index 1. The table is at -2 below the text,
        // which this call pops.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Made-up input in SDL's queue, which the next frame's turn hands to the view: click(x, y) in window points
// with y down from the top, type(text), key(name) for "return", "backspace", "left" or "c" with control.
int click(lua_State* L)
{
    const int x = luaL_checkint(L, 1), y = luaL_checkint(L, 2);
    // Press and release are queued together at one point, making a complete click.
    engine2d::testing::pushMouseButton(engine2d::platform::MouseButtonLeft, true, x, y);
    engine2d::testing::pushMouseButton(engine2d::platform::MouseButtonLeft, false, x, y);
    return 0;
}

int typeText(lua_State* L)
{
    engine2d::testing::pushTextInput(luaL_checkstring(L, 1));
    return 0;
}

int pressKey(lua_State* L)
{
    const std::string name = luaL_checkstring(L, 1);
    const struct
    {
        const char* name;
        SDL_Keycode key;
        SDL_Scancode scan;
        unsigned modifiers;
    } keys[] = {{"return", SDLK_RETURN, SDL_SCANCODE_RETURN, 0},
                {"backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0},
                {"left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0},
                {"control-c", SDLK_c, SDL_SCANCODE_C, KMOD_CTRL}};
    for (const auto& key : keys)
        if (name == key.name)
        {
            engine2d::testing::pushKey(key.key, key.scan, true, key.modifiers);
            engine2d::testing::pushKey(key.key, key.scan, false, key.modifiers);
            return 0;
        }
    // Reached only when no row matched, so a misspelt name stops the script instead of sending
    // nothing.
    return luaL_error(L, "no key %s", name.c_str());
}

} // namespace

void addViewFixtures(lua_State* L)
{
    const luaL_Reg fixtures[] = {
        {"openView", openView}, {"frames", stepFrames},       {"clear", clearWindow},
        {"pixel", readPixel},   {"recordAudio", recordAudio}, {"audioCalls", audioCalls},
        {"click", click},       {"type", typeText},           {"key", pressKey},
        {nullptr, nullptr}};
    for (const luaL_Reg* entry = fixtures; entry->name; ++entry)
    {
        // The function lies above the caller's table, which is therefore at -2; lua_setfield pops
        // the function, leaving the stack as it was.
        lua_pushcfunction(L, entry->func);
        lua_setfield(L, -2, entry->name);
    }
}

// Does nothing without an open view, so it may be called after a test that never opened one.
void closeView()
{
    if (!s_openView)
        return;
    engine2d::testing::purgeDirectorWithoutView();
    // The view goes only after the director has been purged, and the events its closing raises are
    // dropped below.
    s_openView.reset();
    dropQueuedInput();
}

} // namespace script_api_tests
