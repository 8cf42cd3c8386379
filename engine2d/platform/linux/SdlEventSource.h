// The window's input as plain records: SDL events translated, waited for until a deadline on the frame clock.
#ifndef ENGINE2D_PLATFORM_SDL_EVENT_SOURCE_H
#define ENGINE2D_PLATFORM_SDL_EVENT_SOURCE_H

#include "FrameClock.h"
#include "InputEvent.h"

namespace engine2d
{
namespace platform
{

// SDL keeps one event queue per process; this object keeps SDL's event system running while it lives.
// Events SDL reports that have no InputKind are skipped.
class SdlEventSource
{
  public:
    SdlEventSource();
    ~SdlEventSource();

    SdlEventSource(const SdlEventSource&) = delete;
    SdlEventSource& operator=(const SdlEventSource&) = delete;

    // The next queued event, without waiting; false when none is queued.
    bool poll(InputEvent& event);

    // The next event, waiting for it (asleep, not spinning) until frameClock() reaches `deadline`;
    // false at the deadline.
    bool waitUntil(Microseconds deadline, InputEvent& event);
};

} // namespace platform
} // namespace engine2d

#endif
