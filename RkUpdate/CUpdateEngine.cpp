// The resource updater: worker, check, downloads and the main-thread tick.
#include "CUpdateEngine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <strings.h>
#include <sys/stat.h>

#include "CCDirector.h"
#include "CHttpClient.h"
#include "CHttpClientResponse.h"
#include "CHttpSession.h"
#include "DesktopPaths.h"
#include "Stream.h"
#include "UpdateCheckRequest.h"
#include "UpdateFileSystem.h"
#include "UpdateNames.h"

using RkSystem::CAutoLock;

namespace RkUpdate
{

namespace
{

const int kCheckTimeoutSeconds = 8;
const int kStatusNone = -1;
const char* const kHttpsPrefix = "https://";

} // namespace

CUpdateEngine::Transfer::Transfer() = default;

CUpdateEngine::Transfer::~Transfer()
{
    reset();
}

void CUpdateEngine::Transfer::reset()
{
    // Ends a transfer still running (only the destructor meets one) and waits for its thread.
    if (client)
        client->Cancel();
    client.reset();
    notify.reset();
    response.reset();
    session.reset();
}

CUpdateEngine* CUpdateEngine::instance()
{
    static CUpdateEngine* engine = new CUpdateEngine();
    return engine;
}

CUpdateEngine::CUpdateEngine()
    : m_nProductID(0), m_nProgramVer(0), m_nMobileType(0), m_nTryCount(1), m_nWidth(0), m_nHeight(0),
      m_strWritableDir(getDocumentFilePath(getBundleIdentifier().c_str())),
      m_nStallBytesPerSecond(kStallBytesPerSecond), m_nStallSeconds(kStallSeconds),
      m_nConnectSeconds(kConnectSeconds), m_nMaxPackageBytes(kMaxPackageBytes),
      m_installer(m_strWritableDir, getDocumentFilePath("update-staging"),
                  [this](int resVer) { return storeResVer(resVer); }),
      m_bConfigRead(false), m_nFilesVersion(0), m_bFinished(false), m_pCallback(nullptr), m_worker(),
      m_bWorkerStarted(false), m_bWorkerJoined(false), m_bInstalling(false), m_nPhase(kPhaseIdle),
      m_nCheckStatus(kStatusNone), m_bProgramUpdate(false), m_nDownloadStatus(kStatusNone),
      m_nDownloadedSize(0), m_nCurrentSize(0), m_nTotalSize(0), m_nResVer(0), m_bHasPending(false),
      m_bResVerHeld(false)
{
    readConfigIni();
    completeInterruptedInstall();
    const engine2d::CCSize size = engine2d::CCDirector::sharedDirector()->getWinSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    m_nWidth = width > height ? width : height;
    m_nHeight = width > height ? height : width;
}

CUpdateEngine::~CUpdateEngine()
{
    joinWorker();
    m_check.reset();
    m_download.reset();
}

// The installer stores the version (storeResVer) before it ends the install.
void CUpdateEngine::completeInterruptedInstall()
{
    int resVer = 0;
    m_installer.resume(resVer);
}

bool CUpdateEngine::storeResVer(int resVer)
{
    CAutoLock lock(m_lock);
    m_nResVer = resVer;
    return writeConfigIni();
}

void CUpdateEngine::setStallLimit(int bytesPerSecond, int seconds)
{
    m_nStallBytesPerSecond = bytesPerSecond;
    m_nStallSeconds = seconds;
}

void CUpdateEngine::start()
{
    if (m_bWorkerStarted)
        return;
    // The worker makes the check's client: the transfer library is set up here, on the main thread.
    RkNetwork::CHttpClient::GlobalInit();
    m_bWorkerStarted = pthread_create(&m_worker, nullptr, &CUpdateEngine::ThreadProc, this) == 0;
    report(kUpdateStarted);
}

void* CUpdateEngine::ThreadProc(void* argument)
{
    printf("CUpdateEngine::ThreadProc begin\n");
    CUpdateEngine* engine = static_cast<CUpdateEngine*>(argument);
    engine->doGetUpdateInfo();
    printf("CUpdateEngine::ThreadProc end\n");
    return nullptr;
}

void CUpdateEngine::doGetUpdateInfo()
{
    printf("CUpdateEngine::doGetUpdateInfo begin\n");
    std::list<FileMd5> files = readFileList(&m_nFilesVersion);
    computeDigests(files);
    if (m_strUrl.empty())
    {
        printf("Update Url == NULL please call setUrl first\n");
        return;
    }
    if (strncasecmp(m_strUrl.c_str(), kHttpsPrefix, strlen(kHttpsPrefix)) != 0)
    {
        printf("CUpdateEngine: the update address %s is not https://: resources and scripts are fetched over "
               "https only; the game starts without updates\n",
               m_strUrl.c_str());
        CAutoLock lock(m_lock);
        m_nCheckStatus = RkNetwork::nsFailed;
        m_nPhase = kPhaseChecking;
        return;
    }
    CheckIdentity identity = {m_nProductID, m_nProgramVer, getResVer(), m_nMobileType, m_nWidth, m_nHeight};
    const std::string header = checkHeader(identity);
    printf("%s\n", header.c_str());
    const std::string body = checkBody(header, files);

    CAutoLock lock(m_lock);
    m_check.session.reset(new RkNetwork::CHttpSession());
    m_check.response.reset(new RkNetwork::CHttpClientResponse());
    m_check.response->SetStream(new RkSystem::CMemoryStream());
    m_check.notify.reset(new CGetUpdateInfo(this, m_strWritableDir));
    m_check.client.reset(new RkNetwork::CHttpClient(m_check.session.get()));
    m_check.client->SetNotify(m_check.notify.get());
    m_check.client->SetTimeout(kCheckTimeoutSeconds);
    m_check.client->SetConnectTimeout(m_nConnectSeconds);
    m_check.client->SetHttpsOnly(true);
    if (m_check.client->AsyncPost(m_strUrl.c_str(), body.data(), static_cast<int>(body.size()),
                                  m_check.response.get(), false) != 0)
        m_nCheckStatus = RkNetwork::nsFailed;
    m_nPhase = kPhaseChecking;
    printf("CUpdateEngine::doGetUpdateInfo end\n");
}

void CUpdateEngine::onCheckResult(int status, UpdateAnswer* answer)
{
    CAutoLock lock(m_lock);
    if (answer != nullptr)
    {
        m_listDownLoadInfo.swap(answer->packages);
        m_bProgramUpdate = answer->bProgramUpdate;
        m_strProgramUrl.swap(answer->strProgramUrl);
        m_strProgramInfo.swap(answer->strProgramInfo);
        m_listNotApplied.splice(m_listNotApplied.end(), answer->refusedPackages);
        m_nTotalSize = 0;
    }
    m_nCheckStatus = status;
}

void CUpdateEngine::joinWorker()
{
    if (m_bWorkerStarted && !m_bWorkerJoined)
        m_bWorkerJoined = pthread_join(m_worker, nullptr) == 0;
}

void CUpdateEngine::tick(engine2d::ccTime)
{
    const UpdatePhase phase = getPhase();
    // Setting the phase is the worker's last step: the updater may live to the end of the process, so its
    // thread is joined here rather than only when it is destroyed.
    if (phase != kPhaseIdle)
        joinWorker();
    if (phase == kPhaseChecking)
        processNetReslt();
    else if (phase == kPhaseDownloading)
        processDownloadState();
}

void CUpdateEngine::processNetReslt()
{
    CAutoLock lock(m_lock);
    const int status = m_nCheckStatus;
    if (status == kStatusNone)
        return;
    m_nCheckStatus = kStatusNone;
    m_check.reset();
    if (status == RkNetwork::nsFailed)
    {
        report(kUpdateCheckFailed);
    }
    else if (status == RkNetwork::nsDone && m_bProgramUpdate)
    {
        report(kUpdateProgramRequired);
    }
    else if (status == RkNetwork::nsDone && !m_listDownLoadInfo.empty())
    {
        report(kUpdatePackagesFound, static_cast<int>(m_listDownLoadInfo.size()),
               &m_listDownLoadInfo.front());
        bool anyMarked = false;
        for (const DownLoadInfo& info : m_listDownLoadInfo)
            anyMarked = anyMarked || info.bDownload;
        downloadNext();
        if (anyMarked && !m_listDownLoadInfo.empty())
            printf("pInfo->strUpdateInfo=%s\n", m_listDownLoadInfo.front().strUpdateInfo.c_str());
        else if (!anyMarked)
            onFinished(); // the unmarked packages load in the background while the game starts
    }
    else if (status == RkNetwork::nsTimeOut)
    {
        report(kUpdateCheckTimedOut);
        onFinished();
    }
    else
    {
        onFinished();
    }
}

void CUpdateEngine::downloadNext()
{
    m_nPhase = kPhaseDownloading;
    m_download.reset();
    if (!m_listDownLoadInfo.empty() && m_installer.journalStands())
    {
        // No package could be unpacked before the install is complete: none is fetched.
        printf("CUpdateEngine: an install is held until a later start completes it; no package is fetched\n");
        while (!m_listDownLoadInfo.empty())
            dropHead("an install before it is held");
        return;
    }
    while (!m_listDownLoadInfo.empty())
    {
        DownLoadInfo& head = m_listDownLoadInfo.front();
        const std::string path = resolveDataPath(m_strWritableDir, head.fileName, false);
        if (path.empty())
        {
            dropHead("its file would lie outside the writable folder");
            continue;
        }
        if (isDirectory(path.c_str()) < 0)
            createDirs(path.c_str());
        if (!canStore(path, "no package is fetched"))
        {
            // Every later package is stored in the same folder: fetching them would only fail the same way.
            while (!m_listDownLoadInfo.empty())
                dropHead("the data folder cannot be written");
            return;
        }
        if (isWholePart(path, head))
        {
            printf("CUpdateEngine: package %s is already whole on disk; it is installed without a fetch\n",
                   head.fileName.c_str());
            if (head.bDownload)
                m_nDownloadedSize += head.size;
            checkFileInfo();
            return;
        }
        m_download.session.reset(new RkNetwork::CHttpSession());
        m_download.response.reset(new RkNetwork::CHttpClientResponse());
        m_download.response->SetFileName(path.c_str());
        m_download.response->SetResume(true);
        m_download.response->SetMaxFileSize(m_nMaxPackageBytes);
        m_download.notify.reset(new CUpdateDownLoadFile(this, &head));
        m_download.client.reset(new RkNetwork::CHttpClient(m_download.session.get()));
        m_download.client->SetNotify(m_download.notify.get());
        m_download.client->SetProgressNotify(true);
        // No time-out, which would cut slow links; a transfer that stops making progress ends instead.
        m_download.client->SetTimeout(0);
        m_download.client->SetConnectTimeout(m_nConnectSeconds);
        m_download.client->SetLowSpeedLimit(m_nStallBytesPerSecond, m_nStallSeconds);
        m_download.client->SetHttpsOnly(true);
        if (m_download.client->AsyncGet(head.url.c_str(), m_download.response.get()) != 0)
        {
            m_strDownloadFailure = "its transfer did not start";
            m_nDownloadStatus = RkNetwork::nsFailed;
        }
        return;
    }
}

// Opened as the download will open it; a folder that cannot be written is said in one line, with what the
// updater does about it.
bool CUpdateEngine::canStore(const std::string& path, const char* consequence)
{
    FILE* file = fopen(path.c_str(), "ab");
    if (file != nullptr)
        return fclose(file) == 0;
    printf("CUpdateEngine: cannot write %s (%s): the data folder is not writable, %s\n", path.c_str(),
           strerror(errno), consequence);
    return false;
}

// A part at least as long as the announced size that passes the digest: the whole package, left by a run that
// ended before it was staged.
bool CUpdateEngine::isWholePart(const std::string& path, const DownLoadInfo& package)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || info.st_size == 0 || info.st_size < package.size)
        return false;
    std::string digest;
    return fileDigest(path, &digest) && digest == package.md5;
}

