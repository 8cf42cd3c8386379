// The fault layer's pieces that its files share: FileFaults.cpp counts and fails the calls,
// FileFaultListings.cpp reads the folder listings, FileFaultBlocks.cpp keeps the blocked paths.
#ifndef TESTS_SUPPORT_FILEFAULTSSHARED_H
#define TESTS_SUPPORT_FILEFAULTSSHARED_H

#include <dirent.h>

#include "FileFaults.h"

namespace filefaults
{

// The C library's function of that name; aborts when there is none.
void* lookUp(const char* name);
// Counts the call on the descriptor when it is on the armed folders; true when it is the one to fail (errno
// is then set), or when its path is blocked.
bool descriptorFails(testfiles::FileCall call, int fd);
// Armed, and the descriptor is open on a path below the armed folders.
bool armedOn(int fd);
// A path is blocked (FileFaultBlocks.cpp); true, with errno set, for a call on a blocked path.
bool anyBlocked();
bool blocked(testfiles::FileCall call, const char* absolute);
// Takes a folder opened while armed on the folders into the listings read here; the folder, in any case.
DIR* claimListing(DIR* dir);

} // namespace filefaults

// The C library's function of that name, looked up once.
#define NEXT(name, type)                                                                                     \
    (                                                                                                        \
        []                                                                                                   \
        {                                                                                                    \
            static const auto function = reinterpret_cast<type>(filefaults::lookUp(name));                   \
            return function;                                                                                 \
        }())

#endif
