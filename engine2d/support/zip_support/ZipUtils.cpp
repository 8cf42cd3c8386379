// zlib-based readers: CCZ and gzip files, and in-memory inflate of zlib or gzip streams.
#include "ZipUtils.h"

#include "CCCommon.h"
#include "ccMacros.h"
#include "CCFileUtils.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace engine2d
{

namespace
{

const size_t kMemoryInitialSize = 256 * 1024;
const unsigned int kGZipFirstRead = 512 * 1024;
const size_t kCCZHeaderSize = 16;
// For zlib, 15 is the largest window and adding 32 turns on detection of a zlib or gzip header.
const int kAutoDetectHeaderWindowBits = 15 + 32;

// Grows an array-new buffer, keeping `used` bytes; null when the allocation fails.
unsigned char* growArray(unsigned char* buffer, size_t used, size_t newSize)
{
    // The old buffer is freed even when the new one cannot be had, so the caller must overwrite
    // its pointer with the answer either way.
    unsigned char* grown = new (std::nothrow) unsigned char[newSize];
    if (grown)
        std::memcpy(grown, buffer, used);
    delete[] buffer;
    return grown;
}

// Inflates the whole input into a buffer that doubles as needed, up to the cap. Answers a zlib status;
// on Z_OK *out holds *outLength bytes.
int inflateToBuffer(const unsigned char* in, unsigned int inLength, unsigned char** out, size_t* outLength)
{
    size_t bufferSize = kMemoryInitialSize;
    unsigned char* buffer = new (std::nothrow) unsigned char[bufferSize];
    if (!buffer)
        return Z_MEM_ERROR;

    z_stream stream;
    // Zeroed allocator fields make zlib use its own default allocation functions, and they must be
    // set before inflateInit2.
    std::memset(&stream, 0, sizeof(stream));
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = inLength;
    stream.next_out = buffer;
    stream.avail_out = static_cast<uInt>(bufferSize);

    int status = inflateInit2(&stream, kAutoDetectHeaderWindowBits);
    if (status != Z_OK)
    {
        delete[] buffer;
        return status;
    }

    // Each round fills the free part of the buffer. The loop goes on only when the output is full
    // and the stream has not ended; every other outcome leaves it with a final status.
    for (;;)
    {
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_STREAM_END)
        {
            status = Z_OK;
            break;
        }
        // No preset dictionary is ever supplied, so a stream that asks for one cannot be
        // continued.
        if (status == Z_NEED_DICT)
            status = Z_DATA_ERROR;
        if (status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR)
            break;
        // Output space left over means the input ran out before the end of the stream.
        if (stream.avail_out > 0)
        {
            status = Z_DATA_ERROR;
            break;
        }
        // The buffer is full at the cap and the stream still goes on, so the data is refused
        // instead of being cut short.
        if (bufferSize >= kInflatedSizeCap)
        {
            status = Z_BUF_ERROR;
            break;
        }
        size_t used = bufferSize;
        // The sizes run 256 KiB, 512 KiB, 1 MiB and so on, with the last step clamped to the cap.
        bufferSize = bufferSize * 2 > kInflatedSizeCap ? kInflatedSizeCap : bufferSize * 2;
        buffer = growArray(buffer, used, bufferSize);
        if (!buffer)
        {
            status = Z_MEM_ERROR;
            break;
        }
        // The old memory is gone, so zlib must be pointed into the new block, just after the bytes
        // kept. Going from 256 to 512 KiB offers it the 256 KiB that were added.
        stream.next_out = buffer + used;
        stream.avail_out = static_cast<uInt>(bufferSize - used);
    }

    *outLength = stream.total_out;
    // Every way out of the loop passes here, so zlib's internal state is freed on failure too.
    inflateEnd(&stream);
    if (status != Z_OK)
    {
        delete[] buffer;
        return status;
    }
    *out = buffer;
    return Z_OK;
}

// The first byte ends up highest: 00 00 01 02 gives 258. A count above 4 would push the first
// bytes out of the 32-bit value.
uint32_t readBigEndian(const unsigned char* bytes, size_t count)
{
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Reads the rest of an open gzip file into a malloc'd buffer that grows by a doubling read size.
int readGZipStream(gzFile file, const char* path, unsigned char** out)
{
    unsigned int readSize = kGZipFirstRead;
    size_t total = 0;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(readSize));
    if (!buffer)
        return -1;

    for (;;)
    {
        int count = gzread(file, buffer + total, readSize);
        if (count < 0)
            break;
        total += static_cast<size_t>(count);
        // gzread fills the whole request unless the data ends or fails, so a short count ends the
        // loop.
        bool finished = count == 0 || static_cast<unsigned int>(count) < readSize;

        if (!finished)
        {
            // A first full read gives total 512 KiB and a next read of 1 MiB, so the buffer grows
            // to 1.5 MiB, then to 3.5 MiB. Near the cap the read shrinks to what is left, so total
            // never exceeds it.
            readSize *= 2;
            if (total + readSize > kInflatedSizeCap)
                readSize = static_cast<unsigned int>(kInflatedSizeCap - total);
            if (readSize == 0)
            {
                // The buffer holds exactly the cap. Reading one more byte tells a file that ends
                // here from one that goes on.
                unsigned char probe;
                if (gzread(file, &probe, 1) != 0)
                {
                    CCLogMessage("ccInflateGZipFile: %s inflates to more than %u bytes", path,
                                 kInflatedSizeCap);
                    std::free(buffer);
                    return -1;
                }
                finished = true;
            }
        }
        if (finished)
        {
            // A file cut off in mid-stream also ends in a short read, so only the error kept by
            // zlib tells it from a proper end.
            int error = Z_OK;
            gzerror(file, &error);
            if (error != Z_OK)
                break;
            *out = buffer;
            return static_cast<int>(total);
        }

        unsigned char* grown = static_cast<unsigned char*>(std::realloc(buffer, total + readSize));
        if (!grown)
            break;
        buffer = grown;
    }

    CCLogMessage("ccInflateGZipFile: %s is corrupt or truncated", path);
    // Reached after a failed read, a zlib error or a failed realloc. realloc leaves the old block
    // alone when it fails, so buffer is still the one to free.
    std::free(buffer);
    return -1;
}

} // namespace