void CUpdateEngine::onDownloadProgress(const DownLoadInfo* package, int progress)
{
    CAutoLock lock(m_lock);
    if (package->bDownload)
        m_nCurrentSize = static_cast<int64_t>(progress / 10000.0 * package->size);
    m_nDownloadStatus = RkNetwork::nsProgress;
}

void CUpdateEngine::onDownloadDone(RkNetwork::CHttpClientResponse* response)
{
    {
        CAutoLock lock(m_lock);
        m_nDownloadedSize += m_nCurrentSize;
        m_nCurrentSize = 0;
    }
    // The stored file is closed before it is hashed; the response itself is freed on the main thread.
    response->SetStream(nullptr);
    checkFileInfo();
}

void CUpdateEngine::onDownloadFailed(int status, RkNetwork::CHttpClientResponse* response,
                                     const std::string& cause, bool connected)
{
    const bool tooLong = response->WasCutAtCap();
    // The transfers of packages have no time-out: a timed-out one found no connection within the connect
    // bound, or made no progress for the stall window once its request was sent.
    const bool timedOut = status == RkNetwork::nsTimeOut;
    // A part left on a full disk would keep it full, and the next start would resume into the same wall.
    const int writeError = response->GetWriteError();
    if (writeError == ENOSPC || writeError == EDQUOT)
    {
        std::string name;
        {
            CAutoLock lock(m_lock);
            name = m_listDownLoadInfo.front().fileName;
        }
        printf("CUpdateEngine: package %s does not fit on the disk (%s); its part is deleted\n", name.c_str(),
               strerror(writeError));
        discardPart(response);
    }
    if (tooLong)
        discardPart(response);
    CAutoLock lock(m_lock);
    if (!tooLong && !timedOut)
    {
        m_strDownloadFailure = cause;
        m_nDownloadStatus = status;
        return;
    }
    m_nCurrentSize = 0;
    const char* name = m_listDownLoadInfo.front().fileName.c_str();
    if (tooLong)
        printf("CUpdateEngine: package %s runs past %lld bytes, the most a package may hold; its part is "
               "deleted\n",
               name, static_cast<long long>(m_nMaxPackageBytes));
    else if (connected)
        printf("CUpdateEngine: package %s made no progress for %d s; its transfer is ended\n", name,
               m_nStallSeconds);
    else
        printf("CUpdateEngine: package %s found no connection within %d s (%s); its transfer is ended\n",
               name, m_nConnectSeconds, cause.c_str());
    countFailedTry(tooLong     ? "it ran past the most a package may hold"
                   : connected ? "its transfer stalled"
                               : "its connection was not set up in time");
    m_nDownloadStatus = RkNetwork::nsDone;
}

