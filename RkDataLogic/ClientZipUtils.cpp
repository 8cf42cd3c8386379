// The client's inflate routines for memory buffers (over the engine's inflate, with the client's log lines)
// and gzip files, bounded in size.
#include "CFileHelper.h"

#include <cstdio>
#include <cstdlib>

#include <zlib.h>

#include "ZipUtils.h"

namespace RkDataLogic
{

// Inflates zlib data from memory or a whole gzip file into a new heap buffer that passes to the
// caller. The memory routine leaves the work to the engine and turns its status into log lines,
// while the file routine reads in growing steps. Their contracts differ: a failure gives 0 here
// and -1 for files, and this buffer goes with delete[] while the file buffer comes from malloc and
// needs free. On failure the out pointer is null in both.
int ccInflateMemory(const void* in, int inLen, void** out)
{
    *out = nullptr;
    unsigned char* buffer = nullptr;
    unsigned length = 0;
    // A negative length is turned into a data error first, as the cast to unsigned would make it a
    // huge size.
    const int status = inLen < 0
                           ? Z_DATA_ERROR
                           : engine2d::ccInflateMemoryStatus(static_cast<const unsigned char*>(in),
                                                             static_cast<unsigned>(inLen), &buffer, &length);
    if (status == Z_BUF_ERROR)
        printf("RkDataLogic: ZipUtils: inflated data above %u bytes\n", engine2d::kInflatedSizeCap);
    if (status == Z_OK && buffer != nullptr)
    {
        *out = buffer;
        return static_cast<int>(length);
    }
    switch (status)
    {
    case Z_MEM_ERROR:
        printf("RkDataLogic: ZipUtils: Out of memory while decompressing map data!\n");
        break;
    case Z_VERSION_ERROR:
        printf("RkDataLogic: ZipUtils: Incompatible zlib version!\r\n");
        break;
    case Z_DATA_ERROR:
        printf("RkDataLogic: ZipUtils: Incorrect zlib compressed data!\r\n");
        break;
    default:
        printf("RkDataLogic: ZipUtils: Unknown error while decompressing map data!\r\n");
        break;
    }
    delete[] buffer;
    return 0;
}

int ccInflateGZipFile(const char* path, void** out)
{
    *out = nullptr;
    gzFile file = gzopen(path, "rb");
    if (file == nullptr)
    {
        printf("RkDataLogic: ZipUtils: error open gzip file: %s\n", path);
        return -1;
    }
    unsigned chunk = 0x80000;
    unsigned capacity = chunk;
    unsigned total = 0;
    auto* buffer = static_cast<unsigned char*>(malloc(capacity));
    bool failed = buffer == nullptr;
    while (!failed)
    {
        // At this point capacity - total equals chunk, so the read cannot pass the end of the
        // buffer.
        const int got = gzread(file, buffer + total, chunk);
        if (got < 0)
        {
            printf("RkDataLogic: ZipUtils: error in gzread\n");
            failed = true;
            break;
        }
        total += static_cast<unsigned>(got);
        // A short read means the end of the data. A file of exactly 524288 inflated bytes fills
        // the first chunk, so it takes another round that reads 0.
        if (static_cast<unsigned>(got) < chunk)
            break;
        // Steps double: the capacity goes from 524288 to 1572864, then to 3670016. The limit is
        // tested on the next capacity, before it is allocated.
        chunk *= 2;
        if (capacity + chunk > CFileHelper::kMaxInflatedSize)
        {
            printf("RkDataLogic: ZipUtils: inflated data above %u bytes\n", CFileHelper::kMaxInflatedSize);
            failed = true;
            break;
        }
        // Kept in a separate pointer because a failed realloc leaves the old block allocated, and
        // it must still be freed below.
        auto* grown = static_cast<unsigned char*>(realloc(buffer, capacity + chunk));
        if (grown == nullptr)
        {
            printf("RkDataLogic: ZipUtils: out of memory\n");
            failed = true;
            break;
        }
        buffer = grown;
        capacity += chunk;
    }
    if (failed)
    {
        free(buffer);
        gzclose(file);
        return -1;
    }
    // A failed close is only logged; the bytes already read are still handed over. An empty file
    // gives 0 with a buffer that needs freeing.
    if (gzclose(file) != Z_OK)
        printf("RkDataLogic: ZipUtils: gzclose failed\n");
    *out = buffer;
    return static_cast<int>(total);
}

} // namespace RkDataLogic
