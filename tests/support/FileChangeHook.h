// Test helper: a hook that sees every file-system change the process asks the C library for, before it is
// made, and one that sees every flush to disk. The calls are defined in FileChangeHook.cpp, ahead of the C
// library's.
#ifndef TESTS_SUPPORT_FILECHANGEHOOK_H
#define TESTS_SUPPORT_FILECHANGEHOOK_H

namespace testfiles
{

// call: the C function's name ("rename" sees both paths, one call each); directoryFd: AT_FDCWD, or the
// folder a relative path of an ...at call starts from.
typedef void (*FileChangeHook)(const char* call, const char* path, int directoryFd);

// Null: no hook. One hook at a time; set it while no other thread changes files.
void setFileChangeHook(FileChangeHook hook);

// Told the descriptor of each fsync and fdatasync (a file or a folder) before it runs. Null: no hook; set
// it as the change hook.
typedef void (*FileSyncHook)(int fd);
void setFileSyncHook(FileSyncHook hook);

} // namespace testfiles

#endif
