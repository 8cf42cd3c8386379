// The resource updater: hashes the listed files, asks the update server what changed, then fetches,
// verifies and installs the packages one after the other.
#ifndef RKUPDATE_CUPDATEENGINE_H
#define RKUPDATE_CUPDATEENGINE_H

#include <pthread.h>

#include <climits>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "CCObject.h"
#include "CPackageInstaller.h"
#include "CThreadMutex.h"
#include "CUpdateNotify.h"
#include "UpdateTypes.h"

namespace RkNetwork
{
class CHttpClient;
class CHttpClientResponse;
class CHttpSession;
} // namespace RkNetwork

namespace RkUpdate
{

// Receives the engine's events on the main thread: (kind, 0, count, package); only kind 2 fills the last
// two (the number of queued packages and the head).
typedef void (*UpdateCallback)(int kind, int value, int count, DownLoadInfo* package);

enum UpdateEventKind
{
    kUpdateStarted = 0,
    kUpdateProgramRequired = 1,
    kUpdatePackagesFound = 2,
    kUpdateProgress = 3,
    kUpdateCheckFailed = 4,
    kUpdateCheckTimedOut = 5,
    kUpdateFinished = 6
};

// What the tick does: nothing, turn the check's result into events, or drive the downloads.
enum UpdatePhase
{
    kPhaseIdle = 0,
    kPhaseChecking = 1,
    kPhaseDownloading = 2
};

// Threads: the main thread calls every public operation but the transfer threads' four below and runs the
// events; one worker hashes the files and sends the check; each transfer runs on a thread of the HTTP client.
// The fields below are grouped by who writes them and what guards them.
class CUpdateEngine : public engine2d::SelectorProtocol
{
  public:
    // A package transfer that brings less than this many bytes a second for this long ends as a failed try.
    static const int kStallBytesPerSecond = 1;
    static const int kStallSeconds = 60;
    // A package transfer or the check whose connection (a proxy's tunnel and the TLS handshake included) is
    // not set up in this many seconds ends as a failed try.
    static const int kConnectSeconds = 15;
    // The most bytes a package's file may hold: a longer transfer (a body without end) is stopped as a failed
    // try and its part deleted. The announced size only feeds the progress figures.
    static const int64_t kMaxPackageBytes = 1LL << 30;
    // A part is continued from an int offset (stream sizes, the HTTP client's range).
    static_assert(kMaxPackageBytes <= INT_MAX, "a package part must fit an int offset");

    // The program's one engine, made on the first call and kept until the process ends.
    static CUpdateEngine* instance();

    // Reads update/update.ini and the director's window size, and completes an install that a kill cut
    // short. Further engines serve tests.
    CUpdateEngine();
    // Waits for the worker and any transfer still running.
    ~CUpdateEngine();
    CUpdateEngine(const CUpdateEngine&) = delete;
    CUpdateEngine& operator=(const CUpdateEngine&) = delete;

    void setCallback(UpdateCallback callback) { m_pCallback = callback; }
    // Before start: the low-speed limit of the package transfers (tests shorten it).
    void setStallLimit(int bytesPerSecond, int seconds);
    // Before start: the connection bound of the transfers (tests shorten it).
    void setConnectLimit(int seconds) { m_nConnectSeconds = seconds; }
    // Before start: the bound of a package's file (tests lower it).
    void setMaxPackageBytes(int64_t bytes) { m_nMaxPackageBytes = bytes; }
    // Starts the worker that hashes the files and sends the check, then reports kind 0.
    void start();
    // Every frame: the checking phase turns the check's result into events, the downloading phase drives
    // the downloads.
    void tick(engine2d::ccTime dt) override;

    int64_t getTotalSize();
    int64_t getDownloadedSize();
    int64_t getCurrentFileSize();
    // The head of the queue, or null. The pointer is valid only until the next tick, and a transfer thread
    // may change the package meanwhile: read it only inside an event (the engine reports under its lock).
    DownLoadInfo* getCurrentDownLoadInfo();
    std::string getProgramUrl();
    std::string getProgramInfo();
    // The packages of this run that were dropped or abandoned: their files are not in place.
    std::list<std::string> getNotAppliedPackages();
    // The writable folder's path of a name from the server; empty when the name is refused.
    std::string getDataFilePath(const std::string& name) const;

    // Transfer threads (CGetUpdateInfo): the decoded answer and then the status, under the lock.
    void onCheckResult(int status, UpdateAnswer* answer);
    // Transfer threads (CUpdateDownLoadFile): progress, completion (verify and stage) or failure (with its
    // cause, for the log, and whether the connection was set up).
    void onDownloadProgress(const DownLoadInfo* package, int progress);
    void onDownloadDone(RkNetwork::CHttpClientResponse* response);
    void onDownloadFailed(int status, RkNetwork::CHttpClientResponse* response, const std::string& cause,
                          bool connected);