// Answers the inflated length, or 0 on failure. A valid stream of no bytes also answers 0, but
// with a non-null *out. The buffer comes from array new, so the caller frees it with delete[].
int ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out)
{
    *out = nullptr;
    if (!in || inLength == 0)
        return 0;

    size_t length = 0;
    int status = inflateToBuffer(in, inLength, out, &length);
    if (status != Z_OK)
    {
        CCLogMessage("ccInflateMemory: inflate failed (zlib status %d)", status);
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(length);
}

// Hands back the zlib status and logs nothing. Empty input is not turned away first: it ends as
// Z_DATA_ERROR, because the stream never reaches its end. The buffer is released with delete[].
int ccInflateMemoryStatus(const unsigned char* in, unsigned int inLength, unsigned char** out,
                          unsigned int* outLength)
{
    *out = nullptr;
    size_t length = 0;
    int status = inflateToBuffer(in, inLength, out, &length);
    if (status != Z_OK)
        *out = nullptr;
    *outLength = status == Z_OK ? static_cast<unsigned int>(length) : 0;
    return status;
}

// Answers the inflated length, or -1 with *out null. Unlike the in-memory readers it gives a
// malloc'd buffer, to be released with free.
int ccInflateGZipFile(const char* path, unsigned char** out)
{
    if (!CC_CHECK(out))
        return -1;
    *out = nullptr;
    gzFile file = gzopen(path, "rb");
    if (!file)
    {
        CCLogMessage("ccInflateGZipFile: cannot open %s", path);
        return -1;
    }
    int result = -1;
    // zlib would pass a file without a gzip header through unchanged, so such a file is refused
    // before the first read.
    if (gzdirect(file))
        CCLogMessage("ccInflateGZipFile: %s is not a gzip file", path);
    else
        result = readGZipStream(file, path, out);
    gzclose(file);
    return result;
}

// Answers the size declared in the header, or -1 with *out null. The buffer comes from calloc and
// is released with free.
int ccInflateCCZFile(const char* path, unsigned char** out)
{
    if (!CC_CHECK(out))
        return -1;
    *out = nullptr;
    unsigned long fileSize = 0;
    unsigned char* file = CCFileUtils::readWholeFile(path, "rb", &fileSize);
    if (!file)
        return -1;

    int result = -1;
    uint32_t length = 0;
    // The order of the tests matters: the length test comes first because the later ones read
    // bytes 0 to 7 and 12 to 15. The declared size is read in the last condition and capped before
    // anything is allocated.
    if (fileSize < kCCZHeaderSize)
        CCLogMessage("ccInflateCCZFile: %s is too short for a CCZ header", path);
    else if (std::memcmp(file, "CCZ!", 4) != 0 || readBigEndian(file + 4, 2) != 0 ||
             readBigEndian(file + 6, 2) > 2)
        CCLogMessage("ccInflateCCZFile: %s has no supported CCZ header", path);
    else if ((length = readBigEndian(file + 12, 4)) > kInflatedSizeCap)
        CCLogMessage("ccInflateCCZFile: %s declares an unsupported size of %u bytes", path, length);
    else
    {
        // Zero-filled: a stream shorter than the declared size leaves no uninitialised tail.
        unsigned char* inflated = static_cast<unsigned char*>(std::calloc(length ? length : 1, 1));
        // Goes in as the room available and comes back as the bytes written. A stream longer than
        // the declared size does not fit, so uncompress fails.
        uLongf inflatedLength = length;
        if (inflated && uncompress(inflated, &inflatedLength, file + kCCZHeaderSize,
                                   static_cast<uLong>(fileSize - kCCZHeaderSize)) == Z_OK)
        {
            *out = inflated;
            result = static_cast<int>(length);
        }
        else
        {
            CCLogMessage("ccInflateCCZFile: %s holds corrupt zlib data", path);
            std::free(inflated);
        }
    }
    // Every branch above ends here, so the file's bytes are freed whatever the outcome.
    delete[] file;
    return result;
}

} // namespace engine2d
