// Test helper: fails the Nth file-system call of one kind on the paths below a folder, with a chosen error,
// as a full or failing disk would. The calls are defined in FileFaults.cpp, ahead of the C library's, so a
// test program links either this helper or FileChangeHook, not both.
#ifndef TESTS_SUPPORT_FILEFAULTS_H
#define TESTS_SUPPORT_FILEFAULTS_H

#include <string>

namespace testfiles
{

// The kinds of call, each with the C functions it stands for. The C library's own functions reach the file
// through its internal entry points, unseen here: a stream's block reads and writes count each call, its
// line and character reads when its buffer cannot answer them, and the flush of what it holds (fflush,
// fclose) counts as a write.
enum FileCall
{
    kCallOpen,   // open, open64, openat, openat64, their fortified __open_2 forms, creat, creat64, fopen,
                 // fopen64, freopen, freopen64, opendir
    kCallRead,   // read, __read_chk, pread, pread64, __pread_chk, __pread64_chk, readv, preadv, fread,
                 // fread_unlocked, __fread_chk, __fread_unlocked_chk, fgets, __fgets_chk, getline, getdelim,
                 // __getdelim, fgetc, getc
    kCallWrite,  // write, pwrite, pwrite64, writev, pwritev, fwrite, fwrite_unlocked, fputs, fputc, putc,
                 // fprintf, vfprintf, __fprintf_chk, __vfprintf_chk, and fflush, fflush_unlocked, fclose
                 // with bytes to flush
    kCallFsync,  // fsync, fdatasync, syncfs
    kCallRename, // rename, renameat, renameat2
    kCallUnlink, // unlink, unlinkat, remove, rmdir
    kCallMkdir,  // mkdir, mkdirat
    kCallList,   // the getdents64 system call of a folder listing: readdir and readdir64 of a folder opened
                 // (opendir, fdopendir) while armed read it here, a buffer at a time, each read one call
    kFileCallKinds
};

const char* fileCallName(FileCall call);

// As the error of a read: the call runs, on half the bytes asked for, as a read of a file that shrank (a
// line or character read of a stream meets the end of the file).
const int kShortRead = 0;

// Counts the calls of each kind on the paths below the folder (for a call on a descriptor, the file it is
// open on), from now on; when nth is above 0, the nth call of the kind fails with the error instead of
// running. Calls elsewhere are neither counted nor failed. Set it while no other thread uses files.
void armFileFault(const std::string& folder, FileCall call, int nth, int error);
// Only counts.
void countFileCalls(const std::string& folder);
// Stops counting and failing.
void disarmFileFaults();

// Fails every call of the kind on exactly this path (for a rename, the path it moves to) with the error,
// armed or not, until clearFileBlocks: a cause no restart ends. At most four paths.
void blockFileCall(const std::string& path, FileCall call, int error);
void clearFileBlocks();

// The calls of the kind counted since arming, and whether the armed failure has happened.
int countedFileCalls(FileCall call);
bool fileFaultFired();

} // namespace testfiles

#endif
