// The file-system calls, defined ahead of the C library's: each one below the armed folder is counted, and
// the armed one fails with the armed error instead of running. The C library's own functions call its
// internal entry points, which no definition here replaces: its fortified and positional forms are defined
// here as well, and a stream's calls count each, its line and character reads where they reach the file,
// and the flush of what it holds (fflush, fclose) as a write.
#include "FileFaults.h"
#include "FileFaultsShared.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{

// Plain storage: the calls may come before any constructor of this file has run.
std::atomic<bool> g_armed{false};
// Held while a call is counted and while the fault is armed, so two threads cannot both take the
// same number and the reset of the counts cannot fall in the middle of a count.
std::mutex g_mutex;
// Both forms are needed: a path given to a call is compared as the caller wrote it, links
// included, while the path of a descriptor comes from the kernel with its links resolved.
char g_folders[2][PATH_MAX]; // as given, and with its links resolved
// kFileCallKinds is the kind of no call, so nothing fails while it stands here.
testfiles::FileCall g_failedCall = testfiles::kFileCallKinds;
// Counts start at 1, so 0 matches no call.
int g_failedNth = 0;
// The errno for the failed call, or kShortRead (0), which the read wrappers take as a request for
// a half-length read.
int g_error = 0;
// Cleared by arming and not by disarming, so a test can still ask after it has disarmed.
bool g_fired = false;
// Indexed by FileCall; a call must therefore have a real kind, below kFileCallKinds.
int g_counts[testfiles::kFileCallKinds];

// In the order of the FileCall enumerators, which index it: a kind added to the enum needs its
// name at the same place here.
const char* const kCallNames[] = {"open",   "read",   "write", "fsync",
                                  "rename", "unlink", "mkdir", "getdents64"};

// Compares whole path components: the folder /tmp/a covers /tmp/a and /tmp/a/f, but not /tmp/ab,
// whose next character is neither the end nor a slash.
bool below(const char* path, const char* folder)
{
    const size_t length = strlen(folder);
    // An empty folder, as both are before the first arming, must match nothing; without the length
    // test it would be a prefix of every absolute path.
    return length > 0 && strncmp(path, folder, length) == 0 && (path[length] == '\0' || path[length] == '/');
}

bool inFolders(const char* path)
{
    return below(path, g_folders[0]) || below(path, g_folders[1]);
}

// The path a descriptor is open on; empty when it has none.
bool descriptorPath(int fd, char* path)
{
    // The fixed part takes 14 characters and an int at most 11, so the text and its terminator
    // always fit.
    char link[64];
    snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
    // The link is read with readlink, which this file does not replace, so asking for a path
    // counts no call. readlink adds no terminator, hence the byte kept back for it.
    const ssize_t length = readlink(link, path, PATH_MAX - 1);
    // A failed readlink returns -1, which must not become an index: the path is then made empty.
    path[length > 0 ? length : 0] = '\0';
    return length > 0;
}

// The absolute form of a path given to a call, relative ones to the folder of directoryFd.
void absolutePath(int directoryFd, const char* path, char* out)
{
    // Stays empty when no absolute form can be made, for a null path, an unknown base or a result
    // too long. An empty path lies below no folder, so such a call is not counted.
    out[0] = '\0';
    if (path == nullptr)
        return;
    if (path[0] == '/')
    {
        snprintf(out, PATH_MAX, "%s", path);
        return;
    }
    char base[PATH_MAX];
    const bool known =
        directoryFd == AT_FDCWD ? getcwd(base, sizeof(base)) != nullptr : descriptorPath(directoryFd, base);
    const size_t baseLength = strlen(base);
    // Room is needed for the base, the slash, the path and the terminator. With a PATH_MAX of 4096
    // and a base of 4000 characters, a path of 94 just fits (4095 plus the terminator) and one of
    // 95 leaves the result empty.
    if (known && baseLength + 1 + strlen(path) < PATH_MAX)
    {
        // Joined as text, with no links resolved: from the base /tmp/a, the path d/f becomes
        // /tmp/a/d/f.
        memcpy(out, base, baseLength);
        out[baseLength] = '/';
        strcpy(out + baseLength + 1, path);
    }
}

