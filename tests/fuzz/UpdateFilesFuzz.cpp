// Fuzz target: the list file "update.files" whose names the check reports. Input: the file's bytes, read
// from a bundle of its own; the body lists each name once, in order, with a digest or "0".
#include "FuzzSupport.h"

#include <sys/stat.h>

#include "CCPlatformPaths.h"
#include "CFileHelper.h"
#include "UpdateCheckRequest.h"

using namespace RkUpdate;

namespace
{

bool isDigest(const std::string& text)
{
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The bundle folder and one resource the list may name.
const std::string& bundle()
{
    static const std::string folder = fuzz::scratchFolder() + "/bundle";
    static const bool made = mkdir(folder.c_str(), 0777) == 0 &&
                             mkdir((folder + "/update").c_str(), 0777) == 0 &&
                             mkdir((folder + "/lua").c_str(), 0777) == 0;
    (void)made;
    engine2d::platform::setResourceRoot(folder);
    return folder;
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("two-files", std::string("[files]\nversion=3\nfile0=lua/a.lua\nfile1=res/b.png\n"));
    seeds.add("end-marker", std::string("[files]\nfile0=a\nfile1=end\nfile2=b\n"));
    seeds.add("self-listed", std::string("[Files]\r\nFILE0=update/update.files\r\nfile1=\r\n"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = bundle();
    fuzz::writeScratchFile("bundle/update/update.files", data, size);
    fuzz::writeScratchFile("bundle/lua/a.lua", reinterpret_cast<const uint8_t*>("a"), 1);
    int version = 0;
    std::list<FileMd5> files = readFileList(&version);
    computeDigests(files);
    // Listed by the file itself, or added after its names.
    const std::string listPath = RkDataLogic::CFileHelper::getPath("update/update.files");
    bool listed = false;
    for (const FileMd5& file : files)
        listed = listed || file.fileName == listPath;
    if (!listed || listPath.compare(0, folder.size(), folder) != 0)
        fuzz::fail("the list file itself is not reported");
    const CheckIdentity identity = {1, 2, 3, 4, 960, 640};
    const std::string header = checkHeader(identity);
    const std::string body = checkBody(header, files);
    if (body.compare(0, header.size(), header) != 0)
        fuzz::fail("the body does not start with the header");
    size_t expected = header.size() + (files.empty() ? 0 : files.size() - 1);
    for (const FileMd5& file : files)
    {
        if (!file.md5.empty() && !isDigest(file.md5))
            fuzz::fail("a digest that is not 32 lower-case hexadecimal digits", file.md5);
        if (!file.fileName.empty())
            expected +=
                (file.fileName.find("update.files") != std::string::npos ? 12 : file.fileName.size()) + 1 +
                (file.md5.empty() ? 1 : 32);
    }
    if (body.size() != expected)
        fuzz::fail("the body's length does not match its items");
    return 0;
}
