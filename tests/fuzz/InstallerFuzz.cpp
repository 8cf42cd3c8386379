// Fuzz target: the package installer. The input is staged as a package archive and put in place, then tried
// as the journal of a cut install that a start completes. Nothing may change outside the data folder, no
// link may appear, and a completed install leaves neither its journal nor staged files.
#include "WriteGuard.h"
#include "ZipFuzzSupport.h"

#include <sys/stat.h>

#include "CPackageInstaller.h"
#include "InstallJournal.h"

using RkUpdate::CPackageInstaller;

namespace
{

const uint64_t kMaxUnpackedBytes = 1 << 20;

bool exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The writable folder with a few old files, and a staged file a journal may move into place.
void prepare(const std::string& data)
{
    for (const char* folder : {"", "/w", "/w/res", "/w/gone", "/w/update", "/staging"})
        mkdir((data + folder).c_str(), 0777);
    for (const char* file : {"data/w/res/old.txt", "data/w/gone/x.txt", "data/staging/new.txt"})
        fuzz::writeScratchFile(file, reinterpret_cast<const uint8_t*>("x"), 1);
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    writeArchiveSeeds(seeds);
    RkUpdate::InstallJournal journal;
    journal.resVer = 3;
    journal.fileName = "p.zip";
    journal.unzipDir = "res";
    journal.deleteList = {"gone", "res/old.txt"};
    seeds.add("journal-deleting", RkUpdate::encodeJournal(journal));
    journal.bMoving = true;
    seeds.add("journal-moving", RkUpdate::encodeJournal(journal));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& scratch = fuzz::scratchFolder();
    fuzz::clearFolder(scratch);
    const std::string archive = fuzz::writeScratchFile("input.zip", data, size);
    const std::string folder = scratch + "/data";
    prepare(folder);
    CPackageInstaller installer(
        folder + "/w", folder + "/staging", [](int) { return true; }, kMaxUnpackedBytes);
    const std::string journal = folder + "/w/" + CPackageInstaller::kJournalName;
    {
        fuzz::WriteGuard guard(folder);
        RkUpdate::DownLoadInfo package;
        package.unzipDir = "res";
        package.deleteList = {"gone"};
        CPackageInstaller::Progress progress = CPackageInstaller::kHeld;
        if (installer.stage(archive) && installer.begin(package, 2))
            while ((progress = installer.step()) == CPackageInstaller::kInstalling)
                ;
        if (progress == CPackageInstaller::kInstalled && (exists(journal) || exists(folder + "/staging")))
            fuzz::fail("a completed install left its journal or staged files");

        prepare(folder);
        fuzz::writeScratchFile("data/w/" + std::string(CPackageInstaller::kJournalName), data, size);
        int resVer = 0;
        if (installer.resume(resVer) && (exists(journal) || exists(folder + "/staging")))
            fuzz::fail("a start that completed an install left the journal or staged files");
    }
    fuzz::requireUnpackedInside(scratch, folder, archive);
    return 0;
}
