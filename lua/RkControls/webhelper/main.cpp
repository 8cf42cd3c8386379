// The web page helper: shows the client's web page windows as WebKitGTK pages inside the game window.
// Started by the client as "rkwebhelper --parent XID" with the client's socket as descriptor 3; it ends when
// the socket closes.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gtk/gtk.h>

#include "WebHelperApp.h"

namespace
{

const int kClientSocket = 3;

unsigned long parentWindowOf(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--parent") == 0)
            return std::strtoul(argv[i + 1], nullptr, 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const unsigned long parentWindow = parentWindowOf(argc, argv);
    // The socket must not reach the web engine's own processes.
    if (!parentWindow || fcntl(kClientSocket, F_SETFD, FD_CLOEXEC) != 0)
    {
        std::fprintf(stderr, "rkwebhelper: started by the client only (--parent XID, socket on fd 3)\n");
        return 2;
    }
    if (!gtk_init_check(&argc, &argv))
    {
        std::fprintf(stderr, "rkwebhelper: no display\n");
        return 1;
    }
    rkwebhelper::WebHelperApp app(parentWindow, kClientSocket);
    app.run();
    return 0;
}
