#include "SdlEventSource.h"

#include <cstring>

#include <SDL.h>

namespace engine2d
{
namespace platform
{

namespace
{

static_assert(int(KeyReturn) == int(SDLK_RETURN) && int(KeyKeypadEnter) == int(SDLK_KP_ENTER),
              "key codes are SDL's");

struct ButtonKinds
{
    InputKind down;
    InputKind dragged;
    InputKind up;
};

const ButtonKinds kLeftButton = {InputKind::MouseDown, InputKind::MouseDragged, InputKind::MouseUp};
const ButtonKinds kRightButton = {InputKind::RightMouseDown, InputKind::RightMouseDragged,
                                  InputKind::RightMouseUp};
const ButtonKinds kOtherButton = {InputKind::OtherMouseDown, InputKind::OtherMouseDragged,
                                  InputKind::OtherMouseUp};

const ButtonKinds& kindsOfButton(int button)
{
    if (button == SDL_BUTTON_LEFT)
        return kLeftButton;
    return button == SDL_BUTTON_RIGHT ? kRightButton : kOtherButton;
}

// Motion with a button held is that button's drag; the left button wins over the right, the right over the
// rest.
InputKind motionKind(Uint32 buttonState)
{
    if (buttonState & SDL_BUTTON_LMASK)
        return kLeftButton.dragged;
    if (buttonState & SDL_BUTTON_RMASK)
        return kRightButton.dragged;
    return buttonState ? kOtherButton.dragged : InputKind::MouseMoved;
}

const struct
{
    Uint16 sdl;
    unsigned flag;
} kModifierFlags[] = {
    {KMOD_SHIFT, ModifierShift}, {KMOD_CTRL, ModifierControl},  {KMOD_ALT, ModifierAlt},
    {KMOD_GUI, ModifierCommand}, {KMOD_CAPS, ModifierCapsLock},
};

unsigned modifierFlags(Uint16 sdlModifiers)
{
    unsigned flags = 0;
    for (const auto& modifier : kModifierFlags)
        if (sdlModifiers & modifier.sdl)
            flags |= modifier.flag;
    return flags;
}

// Pressing or releasing one of these changes the modifier flags rather than typing.
bool isModifierKey(SDL_Keycode key)
{
    return (key >= SDLK_LCTRL && key <= SDLK_RGUI) || key == SDLK_CAPSLOCK;
}

void translateKey(const SDL_KeyboardEvent& key, InputEvent& event)
{
    bool down = key.type == SDL_KEYDOWN;
    if (isModifierKey(key.keysym.sym))
        event.kind = InputKind::FlagsChanged;
    else
        event.kind = down ? InputKind::KeyDown : InputKind::KeyUp;
    event.keyCode = key.keysym.sym;
    event.scanCode = key.keysym.scancode;
    event.modifiers = modifierFlags(key.keysym.mod);
    event.isRepeat = key.repeat != 0;
}

void translateButton(const SDL_MouseButtonEvent& button, InputEvent& event)
{
    const ButtonKinds& kinds = kindsOfButton(button.button);
    event.kind = button.type == SDL_MOUSEBUTTONDOWN ? kinds.down : kinds.up;
    event.button = button.button;
    event.clickCount = button.clicks;
    event.x = static_cast<float>(button.x);
    event.y = static_cast<float>(button.y);
}

void translateMotion(const SDL_MouseMotionEvent& motion, InputEvent& event)
{
    event.kind = motionKind(motion.state);
    event.x = static_cast<float>(motion.x);
    event.y = static_cast<float>(motion.y);
    event.deltaX = static_cast<float>(motion.xrel);
    event.deltaY = static_cast<float>(motion.yrel);
}

void translateWheel(const SDL_MouseWheelEvent& wheel, InputEvent& event)
{
    float direction = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    event.kind = InputKind::ScrollWheel;
    event.x = static_cast<float>(wheel.mouseX);
    event.y = static_cast<float>(wheel.mouseY);
    event.deltaX = wheel.preciseX * direction;
    event.deltaY = wheel.preciseY * direction;
}

void translateFinger(const SDL_TouchFingerEvent& finger, InputEvent& event)
{
    if (finger.type == SDL_FINGERDOWN)
        event.kind = InputKind::TouchesBegan;
    else
        event.kind = finger.type == SDL_FINGERUP ? InputKind::TouchesEnded : InputKind::TouchesMoved;
    event.x = finger.x;
    event.y = finger.y;
    event.deltaX = finger.dx;
    event.deltaY = finger.dy;
    event.fingerId = finger.fingerId;
    event.pressure = finger.pressure;
}

bool translateWindow(const SDL_WindowEvent& window, InputEvent& event)
{
    switch (window.event)
    {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        event.kind = InputKind::WindowResized;
        event.width = window.data1;
        event.height = window.data2;
        return true;
    case SDL_WINDOWEVENT_ENTER:
        event.kind = InputKind::MouseEntered;
        return true;
    case SDL_WINDOWEVENT_LEAVE:
        event.kind = InputKind::MouseExited;
        return true;
    default:
        return false;
    }
}

// False for the events that have no InputKind.
bool translate(const SDL_Event& sdlEvent, InputEvent& event)
{
    event = InputEvent();
    event.timestamp = sdlEvent.common.timestamp;
    switch (sdlEvent.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        translateKey(sdlEvent.key, event);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        translateButton(sdlEvent.button, event);
        return true;
    case SDL_MOUSEMOTION:
        translateMotion(sdlEvent.motion, event);
        return true;
    case SDL_MOUSEWHEEL:
        translateWheel(sdlEvent.wheel, event);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        translateFinger(sdlEvent.tfinger, event);
        return true;
    case SDL_WINDOWEVENT:
        return translateWindow(sdlEvent.window, event);
    case SDL_QUIT:
        event.kind = InputKind::Quit;
        return true;
    case SDL_TEXTINPUT:
        event.kind = InputKind::TextInput;
        // SDL ends its text inside the same 32 bytes; the last byte is ended here anyway.
        static_assert(sizeof(event.text) == sizeof(sdlEvent.text.text));
        memcpy(event.text, sdlEvent.text.text, sizeof(event.text));
        event.text[sizeof(event.text) - 1] = '\0';
        return true;
    default:
        return false;
    }
}

} // namespace

SdlEventSource::SdlEventSource()
{
    SDL_InitSubSystem(SDL_INIT_EVENTS);
}

SdlEventSource::~SdlEventSource()
{
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

bool SdlEventSource::poll(InputEvent& event)
{
    // Not SDL_PollEvent: it stops at SDL's end-of-round marker and so reports an empty queue once after a
    // caller that took a single event from a round.
    SDL_PumpEvents();
    SDL_Event sdlEvent;
    while (SDL_PeepEvents(&sdlEvent, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        if (translate(sdlEvent, event))
            return true;
    return false;
}

bool SdlEventSource::waitUntil(Microseconds deadline, InputEvent& event)
{
    FrameClock& clock = frameClock();
    for (;;)
    {
        if (poll(event))
            return true;
        if (clock.now() >= deadline)
            return false;
        int milliseconds = clock.idleMilliseconds(deadline);
        SDL_Event sdlEvent;
        if (milliseconds > 0 && SDL_WaitEventTimeout(&sdlEvent, milliseconds) && translate(sdlEvent, event))
            return true;
    }
}

} // namespace platform
} // namespace engine2d