// Counts the call when it is on the folders; true when it is the one to fail (errno is then set).
bool failsNow(testfiles::FileCall call, const char* absolute)
{
    // Blocks come first because they hold whether or not a fault is armed. A blocked call returns
    // before the count below, so it does not use up a number on the way to the armed one.
    if (filefaults::blocked(call, absolute))
        return true;
    // The flag is tested before the mutex is taken, so calls elsewhere, or with nothing armed,
    // never wait for it.
    if (!g_armed.load() || !inFolders(absolute))
        return false;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Each kind has its own count, and a call is counted whether it fails or not. Armed for the
    // third write, the first two writes run, the third fails, and the fourth finds nth at 4 and
    // runs: the fault strikes once, so a retry gets through.
    const int nth = ++g_counts[call];
    if (call != g_failedCall || nth != g_failedNth)
        return false;
    g_fired = true;
    // For a short read this sets errno to 0; the read wrappers then ask shortRead() to tell it
    // from a real error.
    errno = g_error;
    return true;
}

// Asked once a read has been told to fail, to choose between returning the error and running the
// call on half its size.
bool shortRead()
{
    return g_error == testfiles::kShortRead;
}

// Tests a path without counting it; rename uses it to choose which of its two paths to count.
bool pathOnFolders(const char* path)
{
    char absolute[PATH_MAX];
    absolutePath(AT_FDCWD, path, absolute);
    return inFolders(absolute);
}

// Lets the wrappers skip the work of finding the path, with its system calls, when nothing is
// armed or blocked.
bool watching()
{
    return g_armed.load() || filefaults::anyBlocked();
}

// The common test of the calls that take a path. On true the wrapper must return its own failure
// value at once, without running the call, so that errno reaches the caller as set. Each use
// counts, so a wrapper asks it once per call.
bool pathFails(testfiles::FileCall call, const char* path, int directoryFd = AT_FDCWD)
{
    if (!watching())
        return false;
    char absolute[PATH_MAX];
    absolutePath(directoryFd, path, absolute);
    return failsNow(call, absolute);
}

} // namespace

// The counterpart of pathFails for an open descriptor, outside the unnamed namespace so that other
// source files can use it. It counts too, so ask it once per call.
bool filefaults::descriptorFails(testfiles::FileCall call, int fd)
{
    if (!watching())
        return false;
    char path[PATH_MAX];
    // The order matters: the path is only worth testing when the descriptor has one.
    return descriptorPath(fd, path) && failsNow(call, path);
}

namespace
{

using filefaults::descriptorFails;

// A stream with no file behind it, such as one on memory, has no valid descriptor: no path is
// found for it and it is not counted.
bool streamFails(testfiles::FileCall call, FILE* stream)
{
    return stream != nullptr && descriptorFails(call, fileno(stream));
}

// A stream's failed call sets its error flag, as the C library's own failures do; a short read ends it.
void markFailed(FILE* stream)
{
    // These are glibc's own flag bits: feof() reports the first and ferror() the second, so the
    // caller's usual checks after a failed read see what they would after a real one.
    stream->_flags |= shortRead() ? _IO_EOF_SEEN : _IO_ERR_SEEN;
}

// The bytes the C library can hand out without going to the file, taken from glibc's read
// pointers.
size_t buffered(FILE* stream)
{
    return stream->_IO_read_ptr < stream->_IO_read_end
               ? static_cast<size_t>(stream->_IO_read_end - stream->_IO_read_ptr)
               : 0;
}

// A line or character read of the stream that its buffer cannot answer (wanted bytes, or up to the
// delimiter) reaches the file: such a read counts, and may fail. (A block read counts each call: a seek
// may have filled the buffer with a read of its own.)
bool streamReadFails(FILE* stream, size_t wanted, int delimiter = -1)
{
    if (!g_armed.load() || stream == nullptr)
        return false;
    const size_t held = buffered(stream);
    // For fgets with a size of 100, wanted is 99. With 40 bytes held and a newline among them the
    // buffer answers; with 40 held and no newline the file must be read, so the call counts. A
    // delimiter of -1 means that only the number of bytes decides.
    if (held >= wanted || (delimiter >= 0 && held > 0 && memchr(stream->_IO_read_ptr, delimiter, held)))
        return false;
    return streamFails(testfiles::kCallRead, stream);
}

// A flush of what the stream holds is a write to the file; a failed one drops it, as the C library does.
bool streamFlushFails(FILE* stream)
{
    // Bytes wait to be written only when the write pointer is past its base. The test comes before
    // streamFails, which counts, so a flush of an empty buffer takes no number; a null stream, as
    // in fflush(nullptr), goes straight to the C library.
    if (!g_armed.load() || stream == nullptr || stream->_IO_write_ptr <= stream->_IO_write_base ||
        !streamFails(testfiles::kCallWrite, stream))
        return false;
    const int error = errno;
    // Empties the buffer. Without this the real fclose that follows a failed flush would still
    // write these bytes to the file.
    stream->_IO_write_ptr = stream->_IO_write_base;
    stream->_flags |= _IO_ERR_SEEN;
    errno = error;
    return true;
}

// At most half the bytes of the buffers, for a short read; the count of buffers in count.
void halve(const struct iovec* vectors, int& count, struct iovec* out)
{
    // The vectors are halved as one run of bytes. Buffers of 6 and 10 bytes make 16, so 8 are
    // left: the first keeps its 6 and the second is cut to 2. With 10 and 6, the first is cut to 8
    // and only one is kept. A total of 0 or 1 keeps none.
    size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += vectors[i].iov_len;
    size_t left = total / 2;
    int kept = 0;
    for (int i = 0; i < count && left > 0; ++i, ++kept)
    {
        // Works on a copy, since the caller's vectors are const and must keep their lengths; out
        // needs room for count entries.
        out[i] = vectors[i];
        out[i].iov_len = vectors[i].iov_len < left ? vectors[i].iov_len : left;
        left -= out[i].iov_len;
    }
    count = kept;
}

// Sets the size of the array on the stack in vectorRead, and so the largest count it can halve.
const int kMaxVectors = 1024; // IOV_MAX

} // namespace