void CUpdateEngine::discardPart(RkNetwork::CHttpClientResponse* response)
{
    const std::string path = response->GetFileName();
    response->SetStream(nullptr);
    remove(path.c_str());
}

void CUpdateEngine::countFailedTry(const char* why)
{
    DownLoadInfo& head = m_listDownLoadInfo.front();
    ++head.tries;
    if (head.tries > m_nTryCount)
        dropHead(why);
}

// The package is unpacked into the staging folder while its digest is taken; what it staged is discarded
// unless the digest matches.
bool CUpdateEngine::stageVerified(const std::string& path, const DownLoadInfo& package, bool& verified)
{
    std::future<std::string> digestJob =
        std::async(std::launch::async,
                   [path]
                   {
                       std::string digest;
                       return fileDigest(path, &digest) ? digest : std::string();
                   });
    const bool staged = m_installer.stage(path);
    const std::string digest = digestJob.get();
    if (digest.empty())
        printf("getFileData error=%s %s %d\n", path.c_str(), __FILE__, __LINE__);
    verified = !digest.empty() && digest == package.md5;
    if (!verified)
    {
        // The cause that counts whatever the staging said of the bytes: they are not the package.
        printf("MD5String Error\n");
        printf("CUpdateEngine: package %s is refused: %s\n", package.fileName.c_str(),
               digest.empty() ? "its digest could not be taken"
                              : ("its digest " + digest + " does not match " + package.md5).c_str());
    }
    if (staged && !verified)
        m_installer.discardStaging();
    return staged && verified;
}

