// The client's inflate routines for memory buffers and gzip files, bounded in size.
#include "CFileHelper.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include <zlib.h>

namespace RkDataLogic
{

namespace
{

// Inflates zlib or gzip data, doubling the buffer as it fills, up to CFileHelper::kMaxInflatedSize.
int inflateGrowing(const void* in, unsigned inLen, unsigned char** out, unsigned* outLen)
{
    unsigned capacity = 0x40000;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[capacity]);
    if (!buffer)
        return Z_MEM_ERROR;
    z_stream stream{};
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(in));
    stream.avail_in = inLen;
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return Z_MEM_ERROR;
    int status = Z_OK;
    for (;;)
    {
        stream.next_out = buffer.get() + stream.total_out;
        stream.avail_out = capacity - static_cast<unsigned>(stream.total_out);
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END || status == Z_NEED_DICT || status == Z_DATA_ERROR ||
            status == Z_MEM_ERROR)
            break;
        // No progress with room left: the stream is cut short.
        if (status == Z_BUF_ERROR && stream.avail_out > 0)
        {
            status = Z_DATA_ERROR;
            break;
        }
        if (stream.avail_out > 0)
            continue;
        if (capacity > CFileHelper::kMaxInflatedSize / 2)
        {
            printf("RkDataLogic: ZipUtils: inflated data above %u bytes\n", CFileHelper::kMaxInflatedSize);
            status = Z_BUF_ERROR;
            break;
        }
        std::unique_ptr<unsigned char[]> bigger(new (std::nothrow) unsigned char[capacity * 2]);
        if (!bigger)
        {
            printf("RkDataLogic: ZipUtils: realloc failed");
            status = Z_MEM_ERROR;
            break;
        }
        memcpy(bigger.get(), buffer.get(), stream.total_out);
        buffer.swap(bigger);
        capacity *= 2;
    }
    inflateEnd(&stream);
    if (status == Z_NEED_DICT)
        status = Z_DATA_ERROR;
    if (status != Z_STREAM_END)
        return status;
    *outLen = static_cast<unsigned>(stream.total_out);
    *out = buffer.release();
    return Z_OK;
}

} // namespace

int ccInflateMemory(const void* in, int inLen, void** out)
{
    *out = nullptr;
    unsigned char* buffer = nullptr;
    unsigned length = 0;
    const int status =
        inLen < 0 ? Z_DATA_ERROR : inflateGrowing(in, static_cast<unsigned>(inLen), &buffer, &length);
    if (status == Z_OK && buffer != nullptr)
    {
        *out = buffer;
        return static_cast<int>(length);
    }
    switch (status)
    {
    case Z_MEM_ERROR:
        printf("RkDataLogic: ZipUtils: Out of memory while decompressing map data!");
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
        printf("RkDataLogic: ZipUtils: error open gzip file: %s", path);
        return -1;
    }
    unsigned chunk = 0x80000;
    unsigned capacity = chunk;
    unsigned total = 0;
    auto* buffer = static_cast<unsigned char*>(malloc(capacity));
    bool failed = buffer == nullptr;
    while (!failed)
    {
        const int got = gzread(file, buffer + total, chunk);
        if (got < 0)
        {
            printf("RkDataLogic: ZipUtils: error in gzread");
            failed = true;
            break;
        }
        total += static_cast<unsigned>(got);
        if (static_cast<unsigned>(got) < chunk)
            break;
        chunk *= 2;
        if (capacity + chunk > CFileHelper::kMaxInflatedSize)
        {
            printf("RkDataLogic: ZipUtils: inflated data above %u bytes\n", CFileHelper::kMaxInflatedSize);
            failed = true;
            break;
        }
        auto* grown = static_cast<unsigned char*>(realloc(buffer, capacity + chunk));
        if (grown == nullptr)
        {
            printf("RkDataLogic: ZipUtils: out of memory");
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
    if (gzclose(file) != Z_OK)
        printf("RkDataLogic: ZipUtils: gzclose failed");
    *out = buffer;
    return static_cast<int>(total);
}

} // namespace RkDataLogic
