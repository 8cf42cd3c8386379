// How an HTTP client reports progress and the end of a threaded transfer.
#ifndef RKNETWORK_INETSTATUSNOTIFY_H
#define RKNETWORK_INETSTATUSNOTIFY_H

namespace RkNetwork
{

class CHttpClient;
class CHttpClientResponse;

enum NetStatus
{
    nsProgress = 1, // nProgress holds 0..10000
    nsDone = 2,     // curl code 0
    nsTimeOut = 3,  // CURLE_OPERATION_TIMEDOUT
    nsFailed = 4    // any other curl code
};

// The state of a client's threaded transfer, handed to OnNetStatus on the worker thread.
struct HttpThreadInfo
{
    CHttpClient* pClient;
    CHttpClientResponse* pResponse;
    char* pszUrl;
    const void* pPostData; // body bytes, or a curl_mime* when bForm is set
    int nPostLen;          // -1: the body is a zero-terminated string
    bool bForm;
    int nStatus; // NetStatus
    int nCode;   // the curl code of an ended transfer (CHttpClient::ErrorText names it)
    int nIsPost;
    int nProgress;
};

class INetStatusNotify
{
  public:
    virtual ~INetStatusNotify() {}
    // Runs on the transfer's worker thread; must not destroy the client.
    virtual void OnNetStatus(HttpThreadInfo* info) = 0;
};

} // namespace RkNetwork

#endif
