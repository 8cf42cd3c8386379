// The resource updater: hashes the listed files, asks the update server what changed, then fetches,
// verifies and installs the packages one after the other.
#ifndef RKUPDATE_CUPDATEENGINE_H
#define RKUPDATE_CUPDATEENGINE_H

#include <pthread.h>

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

class CUpdateEngine : public engine2d::SelectorProtocol
{
  public:
    // The program's one engine, made on the first call and kept until the process ends.
    static CUpdateEngine* instance();

    // Reads update/update.ini and the director's window size. Further engines serve tests.
    CUpdateEngine();
    // Waits for the worker and any transfer still running.
    ~CUpdateEngine();
    CUpdateEngine(const CUpdateEngine&) = delete;
    CUpdateEngine& operator=(const CUpdateEngine&) = delete;

    void setCallback(UpdateCallback callback) { m_pCallback = callback; }
    // Starts the worker that hashes the files and sends the check, then reports kind 0.
    void start();
    // Every frame: phase 1 turns the check's result into events, phase 2 drives the downloads.
    void tick(engine2d::ccTime dt) override;

    int64_t getTotalSize();
    int64_t getDownloadedSize();
    int64_t getCurrentFileSize();
    // The head of the queue, or null.
    DownLoadInfo* getCurrentDownLoadInfo();
    std::string getProgramUrl();
    std::string getProgramInfo();
    // The packages of this run that were dropped or abandoned: their files are not in place.
    std::list<std::string> getNotAppliedPackages();
    // The writable folder's path of a name from the server; empty when the name is refused.
    std::string getDataFilePath(const std::string& name) const;

    // Transfer threads (CGetUpdateInfo): the decoded answer and then the status, under the lock.
    void onCheckResult(int status, UpdateAnswer* answer);
    // Transfer threads (CUpdateDownLoadFile): progress, completion (verify and stage) or failure.
    void onDownloadProgress(const DownLoadInfo* package, int progress);
    void onDownloadDone(RkNetwork::CHttpClientResponse* response);
    void onDownloadFailed(int status);

    int getPhase();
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
    void writeConfigIni();
    void doGetUpdateInfo();
    void processNetReslt();
    void processDownloadState();
    void downloadNext();
    void applyPendingPackage();
    void checkFileInfo();
    void dropHead(const char* why);
    void onFinished();
    void report(int kind, int count = 0, DownLoadInfo* package = nullptr);

    int m_nProductID;
    int m_nProgramVer;
    int m_nResVer;
    int m_nMobileType;
    int m_nTryCount;
    std::string m_strUrl;
    std::string m_strChannelID;
    std::string m_strBgImage;
    std::string m_strProgressBgImage;
    std::string m_strProgressForegroundImage;
    int m_nWidth;
    int m_nHeight;
    int m_nFilesVersion;
    std::list<DownLoadInfo> m_listDownLoadInfo;
    bool m_bProgramUpdate;
    std::string m_strProgramUrl;
    std::string m_strProgramInfo;
    int m_nPhase;
    int m_nCheckStatus;
    int m_nDownloadStatus;
    int64_t m_nDownloadedSize;
    int64_t m_nCurrentSize;
    int64_t m_nTotalSize;
    bool m_bFinished;
    UpdateCallback m_pCallback;

    std::string m_strWritableDir;
    CPackageInstaller m_installer;
    // A verified package unpacked into staging, waiting for the main thread to put it in place.
    bool m_bHasPending;
    DownLoadInfo m_pending;
    // Once a package is not applied, later ones leave ResVer alone, so the next run asks for it again.
    bool m_bResVerHeld;
    std::list<std::string> m_listNotApplied;

    pthread_t m_worker;
    bool m_bWorkerStarted;
    bool m_bWorkerJoined;
    Transfer m_check;
    Transfer m_download;
    RkSystem::CThreadMutex m_lock;
};

} // namespace RkUpdate

#endif
