// Reads the client's options into the platform layer and the HTTP settings.
#include "LaunchOptions.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CCPlatformPaths.h"
#include "HttpDataInfo.h"

// Takes the CA file from the environment and then the options from the command line, writing each
// into global state until one cannot be used.
bool applyLaunchOptions(int argc, char* argv[])
{
    // Read first, so that a --ca-file option below overrides it.
    if (const char* caFile = std::getenv("ENGINE_CA_FILE"))
        RkNetwork::g_HttpDataInfo.strCaFile = caFile;
    for (int i = 1; i < argc; ++i)
    {
        // With argc = 2, a lone --resources at i = 1 has no value and ends in the error branch.
        const bool hasValue = i + 1 < argc;
        if (hasValue && std::strcmp(argv[i], "--resources") == 0)
            engine2d::platform::setResourceRoot(argv[++i]);
        else if (hasValue && std::strcmp(argv[i], "--ca-file") == 0)
            RkNetwork::g_HttpDataInfo.strCaFile = argv[++i];
        else
        {
            std::fprintf(stderr,
                         "GameClient: unknown option or missing value: %s\n"
                         "usage: GameClient [--resources DIR] [--ca-file FILE]\n",
                         argv[i]);
            // Options handled before this one stay applied.
            return false;
        }
    }
    return true;
}
