/*
 * Builds SDL events and puts them into SDL's queue, from which they are polled like real input.
 * Each function starts from a zeroed event, fills the union member that belongs to its type and
 * hands it to push(); window events take the way through pushWindowEvent(). Fields that are not
 * filled, such as the window id, stay 0. SDL's event queue must be running before the first call.
 */
#include "SdlInput.h"

#include <cstring>

#include <SDL.h>
#include <gtest/gtest.h>

namespace engine2d
{
namespace testing
{

namespace
{

void push(SDL_Event& event)
{
    // 0 means that an event filter dropped the event, a negative value an error such as a full
    // queue. Both fail the calling test but let it run on.
    if (SDL_PushEvent(&event) != 1)
        ADD_FAILURE() << "SDL refused an event: " << SDL_GetError();
}

void pushWindowEvent(Uint8 which, int data1 = 0, int data2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    event.window.data1 = data1;
    event.window.data2 = data2;
    push(event);
}

} // namespace

void pushMouseButton(int button, bool pressed, int x, int y, int clicks)
{
    SDL_Event event{};
    event.type = pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<Uint8>(button);
    event.button.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = static_cast<Uint8>(clicks);
    event.button.x = x;
    event.button.y = y;
    push(event);
}

void pushMouseMotion(int x, int y, unsigned heldButtons, int deltaX, int deltaY)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    // Buttons 1 and 3 held give the mask 1 + 4 = 5.
    event.motion.state = heldButtons;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = deltaX;
    event.motion.yrel = deltaY;
    push(event);
}

void pushMouseWheel(float deltaX, float deltaY, int x, int y, bool flipped)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // The flag only marks the direction; the deltas go in with the sign the caller gave.
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    event.wheel.preciseX = deltaX;
    event.wheel.preciseY = deltaY;
    // The whole-number fields cut toward zero: a deltaY of 0.5 gives y = 0 beside preciseY = 0.5.
    event.wheel.x = static_cast<Sint32>(deltaX);
    event.wheel.y = static_cast<Sint32>(deltaY);
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    push(event);
}

void pushKey(std::int32_t keyCode, std::int32_t scanCode, bool pressed, unsigned sdlModifiers, bool repeat)
{
    SDL_Event event{};
    event.type = pressed ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = pressed ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat ? 1 : 0;
    event.key.keysym.sym = keyCode;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scanCode);
    event.key.keysym.mod = static_cast<Uint16>(sdlModifiers);
    push(event);
}

void pushFinger(FingerPhase phase, float x, float y, std::int64_t fingerId)
{
    const Uint32 types[] = {SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP};
    SDL_Event event{};
    // The phase is the index into types, so the table must keep the order of FingerPhase.
    event.type = types[static_cast<int>(phase)];
    event.tfinger.fingerId = fingerId;
    // Passed on unscaled: SDL defines finger positions as fractions of the window from 0 to 1, not
    // as points.
    event.tfinger.x = x;
    event.tfinger.y = y;
    event.tfinger.pressure = 1;
    push(event);
}

void pushWindowResized(int width, int height)
{
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}

void pushMouseEntered()
{
    pushWindowEvent(SDL_WINDOWEVENT_ENTER);
}

void pushMouseExited()
{
    pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
}

void pushTextInput(const char* text)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The copy leaves the last byte of the zeroed event alone, so a cut text still ends in a null:
    // of 40 bytes the first 31 remain.
    strncpy(event.text.text, text, sizeof(event.text.text) - 1);
    push(event);
}

void pushQuit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    push(event);
}

void pushIgnoredEvent()
{
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
}

} // namespace testing
} // namespace engine2d