// Tells whether the descriptor is on the armed folders without counting anything; blocks play no
// part here.
bool filefaults::armedOn(int fd)
{
    char path[PATH_MAX];
    return g_armed.load() && descriptorPath(fd, path) && inFolders(path);
}

void* filefaults::lookUp(const char* name)
{
    // RTLD_NEXT searches the objects loaded after this one, so it finds the C library's function;
    // a plain search would find the wrapper here and call it without end.
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr)
    {
        fprintf(stderr, "FileFaults: no C library function %s\n", name);
        // Stops at once with the name printed, so callers may use the result without testing it
        // for null.
        abort();
    }
    return found;
}

namespace testfiles
{

const char* fileCallName(FileCall call)
{
    // kFileCallKinds and anything above it has no name, and must not index the table.
    return call < kFileCallKinds ? kCallNames[call] : "?";
}

void armFileFault(const std::string& folder, FileCall call, int nth, int error)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    snprintf(g_folders[0], PATH_MAX, "%s", folder.c_str());
    // Fails when the folder does not exist, and the buffer is then not to be relied on, so the
    // given form is stored in both places. A relative folder can only match through the resolved
    // form, the paths of the calls being absolute, so it must exist before arming.
    if (realpath(folder.c_str(), g_folders[1]) == nullptr)
        snprintf(g_folders[1], PATH_MAX, "%s", folder.c_str());
    g_failedCall = call;
    g_failedNth = nth;
    g_error = error;
    g_fired = false;
    // nth is counted from here: calls made under an earlier arming do not matter.
    memset(g_counts, 0, sizeof(g_counts));
    // Set last, so that a thread which sees the flag also sees the folder and the fault it stands
    // for.
    g_armed = true;
}

void countFileCalls(const std::string& folder)
{
    // No call has the kind kFileCallKinds and no count is 0, so the test in failsNow never finds a
    // call to fail.
    armFileFault(folder, kFileCallKinds, 0, 0);
}

void disarmFileFaults()
{
    // Only the flag drops: the counts and the fired mark stay readable until the next arming, and
    // blocked paths stay blocked.
    g_armed = false;
}

int countedFileCalls(FileCall call)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Guards the array against kFileCallKinds, for which the count is 0.
    return call < kFileCallKinds ? g_counts[call] : 0;
}

bool fileFaultFired()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_fired;
}

} // namespace testfiles

using testfiles::kCallFsync;
using testfiles::kCallMkdir;
using testfiles::kCallOpen;
using testfiles::kCallRead;
using testfiles::kCallRename;
using testfiles::kCallUnlink;
using testfiles::kCallWrite;

// An optional mode argument follows the flags when a file may be created.
#define OPEN_MODE()                                                                                          \
    va_list arguments;                                                                                       \
    va_start(arguments, flags);                                                                              \
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, mode_t) : 0;                     \
    va_end(arguments)

