// The game client: opens the window and runs frames until it is closed.
#include <cstdio>
#include <cstring>

#include "CCPlatformPaths.h"
#include "StartupApplication.h"

int main(int argc, char* argv[])
{
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--resources") == 0)
            engine2d::platform::setResourceRoot(argv[++i]);
    }
    if (engine2d::platform::userDataDirectory().empty())
    {
        std::fprintf(stderr, "GameClient: no home folder (HOME is not set and the password database has no "
                             "home for this user); the client keeps its data there, so it does not start\n");
        return 1;
    }
    StartupApplication application;
    return application.run();
}
