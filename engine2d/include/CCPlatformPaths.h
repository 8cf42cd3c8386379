// Where this platform keeps the application's resources and its writable data.
#ifndef ENGINE2D_PLATFORM_PATHS_H
#define ENGINE2D_PLATFORM_PATHS_H

#include <string>

namespace engine2d {
namespace platform {

// The bundle identifier, fixed when the program is built.
const char* bundleIdentifier();

// The folder that plays the application bundle's resource folder, without a trailing slash.
// Chosen by setResourceRoot (the --resources option), else $ENGINE_RESOURCES, else "Resources"
// beside the executable.
std::string resourceRoot();
void setResourceRoot(const std::string& path);

// The user's data folder: $XDG_DATA_HOME, else $HOME/.local/share; no trailing slash.
std::string userDataDirectory();

// Creates a folder and its missing parents with mode 0755; true when it exists afterwards.
bool makeDirectories(const std::string& path);

} // namespace platform
} // namespace engine2d

#endif