// The types through which the C library's functions are called. lookUp returns a bare pointer, so
// the compiler cannot check them: each must match the real function exactly, or its arguments
// arrive wrong.
typedef int (*OpenFunction)(const char*, int, ...);
typedef int (*OpenAtFunction)(int, const char*, int, ...);
typedef int (*FortifiedOpenFunction)(const char*, int);
typedef int (*FortifiedOpenAtFunction)(int, const char*, int);
typedef FILE* (*FopenFunction)(const char*, const char*);
typedef FILE* (*FreopenFunction)(const char*, const char*, FILE*);
typedef ssize_t (*ReadFunction)(int, void*, size_t);
// The checked forms also take the size of the buffer, and its place differs: last for the
// descriptor reads, second for fread and fgets.
typedef ssize_t (*ReadCheckedFunction)(int, void*, size_t, size_t);
typedef ssize_t (*PreadFunction)(int, void*, size_t, off_t);
typedef ssize_t (*PreadCheckedFunction)(int, void*, size_t, off_t, size_t);
// Shared by readv and writev, as VectorAtFunction is by preadv and pwritev.
typedef ssize_t (*VectorFunction)(int, const struct iovec*, int);
typedef ssize_t (*VectorAtFunction)(int, const struct iovec*, int, off_t);
typedef size_t (*FreadFunction)(void*, size_t, size_t, FILE*);
typedef size_t (*FreadCheckedFunction)(void*, size_t, size_t, size_t, FILE*);
typedef char* (*FgetsFunction)(char*, int, FILE*);
typedef char* (*FgetsCheckedFunction)(char*, size_t, int, FILE*);
typedef ssize_t (*GetdelimFunction)(char**, size_t*, int, FILE*);
typedef ssize_t (*GetlineFunction)(char**, size_t*, FILE*);
typedef int (*GetcFunction)(FILE*);
typedef ssize_t (*WriteFunction)(int, const void*, size_t);
typedef ssize_t (*PwriteFunction)(int, const void*, size_t, off_t);
typedef size_t (*FwriteFunction)(const void*, size_t, size_t, FILE*);
typedef int (*FputsFunction)(const char*, FILE*);
typedef int (*PutcFunction)(int, FILE*);
typedef int (*VfprintfFunction)(FILE*, const char*, va_list);
typedef int (*VfprintfCheckedFunction)(FILE*, int, const char*, va_list);
typedef int (*StreamFunction)(FILE*);
typedef int (*DescriptorFunction)(int);
typedef int (*PathFunction)(const char*);
typedef int (*PathAtFunction)(int, const char*, int);
typedef int (*PathModeFunction)(const char*, mode_t);
typedef int (*RenameFunction)(const char*, const char*);
typedef int (*RenameAtFunction)(int, const char*, int, const char*);
typedef int (*RenameAt2Function)(int, const char*, int, const char*, unsigned);
typedef int (*MkdirAtFunction)(int, const char*, mode_t);
typedef DIR* (*OpendirFunction)(const char*);

namespace
{

// The call on a descriptor, unless it is the one to fail (then -1).
template <typename Call> auto onDescriptor(testfiles::FileCall call, int fd, Call run) -> decltype(run())
{
    // The ternary leaves run uncalled on failure, so nothing reaches the file.
    return descriptorFails(call, fd) ? -1 : run();
}

// A read of a descriptor: the failed one gives -1, or runs on half the bytes for a short read.
template <typename Call> ssize_t descriptorRead(int fd, size_t size, Call run)
{
    // Kept in a variable because every question counts a call: a second one would take another
    // number.
    const bool fails = descriptorFails(kCallRead, fd);
    if (fails && !shortRead())
        return -1;
    // Half is rounded down: 4096 bytes become 2048, and 1 becomes 0, for which a read returns 0,
    // as at the end of the file.
    return run(fails ? size / 2 : size);
}

// A read into buffers, halved as one.
template <typename Call> ssize_t vectorRead(int fd, const struct iovec* vectors, int count, Call run)
{
    if (!descriptorFails(kCallRead, fd))
        return run(vectors, count);
    // A larger count would run past the array below.
    if (!shortRead() || count > kMaxVectors)
        return -1;
    struct iovec half[kMaxVectors];
    halve(vectors, count, half);
    return run(half, count);
}

// A block read of a stream: the failed one reads nothing, or half the items for a short read.
template <typename Call> size_t streamRead(FILE* stream, size_t count, Call run)
{
    const bool fails = streamFails(kCallRead, stream);
    if (fails && !shortRead())
    {
        markFailed(stream);
        return 0;
    }
    // Halves the items, not the bytes: 100 items of 1 byte become 50, but one item of 4096 bytes
    // becomes none, and the caller gets 0.
    return run(fails ? count / 2 : count);
}

// A line or character read: a failed one ends the line there, with the error or, for a short read, as the
// end of the file.
template <typename Result, typename Call>
Result lineRead(FILE* stream, size_t wanted, int delimiter, Result failed, Call run)
{
    // A call that the buffer can answer goes to the C library uncounted; one that fails leaves the
    // caller's line untouched and the bytes still held in the buffer.
    if (!streamReadFails(stream, wanted, delimiter))
        return run();
    markFailed(stream);
    return failed;
}

template <typename Result, typename Call> Result streamWrite(FILE* stream, Result failed, Call run)
{
    if (!streamFails(kCallWrite, stream))
        return run();
    // Sets the error flag directly: markFailed would take an armed error of 0 for a short read and
    // mark the end of the file instead. The data of the failed call never enters the buffer, while
    // earlier bytes stay there for a later flush.
    stream->_flags |= _IO_ERR_SEEN;
    return failed;
}

// A failed reopen closes the stream, as the C library's does.
template <typename Call> FILE* reopen(const char* path, FILE* stream, Call run)
{
    // A null path asks only for another mode on the same file, so there is no path to count and
    // the call goes through.
    if (path == nullptr || !pathFails(kCallOpen, path))
        return run();
    const int error = errno;
    // Closes through the C library rather than the fclose below, so that flushing the old file is
    // not counted as a write. The close may change errno, hence the copy around it.
    NEXT("fclose", StreamFunction)(stream);
    errno = error;
    return nullptr;
}

} // namespace