    UpdatePhase getPhase();
    int getResVer();

  private:
    // A session, client, response and notify object; the client goes first, once its thread has ended.
    struct Transfer
    {
        std::unique_ptr<RkNetwork::CHttpSession> session;
        std::unique_ptr<RkNetwork::CHttpClientResponse> response;
        std::unique_ptr<RkNetwork::INetStatusNotify> notify;
        std::unique_ptr<RkNetwork::CHttpClient> client;
        void reset();
        Transfer();
        ~Transfer();
    };

    // A copy of a field that transfer threads write, taken under the lock.
    template <typename T> T lockedCopy(const T& field)
    {
        RkSystem::CAutoLock lock(m_lock);
        return field;
    }

    static void* ThreadProc(void* engine);
    void joinWorker();
    void readConfigIni();
    // False (logged) when it could not be saved, or when update.ini was not read whole at start: its
    // values are not known then, and defaults written over them would end every later update.
    bool writeConfigIni();
    void completeInterruptedInstall();
    bool storeResVer(int resVer);
    void doGetUpdateInfo();
    void processNetReslt();
    void processDownloadState();
    void downloadNext();
    static bool canStore(const std::string& path, const char* consequence);
    static bool isWholePart(const std::string& path, const DownLoadInfo& package);
    bool installPendingPackage();
    bool beginPendingInstall();
    bool stageVerified(const std::string& path, const DownLoadInfo& package, bool& verified);
    void checkFileInfo();
    void discardPart(RkNetwork::CHttpClientResponse* response);
    void countFailedTry(const char* why);
    void dropHead(const char* why);
    void notApplied(const std::string& fileName, const char* why);
    void onFinished();
    void report(int kind, int count = 0, DownLoadInfo* package = nullptr);

    // Set on the main thread before the worker starts (update.ini, the window, the folders, the stall limit),
    // read-only after.
    int m_nProductID;
    int m_nProgramVer;
    int m_nMobileType;
    int m_nTryCount;
    std::string m_strUrl;
    std::string m_strChannelID;
    std::string m_strBgImage;
    std::string m_strProgressBgImage;
    std::string m_strProgressForegroundImage;
    int m_nWidth;
    int m_nHeight;
    std::string m_strWritableDir;
    int m_nStallBytesPerSecond; // setStallLimit, before start
    int m_nStallSeconds;
    int m_nConnectSeconds;      // setConnectLimit, before start
    int64_t m_nMaxPackageBytes; // setMaxPackageBytes, before start
    // Stages on a transfer thread, installs on the main thread, never both at once (the next transfer
    // starts only after the staged package is in place).
    CPackageInstaller m_installer;
    bool m_bConfigRead; // update.ini was read whole

    // The worker's only.
    int m_nFilesVersion;

    // The main thread's only.
    bool m_bFinished;
    UpdateCallback m_pCallback;
    pthread_t m_worker;
    bool m_bWorkerStarted;
    bool m_bWorkerJoined;
    // Made in downloadNext; its response is the transfer thread's while the transfer runs.
    Transfer m_download;
    // The package being put in place, a slice per tick.
    bool m_bInstalling;
    DownLoadInfo m_installing;

    // Under m_lock: written by the worker or a transfer thread and read on the main thread, or the other
    // way round. A status is written last, in the same locked section as the data it announces.
    RkSystem::CThreadMutex m_lock;
    UpdatePhase m_nPhase;                       // the worker sets it once, then the main thread
    Transfer m_check;                           // made by the worker, freed by the main thread
    int m_nCheckStatus;                         // the check's transfer thread, -1 none
    std::list<DownLoadInfo> m_listDownLoadInfo; // the check fills it, checkFileInfo drops the head
    bool m_bProgramUpdate;
    std::string m_strProgramUrl;
    std::string m_strProgramInfo;
    int m_nDownloadStatus;            // the package's transfer thread, -1 none
    std::string m_strDownloadFailure; // why the transfer failed, with a failed status
    int64_t m_nDownloadedSize;
    int64_t m_nCurrentSize;
    int64_t m_nTotalSize; // the main thread's cache; the check resets it
    int m_nResVer;        // the main thread, once a package is in place; the worker sends it
    // A verified package unpacked into staging (transfer thread), waiting for the main thread to put it
    // in place.
    bool m_bHasPending;
    DownLoadInfo m_pending;
    // Once a package is not applied, later ones leave ResVer alone, so the next run asks for it again.
    bool m_bResVerHeld;
    std::list<std::string> m_listNotApplied;
};

} // namespace RkUpdate

#endif
