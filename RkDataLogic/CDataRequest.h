// Runs game-server requests on worker threads and hands the answers back on the main thread.
#ifndef RKDATALOGIC_CDATAREQUEST_H
#define RKDATALOGIC_CDATAREQUEST_H

#include "CThreadMutex.h"
#include "INetStatusNotify.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

namespace RkSystem
{
class CStream;
}

namespace RkNetwork
{
class CHttpClient;
class CHttpClientResponse;
class CHttpSession;
} // namespace RkNetwork

namespace RkDataLogic
{

class CDataHandler;

// Called on the main thread with the manager's lock held. status: 2 answer complete;
// 3 or 4 answer cut short by a time-out or failure; another HTTP status; 0 no answer at all.
// The body stream is freed as soon as the call returns.
typedef void (*RequestCallback)(void* target, unsigned int id, int status, RkSystem::CStream* body,
                                void* param);

// Tells apart the objects that live at a target's address over time (0: none the hook knows). Main thread.
typedef uint64_t (*TargetStamp)(void* target);

// One request; owns its session, client and response.
struct RequestInfo
{
    RequestInfo();
    ~RequestInfo();
    RequestInfo(const RequestInfo&) = delete;
    RequestInfo& operator=(const RequestInfo&) = delete;

    CDataHandler* pHandler;
    unsigned int nId;
    RkNetwork::CHttpClient* pClient;
    RkNetwork::CHttpClientResponse* pResponse;
    RkNetwork::CHttpSession* pSession;
    uint64_t nClock; // processor clock at creation, cut to 32 bits
    std::string strUrl;
    void* pParam;
    int nStatus; // NetStatus of the finished transfer
    void* pTarget;
    uint64_t nTargetStamp; // the stamp hook's answer for the target when the request was made
};

class CDataRequest : public RkNetwork::INetStatusNotify
{
  public:
    // The manager for the whole run; the first call (on the main thread) also initialises libcurl.
    static CDataRequest* Instance();

    CDataRequest();
    // Ends the transfers still running and waits for their workers.
    ~CDataRequest() override;
    CDataRequest(const CDataRequest&) = delete;
    CDataRequest& operator=(const CDataRequest&) = delete;

    void SetCallback(RequestCallback callback);
    // With a stamp hook, an asynchronous answer whose target's stamp changed since the request was made (the
    // object went, another may live at its address now) is dropped without a call.
    void SetTargetStamp(TargetStamp stamp);

    // Sends the message writer's current request on the calling thread, starts the writer's
    // next message and calls the callback with id 0 and a null parameter. Always false.
    bool ExecRequest(void* target);
    // The same for a native handler: what its OnDone returns for a complete 200 answer, else false.
    bool ExecRequest(CDataHandler* handler, const char* url);

    // Starts a GET on a worker; returns the request's client as handle, or null when no worker
    // started (nothing will be delivered then).
    RkNetwork::CHttpClient* AsyncExecRequest(void* target, const char* url, int id, void* param);
    RkNetwork::CHttpClient* AsyncExecRequest(CDataHandler* handler, unsigned int id, const char* url,
                                             void* param, void* target);
    // False when a request of this handler, id and URL is in flight for more than 1000 clock units.
    bool CheckRequestAge(CDataHandler* handler, unsigned int id, const char* url);

    void OnNetStatus(RkNetwork::HttpThreadInfo* info) override;

    // Main thread, once per frame: delivers and frees every finished request, oldest first.
    void ProcessResults();

  private:
    bool targetStillThere(const RequestInfo& record) const;

    RkSystem::CThreadMutex m_Mutex;
    std::map<RkNetwork::CHttpClient*, RequestInfo*> m_Requests;
    std::list<RequestInfo*> m_Completed;
    RequestCallback m_pCallback;
    TargetStamp m_pTargetStamp;
};

} // namespace RkDataLogic

// The client UI's completion callback, installed at launch: hands each answer to the scene
// given as target while that scene exists.
void DispatchSceneResponse(void* target, unsigned int id, int status, RkSystem::CStream* body, void* param);

#endif
