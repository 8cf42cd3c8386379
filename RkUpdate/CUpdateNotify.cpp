// What the update check and the package transfers report to the engine.
#include "CUpdateNotify.h"

#include "CHttpClientResponse.h"
#include "CUpdateEngine.h"
#include "Stream.h"
#include "UpdateAnswerDecoder.h"

namespace RkUpdate
{

void CGetUpdateInfo::OnNetStatus(RkNetwork::HttpThreadInfo* info)
{
    UpdateAnswer answer;
    if (info->nStatus != RkNetwork::nsDone)
    {
        m_pEngine->onCheckResult(info->nStatus, nullptr);
        return;
    }
    auto* body = static_cast<RkSystem::CMemoryStream*>(info->pResponse->PeekStream());
    if (body != nullptr && body->GetSize() > 0)
        decodeNetData(static_cast<const unsigned char*>(body->GetMemory()),
                      static_cast<size_t>(body->GetSize()), m_strWritableDir, answer);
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
        m_pEngine->onDownloadFailed(info->nStatus, info->pResponse);
        break;
    }
}

} // namespace RkUpdate