// C linkage gives these definitions the plain names that other code links to; with C++ names they
// would replace nothing.
extern "C"
{

    // ---- open ----

    int open(const char* path, int flags, ...)
    {
        // OPEN_MODE reads the parameter by the name flags and declares mode, so both names must
        // stay. A mode of 0 is passed on when none was given; the C library ignores it unless a
        // file may be created.
        OPEN_MODE();
        return pathFails(kCallOpen, path) ? -1 : NEXT("open", OpenFunction)(path, flags, mode);
    }

    int open64(const char* path, int flags, ...)
    {
        OPEN_MODE();
        return pathFails(kCallOpen, path) ? -1 : NEXT("open64", OpenFunction)(path, flags, mode);
    }

    int openat(int directoryFd, const char* path, int flags, ...)
    {
        OPEN_MODE();
        // A relative path is resolved against directoryFd, for the count just as for the open
        // itself.
        return pathFails(kCallOpen, path, directoryFd)
                   ? -1
                   : NEXT("openat", OpenAtFunction)(directoryFd, path, flags, mode);
    }

    int openat64(int directoryFd, const char* path, int flags, ...)
    {
        OPEN_MODE();
        return pathFails(kCallOpen, path, directoryFd)
                   ? -1
                   : NEXT("openat64", OpenAtFunction)(directoryFd, path, flags, mode);
    }

    // The fortified forms, which a build with _FORTIFY_SOURCE calls for an open without a mode.
    int __open_2(const char* path, int flags)
    {
        return pathFails(kCallOpen, path) ? -1 : NEXT("__open_2", FortifiedOpenFunction)(path, flags);
    }

    int __open64_2(const char* path, int flags)
    {
        return pathFails(kCallOpen, path) ? -1 : NEXT("__open64_2", FortifiedOpenFunction)(path, flags);
    }

    int __openat_2(int directoryFd, const char* path, int flags)
    {
        return pathFails(kCallOpen, path, directoryFd)
                   ? -1
                   : NEXT("__openat_2", FortifiedOpenAtFunction)(directoryFd, path, flags);
    }

    int __openat64_2(int directoryFd, const char* path, int flags)
    {
        return pathFails(kCallOpen, path, directoryFd)
                   ? -1
                   : NEXT("__openat64_2", FortifiedOpenAtFunction)(directoryFd, path, flags);
    }

    int creat(const char* path, mode_t mode)
    {
        return pathFails(kCallOpen, path) ? -1 : NEXT("creat", PathModeFunction)(path, mode);
    }

    int creat64(const char* path, mode_t mode)
    {
        return pathFails(kCallOpen, path) ? -1 : NEXT("creat64", PathModeFunction)(path, mode);
    }

    FILE* fopen(const char* path, const char* mode)
    {
        return pathFails(kCallOpen, path) ? nullptr : NEXT("fopen", FopenFunction)(path, mode);
    }

    FILE* fopen64(const char* path, const char* mode)
    {
        return pathFails(kCallOpen, path) ? nullptr : NEXT("fopen64", FopenFunction)(path, mode);
    }

    FILE* freopen(const char* path, const char* mode, FILE* stream)
    {
        // The lambda runs at most once, and only when the reopen is not the one to fail.
        return reopen(path, stream, [&] { return NEXT("freopen", FreopenFunction)(path, mode, stream); });
    }

    FILE* freopen64(const char* path, const char* mode, FILE* stream)
    {
        return reopen(path, stream, [&] { return NEXT("freopen64", FreopenFunction)(path, mode, stream); });
    }

    DIR* opendir(const char* path)
    {
        // The opening counts as an open; the listing is handed to claimListing first, because its
        // reads are counted apart, as kCallList.
        return pathFails(kCallOpen, path) ? nullptr
                                          : filefaults::claimListing(NEXT("opendir", OpendirFunction)(path));
    }

    // ---- read ----

    ssize_t read(int fd, void* buffer, size_t size)
    {
        return descriptorRead(fd, size, [&](size_t n) { return NEXT("read", ReadFunction)(fd, buffer, n); });
    }

    ssize_t __read_chk(int fd, void* buffer, size_t size, size_t room)
    {
        // room passes unchanged: n is never more than the size asked for, so halving cannot make
        // the check fail.
        return descriptorRead(
            fd, size, [&](size_t n) { return NEXT("__read_chk", ReadCheckedFunction)(fd, buffer, n, room); });
    }

    ssize_t pread(int fd, void* buffer, size_t size, off_t offset)
    {
        // The offset stays, so a short read gives the first half of the range.
        return descriptorRead(fd, size,
                              [&](size_t n) { return NEXT("pread", PreadFunction)(fd, buffer, n, offset); });
    }

    ssize_t pread64(int fd, void* buffer, size_t size, off_t offset)
    {
        return descriptorRead(
            fd, size, [&](size_t n) { return NEXT("pread64", PreadFunction)(fd, buffer, n, offset); });
    }

    ssize_t __pread_chk(int fd, void* buffer, size_t size, off_t offset, size_t room)
    {
        return descriptorRead(
            fd, size,
            [&](size_t n) { return NEXT("__pread_chk", PreadCheckedFunction)(fd, buffer, n, offset, room); });
    }

    ssize_t __pread64_chk(int fd, void* buffer, size_t size, off_t offset, size_t room)
    {
        return descriptorRead(
            fd, size,
            [&](size_t n)
            { return NEXT("__pread64_chk", PreadCheckedFunction)(fd, buffer, n, offset, room); });
    }

    ssize_t readv(int fd, const struct iovec* vectors, int count)
    {
        // v and n are the caller's own vectors, or the halved copy for a short read, which lives
        // only until the call returns.
        return vectorRead(fd, vectors, count,
                          [&](const struct iovec* v, int n)
                          { return NEXT("readv", VectorFunction)(fd, v, n); });
    }

    ssize_t preadv(int fd, const struct iovec* vectors, int count, off_t offset)
    {
        return vectorRead(fd, vectors, count,
                          [&](const struct iovec* v, int n)
                          { return NEXT("preadv", VectorAtFunction)(fd, v, n, offset); });
    }

    size_t fread(void* buffer, size_t size, size_t count, FILE* stream)
    {
        return streamRead(stream, count,
                          [&](size_t n) { return NEXT("fread", FreadFunction)(buffer, size, n, stream); });
    }

    size_t fread_unlocked(void* buffer, size_t size, size_t count, FILE* stream)
    {
        return streamRead(stream, count,
                          [&](size_t n)
                          { return NEXT("fread_unlocked", FreadFunction)(buffer, size, n, stream); });
    }

    size_t __fread_chk(void* buffer, size_t room, size_t size, size_t count, FILE* stream)
    {
        return streamRead(stream, count,
                          [&](size_t n) {
                              return NEXT("__fread_chk", FreadCheckedFunction)(buffer, room, size, n, stream);
                          });
    }

    size_t __fread_unlocked_chk(void* buffer, size_t room, size_t size, size_t count, FILE* stream)
    {
        return streamRead(
            stream, count,
            [&](size_t n)
            { return NEXT("__fread_unlocked_chk", FreadCheckedFunction)(buffer, room, size, n, stream); });
    }

    char* fgets(char* line, int size, FILE* stream)
    {
        // fgets keeps one byte for the terminator, so a size of 100 can take 99. A size of 1 or
        // less wants nothing from the file, and so never counts.
        return lineRead(stream, size > 1 ? static_cast<size_t>(size - 1) : 0, '\n',
                        static_cast<char*>(nullptr),
                        [&] { return NEXT("fgets", FgetsFunction)(line, size, stream); });
    }

    char* __fgets_chk(char* line, size_t room, int size, FILE* stream)
    {
        return lineRead(stream, size > 1 ? static_cast<size_t>(size - 1) : 0, '\n',
                        static_cast<char*>(nullptr),
                        [&] { return NEXT("__fgets_chk", FgetsCheckedFunction)(line, room, size, stream); });
    }

    ssize_t getdelim(char** line, size_t* size, int delimiter, FILE* stream)
    {
        // A line has no length limit, so SIZE_MAX leaves only the delimiter to decide: however
        // much is held, the call counts unless the delimiter is in it. It counts once, even if the
        // line takes several reads of the file.
        return lineRead(stream, SIZE_MAX, delimiter, static_cast<ssize_t>(-1),
                        [&] { return NEXT("getdelim", GetdelimFunction)(line, size, delimiter, stream); });
    }

    // Needed beside getdelim because glibc's headers can turn a getline into an inline call of
    // this name.
    ssize_t __getdelim(char** line, size_t* size, int delimiter, FILE* stream)
    {
        return lineRead(stream, SIZE_MAX, delimiter, static_cast<ssize_t>(-1),
                        [&] { return NEXT("__getdelim", GetdelimFunction)(line, size, delimiter, stream); });
    }

    ssize_t getline(char** line, size_t* size, FILE* stream)
    {
        return lineRead(stream, SIZE_MAX, '\n', static_cast<ssize_t>(-1),
                        [&] { return NEXT("getline", GetlineFunction)(line, size, stream); });
    }

    int fgetc(FILE* stream)
    {
        // One held byte is enough, so reading a file character by character counts only when the
        // buffer has run out.
        return lineRead(stream, 1, -1, EOF, [&] { return NEXT("fgetc", GetcFunction)(stream); });
    }

    int getc(FILE* stream)
    {
        return lineRead(stream, 1, -1, EOF, [&] { return NEXT("getc", GetcFunction)(stream); });
    }

    // ---- write ----

    ssize_t write(int fd, const void* buffer, size_t size)
    {
        // A failed write writes nothing at all: there is no short form of it, as there is for
        // reads.
        return onDescriptor(kCallWrite, fd, [&] { return NEXT("write", WriteFunction)(fd, buffer, size); });
    }

    ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset)
    {
        return onDescriptor(kCallWrite, fd,
                            [&] { return NEXT("pwrite", PwriteFunction)(fd, buffer, size, offset); });
    }

    ssize_t pwrite64(int fd, const void* buffer, size_t size, off_t offset)
    {
        return onDescriptor(kCallWrite, fd,
                            [&] { return NEXT("pwrite64", PwriteFunction)(fd, buffer, size, offset); });
    }

    ssize_t writev(int fd, const struct iovec* vectors, int count)
    {
        // Counts once, however many buffers it writes.
        return onDescriptor(kCallWrite, fd,
                            [&] { return NEXT("writev", VectorFunction)(fd, vectors, count); });
    }

    ssize_t pwritev(int fd, const struct iovec* vectors, int count, off_t offset)
    {
        return onDescriptor(kCallWrite, fd,
                            [&] { return NEXT("pwritev", VectorAtFunction)(fd, vectors, count, offset); });
    }

    // A stream's writes count each, and so does the flush of what it holds (fflush, fclose).
    size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream)
    {
        // The cast makes the result type size_t, which streamWrite takes from this argument; a
        // plain 0 would make it int.
        return streamWrite(stream, static_cast<size_t>(0),
                           [&] { return NEXT("fwrite", FwriteFunction)(buffer, size, count, stream); });
    }

    size_t fwrite_unlocked(const void* buffer, size_t size, size_t count, FILE* stream)
    {
        return streamWrite(stream, static_cast<size_t>(0),
                           [&]
                           { return NEXT("fwrite_unlocked", FwriteFunction)(buffer, size, count, stream); });
    }

    int fputs(const char* text, FILE* stream)
    {
        return streamWrite(stream, EOF, [&] { return NEXT("fputs", FputsFunction)(text, stream); });
    }

    int fputc(int character, FILE* stream)
    {
        return streamWrite(stream, EOF, [&] { return NEXT("fputc", PutcFunction)(character, stream); });
    }

    int putc(int character, FILE* stream)
    {
        return streamWrite(stream, EOF, [&] { return NEXT("putc", PutcFunction)(character, stream); });
    }

    int vfprintf(FILE* stream, const char* format, va_list arguments)
    {
        return streamWrite(stream, -1,
                           [&] { return NEXT("vfprintf", VfprintfFunction)(stream, format, arguments); });
    }

    int fprintf(FILE* stream, const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        // Variable arguments cannot be passed on as they are, so this goes through the vfprintf
        // above, which does the counting; counting here as well would take two numbers for one
        // call.
        const int written = vfprintf(stream, format, arguments);
        va_end(arguments);
        return written;
    }

    int __vfprintf_chk(FILE* stream, int flag, const char* format, va_list arguments)
    {
        return streamWrite(
            stream, -1,
            [&] { return NEXT("__vfprintf_chk", VfprintfCheckedFunction)(stream, flag, format, arguments); });
    }

    int __fprintf_chk(FILE* stream, int flag, const char* format, ...)
    {
        va_list arguments;
        va_start(arguments, format);
        // Counted by the __vfprintf_chk above, for the same reason.
        const int written = __vfprintf_chk(stream, flag, format, arguments);
        va_end(arguments);
        return written;
    }

    int fflush(FILE* stream)
    {
        // A flush that fails never reaches the C library, and its bytes are already dropped, so a
        // second fflush has nothing of them left to write.
        return streamFlushFails(stream) ? EOF : NEXT("fflush", StreamFunction)(stream);
    }

    int fflush_unlocked(FILE* stream)
    {
        return streamFlushFails(stream) ? EOF : NEXT("fflush_unlocked", StreamFunction)(stream);
    }

    // A close whose flush failed still closes the stream.
    int fclose(FILE* stream)
    {
        if (!streamFlushFails(stream))
            return NEXT("fclose", StreamFunction)(stream);
        const int error = errno;
        // The buffer was emptied by the failed flush, so this only releases the stream and its
        // descriptor. The caller gets EOF but must not use or close the stream again.
        NEXT("fclose", StreamFunction)(stream);
        errno = error;
        return EOF;
    }

    // ---- fsync ----

    int fsync(int fd)
    {
        return onDescriptor(kCallFsync, fd, [&] { return NEXT("fsync", DescriptorFunction)(fd); });
    }

    int fdatasync(int fd)
    {
        return onDescriptor(kCallFsync, fd, [&] { return NEXT("fdatasync", DescriptorFunction)(fd); });
    }

    int syncfs(int fd)
    {
        // Counted by the file the descriptor is open on, though the call itself covers that file's
        // whole file system.
        return onDescriptor(kCallFsync, fd, [&] { return NEXT("syncfs", DescriptorFunction)(fd); });
    }

    // ---- rename ----

    // A rename counts once, for the path it moves from or the one it moves to.
    int rename(const char* from, const char* to)
    {
        char absolute[PATH_MAX];
        absolutePath(AT_FDCWD, to, absolute);
        // The target is tested for a block on its own, because the path counted below may be the
        // source.
        if (filefaults::blocked(kCallRename, absolute))
            return -1;
        // Armed on /tmp/a, a move from /tmp/a/x to /tmp/b/x counts for its source and one from
        // /tmp/b/x to /tmp/a/x for its target. A move within the folder takes the source and still
        // counts once.
        absolutePath(AT_FDCWD, g_armed.load() && pathOnFolders(from) ? from : to, absolute);
        return failsNow(kCallRename, absolute) ? -1 : NEXT("rename", RenameFunction)(from, to);
    }

    int renameat(int fromFd, const char* from, int toFd, const char* to)
    {
        // Judged by the target path alone, resolved against toFd.
        return pathFails(kCallRename, to, toFd) ? -1
                                                : NEXT("renameat", RenameAtFunction)(fromFd, from, toFd, to);
    }

    int renameat2(int fromFd, const char* from, int toFd, const char* to, unsigned flags)
    {
        return pathFails(kCallRename, to, toFd)
                   ? -1
                   : NEXT("renameat2", RenameAt2Function)(fromFd, from, toFd, to, flags);
    }

    // ---- unlink ----

    int unlink(const char* path)
    {
        return pathFails(kCallUnlink, path) ? -1 : NEXT("unlink", PathFunction)(path);
    }

    int unlinkat(int directoryFd, const char* path, int flags)
    {
        // Also removes folders when the flags ask for it; that counts as the same kind, as rmdir
        // does.
        return pathFails(kCallUnlink, path, directoryFd)
                   ? -1
                   : NEXT("unlinkat", PathAtFunction)(directoryFd, path, flags);
    }

    int remove(const char* path)
    {
        // The C library's remove deletes through its internal entry points, so the call is counted
        // here once and not again in unlink or rmdir.
        return pathFails(kCallUnlink, path) ? -1 : NEXT("remove", PathFunction)(path);
    }

    int rmdir(const char* path)
    {
        return pathFails(kCallUnlink, path) ? -1 : NEXT("rmdir", PathFunction)(path);
    }

    // ---- mkdir ----

    int mkdir(const char* path, mode_t mode)
    {
        return pathFails(kCallMkdir, path) ? -1 : NEXT("mkdir", PathModeFunction)(path, mode);
    }

    int mkdirat(int directoryFd, const char* path, mode_t mode)
    {
        // A relative path is taken from directoryFd; a failed call creates no folder.
        return pathFails(kCallMkdir, path, directoryFd)
                   ? -1
                   : NEXT("mkdirat", MkdirAtFunction)(directoryFd, path, mode);
    }

} // extern "C"
