// Where this platform keeps the application's resources and its writable data.
#ifndef ENGINE2D_PLATFORM_PATHS_H
#define ENGINE2D_PLATFORM_PATHS_H

#include <string>

namespace engine2d
{
namespace platform
{

// The bundle identifier, fixed when the program is built.
const char* bundleIdentifier();

// The folder that plays the application bundle's resource folder, without a trailing slash.
// Chosen by setResourceRoot (the --resources option), else $ENGINE_RESOURCES, else "Resources"
// beside the executable.
std::string resourceRoot();
void setResourceRoot(const std::string& path);

// The user's data folder: $XDG_DATA_HOME, else <home>/.local/share, the home being $HOME or, without it,
// the one the password database gives; no trailing slash. Empty when there is no home (the application
// refuses to start then: no shared folder stands in for it).
std::string userDataDirectory();

// The folder part of a path: "." for a bare name, "/" for a name in the root.
std::string folderOf(const std::string& path);

// Creates a folder and its missing parents with mode 0755; true when it exists afterwards.
bool makeDirectories(const std::string& path);

// Creates a folder for the user alone (0700; missing parents 0755), or tightens an existing one to 0700;
// true when it is such a folder afterwards.
bool makePrivateDirectory(const std::string& path);

// The mode for replaceFile that keeps the replaced file's own (a new file: 0666 less the umask).
const unsigned int kKeepFileMode = ~0u;

// Replaces the file with the bytes: written to a new file beside it, flushed to disk, then renamed over
// it and its folder flushed, so the old content stays whole until the new one is complete and on disk. A
// symbolic link stays one: the file it leads to is replaced, or made when it is missing (in a folder that
// exists). The file gets the mode, or with kKeepFileMode the one it had. False on any failure, a full disk
// or a loop of links included, with the cause in errno: the file untouched, or, when only the folder could
// not be flushed, replaced but maybe not yet on disk. A replaced file's temporaries left by a process that
// was killed while it saved are removed.
bool replaceFile(const std::string& path, const void* pData, size_t size, unsigned int mode);

} // namespace platform
} // namespace engine2d

#endif
