#include "X11Clipboard.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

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

// How the bytes of a reply are read, by its type.
enum class TextEncoding
{
    Utf8,
    Latin1,
    NotText,
};

// The text targets asked for, best first, and how a reply of each type is read. TEXT is asked for only: its
// owner answers with one of the types above, or COMPOUND_TEXT, which is not read.
const struct
{
    const char* name;
    TextEncoding encoding;
} kTextTargets[] = {
    {"UTF8_STRING", TextEncoding::Utf8},
    {"text/plain;charset=utf-8", TextEncoding::Utf8},
    {"STRING", TextEncoding::Latin1},
    {"TEXT", TextEncoding::NotText},
};
const size_t kTextTargetCount = sizeof(kTextTargets) / sizeof(kTextTargets[0]);

// The most targets a refusal names.
const size_t kNamedTargets = 8;

// The private window a paste arrives on, and the atoms it uses.
struct Requestor
{
    Display* display = nullptr;
    Window window = 0;
    Atom clipboard = 0;
    Atom targets = 0;
    Atom incr = 0;
    Atom property = 0;
    Atom textTargets[kTextTargetCount] = {};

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
    requestor.targets = XInternAtom(display, "TARGETS", False);
    requestor.incr = XInternAtom(display, "INCR", False);
    requestor.property = XInternAtom(display, "ENGINE2D_PASTE", False);
    for (size_t i = 0; i < kTextTargetCount; ++i)
        requestor.textTargets[i] = XInternAtom(display, kTextTargets[i].name, False);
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

// The targets listed on the property (taken off the window); false when it holds no list of atoms.
bool takeTargets(const Requestor& requestor, std::vector<Atom>& offered)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(requestor.display, requestor.window, requestor.property, 0, 1024, True, XA_ATOM,
                           &type, &format, &count, &after, &data) != Success)
        return false;
    const bool bList = data && type == XA_ATOM && format == 32;
    if (bList)
    {
        // Xlib hands out 32-bit items as longs.
        const unsigned long* atoms = reinterpret_cast<const unsigned long*>(data);
        offered.assign(atoms, atoms + count);
    }
    if (data)
        XFree(data);
    return bList;
}

int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// An atom the owner sent, by its name; an atom the server does not know is an error that Xlib's default
// handler would end the process on.
std::string atomName(Display* display, Atom atom)
{
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignoreXError);
    char* name = XGetAtomName(display, atom);
    XSync(display, False);
    XSetErrorHandler(previous);
    const std::string result = name ? name : "an unknown type";
    if (name)
        XFree(name);
    return result;
}

// The offered targets by name but TARGETS itself, at most kNamedTargets of them.
std::string targetNames(const Requestor& requestor, const std::vector<Atom>& offered)
{
    std::string names;
    size_t named = 0;
    for (Atom target : offered)
    {
        if (target == requestor.targets)
            continue;
        if (named++ == kNamedTargets)
            return names + ", ...";
        names += (names.empty() ? "" : ", ") + atomName(requestor.display, target);
    }
    return names.empty() ? "nothing" : names;
}

// The best text target among the offered ones; kTextTargetCount for none.
size_t bestTextTarget(const Requestor& requestor, const std::vector<Atom>& offered)
{
    for (size_t i = 0; i < kTextTargetCount; ++i)
        if (std::find(offered.begin(), offered.end(), requestor.textTargets[i]) != offered.end())
            return i;
    return kTextTargetCount;
}

// How a reply of the type is read.
TextEncoding encodingOfReply(const Requestor& requestor, Atom type)
{
    for (size_t i = 0; i < kTextTargetCount; ++i)
        if (requestor.textTargets[i] == type)
            return kTextTargets[i].encoding;
    return TextEncoding::NotText;
}

std::string utf8FromLatin1(const std::string& latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size());
    for (unsigned char c : latin1)
    {
        if (c < 0x80)
            utf8 += static_cast<char>(c);
        else
        {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// The parts of an incremental transfer, each announced by a new value of the property, up to an empty one.
// `type` is the parts' type.
bool readIncrementally(const Requestor& requestor, std::string& text, Atom& type)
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
        unsigned long length = 0;
        // A change already taken (the announcement of the transfer) leaves no property behind.
        if (takeProperty(requestor, text, type, length) && length == 0)
            return true;
    }
}

enum class Answer
{
    Given,
    Refused,
    Silent,
};

// Asks the owner to put the clipboard as `target` on the property; a silent owner is logged.
Answer askOwner(const Requestor& requestor, Atom target)
{
    XConvertSelection(requestor.display, requestor.clipboard, target, requestor.property, requestor.window,
                      CurrentTime);
    XEvent event;
    if (!waitForEvent(requestor, SelectionNotify, event, Clock::now() + kOwnerSilence))
    {
        CCLogMessage("clipboard: the clipboard's owner did not answer within %lld s: nothing is pasted",
                     static_cast<long long>(kOwnerSilence.count()));
        return Answer::Silent;
    }
    return event.xselection.property == None ? Answer::Refused : Answer::Given;
}

// The owner's text as the target, whole; false, logged, when it sends none or a reply of a type that is not
// text.
bool fetchText(const Requestor& requestor, size_t target, std::string& text)
{
    const Answer answer = askOwner(requestor, requestor.textTargets[target]);
    if (answer == Answer::Refused)
        CCLogMessage("clipboard: the clipboard holds no text (its owner refuses %s): nothing is pasted",
                     kTextTargets[target].name);
    if (answer != Answer::Given)
        return false;
    Atom type = None;
    unsigned long length = 0;
    if (!takeProperty(requestor, text, type, length))
    {
        CCLogMessage("clipboard: the clipboard's owner answered without its text: nothing is pasted");
        return false;
    }
    // Taking the INCR property off the window asks the owner for the first part.
    if (type == requestor.incr && !readIncrementally(requestor, text, type))
        return false;
    const TextEncoding encoding = encodingOfReply(requestor, type);
    if (encoding == TextEncoding::NotText)
    {
        CCLogMessage("clipboard: the clipboard holds no text (its owner answered with %s): nothing is pasted",
                     atomName(requestor.display, type).c_str());
        return false;
    }
    if (encoding == TextEncoding::Latin1)
        text = utf8FromLatin1(text);
    return true;
}

// UTF8_STRING is asked for when the owner does not list its targets.
bool convertClipboard(const Requestor& requestor, std::string& text)
{
    size_t target = 0;
    std::vector<Atom> offered;
    const Answer answer = askOwner(requestor, requestor.targets);
    if (answer == Answer::Silent)
        return false;
    if (answer == Answer::Given && takeTargets(requestor, offered))
        target = bestTextTarget(requestor, offered);
    if (target == kTextTargetCount)
    {
        CCLogMessage("clipboard: the clipboard holds no text (its owner offers %s): nothing is pasted",
                     targetNames(requestor, offered).c_str());
        return false;
    }
    return fetchText(requestor, target, text);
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
