// Folder listings below the armed folders, read with the getdents64 system call a buffer at a time, so that
// each of its calls counts and may fail: the C library's readdir reads them unseen.
#include "FileFaultsShared.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <mutex>

typedef DIR* (*FdopendirFunction)(int);
typedef int (*ClosedirFunction)(DIR*);
typedef void (*RewinddirFunction)(DIR*);
typedef dirent* (*ReaddirFunction)(DIR*);

namespace
{

// A listing read here: the buffer of its last getdents64 call, and how far readdir has got in it.
struct Listing
{
    DIR* dir;
    size_t at;
    size_t size;
    alignas(8) char buffer[32 * 1024];
};
const int kMaxListings = 8;
Listing g_listings[kMaxListings];
std::mutex g_listingMutex;

} // namespace

// A folder opened while armed on the folders is listed here; the rest by the C library.
DIR* filefaults::claimListing(DIR* dir)
{
    if (dir == nullptr || !filefaults::armedOn(dirfd(dir)))
        return dir;
    std::lock_guard<std::mutex> lock(g_listingMutex);
    for (Listing& listing : g_listings)
        if (listing.dir == nullptr)
        {
            listing.dir = dir;
            listing.at = listing.size = 0;
            break;
        }
    return dir;
}

namespace
{

Listing* listingOf(DIR* dir)
{
    std::lock_guard<std::mutex> lock(g_listingMutex);
    for (Listing& listing : g_listings)
        if (listing.dir == dir)
            return &listing;
    return nullptr;
}

// The next entry; null at the end (errno kept) or, errno set, when the getdents64 call fails.
dirent* nextEntry(Listing& listing)
{
    if (listing.at == listing.size)
    {
        const int fd = dirfd(listing.dir);
        if (filefaults::descriptorFails(testfiles::kCallList, fd))
            return nullptr;
        const long read = syscall(SYS_getdents64, fd, listing.buffer, sizeof(listing.buffer));
        if (read <= 0)
            return nullptr;
        listing.at = 0;
        listing.size = static_cast<size_t>(read);
    }
    // The kernel's record is the C library's dirent on this platform.
    dirent* entry = reinterpret_cast<dirent*>(listing.buffer + listing.at);
    listing.at += entry->d_reclen;
    return entry;
}

// A listing read here, else the C library's function.
template <typename Call> dirent* readEntry(DIR* dir, Call next)
{
    Listing* listing = listingOf(dir);
    return listing != nullptr ? nextEntry(*listing) : next();
}

} // namespace

extern "C"
{

    DIR* fdopendir(int fd)
    {
        return filefaults::claimListing(NEXT("fdopendir", FdopendirFunction)(fd));
    }

    // ---- getdents64 ----

    dirent* readdir(DIR* dir)
    {
        return readEntry(dir, [&] { return NEXT("readdir", ReaddirFunction)(dir); });
    }

    dirent64* readdir64(DIR* dir)
    {
        return reinterpret_cast<dirent64*>(
            readEntry(dir, [&] { return NEXT("readdir64", ReaddirFunction)(dir); }));
    }

    void rewinddir(DIR* dir)
    {
        if (Listing* listing = listingOf(dir))
            listing->at = listing->size = 0;
        NEXT("rewinddir", RewinddirFunction)(dir);
    }

    int closedir(DIR* dir)
    {
        if (Listing* listing = listingOf(dir))
        {
            std::lock_guard<std::mutex> lock(g_listingMutex);
            listing->dir = nullptr;
        }
        return NEXT("closedir", ClosedirFunction)(dir);
    }

} // extern "C"
