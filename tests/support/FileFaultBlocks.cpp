// Paths blocked for good: every call of a kind on them fails with the error, armed or not.
#include "FileFaultsShared.h"

#include <limits.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace
{

struct Block
{
    char path[PATH_MAX];
    testfiles::FileCall call;
    int error;
};
const int kMaxBlocks = 4;
Block g_blocks[kMaxBlocks];
std::atomic<int> g_blockCount{0};
std::mutex g_blockMutex;

} // namespace

bool filefaults::anyBlocked()
{
    return g_blockCount.load() > 0;
}

// True, with errno set, for a call on a blocked path.
bool filefaults::blocked(testfiles::FileCall call, const char* absolute)
{
    if (g_blockCount.load() == 0)
        return false;
    std::lock_guard<std::mutex> lock(g_blockMutex);
    for (int i = 0; i < g_blockCount.load(); ++i)
        if (g_blocks[i].call == call && strcmp(g_blocks[i].path, absolute) == 0)
        {
            errno = g_blocks[i].error;
            return true;
        }
    return false;
}

namespace testfiles
{

void blockFileCall(const std::string& path, FileCall call, int error)
{
    std::lock_guard<std::mutex> lock(g_blockMutex);
    const int count = g_blockCount.load();
    if (count == kMaxBlocks)
    {
        fprintf(stderr, "FileFaults: more than %d blocked paths\n", kMaxBlocks);
        abort();
    }
    snprintf(g_blocks[count].path, PATH_MAX, "%s", path.c_str());
    g_blocks[count].call = call;
    g_blocks[count].error = error;
    g_blockCount = count + 1;
}

void clearFileBlocks()
{
    std::lock_guard<std::mutex> lock(g_blockMutex);
    g_blockCount = 0;
}

} // namespace testfiles
