// What the Lua test scripts need of the window, the frames and the sound: a hidden view under the real
// director with frames stepped by hand, pixels read back, and a sound backend that records its calls.
#ifndef SCRIPT_API_TESTS_VIEW_FIXTURES_H
#define SCRIPT_API_TESTS_VIEW_FIXTURES_H

struct lua_State;

namespace script_api_tests
{

// Adds to the table on top of the stack: openView(), frames(n), clear() (black, in a frame's drawing
// state, colour white), pixel(x, y) -> r, g, b,
// recordAudio() and audioCalls() -> the calls the backend received, as texts, and made-up input for the next
// frame: click(x, y) (window points, y down), type(text), key(name).
void addViewFixtures(lua_State* L);

// Ends what openView started (the director without its view, so the process goes on).
void closeView();

} // namespace script_api_tests

#endif
