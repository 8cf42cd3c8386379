// The web page helper: shows the client's web page windows as WebKitGTK pages inside the game window.
// Started by the client as "rkwebhelper --client-pid PID --parent XID [--ca-file FILE] [--data-dir DIR]" with
// the client's socket as descriptor 3; it ends when the socket closes or the client ends.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtk/gtk.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

#include "WebHelperApp.h"

namespace
{

const int kClientSocket = 3;

// The value after the option; empty without it.
std::string optionValue(int argc, char** argv, const char* option)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return argv[i + 1];
    return std::string();
}

// The process id in the option's value; 0 when it is missing or not a process id.
pid_t pidOption(int argc, char** argv, const char* option)
{
    const std::string value = optionValue(argc, argv, option);
    char* end = nullptr;
    const long pid = std::strtol(value.c_str(), &end, 10);
    return !value.empty() && *end == '\0' && pid > 0 && pid == static_cast<pid_t>(pid)
               ? static_cast<pid_t>(pid)
               : 0;
}

// A client killed outright may leave its end of the socket open in another process; the kernel ends the
// helper with it all the same. The web engine's processes end when their connection to the helper closes.
bool endsWithClient(pid_t client)
{
    // The client may have ended before the request took effect, or before the helper started: then the
    // helper's parent is another process.
    return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == client;
}

} // namespace

int main(int argc, char** argv)
{
    const pid_t client = pidOption(argc, argv, "--client-pid");
    const unsigned long parentWindow = std::strtoul(optionValue(argc, argv, "--parent").c_str(), nullptr, 0);
    // The socket must not reach the web engine's own processes.
    if (!client || !parentWindow || fcntl(kClientSocket, F_SETFD, FD_CLOEXEC) != 0)
    {
        std::fprintf(stderr,
                     "rkwebhelper: started by the client only (--client-pid PID --parent XID, socket on "
                     "fd 3)\n");
        return 2;
    }
    if (!endsWithClient(client))
    {
        std::fprintf(stderr,
                     "rkwebhelper: its parent is not the client, process %d: the client has ended or did not "
                     "start it\n",
                     static_cast<int>(client));
        return 1;
    }
    if (!gtk_init_check(&argc, &argv))
    {
        std::fprintf(stderr, "rkwebhelper: no display\n");
        return 1;
    }
    const rkwebhelper::HelperOptions options = {parentWindow, optionValue(argc, argv, "--ca-file"),
                                                optionValue(argc, argv, "--data-dir")};
    rkwebhelper::WebHelperApp app(options, kClientSocket);
    app.run();
    return 0;
}
