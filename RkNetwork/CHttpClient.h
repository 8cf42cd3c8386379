// HTTP client over one curl easy handle: one transfer at a time, on the calling thread or a worker.
#ifndef RKNETWORK_CHTTPCLIENT_H
#define RKNETWORK_CHTTPCLIENT_H

#include "INetStatusNotify.h"

#include <curl/curl.h>
#include <pthread.h>

#include <atomic>
#include <string>
#include <vector>

namespace RkNetwork
{

class CHttpSession;
class CHttpClientResponse;

// Its transfers' descriptors (connections, the socket pair that wakes libcurl's poll) are close-on-exec.
class CHttpClient
{
  public:
    // Initialises libcurl; call once on the main thread before any client runs a worker.
    // Client constructors call it too, so a client made on the main thread first is enough.
    static void GlobalInit();
    // The NetStatus a transfer with this curl code ends in.
    static int NetStatusOf(int curlCode);
    // What went wrong, in words, for a curl code ("Couldn't connect to server").
    static const char* ErrorText(int curlCode);

    // The session must outlive the client.
    explicit CHttpClient(CHttpSession* session);
    // Waits for a running worker to finish.
    virtual ~CHttpClient();
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    // Transfers on the calling thread; return the curl code (0 = success).
    int Get(const char* url, CHttpClientResponse* response);
    // data is a curl_mime* when form is set; length -1: data is a zero-terminated string.
    int Post(const char* url, const void* data, int length, CHttpClientResponse* response, bool form);

    // Transfers on a worker thread, reported through the notify object on that thread.
    // 0 when the worker started, -1 when busy, else the thread-creation error.
    // The URL and the POST bytes are copied; a form must outlive the transfer.
    int AsyncGet(const char* url, CHttpClientResponse* response);
    int AsyncPost(const char* url, const void* data, int length, CHttpClientResponse* response, bool form);

    // Ends a running threaded transfer early (reported as failed) and refuses later ones.
    void Cancel() { m_bCancel = true; }

    void SetNotify(INetStatusNotify* notify) { m_pNotify = notify; }
    // Seconds for the whole transfer, 0 = no limit; negative values are ignored.
    void SetTimeout(int seconds);
    int GetTimeout() const { return m_nTimeout; }
    // Seconds to set the connection up: the TCP connect, a proxy's tunnel and the TLS handshake, each bounded
    // within the whole transfer's time-out; values below 1 are ignored. A connection not set up by then fails
    // the transfer as timed out (WasConnected false).
    void SetConnectTimeout(int seconds);
    int GetConnectTimeout() const { return m_nConnectTimeout; }
    // Once the request is sent: a transfer slower than bytesPerSecond for seconds on end fails as timed out;
    // 0 (the default) = no limit.
    void SetLowSpeedLimit(int bytesPerSecond, int seconds);
    // Threaded GETs report progress 0..10000.
    void SetProgressNotify(bool on) { m_bProgressNotify = on; }
    bool GetProgressNotify() const { return m_bProgressNotify; }
    // Only https:// addresses, for the request and every redirect; verification stays on.
    void SetHttpsOnly(bool on) { m_bHttpsOnly = on; }
    bool IsBusy() const { return m_bBusy; }
    HttpThreadInfo* GetThreadInfo() { return &m_ThreadInfo; }
    std::string GetHost() const { return m_strHost; }
    // Of the last transfer, read by its owner or, on the worker, by the notify object. Why it failed, in
    // words for a log line: libcurl's own account of it, and when it went through a proxy, which one
    // (without credentials) and whether the proxy refused the tunnel (its status), was not reached, or opened
    // the tunnel while the TLS handshake with the server failed or did not complete in time; empty after a
    // success.
    const std::string& GetFailure() const { return m_strFailure; }
    // An answer's error status in words: "HTTP status 407", with the proxy the transfer went through.
    std::string DescribeStatus(int status) const;
    // Whether the connection was set up and the request sent.
    bool WasConnected() const { return m_bConnected; }

    void SetHttpProxyOn(bool on) { m_bHttpProxyOn = on; }
    void SetHttpProxy(const char* host, int port);
    void SetHttpsProxyOn(bool on) { m_bHttpsProxyOn = on; }
    void SetHttpsProxy(const char* host, int port);

    // Appends "name: value"; a "Cookie" header replaces the previous ones.
    bool AddHeader(const char* name, const char* value);

  private:
    struct Transfer;

    void InitHandle();
    bool PrepareTransfer(const char* url, CHttpClientResponse* response, Transfer& transfer);
    int Perform(Transfer& transfer);
    int RunTransfer();
    void RecordOutcome(int code);
    std::string HandshakeOutcome(int code) const;
    void SetProxy(const std::string& proxy);
    std::string OwnProxyFor(const char* url) const;
    std::string ProxyFor(const char* url) const;
    void ReadEffectiveUrl(CHttpClientResponse* response);
    long ResponseCode();
    void InflateBody(CHttpClientResponse* response, const Transfer& transfer);
    void ResetAfterFailure();
    int DoGet(const char* url, CHttpClientResponse* response);
    int GetOnce(const char* url, CHttpClientResponse* response, bool resume, Transfer& transfer);
    int DoPost(const char* url, const void* data, int length, CHttpClientResponse* response, bool form);
    int StartWorker(const char* url, CHttpClientResponse* response, const void* data, int length, bool form,
                    bool isPost);
    const void* CopyPostData(const void* data, int length);
    void JoinWorker();

    static void* WorkerMain(void* arg);
    static size_t OnWrite(char* data, size_t size, size_t count, void* userData);
    static bool CheckDownloadStatus(Transfer& transfer);
    static size_t OnHeader(char* data, size_t size, size_t count, void* userData);
    static int OnProgress(void* userData, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);

    bool m_bHttpProxyOn;
    std::string m_strHttpProxyHost;
    int m_nHttpProxyPort;
    bool m_bHttpsProxyOn;
    std::string m_strHttpsProxyHost;
    int m_nHttpsProxyPort;
    curl_slist* m_pHeaders;
    CURL* m_pCurl;
    CURLM* m_pMulti; // runs the transfers of m_pCurl
    CHttpSession* m_pSession;
    std::string m_strHost;
    pthread_t m_Worker;
    bool m_bWorkerStarted;
    HttpThreadInfo m_ThreadInfo;
    std::vector<char> m_PostCopy;
    std::atomic<bool> m_bBusy;
    bool m_bProgressNotify;
    bool m_bHttpsOnly;
    std::atomic<bool> m_bInWorker;
    std::atomic<bool> m_bCancel;
    int m_nTimeout;
    int m_nConnectTimeout;
    int m_nLowSpeedBytes;
    int m_nLowSpeedSeconds;
    std::string m_strLastUrl;
    INetStatusNotify* m_pNotify;
    char m_szError[CURL_ERROR_SIZE];
    std::string m_strFailure;
    std::string m_strProxy; // the last transfer's, without credentials; empty: none
    bool m_bConnected;
};

} // namespace RkNetwork

#endif
