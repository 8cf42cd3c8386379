// The updater's file-system helpers: directory chains and the removal of files and directory trees.
#ifndef RKUPDATE_UPDATEFILESYSTEM_H
#define RKUPDATE_UPDATEFILESYSTEM_H

namespace RkUpdate
{

// -1 when the path does not exist, 1 for a directory, 0 for anything else.
int isDirectory(const char* path);
// Creates every missing directory prefix of the path that ends in "/" (mode 0777); false for a null path
// or when a directory cannot be made ("createDirs Error").
bool createDirs(const char* path);
// A directory tree or any other entry; false on failure or when nothing is there. Symbolic links are
// removed themselves, never followed.
bool deleteFileOrDirectory(const char* path);
// Removes the tree (0), or -1 when something in it could not be removed; the rest is still removed.
int removeDirectory(const char* path);
// Removes what the writable folder holds and keeps the folder: only a path ending in "/<id>/<id>" with the
// bundle identifier is accepted. 0 on success, -1 when refused or when anything stayed.
int clearDirectory(const char* path);

} // namespace RkUpdate

#endif
