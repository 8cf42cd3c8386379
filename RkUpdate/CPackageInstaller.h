// Installing a verified package: unpacked into a staging folder first, then the listed paths are deleted
// and the staged files moved into place, a bounded slice per call, so the frames keep coming.
//
// The install rolls forward. Nothing is deleted before the journal in the writable folder holds the whole
// plan; from then on no failure removes the journal or the staged files: a later call or the next start
// completes the install from them. The journal goes only once the installed files are on disk and the
// resource version is stored, so a kill, a failed call or a power cut leaves the whole old or, after the
// next start, the whole new tree.
//
// A change that a restart cannot make (a folder where a staged file must go, a file where a staged folder
// must go, no permission), or that fails the same way on two starts, is logged with its path and skipped:
// the rest completes, and the install ends without storing the version, so the package is fetched again.
//
// The version is stored only over a tree checked against the package: each staged file at its place as a
// regular file of its size, each deletion gone. A tree that fails the check holds the install, or, when a
// change was skipped or a later start finds the same, ends it without storing the version.
#ifndef RKUPDATE_CPACKAGEINSTALLER_H
#define RKUPDATE_CPACKAGEINSTALLER_H

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "InstallJournal.h"
#include "UpdateTypes.h"

namespace RkUpdate
{

class CPackageInstaller
{
  public:
    // The sum of the sizes an archive's entries may unpack to.
    static const uint64_t kMaxUnpackedBytes = 1ull << 30;
    // One step's bounds: at most this many deletions, folders and file moves, and no more once this time
    // has passed (a step makes at least one), so that a step stays well within a frame.
    static const size_t kChangesPerStep = 5000;
    static constexpr std::chrono::milliseconds kStepTime{15};

    // The journal's place below the writable folder; a program upgrade that empties the folder drops it.
    static const char* const kJournalName;

    // Stores the resource version of an install whose files are in place; false (logged) when it could not.
    typedef std::function<bool(int resVer)> VersionStore;

    enum Progress
    {
        kInstalling, // more steps to come
        kInstalled,  // in place, on disk, the version stored, the journal and the staging folder gone
        kHeld,       // a call failed (logged): the journal and the staged files stay for the next start
        kIncomplete  // as kInstalled, but for the changes skipped (logged): the version is not stored
    };

    // The staging folder lies beside the writable folder, out of reach of any name the server gives.
    CPackageInstaller(const std::string& writableDir, const std::string& stagingDir,
                      VersionStore storeVersion, uint64_t maxUnpackedBytes = kMaxUnpackedBytes,
                      size_t changesPerStep = kChangesPerStep,
                      std::chrono::steady_clock::duration stepTime = kStepTime);

    // Unpacks the archive into a fresh staging folder (on the caller's thread: the engine's worker); false
    // (and nothing staged) when it is damaged, larger than the limit or holds an entry that would leave the
    // folder, and while the journal of an install not yet completed stands (its staged files are kept for
    // it).
    bool stage(const std::string& archivePath) const;
    // Flushes the staged files to disk, before begin's plan rests on them (best once the archive is
    // deleted: its pages are then dropped, not written); false (logged, nothing staged) when it cannot.
    bool flushStaged() const;
    // Removes the staged files of an install not begun; false (logged) when some stay.
    bool discardStaging() const;
    // Records the install of the staged package (with the resource version to store once it is in place)
    // in the journal. False when a path was refused or the journal could not be written: nothing changed,
    // the staged files are discarded.
    bool begin(const DownLoadInfo& package, int resVer);
    // Runs the next slice of the install begun or resumed: at most changesPerStep deletions, folders or
    // moves, within stepTime. Then the data folder's file system is flushed (the steps wait for it at most
    // stepTime each), the version stored and the install ended.
    Progress step();
    // At start, before anything reads the resources: completes an install the journal records, from the
    // staged files, and gives its resource version (true). Without a journal, staged files left by a kill
    // before the install began are discarded (false). A damaged journal, or one with a refused path, is
    // logged and dropped (false). One that cannot be completed now is logged and kept (false): the next
    // start tries again; so is one whose staging folder is missing, on every start, before anything is
    // deleted. One completed but for skipped changes, or whose tree differs from the package's on two
    // starts, gives no version (false).
    bool resume(int& resVer);
    // An install not yet complete: its journal is there (or cannot be looked at). Nothing else is staged
    // meanwhile.
    bool journalStands() const;

  private:
    // One change of the plan: a deletion, a staged folder to place, or a staged file (relative to the
    // staging folder) to move.
    struct Change
    {
        enum Kind
        {
            kDelete,
            kFolder,
            kMove,
            kMarkMoving, // the journal says the move has begun: no deletion after it
            kStaged      // a start's replay: the staging folder is there, before anything is deleted
        } kind;
        std::string path;
    };
    static std::string changeName(const Change& change);

    bool plan(const InstallJournal& journal);
    bool survey(const std::string& relative);
    bool surveyLeft();
    bool listStaged(const std::string& relative);
    bool placeFolder(const std::string& relative, const std::string& target);
    bool apply(const Change& change);
    bool failed(const std::string& what);
    bool skipOrHold(const Change& change);
    bool skipOrHold(const std::string& name, const std::string& line, int error, bool skippable);
    bool noteFailure(const std::string& name, int error, bool skipped);
    bool checkTree();
    std::string firstDifference(std::string& path) const;
    bool covered(const std::string& deletion) const;
    bool record();
    Progress end();
    bool finish() const;

    std::string m_strWritableDir;
    std::string m_strStagingDir;
    std::string m_strJournalPath;
    VersionStore m_storeVersion;
    uint64_t m_nMaxUnpackedBytes;
    size_t m_nChangesPerStep;
    std::chrono::steady_clock::duration m_stepTime;

    // The install under way: its journal, its changes and the next one to make.
    InstallJournal m_journal;
    std::string m_strTargetRoot;
    std::vector<std::string> m_deletions; // resolved
    std::vector<Change> m_changes;
    size_t m_nNext = 0;
    // Resumed at a start: the staged files are looked for before anything is deleted.
    bool m_bReplaying = false;
    // The tree has passed its check, or was found as the skip rule allows.
    bool m_bChecked = false;
    // What the change that failed could not do, and why.
    std::string m_strFailed;
    int m_nFailedError = 0;
    // The flush of the data folder's file system once every change is made.
    std::future<bool> m_flush;
};

} // namespace RkUpdate

#endif
