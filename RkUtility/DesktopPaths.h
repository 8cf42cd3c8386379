// Where the client's writable data and the bundled resources lie on the desktop.
#ifndef RKUTILITY_DESKTOPPATHS_H
#define RKUTILITY_DESKTOPPATHS_H

#include <string>

// The writable data folder: the user's data folder followed by the bundle identifier.
// Computed once; the folder itself is not created here. Empty when the user has no home.
std::string getDocumentPath();
std::string getBundleIdentifier();
// getDocumentPath() + "/" + relative; an empty text for a null or empty relative path.
std::string getDocumentFilePath(const char* relative);
// Absolute paths unchanged; a relative one becomes the bundle's copy when the bundle has it,
// else stays as it is.
std::string getResourceFullPath(const char* path);
// The bundle folder, followed by the relative path when one is given.
std::string getBundleFilePath(const char* relative);
// True for a relative name that stays inside the folder it is taken in: not empty, not absolute,
// no ".." component. Names that scripts give for writable files must pass it.
bool isSafeRelativePath(const char* name);
// No secondary storage on this platform: always empty.
std::string getSecondaryFilePath(const char* directory, const char* file);

#endif