void CUpdateEngine::checkFileInfo()
{
    printf("CUpdateEngine::checkFileInfo() begin\n");
    DownLoadInfo head;
    {
        CAutoLock lock(m_lock);
        head = m_listDownLoadInfo.front();
    }
    const std::string path = getDataFilePath(head.fileName);
    bool verified = false;
    const bool unpacked = stageVerified(path, head, verified);
    // Asked while the stored file is still there: the folder may have become read-only since the download.
    bool writable = unpacked || !verified || canStore(path, "the package is not unpacked");
    // Staged or not, the stored file has done its part: a kill before the install begins discards the
    // staged files, and the next run fetches the package again. Deleted before the staged files are
    // flushed, its unwritten pages are dropped instead of going to disk with them.
    remove(path.c_str());
    const bool flushed = unpacked && m_installer.flushStaged();
    writable = writable && (flushed || !unpacked);

    CAutoLock lock(m_lock);
    if (flushed)
    {
        m_pending = head;
        m_bHasPending = true;
        m_listDownLoadInfo.pop_front();
    }
    else if (verified)
    {
        printf("UnZip Error fullPath = %s  savePath=%s\n", path.c_str(), head.unzipDir.c_str());
        dropHead(writable ? "it did not unpack" : "the data folder cannot be written");
    }
    else
    {
        m_nDownloadedSize -= m_listDownLoadInfo.front().size;
        countFailedTry("its digest did not match");
    }
    m_nDownloadStatus = RkNetwork::nsDone;
    printf("CUpdateEngine::checkFileInfo() end\n");
}

