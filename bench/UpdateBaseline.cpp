// The floor of the updater rows: libcurl into a file, then minizip into a folder.
#include "UpdateBaseline.h"

#include <curl/curl.h>
#include <sys/stat.h>
#include <unzip.h>

#include <cstdio>
#include <memory>
#include <set>

namespace bench
{

namespace
{

// Downloads a zip with one blocking libcurl transfer straight to disk, then extracts it entry by
// entry with minizip through one reused buffer. The fetch has to succeed and close its file first,
// because the unpacking opens the zip again by its path. A failure in either step ends the work
// with false, and what was already written stays on disk for the caller to remove.
const size_t kCopyBytes = 256 * 1024;

bool fetch(const std::string& url, const std::string& caFile, const std::string& zipPath)
{
    FILE* out = std::fopen(zipPath.c_str(), "wb");
    CURL* curl = curl_easy_init();
    CURLcode result = CURLE_FAILED_INIT;
    if (out != nullptr && curl != nullptr)
    {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        // Without this an HTTP status of 400 or above would count as success and the error page
        // would be kept as the zip.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        // No write callback is set, so libcurl's default one hands the received bytes to fwrite on
        // this FILE.
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
        result = curl_easy_perform(curl);
    }
    if (curl != nullptr)
        curl_easy_cleanup(curl);
    // Closing flushes the last buffered bytes, so a full disk may show only here.
    const bool closed = out != nullptr && std::fclose(out) == 0;
    if (result != CURLE_OK || !closed)
        std::fprintf(stderr, "update_bench: fetching %s failed: %s\n", url.c_str(),
                     curl_easy_strerror(result));
    return result == CURLE_OK && closed;
}

// Makes each folder of the path below outDir once; the ones made are remembered.
void makeFolders(const std::string& outDir, const std::string& name, std::set<std::string>& made)
{
    // For "a/b/c.txt" this takes "a" and then "a/b", so a parent exists before its child.
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1))
    {
        const std::string folder = name.substr(0, slash);
        if (made.insert(folder).second)
            mkdir((outDir + "/" + folder).c_str(), 0777);
    }
}

bool copyEntry(unzFile zip, const std::string& path, unsigned char* buffer)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr || unzOpenCurrentFile(zip) != UNZ_OK)
    {
        if (out != nullptr)
            std::fclose(out);
        return false;
    }
    int got;
    bool written = true;
    while (written && (got = unzReadCurrentFile(zip, buffer, kCopyBytes)) > 0)
        written = std::fwrite(buffer, 1, static_cast<size_t>(got), out) == static_cast<size_t>(got);
    // A got of 0 means the end of the entry and a negative one a read error; the close reports a
    // checksum mismatch.
    const bool whole = unzCloseCurrentFile(zip) == UNZ_OK && got == 0;
    return std::fclose(out) == 0 && written && whole;
}

bool unpack(const std::string& zipPath, const std::string& outDir)
{
    unzFile zip = unzOpen64(zipPath.c_str());
    if (zip == nullptr)
        return false;
    mkdir(outDir.c_str(), 0777);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[kCopyBytes]);
    std::set<std::string> made;
    bool unpacked = true;
    for (int at = unzGoToFirstFile(zip); unpacked && at == UNZ_OK; at = unzGoToNextFile(zip))
    {
        char name[1024];
        unz_file_info64 info;
        unpacked = unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK;
        if (!unpacked)
            break;
        const std::string entry = name;
        makeFolders(outDir, entry, made);
        // A name ending in a slash is a folder, which makeFolders has already made.
        if (!entry.empty() && entry.back() != '/')
            unpacked = copyEntry(zip, outDir + "/" + entry, buffer.get());
    }
    unzClose(zip);
    if (!unpacked)
        std::fprintf(stderr, "update_bench: unpacking %s failed\n", zipPath.c_str());
    return unpacked;
}

} // namespace

bool fetchAndUnpack(const std::string& url, const std::string& caFile, const std::string& zipPath,
                    const std::string& outDir)
{
    return fetch(url, caFile, zipPath) && unpack(zipPath, outDir);
}

} // namespace bench
