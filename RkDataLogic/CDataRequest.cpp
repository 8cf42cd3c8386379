// Runs game-server requests on worker threads and hands the answers back on the main thread.
#include "CDataRequest.h"

#include "CDataHandler.h"
#include "CHttpClient.h"
#include "CHttpClientResponse.h"
#include "CHttpSession.h"
#include "CNetWriter.h"
#include "Stream.h"
#include "TextCoding.h"

#include <cstdio>
#include <string>

namespace RkDataLogic
{

using RkNetwork::CHttpClient;
using RkNetwork::CHttpClientResponse;
using RkNetwork::CHttpSession;
using RkSystem::CAutoLock;

namespace
{

// A 200 answer is judged by how its transfer ended; any other status speaks for itself.
int deliveredStatus(const CHttpClientResponse& response, int netStatus)
{
    int httpStatus = response.GetStatusCode();
    return httpStatus == 200 ? netStatus : httpStatus;
}

// The address up to its query or fragment, which carry the session and the signature.
std::string withoutQuery(const std::string& url)
{
    return url.substr(0, url.find_first_of("?#"));
}

// One line for a request that brought no answer, or an error page: its id, where it went and why (the
// client's account, which names a proxy that refused or was not reached).
void logIfFailed(unsigned int id, const std::string& url, int curlCode, const CHttpClient& client,
                 const CHttpClientResponse& response)
{
    const int httpStatus = response.GetStatusCode();
    if (curlCode == 0 && httpStatus == 200)
        return;
    const std::string cause = curlCode != 0 ? client.GetFailure() : client.DescribeStatus(httpStatus);
    printf("CDataRequest: the game-server request %u at %s failed (%s)\n", id, withoutQuery(url).c_str(),
           cause.c_str());
}

uint32_t clockNow()
{
    return static_cast<uint32_t>(getClockTicks());
}

} // namespace

RequestInfo::RequestInfo()
    : pHandler(nullptr), nId(0), pClient(nullptr), pResponse(nullptr), pSession(nullptr), nClock(clockNow()),
      pParam(nullptr), nStatus(0), pTarget(nullptr), nTargetStamp(0)
{
}

RequestInfo::~RequestInfo()
{
    // The client goes first: its destruction waits for a worker that may still fill the response.
    delete pClient;
    delete pResponse;
    delete pSession;
}

CDataRequest* CDataRequest::Instance()
{
    static CDataRequest manager;
    return &manager;
}

CDataRequest::CDataRequest() : m_pCallback(nullptr), m_pTargetStamp(nullptr)
{
    CHttpClient::GlobalInit();
}

CDataRequest::~CDataRequest()
{
    std::list<RequestInfo*> running;
    {
        CAutoLock lock(m_Mutex);
        for (const auto& entry : m_Requests)
            running.push_back(entry.second);
        m_Requests.clear();
    }
    // Outside the lock: a worker that reports meanwhile needs it, finds no record and ends.
    for (RequestInfo* record : running)
        record->pClient->Cancel();
    for (RequestInfo* record : running)
        delete record;
    CAutoLock lock(m_Mutex);
    for (RequestInfo* record : m_Completed)
        delete record;
    m_Completed.clear();
}

void CDataRequest::SetCallback(RequestCallback callback)
{
    CAutoLock lock(m_Mutex);
    m_pCallback = callback;
}

void CDataRequest::SetTargetStamp(TargetStamp stamp)
{
    CAutoLock lock(m_Mutex);
    m_pTargetStamp = stamp;
}

bool CDataRequest::targetStillThere(const RequestInfo& record) const
{
    return !m_pTargetStamp || m_pTargetStamp(record.pTarget) == record.nTargetStamp;
}

bool CDataRequest::ExecRequest(void* target)
{
    std::string url = CNetWriter::getInstance()->generatePostData();
    if (url.empty())
        return false;
    CHttpSession session;
    CHttpClient client(&session);
    CHttpClientResponse response;
    response.SetStream(new RkSystem::CMemoryStream());
    int code = client.Get(url.c_str(), &response);
    logIfFailed(0, url, code, client, response);
    CNetWriter::resetData();
    if (m_pCallback)
        m_pCallback(target, 0, deliveredStatus(response, CHttpClient::NetStatusOf(code)),
                    response.GetStream(), nullptr);
    return false;
}

bool CDataRequest::ExecRequest(CDataHandler* handler, const char* url)
{
    if (!handler)
        return false;
    CHttpSession session;
    CHttpClient client(&session);
    CHttpClientResponse response;
    response.SetStream(new RkSystem::CMemoryStream());
    int code = client.Get(url, &response);
    logIfFailed(0, url, code, client, response);
    if (deliveredStatus(response, CHttpClient::NetStatusOf(code)) != RkNetwork::nsDone || !handler->IsValid())
        return false;
    return handler->OnDone(0, response.GetStream(), nullptr);
}

CHttpClient* CDataRequest::AsyncExecRequest(void* target, const char* url, int id, void* param)
{
    return AsyncExecRequest(nullptr, static_cast<unsigned int>(id), url, param, target);
}

CHttpClient* CDataRequest::AsyncExecRequest(CDataHandler* handler, unsigned int id, const char* url,
                                            void* param, void* target)
{
    CAutoLock lock(m_Mutex);
    RequestInfo* record = new RequestInfo();
    record->pSession = new CHttpSession();
    record->pClient = new CHttpClient(record->pSession);
    record->pHandler = handler;
    record->nId = id;
    record->pResponse = new CHttpClientResponse();
    record->pResponse->SetStream(new RkSystem::CMemoryStream());
    record->strUrl = url ? url : "";
    record->pParam = param;
    record->pTarget = target;
    record->nTargetStamp = m_pTargetStamp ? m_pTargetStamp(target) : 0;
    record->pClient->SetNotify(this);
    // Registered before the worker exists; its report needs this lock, so it always finds the record.
    m_Requests[record->pClient] = record;
    if (record->pClient->AsyncGet(record->strUrl.c_str(), record->pResponse) == 0)
        return record->pClient;
    m_Requests.erase(record->pClient);
    delete record;
    return nullptr;
}

bool CDataRequest::CheckRequestAge(CDataHandler* handler, unsigned int id, const char* url)
{
    CAutoLock lock(m_Mutex);
    uint32_t now = clockNow();
    for (const auto& entry : m_Requests)
    {
        const RequestInfo* record = entry.second;
        if (record->pHandler == handler && record->nId == id && url && record->strUrl == url &&
            now - static_cast<uint32_t>(record->nClock) > 1000)
            return false;
    }
    return true;
}

void CDataRequest::OnNetStatus(RkNetwork::HttpThreadInfo* info)
{
    if (!info)
        return;
    CAutoLock lock(m_Mutex);
    auto found = m_Requests.find(info->pClient);
    if (found == m_Requests.end())
        return;
    RequestInfo* record = found->second;
    if (info->nStatus != RkNetwork::nsProgress)
        logIfFailed(record->nId, record->strUrl, info->nCode, *record->pClient, *record->pResponse);
    if (CDataHandler* handler = record->pHandler)
    {
        switch (info->nStatus)
        {
        case RkNetwork::nsProgress:
            handler->OnProgress(record->nId, info->nProgress, record->pParam);
            return;
        case RkNetwork::nsDone:
            handler->OnDone(record->nId, record->pResponse->GetStream(), record->pParam);
            break;
        case RkNetwork::nsTimeOut:
        case RkNetwork::nsFailed:
            handler->OnFailed(record->nId,
                              info->nStatus == RkNetwork::nsTimeOut ? reNetTimeOut : reNetFailed);
            break;
        default:
            return;
        }
    }
    m_Requests.erase(found);
    record->nStatus = info->nStatus;
    m_Completed.push_back(record);
}

void CDataRequest::ProcessResults()
{
    CAutoLock lock(m_Mutex);
    // Requests that callbacks start, or workers that report meanwhile, wait for the next pass.
    std::list<RequestInfo*> finished;
    finished.swap(m_Completed);
    for (RequestInfo* record : finished)
    {
        if (!record->pHandler && m_pCallback && targetStillThere(*record))
            m_pCallback(record->pTarget, record->nId, deliveredStatus(*record->pResponse, record->nStatus),
                        record->pResponse->GetStream(), record->pParam);
        delete record;
    }
}

} // namespace RkDataLogic