// True while an install is under way: it goes on, a slice per tick, before anything else happens.
bool CUpdateEngine::installPendingPackage()
{
    // The install's first tick records its plan, the later ones make its changes.
    if (!m_bInstalling)
        return beginPendingInstall();
    const CPackageInstaller::Progress progress = m_installer.step();
    if (progress == CPackageInstaller::kInstalling)
        return true;
    m_bInstalling = false;
    const std::string savePath = joinDataPath(m_strWritableDir, m_installing.unzipDir, true);
    if (progress == CPackageInstaller::kInstalled)
    {
        printf("UnZip Success fullPath = %s  savePath=%s\n", getDataFilePath(m_installing.fileName).c_str(),
               savePath.c_str());
        return false;
    }
    if (progress == CPackageInstaller::kIncomplete)
    {
        CAutoLock lock(m_lock);
        notApplied(m_installing.fileName,
                   "some of its changes could not be made; the next check fetches it again");
        return false;
    }
    // Its journal and staged files stay for the next start; a later package would be staged over them.
    CAutoLock lock(m_lock);
    notApplied(m_installing.fileName, "its install is held; the next start completes it");
    while (!m_listDownLoadInfo.empty())
        dropHead("an install before it is held until the next start");
    return false;
}

bool CUpdateEngine::beginPendingInstall()
{
    int resVer = 0;
    {
        CAutoLock lock(m_lock);
        if (!m_bHasPending)
            return false;
        m_bHasPending = false;
        m_installing = std::move(m_pending);
        resVer = m_bResVerHeld ? m_nResVer : m_installing.resVer;
    }
    if (m_installer.begin(m_installing, resVer))
    {
        m_bInstalling = true;
        return true;
    }
    CAutoLock lock(m_lock);
    printf("UnZip Error fullPath = %s  savePath=%s\n", getDataFilePath(m_installing.fileName).c_str(),
           joinDataPath(m_strWritableDir, m_installing.unzipDir, true).c_str());
    notApplied(m_installing.fileName, "it could not be put in place");
    return false;
}

