// xclip started as the clipboard's owner, and stopped.
#include "XclipOwner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

// Xlib last: its macros (None, True, Bool) would clash with the headers above.
#include <X11/Xlib.h>

// Writes the bytes to a temporary file, starts xclip on it as a child process, and polls the X
// server until the CLIPBOARD selection changes hands. The destructor ends that child, and with it
// the ownership. Without a display nothing is started and owns() stays false.
extern char** environ;

namespace engine2d
{
namespace testing
{

XclipOwner::XclipOwner(const std::string& bytes, const char* target)
{
    const std::string file = m_dir.writeFile("clipboard", bytes);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    // Noted before xclip starts, so that an earlier owner is not mistaken for it in the loop
    // below.
    const Window before = XGetSelectionOwner(display, clipboard);
    // With -quiet xclip stays in the foreground, so the spawned pid is the process that owns the
    // selection.
    std::vector<const char*> argv = {"xclip", "-quiet", "-selection", "clipboard"};
    if (target)
        argv.insert(argv.end(), {"-t", target});
    argv.insert(argv.end(), {"-i", file.c_str(), nullptr});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&m_pid, "xclip", &actions, nullptr, const_cast<char**>(argv.data()), environ) != 0)
        m_pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_pid && !m_owns && std::chrono::steady_clock::now() < deadline)
    {
        const Window owner = XGetSelectionOwner(display, clipboard);
        m_owns = owner != None && owner != before;
        if (!m_owns)
            usleep(10000);
    }
    XCloseDisplay(display);
}

XclipOwner::~XclipOwner()
{
    // Pid 0 means nothing was started; kill with 0 would signal the test's own process group.
    if (!m_pid)
        return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

} // namespace testing
} // namespace engine2d
