// Puts made-up input into SDL's event queue, so tests drive the real translation into InputEvent records.
#ifndef ENGINE2D_TESTS_SDL_INPUT_H
#define ENGINE2D_TESTS_SDL_INPUT_H

#include <cstdint>

namespace engine2d
{
namespace testing
{

// Coordinates are SDL's window coordinates: points, origin at the top left, y down.
// Buttons are platform::MouseButton values; a button mask has bit (button - 1) set for each held button.
void pushMouseButton(int button, bool pressed, int x, int y, int clicks = 1);
void pushMouseMotion(int x, int y, unsigned heldButtons, int deltaX = 0, int deltaY = 0);
void pushMouseWheel(float deltaX, float deltaY, int x, int y, bool flipped = false);
// keyCode and scanCode are SDL's; sdlModifiers are SDL's KMOD_ bits.
void pushKey(std::int32_t keyCode, std::int32_t scanCode, bool pressed, unsigned sdlModifiers = 0,
             bool repeat = false);
enum class FingerPhase
{
    Down,
    Motion,
    Up
};
void pushFinger(FingerPhase phase, float x, float y, std::int64_t fingerId);
void pushWindowResized(int width, int height);
void pushMouseEntered();
void pushMouseExited();
void pushQuit();
// Typed text as the input method delivers it (UTF-8, cut to SDL's 31 bytes).
void pushTextInput(const char* text);
// An event that has no InputKind (the window was exposed).
void pushIgnoredEvent();

} // namespace testing
} // namespace engine2d

#endif
