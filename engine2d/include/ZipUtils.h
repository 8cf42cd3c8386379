// zlib-based readers: CCZ and gzip files, and in-memory inflate of zlib or gzip streams.
#ifndef ENGINE2D_SUPPORT_ZIPUTILS_H
#define ENGINE2D_SUPPORT_ZIPUTILS_H

namespace engine2d
{

// No reader here produces more than this many bytes: a larger declared or inflated size is an error.
const unsigned int kInflatedSizeCap = 64u * 1024u * 1024u;

// Inflates a zlib or gzip stream (the header is detected). Answers the inflated length and a buffer the
// caller frees with delete[]; 0 and a null buffer on any failure (corrupt, truncated, above the cap).
int ccInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out);

// The inflate behind ccInflateMemory, without its log line, for callers that report failures their own way.
// Answers a zlib status: Z_OK with the buffer (freed with delete[]) in *out and its length in *outLength;
// else Z_DATA_ERROR (corrupt or cut short), Z_BUF_ERROR (above the cap) or Z_MEM_ERROR, and *out null.
int ccInflateMemoryStatus(const unsigned char* in, unsigned int inLength, unsigned char** out,
                          unsigned int* outLength);

// Reads a gzip file whole. Answers the inflated length and a buffer the caller frees with free();
// -1 and a null buffer on failure. `out` must not be null.
int ccInflateGZipFile(const char* path, unsigned char** out);

// Reads a CCZ file ("CCZ!" header, big-endian fields, zlib data). Answers the header's uncompressed length
// and a buffer the caller frees with free(); -1 and a null buffer on failure. `out` must not be null.
int ccInflateCCZFile(const char* path, unsigned char** out);

} // namespace engine2d

#endif
