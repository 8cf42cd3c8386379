// The client's file toolbox: resource and writable paths, whole-file reads, zlib buffers, zip unpacking,
// stored script runs and the password cipher; plus the client's inflate routines and file-system helpers.
#ifndef RKDATALOGIC_CFILEHELPER_H
#define RKDATALOGIC_CFILEHELPER_H

#include <string>

#include "FileSystemUtils.h"

namespace RkDataLogic
{

class CFileHelper
{
  public:
    // Capacity of the stored-script inflate buffer: a longer chunk does not fit (Z_BUF_ERROR).
    static const unsigned kInflateCapacity = 0xC80000;
    // Capacity of the compress buffer.
    static const unsigned kDeflateCapacity = 0x100000;
    // The client's other inflate routines give up above this size instead of growing without end.
    static const unsigned kMaxInflatedSize = 64u << 20;
    // unSzipMemory's result for data that is no zlib stream (Z_DATA_ERROR).
    static const int kNotZlibData = -3;

    // Keeps the longer and the shorter side of the window for the "@2x" choice of getPath.
    static void setScreenSize(int a, int b);

    // The downloaded copy in the writable data folder when it exists, else the bundle's copy, else the
    // relative path itself. Media names go under "resource", with their "@2x" form on large screens.
    static std::string getPath(const char* name);

    // The path of a name in the writable data folder; its missing directories are created, not the file.
    static std::string getWritablePath(const char* name);

    // The whole file in a new[] buffer (no terminating zero) that the caller frees with delete[]; null when
    // it does not open. *size is the count read (0 on failure).
    static unsigned char* getFileData(const char* path, const char* mode, unsigned long* size);

    // Reads a stored script file (scramble layer and zlib undone) and runs it in the Lua host's state.
    // Defined by the script host's library (engine2d_lua), which a caller of it links.
    static bool executeScriptFile(const char* path);

    // zlib uncompress into a new[] buffer of kInflateCapacity bytes: 0 with *out and *outLen, else the zlib
    // code with *out null.
    static int unSzipMemory(const char* data, unsigned len, char** out, unsigned* outLen);
    // zlib compress into a new[] buffer of kDeflateCapacity bytes: true with *out and *outLen.
    static bool SzipMemory(const void* data, unsigned len, void** out, int* outLen);

    // Reads every entry of the archive; *out (new[], zero-terminated) and *outLen describe the last one.
    static bool unZipFileToMemory(const char* zipPath, char** out, int* outLen);

    // Unpacks the archive into outDir, made when missing. An archive the unpacker refuses whole (a damaged
    // central directory, an entry encrypted or of another method than stored and deflate, the caps of
    // ZipUnpacker) unpacks nothing. Entries that would land outside it (absolute, "..", backslashes,
    // symlinks on the way, names longer than 256 bytes) fail the unpack, as do read and CRC errors; a file
    // that cannot be created is reported and skipped, and makes the result false; a full disk stops the
    // unpack.
    static bool unZip(const char* zipFile, const char* outDir);
    // Like unZip, for the entries under folder, with "prefix/" dropped from the entry names.
    static bool unZipByFolder(const char* zipFile, const char* prefix, const char* folder,
                              const char* outDir);

    static bool createDir(const char* path);
    // Creates every missing directory of the path up to its last "/".
    static bool createDirs(const char* path);
    static bool isDirExists(const char* path);
    // -1 when the path does not exist, 1 for a directory, 0 for anything else.
    static int getFileState(const char* path);

    // The password widened, padded, enciphered with the password key setting and percent-encoded.
    static std::string encryptPwd(const char* password);

    // Kept for scripts written for other platforms; nothing else reads them here.
    static void setAndroidSDCardDirPath(const char* path);
    static const char* getAndroidSDCardDirPath();
    static void setAndroidResourcePath(const char* path);
};

// Inflates a zlib or gzip buffer into *out (a new[] unsigned char buffer, freed with delete[]); the length,
// or 0 with *out null on any error.
int ccInflateMemory(const void* in, int inLen, void** out);
// The whole content of a gzip file in *out (malloc); the length, or -1 with *out null.
int ccInflateGZipFile(const char* path, void** out);

} // namespace RkDataLogic

#endif
