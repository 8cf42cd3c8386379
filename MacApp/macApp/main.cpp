// The game client: the one application object, then the window's frames until it is closed.
#include <cstdio>
#include <string>

#include "AppDelegate.h"
#include "CCPlatformPaths.h"
#include "CFileHelper.h"
#include "LaunchOptions.h"

namespace
{

AppDelegate s_application;

} // namespace

int main(int argc, char* argv[])
{
    // Line by line even into a file or a pipe, so that the last lines before a crash or a kill are kept.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!applyLaunchOptions(argc, argv))
        return 2;
    const std::string resources = engine2d::platform::resourceRoot();
    if (!RkDataLogic::CFileHelper::isDirExists(resources.c_str()))
    {
        std::fprintf(stderr, "GameClient: the resource folder %s does not exist; the client does not start\n",
                     resources.c_str());
        return 1;
    }
    if (engine2d::platform::userDataDirectory().empty())
    {
        std::fprintf(stderr, "GameClient: no home folder (HOME is not set and the password database has no "
                             "home for this user); the client keeps its data there, so it does not start\n");
        return 1;
    }
    return s_application.run();
}