void CUpdateEngine::processDownloadState()
{
    if (installPendingPackage())
        return;
    CAutoLock lock(m_lock);
    // Staged since the apply above: it goes into place on the next tick, before anything else happens.
    if (m_bHasPending)
        return;
    if (m_listDownLoadInfo.empty())
    {
        // The last transfer has made its last report; the updater may live to the end of the process, so
        // that transfer's thread is joined here rather than only when the updater is destroyed.
        m_download.reset();
        onFinished();
        return;
    }
    const int status = m_nDownloadStatus;
    if (status == kStatusNone)
        return;
    m_nDownloadStatus = kStatusNone;
    if (status == RkNetwork::nsProgress)
    {
        if (m_listDownLoadInfo.front().bDownload)
            report(kUpdateProgress);
    }
    else if (status == RkNetwork::nsDone)
    {
        downloadNext();
    }
    else
    {
        printf("process download file error unknow Type = %d (%s)\n", status, m_strDownloadFailure.c_str());
        const std::string why = "the update ended after a failed transfer (" + m_strDownloadFailure + ")";
        while (!m_listDownLoadInfo.empty())
            dropHead(why.c_str());
        onFinished();
    }
}

void CUpdateEngine::dropHead(const char* why)
{
    notApplied(m_listDownLoadInfo.front().fileName, why);
    m_listDownLoadInfo.pop_front();
}

void CUpdateEngine::notApplied(const std::string& fileName, const char* why)
{
    printf("CUpdateEngine: package %s not applied: %s\n", fileName.c_str(), why);
    m_listNotApplied.push_back(fileName);
    m_bResVerHeld = true;
}

void CUpdateEngine::onFinished()
{
    m_bFinished = true;
    report(kUpdateFinished);
}

void CUpdateEngine::report(int kind, int count, DownLoadInfo* package)
{
    if (m_pCallback != nullptr)
        m_pCallback(kind, 0, count, package);
}

int64_t CUpdateEngine::getTotalSize()
{
    CAutoLock lock(m_lock);
    if (m_nTotalSize == 0)
        for (const DownLoadInfo& info : m_listDownLoadInfo)
            if (info.bDownload)
                m_nTotalSize += info.size;
    return m_nTotalSize;
}

int64_t CUpdateEngine::getDownloadedSize()
{
    return lockedCopy(m_nDownloadedSize);
}

int64_t CUpdateEngine::getCurrentFileSize()
{
    return lockedCopy(m_nCurrentSize);
}

DownLoadInfo* CUpdateEngine::getCurrentDownLoadInfo()
{
    CAutoLock lock(m_lock);
    return m_listDownLoadInfo.empty() ? nullptr : &m_listDownLoadInfo.front();
}

std::string CUpdateEngine::getProgramUrl()
{
    return lockedCopy(m_strProgramUrl);
}

std::string CUpdateEngine::getProgramInfo()
{
    return lockedCopy(m_strProgramInfo);
}

std::list<std::string> CUpdateEngine::getNotAppliedPackages()
{
    return lockedCopy(m_listNotApplied);
}

std::string CUpdateEngine::getDataFilePath(const std::string& name) const
{
    return joinDataPath(m_strWritableDir, name, false);
}

UpdatePhase CUpdateEngine::getPhase()
{
    return lockedCopy(m_nPhase);
}

int CUpdateEngine::getResVer()
{
    return lockedCopy(m_nResVer);
}

} // namespace RkUpdate
