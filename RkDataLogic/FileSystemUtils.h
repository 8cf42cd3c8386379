// The client's small file-system routines: existence tests and directory creation.
#ifndef RKDATALOGIC_FILESYSTEMUTILS_H
#define RKDATALOGIC_FILESYSTEMUTILS_H

#include <string>
#include <vector>

namespace RkDataLogic
{

// False for null; a path ending in "/" or "\\" is tested with "*" appended.
bool pathExists(const char* path);
// Creates base + relative and its missing parents with mode 0755 ("/" and "\\" separate); false when a
// directory could not be made or the path is longer than 259 characters.
bool makeDirs(const char* base, const char* relative);
bool renameFile(const char* from, const char* to);
bool removeFile(const char* path);

bool fileExists(const std::string& path);
bool isDirectory(const std::string& path);
// The non-empty parts of a "/"-separated name.
std::vector<std::string> pathComponents(const std::string& name);
// No existing component of name below root (which ends in "/"), the last one included, is a symbolic link.
bool hasNoLinkBelow(const std::string& root, const std::string& name);
// Every missing directory of the path up to its last "/", each with the mode; prints "createDirs Error"
// and gives false when one cannot be made.
bool createDirectoryChain(const char* path, unsigned mode);

} // namespace RkDataLogic

#endif
