// Plain, copyable records of the window's input events, free of SDL types.
#ifndef ENGINE2D_PLATFORM_INPUT_EVENT_H
#define ENGINE2D_PLATFORM_INPUT_EVENT_H

#include <cstdint>

namespace engine2d
{
namespace platform
{

// The event dispatcher's event methods in the order of its table (SDL reports no cancelled touches), then the
// window's own. The left button's three kinds (MouseDown, MouseDragged, MouseUp) are the view's single touch.
enum class InputKind : std::uint8_t
{
    None,
    KeyUp,
    KeyDown,
    FlagsChanged,
    MouseDown,
    MouseMoved,
    MouseDragged,
    MouseUp,
    RightMouseDown,
    RightMouseDragged,
    RightMouseUp,
    OtherMouseDown,
    OtherMouseDragged,
    OtherMouseUp,
    ScrollWheel,
    MouseEntered,
    MouseExited,
    TouchesBegan,
    TouchesMoved,
    TouchesEnded,
    WindowResized,
    Quit,
    TextInput, // typed text, SDL's stand-in for the input method
};

// Bits of InputEvent::modifiers.
enum ModifierFlag : unsigned
{
    ModifierShift = 0x1,
    ModifierControl = 0x2,
    ModifierAlt = 0x4,
    ModifierCommand = 0x8, // the "super" / Windows key
    ModifierCapsLock = 0x10,
};

// The key codes that the engine itself answers, with SDL's values.
enum KeyCode : std::int32_t
{
    KeyReturn = '\r',
    KeyKeypadEnter = 0x40000058,
};

// Mouse buttons, numbered as SDL numbers them.
enum MouseButton : int
{
    MouseButtonLeft = 1,
    MouseButtonMiddle = 2,
    MouseButtonRight = 3,
    MouseButtonX1 = 4,
    MouseButtonX2 = 5,
};

struct InputEvent
{
    InputKind kind = InputKind::None;
    std::uint32_t timestamp = 0; // milliseconds since SDL started

    // Mouse kinds: the pointer in window coordinates (points), origin at the top left, y pointing down,
    // exactly as SDL reports them; the view flips y once. Touches: the finger's normalised position (0..1, y
    // down).
    float x = 0;
    float y = 0;
    // Motion since the previous event; for ScrollWheel the scroll amounts (positive y scrolls away from the
    // user).
    float deltaX = 0;
    float deltaY = 0;

    int button = 0;     // MouseButton of a press or release; 0 otherwise
    int clickCount = 0; // 1 for a single click, 2 for a double click, ...

    std::int32_t keyCode = 0;  // SDL key code: a printable key gives its character, others have bit 30 set
    std::int32_t scanCode = 0; // SDL scan code: the physical key
    unsigned modifiers = 0;    // ModifierFlag bits held after this event
    bool isRepeat = false;     // a key held down

    std::int64_t fingerId = 0;
    float pressure = 0;

    char text[32] = {}; // TextInput: UTF-8, terminated

    int width = 0; // WindowResized: the new window size in points
    int height = 0;
};

} // namespace platform
} // namespace engine2d

#endif
