#include "X11Clipboard.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "CCCommon.h"

// Xlib last: its macros (None, True, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace engine2d
{
namespace platform
{

namespace
{

typedef std::chrono::steady_clock Clock;

// An owner that sends nothing for this long has stopped: the paste is given up.
const std::chrono::seconds kOwnerSilence(2);

// The private window a paste arrives on, and the atoms it uses.
struct Requestor
{
    Display* display = nullptr;
    Window window = 0;
    Atom clipboard = 0;
    Atom utf8 = 0;
    Atom incr = 0;
    Atom property = 0;

    ~Requestor()
    {
        if (!display)
            return;
        if (window)
            XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
};

bool openRequestor(Requestor& requestor)
{
    requestor.display = XOpenDisplay(nullptr);
    if (!requestor.display)
        return false;
    Display* display = requestor.display;
    requestor.window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    // Each part of an incremental transfer is announced by a property change.
    XSelectInput(display, requestor.window, PropertyChangeMask);
    requestor.clipboard = XInternAtom(display, "CLIPBOARD", False);
    requestor.utf8 = XInternAtom(display, "UTF8_STRING", False);
    requestor.incr = XInternAtom(display, "INCR", False);
    requestor.property = XInternAtom(display, "ENGINE2D_PASTE", False);
    return true;
}

// The next event of `type` on the requestor's window, up to the deadline.
bool waitForEvent(const Requestor& requestor, int type, XEvent& event, Clock::time_point deadline)
{
    XFlush(requestor.display);
    while (!XCheckTypedWindowEvent(requestor.display, requestor.window, type, &event))
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        // The game may own the clipboard: SDL answers for it only while its events are pumped.
        SDL_PumpEvents();
        pollfd connection = {ConnectionNumber(requestor.display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(std::min<long long>(left.count(), 10)));
    }
    return true;
}

// Takes the property off the window and appends its bytes; false when it does not exist. `type` is its type.
bool takeProperty(const Requestor& requestor, std::string& text, Atom& type, unsigned long& length)
{
    int format = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    length = 0;
    if (XGetWindowProperty(requestor.display, requestor.window, requestor.property, 0, 0x1fffffff, True,
                           AnyPropertyType, &type, &format, &length, &after, &data) != Success)
        return false;
    if (data && type != requestor.incr && format == 8)
        text.append(reinterpret_cast<const char*>(data), length);
    if (data)
        XFree(data);
    return type != None;
}

// The parts of an incremental transfer, each announced by a new value of the property, up to an empty one.
bool readIncrementally(const Requestor& requestor, std::string& text)
{
    for (;;)
    {
        XEvent event;
        if (!waitForEvent(requestor, PropertyNotify, event, Clock::now() + kOwnerSilence))
        {
            CCLogMessage(
                "clipboard: the clipboard's owner stopped sending its text after %zu bytes (nothing for "
                "%lld s): nothing is pasted",
                text.size(), static_cast<long long>(kOwnerSilence.count()));
            text.clear();
            return false;
        }
        if (event.xproperty.atom != requestor.property || event.xproperty.state != PropertyNewValue)
            continue;
        Atom type = None;
        unsigned long length = 0;
        // A change already taken (the announcement of the transfer) leaves no property behind.
        if (takeProperty(requestor, text, type, length) && length == 0)
            return true;
    }
}

bool convertClipboard(const Requestor& requestor, std::string& text)
{
    XConvertSelection(requestor.display, requestor.clipboard, requestor.utf8, requestor.property,
                      requestor.window, CurrentTime);
    XEvent event;
    if (!waitForEvent(requestor, SelectionNotify, event, Clock::now() + kOwnerSilence))
    {
        CCLogMessage("clipboard: the clipboard's owner did not answer within %lld s: nothing is pasted",
                     static_cast<long long>(kOwnerSilence.count()));
        return false;
    }
    if (event.xselection.property == None)
    {
        CCLogMessage("clipboard: the clipboard holds no text (its owner offers no UTF8_STRING): nothing is "
                     "pasted");
        return false;
    }
    Atom type = None;
    unsigned long length = 0;
    if (!takeProperty(requestor, text, type, length))
    {
        CCLogMessage("clipboard: the clipboard's owner answered without its text: nothing is pasted");
        return false;
    }
    // Taking the INCR property off the window asks the owner for the first part.
    return type == requestor.incr ? readIncrementally(requestor, text) : true;
}

} // namespace

bool readX11ClipboardText(std::string& text)
{
    text.clear();
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") != 0)
        return false;
    Requestor requestor;
    if (!openRequestor(requestor))
        return false;
    if (XGetSelectionOwner(requestor.display, requestor.clipboard) == None)
        return true;
    if (!convertClipboard(requestor, text))
        text.clear();
    return true;
}

} // namespace platform
} // namespace engine2d
