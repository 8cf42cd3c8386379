// Test helper: fails the Nth file-system call of one kind on the paths below a folder, with a chosen error,
// as a full or failing disk would. The calls are defined in FileFaults.cpp, ahead of the C library's, so a
// test program links either this helper or FileChangeHook, not both.
#ifndef TESTS_SUPPORT_FILEFAULTS_H
#define TESTS_SUPPORT_FILEFAULTS_H

#include <string>

namespace testfiles
{

// The kinds of call, each with the C functions it stands for.
enum FileCall
{
    kCallOpen,   // open, open64, openat, openat64, creat, fopen, fopen64
    kCallRead,   // read, fread
    kCallWrite,  // write, fwrite
    kCallFsync,  // fsync, fdatasync, syncfs
    kCallRename, // rename, renameat
    kCallUnlink, // unlink, unlinkat, remove, rmdir
    kCallMkdir,  // mkdir, mkdirat
    kFileCallKinds
};

const char* fileCallName(FileCall call);

// As the error of a read: the call runs, on half the bytes asked for, as a read of a file that shrank.
const int kShortRead = 0;

// Counts the calls of each kind on the paths below the folder (for a call on a descriptor, the file it is
// open on), from now on; when nth is above 0, the nth call of the kind fails with the error instead of
// running. Calls elsewhere are neither counted nor failed. Set it while no other thread uses files.
void armFileFault(const std::string& folder, FileCall call, int nth, int error);
// Only counts.
void countFileCalls(const std::string& folder);
// Stops counting and failing.
void disarmFileFaults();

// The calls of the kind counted since arming, and whether the armed failure has happened.
int countedFileCalls(FileCall call);
bool fileFaultFired();

} // namespace testfiles

#endif
