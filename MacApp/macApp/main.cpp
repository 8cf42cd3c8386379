// The game client: the one application object, then the window's frames until it is closed.
#include <cstdio>

#include "AppDelegate.h"
#include "CCPlatformPaths.h"
#include "LaunchOptions.h"

namespace
{

AppDelegate s_application;

} // namespace

int main(int argc, char* argv[])
{
    if (!applyLaunchOptions(argc, argv))
        return 2;
    if (engine2d::platform::userDataDirectory().empty())
    {
        std::fprintf(stderr, "GameClient: no home folder (HOME is not set and the password database has no "
                             "home for this user); the client keeps its data there, so it does not start\n");
        return 1;
    }
    return s_application.run();
}
