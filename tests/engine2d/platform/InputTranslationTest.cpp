// SDL input, pushed into SDL's real queue, comes out of the event source as the right plain records.
#include "SdlEventSource.h"
#include "SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace engine2d
{
namespace platform
{
namespace
{

using namespace engine2d::testing;

// Records are compared as text, so that a mismatch prints all the listed fields side by side. The
// timestamp is not among them, as it differs from run to run.
std::string describe(const InputEvent& e)
{
    std::ostringstream out;
    out << "kind " << int(e.kind) << " at (" << e.x << ", " << e.y << ") delta (" << e.deltaX << ", "
        << e.deltaY << ") button " << e.button << " clicks " << e.clickCount << " key " << e.keyCode << "/"
        << e.scanCode << " modifiers " << e.modifiers << " repeat " << e.isRepeat << " finger " << e.fingerId
        << "/" << e.pressure << " size " << e.width << "x" << e.height;
    return out.str();
}

// Starts from a default record, so a row names only the fields its event should change. The others
// are compared too, at their defaults, which catches a translation that fills in a field it should
// leave alone.
InputEvent record(InputKind kind, std::function<void(InputEvent&)> fill = nullptr)
{
    InputEvent event;
    event.kind = kind;
    // Kinds that carry no data, such as Quit or MouseEntered, pass no function.
    if (fill)
        fill(event);
    return event;
}

// The event is held as a function and not pushed while the table is built, so the queue gets one
// row's event at a time and each poll can be matched to its row.
struct Case
{
    const char* name;
    std::function<void()> push;
    InputEvent expected;
};

// SDL's motion state has one bit per held button, counted from button 1: button n is bit n - 1, so
// button 3 is 1 << 2 = 4.
const unsigned kLeftHeld = 1u << (MouseButtonLeft - 1);
const unsigned kMiddleHeld = 1u << (MouseButtonMiddle - 1);
const unsigned kRightHeld = 1u << (MouseButtonRight - 1);

TEST(InputTranslation, EachSdlEventBecomesItsRecordWithSdlCoordinates)
{
    // Motion picks one kind from the buttons held: left wins over right, right over middle, and
    // with none held it is a plain move. The button field stays at its default for motion. A
    // flipped wheel has both deltas negated, so (-2, 1) is expected as (2, -1). Finger positions
    // stay fractions, as SDL reports them, and are not scaled to the window.
    const Case cases[] = {
        {"left press, y kept pointing down", [] { pushMouseButton(MouseButtonLeft, true, 10, 620, 2); },
         record(InputKind::MouseDown,
                [](InputEvent& e) { e.x = 10, e.y = 620, e.button = MouseButtonLeft, e.clickCount = 2; })},
        {"left release", [] { pushMouseButton(MouseButtonLeft, false, 11, 21); },
         record(InputKind::MouseUp,
                [](InputEvent& e) { e.x = 11, e.y = 21, e.button = MouseButtonLeft, e.clickCount = 1; })},
        {"motion with the left button is its drag", [] { pushMouseMotion(5, 6, kLeftHeld, 2, -3); },
         record(InputKind::MouseDragged,
                [](InputEvent& e) { e.x = 5, e.y = 6, e.deltaX = 2, e.deltaY = -3; })},
        {"left and right held: the left drags", [] { pushMouseMotion(5, 6, kLeftHeld | kRightHeld); },
         record(InputKind::MouseDragged, [](InputEvent& e) { e.x = 5, e.y = 6; })},
        {"motion without a button", [] { pushMouseMotion(7, 8, 0, 1, 1); },
         record(InputKind::MouseMoved, [](InputEvent& e) { e.x = 7, e.y = 8, e.deltaX = 1, e.deltaY = 1; })},
        {"motion with the right button", [] { pushMouseMotion(7, 8, kRightHeld | kMiddleHeld); },
         record(InputKind::RightMouseDragged, [](InputEvent& e) { e.x = 7, e.y = 8; })},
        {"motion with the middle button", [] { pushMouseMotion(7, 8, kMiddleHeld); },
         record(InputKind::OtherMouseDragged, [](InputEvent& e) { e.x = 7, e.y = 8; })},
        {"right press", [] { pushMouseButton(MouseButtonRight, true, 1, 2); },
         record(InputKind::RightMouseDown,
                [](InputEvent& e) { e.x = 1, e.y = 2, e.button = MouseButtonRight, e.clickCount = 1; })},
        {"right release", [] { pushMouseButton(MouseButtonRight, false, 1, 2); },
         record(InputKind::RightMouseUp,
                [](InputEvent& e) { e.x = 1, e.y = 2, e.button = MouseButtonRight, e.clickCount = 1; })},
        {"middle press", [] { pushMouseButton(MouseButtonMiddle, true, 3, 4); },
         record(InputKind::OtherMouseDown,
                [](InputEvent& e) { e.x = 3, e.y = 4, e.button = MouseButtonMiddle, e.clickCount = 1; })},
        {"side button release", [] { pushMouseButton(MouseButtonX1, false, 3, 4); },
         record(InputKind::OtherMouseUp,
                [](InputEvent& e) { e.x = 3, e.y = 4, e.button = MouseButtonX1, e.clickCount = 1; })},
        {"wheel", [] { pushMouseWheel(0, 1.5f, 30, 40); },
         record(InputKind::ScrollWheel, [](InputEvent& e) { e.x = 30, e.y = 40, e.deltaY = 1.5f; })},
        {"flipped wheel reports the user's direction", [] { pushMouseWheel(-2, 1, 30, 40, true); },
         record(InputKind::ScrollWheel,
                [](InputEvent& e) { e.x = 30, e.y = 40, e.deltaX = 2, e.deltaY = -1; })},
        {"key with shift, repeated", [] { pushKey(SDLK_a, SDL_SCANCODE_A, true, KMOD_LSHIFT, true); },
         record(InputKind::KeyDown,
                [](InputEvent& e) {
                    // SDL tells left and right modifier keys apart, the record does not:
                    // KMOD_LSHIFT arrives as ModifierShift.
                    e.keyCode = SDLK_a, e.scanCode = SDL_SCANCODE_A, e.modifiers = ModifierShift,
                    e.isRepeat = true;
                })},
        {"key release with control and alt",
         [] { pushKey(SDLK_RETURN, SDL_SCANCODE_RETURN, false, KMOD_RCTRL | KMOD_LALT); },
         record(InputKind::KeyUp,
                [](InputEvent& e) {
                    // Two modifiers from different sides of the keyboard, right control and left
                    // alt, are combined into one mask. A release carries the modifiers still held,
                    // just as a press does.
                    e.keyCode = SDLK_RETURN, e.scanCode = SDL_SCANCODE_RETURN,
                    e.modifiers = ModifierControl | ModifierAlt;
                })},
        {"shift pressed changes the flags",
         [] { pushKey(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, true, KMOD_LSHIFT); },
         record(InputKind::FlagsChanged, [](InputEvent& e)
                { e.keyCode = SDLK_LSHIFT, e.scanCode = SDL_SCANCODE_LSHIFT, e.modifiers = ModifierShift; })},
        {"command released changes the flags", [] { pushKey(SDLK_RGUI, SDL_SCANCODE_RGUI, false, 0); },
         record(InputKind::FlagsChanged,
                [](InputEvent& e) { e.keyCode = SDLK_RGUI, e.scanCode = SDL_SCANCODE_RGUI; })},
        {"caps lock changes the flags",
         [] { pushKey(SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, true, KMOD_CAPS); },
         record(InputKind::FlagsChanged,
                [](InputEvent& e) {
                    // Shift, command and caps lock give FlagsChanged whether they go down or up,
                    // in place of KeyDown or KeyUp. What is held afterwards is read from the
                    // modifiers: the command release above expects none.
                    e.keyCode = SDLK_CAPSLOCK, e.scanCode = SDL_SCANCODE_CAPSLOCK,
                    e.modifiers = ModifierCapsLock;
                })},
        {"finger down", [] { pushFinger(FingerPhase::Down, 0.25f, 0.5f, 7); },
         record(InputKind::TouchesBegan,
                [](InputEvent& e) { e.x = 0.25f, e.y = 0.5f, e.fingerId = 7, e.pressure = 1; })},
        {"finger motion", [] { pushFinger(FingerPhase::Motion, 0.3f, 0.5f, 7); },
         record(InputKind::TouchesMoved,
                [](InputEvent& e) { e.x = 0.3f, e.y = 0.5f, e.fingerId = 7, e.pressure = 1; })},
        {"finger up", [] { pushFinger(FingerPhase::Up, 0.3f, 0.6f, 7); },
         record(InputKind::TouchesEnded,
                [](InputEvent& e) { e.x = 0.3f, e.y = 0.6f, e.fingerId = 7, e.pressure = 1; })},
        {"window resized", [] { pushWindowResized(1000, 640); },
         record(InputKind::WindowResized, [](InputEvent& e) { e.width = 1000, e.height = 640; })},
        {"pointer entered", [] { pushMouseEntered(); }, record(InputKind::MouseEntered)},
        {"pointer left", [] { pushMouseExited(); }, record(InputKind::MouseExited)},
        {"quit", [] { pushQuit(); }, record(InputKind::Quit)},
    };

    SdlEventSource events;
    for (const Case& c : cases)
    {
        // Adds the row's name to each failure below, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        c.push();
        InputEvent actual;
        // Stops the test when a row yields nothing; going on would compare a default record and
        // put the later rows out of step with their events.
        ASSERT_TRUE(events.poll(actual));
        actual.timestamp = 0;
        EXPECT_EQ(describe(actual), describe(c.expected));
    }
    // A surplus record from one row would be polled in place of the next row's. This last poll
    // finds one left over by the final row.
    InputEvent none;
    EXPECT_FALSE(events.poll(none));
}

// One poll has to pass over events that have no record until it finds one that does, and must not
// hand out an empty record for them.
TEST(InputTranslation, EventsWithoutARecordAreSkipped)
{
    SdlEventSource events;
    pushIgnoredEvent();
    pushKey(SDLK_b, SDL_SCANCODE_B, true);
    pushIgnoredEvent();
    InputEvent event;
    // Skips the first ignored event and returns the key behind it.
    ASSERT_TRUE(events.poll(event));
    EXPECT_EQ(event.kind, InputKind::KeyDown);
    EXPECT_EQ(event.keyCode, SDLK_b);
    // Only the second ignored event is left. The poll reports that there is nothing, although the
    // queue was not empty when it was called.
    EXPECT_FALSE(events.poll(event));
}

} // namespace
} // namespace platform
} // namespace engine2d
