// What the update check and the package transfers report to the engine.
#include "CUpdateNotify.h"

#include <cstdio>
#include <string>

#include "CHttpClient.h"
#include "CHttpClientResponse.h"
#include "CUpdateEngine.h"
#include "Stream.h"
#include "UpdateAnswerDecoder.h"

namespace RkUpdate
{

namespace
{

const int kHttpOk = 200;

// Why a package transfer failed: the status of an error page, which the client keeps out of the file, or
// the client's account of the failure, as the failed check says it.
std::string transferFailure(const RkNetwork::HttpThreadInfo& info)
{
    const int status = info.pResponse->GetStatusCode();
    if (status > 0 && (status < kHttpOk || status >= 300))
        return info.pClient->DescribeStatus(status);
    return info.pClient->GetFailure();
}

} // namespace

// A check that brings no answer says why in one line, before the game starts without updates.
void CGetUpdateInfo::OnNetStatus(RkNetwork::HttpThreadInfo* info)
{
    UpdateAnswer answer;
    if (info->nStatus != RkNetwork::nsDone)
    {
        printf("CUpdateEngine: the update check at %s failed (%s); the game starts without updates\n",
               info->pszUrl, info->pClient->GetFailure().c_str());
        m_pEngine->onCheckResult(info->nStatus, nullptr);
        return;
    }
    // An error page is no answer: it is not decoded.
    const int status = info->pResponse->GetStatusCode();
    auto* body = static_cast<RkSystem::CMemoryStream*>(info->pResponse->PeekStream());
    int error = 0;
    if (status == kHttpOk && body != nullptr && body->GetSize() > 0)
        error = decodeNetData(static_cast<const unsigned char*>(body->GetMemory()),
                              static_cast<size_t>(body->GetSize()), m_strWritableDir, answer);
    if (status != kHttpOk)
        printf(
            "CUpdateEngine: %s answered the update check with HTTP status %d, so it is no update server; the "
            "game starts without updates\n",
            info->pszUrl, status);
    else if (error != 0 && error < kProgramFlagError)
        printf("CUpdateEngine: the answer of %s to the update check does not decode (field %d), so it is no "
               "update server; the game starts without updates\n",
               info->pszUrl, error);
    m_pEngine->onCheckResult(info->nStatus, &answer);
}

void CUpdateDownLoadFile::OnNetStatus(RkNetwork::HttpThreadInfo* info)
{
    switch (info->nStatus)
    {
    case RkNetwork::nsProgress:
        m_pEngine->onDownloadProgress(m_pInfo, info->nProgress);
        break;
    case RkNetwork::nsDone:
        m_pEngine->onDownloadDone(info->pResponse);
        break;
    default:
        m_pEngine->onDownloadFailed(info->nStatus, info->pResponse, transferFailure(*info),
                                    info->pClient->WasConnected());
        break;
    }
}

} // namespace RkUpdate
