// The game client: opens the window and runs frames until it is closed.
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
    StartupApplication application;
    return application.run();
}
