// HTTP client over one curl easy handle.
#include "CHttpClient.h"

#include "CHttpClientResponse.h"
#include "HttpDataInfo.h"
#include "CHttpSession.h"
#include "CurlDescriptors.h"
#include "ProxyEnvironment.h"
#include "Stream.h"
#include "ZipUtils.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace RkNetwork
{

namespace
{

const size_t kMaxHostLength = 255;
const long kRangeNotSatisfiable = 416;
// Ample for a TLS handshake over a slow link; libcurl's own bound is 300 s.
const int kDefaultConnectSeconds = 15;

bool containsBytes(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

bool startsWithNoCase(const char* text, const char* prefix)
{
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

std::string trimRight(const std::string& text)
{
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// The first byte of "Content-Range: bytes S-E/T" among the answer's header lines; -1 without one.
long long contentRangeStart(const std::vector<std::string>& headerLines)
{
    for (const std::string& line : headerLines)
    {
        long long start = -1;
        if (startsWithNoCase(line.c_str(), "content-range:") &&
            sscanf(line.c_str() + 14, " bytes %lld-", &start) == 1)
            return start;
    }
    return -1;
}

// The most bytes the answer may bring: the body cap in memory, the file's own cap on disk (-1: no cap).
long long roomFor(const CHttpClientResponse& response)
{
    if (!response.IsFileTarget())
        return g_HttpDataInfo.nMaxBodyBytes;
    return response.GetMaxFileSize() > 0 ? response.GetMaxFileSize() : -1;
}

// The part on disk is dropped: the whole file follows.
void startFileOver(CHttpClientResponse* response, long long resumedFrom)
{
    printf("CHttpClient: the resumed answer does not continue at byte %lld; downloading the whole file\n",
           resumedFrom);
    response->StartOver();
}

// libcurl decodes "%XX" in the proxy user name and password it is given (and refuses "%00"): each goes to it
// escaped, so that the proxy gets them as they were meant.
std::string escapedForCurl(CURL* curl, const std::string& text)
{
    char* escaped = curl_easy_escape(curl, text.data(), static_cast<int>(text.size()));
    const std::string result = escaped != nullptr ? escaped : "";
    curl_free(escaped);
    return result;
}

} // namespace

// What the curl callbacks of one transfer need.
struct CHttpClient::Transfer
{
    CHttpClient* pClient;
    CHttpClientResponse* pResponse;
    std::vector<std::string> headerLines;
    bool bReportProgress;
    bool bRangeAsked;
    bool bStatusChecked;
    // A 206 whose Content-Range does not start where the file ends.
    bool bRangeMismatch;
    long long nResumeFrom;
    // Bytes the body may still bring: answers in memory and capped downloads; negative for no cap.
    long long nRoomLeft;
};

void CHttpClient::GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

int CHttpClient::NetStatusOf(int curlCode)
{
    if (curlCode == CURLE_OK)
        return nsDone;
    return curlCode == CURLE_OPERATION_TIMEDOUT ? nsTimeOut : nsFailed;
}

const char* CHttpClient::ErrorText(int curlCode)
{
    return curl_easy_strerror(static_cast<CURLcode>(curlCode));
}

CHttpClient::CHttpClient(CHttpSession* session)
    : m_bHttpProxyOn(false), m_nHttpProxyPort(0), m_bHttpsProxyOn(false), m_nHttpsProxyPort(0),
      m_pHeaders(nullptr), m_pCurl(nullptr), m_pMulti(nullptr), m_pSession(session), m_Worker(),
      m_bWorkerStarted(false), m_ThreadInfo(), m_bBusy(false), m_bProgressNotify(false), m_bHttpsOnly(false),
      m_bInWorker(false), m_bCancel(false), m_nTimeout(15), m_nConnectTimeout(kDefaultConnectSeconds),
      m_nLowSpeedBytes(0), m_nLowSpeedSeconds(0), m_pNotify(nullptr), m_szError(), m_bConnected(false)
{
    GlobalInit();
    InitHandle();
}

CHttpClient::~CHttpClient()
{
    JoinWorker();
    if (m_pCurl)
        curl_easy_cleanup(m_pCurl);
    if (m_pMulti)
        curl_multi_cleanup(m_pMulti);
    free(m_ThreadInfo.pszUrl);
    curl_slist_free_all(m_pHeaders);
}

void CHttpClient::InitHandle()
{
    m_bHttpProxyOn = false;
    m_bHttpsProxyOn = false;
    m_strHost.clear();
    if (!m_pMulti)
        m_pMulti = makeMultiHandle();
    m_pCurl = curl_easy_init();
    if (!m_pCurl)
        return;
    openSocketsCloseOnExec(m_pCurl);
    const HttpDataInfo& info = g_HttpDataInfo;
    curl_easy_setopt(m_pCurl, CURLOPT_WRITEFUNCTION, &CHttpClient::OnWrite);
    curl_easy_setopt(m_pCurl, CURLOPT_HEADERFUNCTION, &CHttpClient::OnHeader);
    curl_easy_setopt(m_pCurl, CURLOPT_USERAGENT,
                     info.strUserAgent.empty() ? "unknown" : info.strUserAgent.c_str());
    curl_easy_setopt(m_pCurl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(m_pCurl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(m_pCurl, CURLOPT_SSLENGINE_DEFAULT, 1L);
    curl_easy_setopt(m_pCurl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_pCurl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(m_pCurl, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(m_pCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_pCurl, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    curl_easy_setopt(m_pCurl, CURLOPT_ERRORBUFFER, m_szError);
    // Neither a server answer nor a redirect may lead to file://, ftp:// or other schemes.
    curl_easy_setopt(m_pCurl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_pCurl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    if (!info.strCaFile.empty())
        curl_easy_setopt(m_pCurl, CURLOPT_CAINFO, info.strCaFile.c_str());
    if (m_pSession && !m_pSession->GetCookieFile().empty())
    {
        curl_easy_setopt(m_pCurl, CURLOPT_COOKIEJAR, m_pSession->GetCookieFile().c_str());
        curl_easy_setopt(m_pCurl, CURLOPT_COOKIEFILE, m_pSession->GetCookieFile().c_str());
    }
    if (info.bProxyOn)
    {
        SetHttpProxy(info.strHttpProxyHost.c_str(), info.nHttpProxyPort);
        m_bHttpProxyOn = true;
        std::string httpsHost = trimRight(info.strHttpsProxyHost);
        if (!httpsHost.empty())
        {
            SetHttpsProxy(httpsHost.c_str(), info.nHttpsProxyPort);
            m_bHttpsProxyOn = true;
        }
    }
}

void CHttpClient::SetTimeout(int seconds)
{
    if (seconds >= 0)
        m_nTimeout = seconds;
}

void CHttpClient::SetConnectTimeout(int seconds)
{
    if (seconds > 0)
        m_nConnectTimeout = seconds;
}

void CHttpClient::SetLowSpeedLimit(int bytesPerSecond, int seconds)
{
    const bool on = bytesPerSecond > 0 && seconds > 0;
    m_nLowSpeedBytes = on ? bytesPerSecond : 0;
    m_nLowSpeedSeconds = on ? seconds : 0;
}

void CHttpClient::SetHttpProxy(const char* host, int port)
{
    m_strHttpProxyHost = std::string(host ? host : "").substr(0, kMaxHostLength);
    m_nHttpProxyPort = port;
}

void CHttpClient::SetHttpsProxy(const char* host, int port)
{
    m_strHttpsProxyHost = std::string(host ? host : "").substr(0, kMaxHostLength);
    m_nHttpsProxyPort = port;
}

bool CHttpClient::AddHeader(const char* name, const char* value)
{
    std::string line = (name && value) ? std::string(name) + ": " + value : std::string("\r\n");
    if (name && strcmp(name, "Cookie") == 0)
    {
        bool replaced = false;
        for (curl_slist* item = m_pHeaders; item; item = item->next)
        {
            if (strncmp(item->data, "Cookie:", 7) != 0)
                continue;
            free(item->data);
            item->data = strdup(line.c_str());
            replaced = true;
        }
        if (replaced)
            return true;
    }
    m_pHeaders = curl_slist_append(m_pHeaders, line.c_str());
    return true;
}

// Options every transfer sets afresh, so nothing of a previous transfer stays in force.
bool CHttpClient::PrepareTransfer(const char* url, CHttpClientResponse* response, Transfer& transfer)
{
    const HttpDataInfo& info = g_HttpDataInfo;
    transfer.pClient = this;
    transfer.pResponse = response;
    transfer.bReportProgress = false;
    transfer.bRangeAsked = false;
    transfer.bStatusChecked = false;
    transfer.bRangeMismatch = false;
    transfer.nResumeFrom = 0;
    transfer.nRoomLeft = roomFor(*response);
    if (!m_pCurl)
        InitHandle();
    if (!m_pCurl)
        return false;
    response->SetRequestUrl(url);
    response->SetCutAtCap(false);
    if (m_pSession)
    {
        std::string cookie = m_pSession->GetCookie();
        if (!cookie.empty())
            curl_easy_setopt(m_pCurl, CURLOPT_COOKIE, cookie.c_str());
    }
    curl_easy_setopt(m_pCurl, CURLOPT_URL, url);
    curl_easy_setopt(m_pCurl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(m_pCurl, CURLOPT_HEADERFUNCTION, &CHttpClient::OnHeader);
    curl_easy_setopt(m_pCurl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(m_pCurl, CURLOPT_HTTPHEADER, m_pHeaders);
    if (info.bServerNtlm)
        curl_easy_setopt(m_pCurl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_NTLM));
    if (info.bProxyNtlm)
        curl_easy_setopt(m_pCurl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_NTLM));
    curl_easy_setopt(m_pCurl, CURLOPT_TIMEOUT, static_cast<long>(m_nTimeout));
    curl_easy_setopt(m_pCurl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_nConnectTimeout));
    curl_easy_setopt(m_pCurl, CURLOPT_LOW_SPEED_LIMIT, static_cast<long>(m_nLowSpeedBytes));
    curl_easy_setopt(m_pCurl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(m_nLowSpeedSeconds));
    curl_easy_setopt(m_pCurl, CURLOPT_RANGE, nullptr);
    const char* protocols = m_bHttpsOnly ? "https" : "http,https";
    curl_easy_setopt(m_pCurl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(m_pCurl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);

    const bool https = startsWithNoCase(url, "https://");
    // A redirect never leaves TLS once a transfer started with it.
    curl_easy_setopt(m_pCurl, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
    SetProxy(ProxyFor(url));
    // The progress callback runs for every transfer so that Cancel can end it.
    curl_easy_setopt(m_pCurl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_pCurl, CURLOPT_XFERINFOFUNCTION, &CHttpClient::OnProgress);
    curl_easy_setopt(m_pCurl, CURLOPT_XFERINFODATA, &transfer);
    return true;
}

int CHttpClient::Perform(Transfer& transfer)
{
    m_szError[0] = '\0';
    if (m_bCancel)
    {
        // Nothing was sent: what the handle would say is the last transfer's.
        m_bConnected = false;
        m_strProxy.clear();
        m_strFailure = ErrorText(CURLE_ABORTED_BY_CALLBACK);
        return CURLE_ABORTED_BY_CALLBACK;
    }
    const int code = RunTransfer();
    RecordOutcome(code);
    ReadEffectiveUrl(transfer.pResponse);
    return code;
}

// As curl_easy_perform runs a transfer, on the client's own multi handle (whose descriptors it marked).
int CHttpClient::RunTransfer()
{
    if (!m_pMulti)
        return CURLE_FAILED_INIT;
    CURLMcode multiCode = curl_multi_add_handle(m_pMulti, m_pCurl);
    int running = 1;
    while (multiCode == CURLM_OK && running > 0)
    {
        multiCode = curl_multi_perform(m_pMulti, &running);
        if (multiCode == CURLM_OK && running > 0)
            multiCode = curl_multi_poll(m_pMulti, nullptr, 0, 1000, nullptr);
    }
    int code = multiCode == CURLM_OK              ? CURLE_OK
               : multiCode == CURLM_OUT_OF_MEMORY ? CURLE_OUT_OF_MEMORY
                                                  : CURLE_BAD_FUNCTION_ARGUMENT;
    int left = 0;
    while (const CURLMsg* message = curl_multi_info_read(m_pMulti, &left))
    {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_pCurl)
            code = message->data.result;
    }
    curl_multi_remove_handle(m_pMulti, m_pCurl);
    return code;
}

// The proxy is named because a refusal or an outage of it reads like the server's otherwise.
void CHttpClient::RecordOutcome(int code)
{
    curl_off_t sentAt = 0;
    curl_easy_getinfo(m_pCurl, CURLINFO_PRETRANSFER_TIME_T, &sentAt);
    m_bConnected = sentAt > 0;
    m_strFailure.clear();
    if (code == CURLE_OK)
        return;
    const std::string text = m_szError[0] ? m_szError : ErrorText(code);
    long tunnelStatus = 0;
    curl_easy_getinfo(m_pCurl, CURLINFO_HTTP_CONNECTCODE, &tunnelStatus);
    const bool tunnelUp = tunnelStatus >= 200 && tunnelStatus < 300;
    if (m_strProxy.empty())
        m_strFailure = text;
    else if (tunnelStatus != 0 && !tunnelUp)
        m_strFailure = "the proxy " + m_strProxy + " refused the tunnel (CONNECT) with HTTP status " +
                       std::to_string(tunnelStatus) + ": " + text;
    else if (!m_bConnected && tunnelUp)
        m_strFailure = "the proxy " + m_strProxy +
                       " opened the tunnel (CONNECT), but the TLS handshake with the server " +
                       HandshakeOutcome(code) + ": " + text;
    else if (!m_bConnected)
        m_strFailure = "no connection through the proxy " + m_strProxy + ": " + text;
    else
        m_strFailure = text + " (through the proxy " + m_strProxy + ")";
}

// Only the TLS handshake lies between an open tunnel and the request.
std::string CHttpClient::HandshakeOutcome(int code) const
{
    if (code != CURLE_OPERATION_TIMEDOUT)
        return "failed";
    const int bound = m_nTimeout > 0 ? std::min(m_nTimeout, m_nConnectTimeout) : m_nConnectTimeout;
    return "did not complete within " + std::to_string(bound) + " s";
}

// The one decision on the proxy: libcurl gets it as it stands (an empty address keeps it from the
// environment, an empty no_proxy from skipping it), so the proxy a line names is the one it used. The
// credentials go to libcurl apart: it never parses them, so its own error text never holds them. Those in
// the proxy's address are decoded once (splitProxy), the client's own are taken as they were set.
void CHttpClient::SetProxy(const std::string& proxy)
{
    const HttpDataInfo& info = g_HttpDataInfo;
    ProxySetting setting = splitProxy(proxy);
    if (info.bProxyCredentials)
    {
        setting.bCredentials = true;
        setting.strUser = info.strProxyUser;
        setting.strPassword = info.strProxyPassword;
    }
    m_strProxy = setting.strAddress;
    curl_easy_setopt(m_pCurl, CURLOPT_PROXY, setting.strAddress.c_str());
    curl_easy_setopt(m_pCurl, CURLOPT_NOPROXY, "");
    const std::string user = escapedForCurl(m_pCurl, setting.strUser);
    const std::string password = escapedForCurl(m_pCurl, setting.strPassword);
    curl_easy_setopt(m_pCurl, CURLOPT_PROXYUSERNAME, setting.bCredentials ? user.c_str() : nullptr);
    curl_easy_setopt(m_pCurl, CURLOPT_PROXYPASSWORD, setting.bCredentials ? password.c_str() : nullptr);
}

std::string CHttpClient::DescribeStatus(int status) const
{
    const std::string text = "HTTP status " + std::to_string(status);
    return m_strProxy.empty() ? text : text + " (through the proxy " + m_strProxy + ")";
}

// The client's own proxy for the scheme; empty without one.
std::string CHttpClient::OwnProxyFor(const char* url) const
{
    const bool https = startsWithNoCase(url, "https://");
    if (https && m_bHttpsProxyOn)
        return m_strHttpsProxyHost + ":" + std::to_string(m_nHttpsProxyPort);
    if (!https && m_bHttpProxyOn)
        return m_strHttpProxyHost + ":" + std::to_string(m_nHttpProxyPort);
    return std::string();
}

// As the transfer takes it: the client's own, else the environment's.
std::string CHttpClient::ProxyFor(const char* url) const
{
    const std::string own = OwnProxyFor(url);
    return own.empty() ? environmentProxyFor(url) : own;
}

void CHttpClient::ReadEffectiveUrl(CHttpClientResponse* response)
{
    char* effective = nullptr;
    if (curl_easy_getinfo(m_pCurl, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK || !effective)
        return;
    m_strLastUrl = effective;
    const char* rest = nullptr;
    if (strncmp(effective, "http://", 7) == 0)
        rest = effective + 7;
    else if (strncmp(effective, "https://", 8) == 0)
        rest = effective + 8;
    if (rest)
        m_strHost = std::string(rest, strcspn(rest, "/")).substr(0, kMaxHostLength);
    response->SetEffectiveUrl(effective);
}

int CHttpClient::Get(const char* url, CHttpClientResponse* response)
{
    m_bBusy = true;
    int code = DoGet(url, response);
    m_bBusy = false;
    return code;
}

int CHttpClient::DoGet(const char* url, CHttpClientResponse* response)
{
    Transfer transfer;
    int code = GetOnce(url, response, response->GetResume(), transfer);
    if (transfer.bRangeMismatch || (transfer.bRangeAsked && ResponseCode() == kRangeNotSatisfiable))
    {
        // The rest came from elsewhere than the end of the file, or the server has no rest from there (the
        // file is already as long as the server's, or longer): the file starts over.
        startFileOver(response, transfer.nResumeFrom);
        transfer = Transfer();
        code = GetOnce(url, response, false, transfer);
    }
    if (code == CURLE_FAILED_INIT)
        return code;
    // Bytes still in the file's buffer may find no room on the disk: only a stored download is a done one.
    RkSystem::CStream* stored = response->PeekStream();
    if (code == CURLE_OK && stored && response->IsFileTarget() && !stored->Flush())
    {
        printf("CHttpClient: cannot store %s: %s\n", response->GetFileName(), strerror(errno));
        code = CURLE_WRITE_ERROR;
    }
    response->SetStatusCode(static_cast<int>(ResponseCode()));
    char* contentType = nullptr;
    curl_easy_getinfo(m_pCurl, CURLINFO_CONTENT_TYPE, &contentType);
    response->SetContentType(contentType);
    InflateBody(response, transfer);
    if (code != CURLE_OK)
    {
        ResetAfterFailure();
        usleep(1000);
    }
    return code;
}

long CHttpClient::ResponseCode()
{
    long status = 0;
    curl_easy_getinfo(m_pCurl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

int CHttpClient::GetOnce(const char* url, CHttpClientResponse* response, bool resume, Transfer& transfer)
{
    if (!PrepareTransfer(url, response, transfer))
        return CURLE_FAILED_INIT;
    curl_easy_setopt(m_pCurl, CURLOPT_HTTPGET, 1L);
    if (resume)
    {
        RkSystem::CStream* stream = response->GetStream();
        int size = stream ? stream->GetSize() : 0;
        if (size > 0)
        {
            char range[32];
            snprintf(range, sizeof(range), "%d-", size);
            curl_easy_setopt(m_pCurl, CURLOPT_RANGE, range);
            transfer.bRangeAsked = true;
            transfer.nResumeFrom = size;
            if (transfer.nRoomLeft > 0 && response->IsFileTarget())
                transfer.nRoomLeft = std::max(0LL, transfer.nRoomLeft - size);
        }
    }
    transfer.bReportProgress = m_bProgressNotify && m_bInWorker;
    return Perform(transfer);
}

int CHttpClient::Post(const char* url, const void* data, int length, CHttpClientResponse* response, bool form)
{
    m_bBusy = true;
    int code = DoPost(url, data, length, response, form);
    m_bBusy = false;
    return code;
}

int CHttpClient::DoPost(const char* url, const void* data, int length, CHttpClientResponse* response,
                        bool form)
{
    Transfer transfer;
    if (!PrepareTransfer(url, response, transfer))
        return CURLE_FAILED_INIT;
    if (form)
    {
        curl_easy_setopt(m_pCurl, CURLOPT_MIMEPOST, static_cast<const curl_mime*>(data));
    }
    else
    {
        const char* bytes = data ? static_cast<const char*>(data) : "";
        long size =
            length == -1 ? static_cast<long>(strlen(bytes)) : static_cast<long>(length < 0 ? 0 : length);
        curl_easy_setopt(m_pCurl, CURLOPT_POSTFIELDSIZE, size);
        curl_easy_setopt(m_pCurl, CURLOPT_POSTFIELDS, bytes);
    }

    int code = Perform(transfer);
    response->SetStatusCode(static_cast<int>(ResponseCode()));
    InflateBody(response, transfer);
    if (code != CURLE_OK)
        usleep(1000);
    return code;
}

void CHttpClient::ResetAfterFailure()
{
    curl_slist_free_all(m_pHeaders);
    m_pHeaders = nullptr;
    curl_easy_setopt(m_pCurl, CURLOPT_HTTPHEADER, nullptr);
    m_strHost.clear();
    m_bInWorker = false;
    m_strLastUrl.clear();
}

// The transfer layer already decodes announced encodings; this undoes a second layer of an answer in memory,
// up to the inflate size cap (a body beyond it, or one not compressed again, stays as received). A download
// keeps the bytes the server sent: a ".gz" file stays gzip data.
void CHttpClient::InflateBody(CHttpClientResponse* response, const Transfer& transfer)
{
    RkSystem::CStream* stream = response->PeekStream();
    if (!stream || response->IsFileTarget())
        return;
    bool encoded = false;
    for (const std::string& line : transfer.headerLines)
    {
        if (containsBytes(line, "Content-Encoding") &&
            (containsBytes(line, "gzip") || containsBytes(line, "deflate")))
            encoded = true;
    }
    int size = stream->GetSize();
    if (!encoded || size <= 0)
        return;
    std::vector<unsigned char> body(size);
    stream->SetPosition(0);
    if (!stream->ReadBuffer(body.data(), size))
        return;
    unsigned char* inflated = nullptr;
    unsigned int length = 0;
    // Most answers are not compressed twice: a failed inflate is the usual case and says nothing.
    engine2d::ccInflateMemoryStatus(body.data(), static_cast<unsigned int>(size), &inflated, &length);
    if (length > 0 && length <= g_HttpDataInfo.nMaxBodyBytes)
    {
        stream->SetSize(0);
        stream->WriteBuffer(inflated, static_cast<int>(length));
    }
    delete[] inflated;
}

int CHttpClient::AsyncGet(const char* url, CHttpClientResponse* response)
{
    return StartWorker(url, response, nullptr, 0, false, false);
}

int CHttpClient::AsyncPost(const char* url, const void* data, int length, CHttpClientResponse* response,
                           bool form)
{
    return StartWorker(url, response, data, length, form, true);
}

int CHttpClient::StartWorker(const char* url, CHttpClientResponse* response, const void* data, int length,
                             bool form, bool isPost)
{
    if (m_bBusy.exchange(true))
        return -1;
    JoinWorker();
    free(m_ThreadInfo.pszUrl);
    m_ThreadInfo = HttpThreadInfo();
    m_ThreadInfo.pClient = this;
    m_ThreadInfo.pResponse = response;
    m_ThreadInfo.pszUrl = strdup(url ? url : "");
    if (isPost)
    {
        m_ThreadInfo.nIsPost = 1;
        m_ThreadInfo.bForm = form;
        m_ThreadInfo.nPostLen = length;
        m_ThreadInfo.pPostData = form ? data : CopyPostData(data, length);
    }
    int result = pthread_create(&m_Worker, nullptr, &CHttpClient::WorkerMain, &m_ThreadInfo);
    if (result != 0)
    {
        m_bBusy = false;
        return result;
    }
    m_bWorkerStarted = true;
    return 0;
}

// The caller may free its bytes as soon as AsyncPost returns.
const void* CHttpClient::CopyPostData(const void* data, int length)
{
    const char* bytes = data ? static_cast<const char*>(data) : "";
    size_t size = length == -1 ? strlen(bytes) : static_cast<size_t>(length < 0 ? 0 : length);
    m_PostCopy.assign(bytes, bytes + size);
    m_PostCopy.push_back(0); // keeps a length of -1 meaningful
    return m_PostCopy.data();
}

void* CHttpClient::WorkerMain(void* arg)
{
    HttpThreadInfo* info = static_cast<HttpThreadInfo*>(arg);
    CHttpClient* client = info->pClient;
    client->m_bInWorker = true;
    int code = info->nIsPost ? client->DoPost(info->pszUrl, info->pPostData, info->nPostLen, info->pResponse,
                                              info->bForm)
                             : client->DoGet(info->pszUrl, info->pResponse);
    info->nStatus = NetStatusOf(code);
    info->nCode = code;
    client->m_bInWorker = false;
    if (client->m_pNotify)
        client->m_pNotify->OnNetStatus(info);
    // The client may be destroyed from here on (its destructor joins this thread).
    client->m_bBusy = false;
    return nullptr;
}

size_t CHttpClient::OnWrite(char* data, size_t size, size_t count, void* userData)
{
    Transfer* transfer = static_cast<Transfer*>(userData);
    CHttpClientResponse* response = transfer->pResponse;
    size_t bytes = size * count;
    if (response->IsFileTarget() && !transfer->bStatusChecked && !CheckDownloadStatus(*transfer))
        return 0;
    RkSystem::CStream* stream = response->GetStream();
    if (!stream && response->IsFileTarget())
    {
        // Dropping the bytes would report a download that stored nothing as done.
        printf("CHttpClient: cannot open %s for writing; the transfer is stopped\n", response->GetFileName());
        return 0;
    }
    if (!stream)
        return bytes;
    if (bytes > static_cast<size_t>(INT_MAX))
        return 0;
    if (transfer->nRoomLeft >= 0)
    {
        if (static_cast<long long>(bytes) > transfer->nRoomLeft)
        {
            printf("CHttpClient: the answer is longer than its cap; the transfer is stopped\n");
            response->SetCutAtCap(true);
            return 0;
        }
        transfer->nRoomLeft -= static_cast<long long>(bytes);
    }
    if (stream->WriteBuffer(data, static_cast<int>(bytes)))
        return bytes;
    if (response->IsFileTarget())
        printf("CHttpClient: cannot write %s: %s\n", response->GetFileName(), strerror(errno));
    return 0;
}

// An error page must not land in a download, nor a rest that starts elsewhere than where the file ends. A
// whole file (200) sent for a range, as servers may, replaces the part.
bool CHttpClient::CheckDownloadStatus(Transfer& transfer)
{
    const long status = transfer.pClient->ResponseCode();
    if (status < 200 || status >= 300)
        return false;
    if (transfer.bRangeAsked && status == 206 &&
        contentRangeStart(transfer.headerLines) != transfer.nResumeFrom)
    {
        transfer.bRangeMismatch = true;
        return false;
    }
    if (transfer.bRangeAsked && status != 206)
    {
        CHttpClientResponse* response = transfer.pResponse;
        startFileOver(response, transfer.nResumeFrom);
        transfer.nRoomLeft = roomFor(*response);
    }
    transfer.bStatusChecked = true;
    return true;
}

size_t CHttpClient::OnHeader(char* data, size_t size, size_t count, void* userData)
{
    Transfer* transfer = static_cast<Transfer*>(userData);
    size_t bytes = size * count;
    std::string line(data, bytes);
    CHttpSession* session = transfer->pClient->m_pSession;
    if (session && startsWithNoCase(line.c_str(), "set-cookie:"))
        session->OnSetCookie(data, bytes);
    // Each answer of a redirect chain starts with its status line; only the last one's headers count.
    if (startsWithNoCase(line.c_str(), "HTTP/"))
        transfer->headerLines.clear();
    if (bytes > 0 && !containsBytes(line, "HTTP"))
        transfer->headerLines.push_back(line.substr(0, bytes - 1));
    return bytes;
}

int CHttpClient::OnProgress(void* userData, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    Transfer* transfer = static_cast<Transfer*>(userData);
    CHttpClient* client = transfer ? transfer->pClient : nullptr;
    if (!client || client->m_bCancel)
        return -1;
    if (!transfer->bReportProgress || !client->m_bProgressNotify || !client->m_bInWorker)
        return 0;
    // A download's answer counts from its first stored byte: until then it may be an error page, a rest that
    // does not fit, or a whole file that replaces the part (and its size with it).
    if (transfer->pResponse->IsFileTarget() && !transfer->bStatusChecked)
        return 0;
    HttpThreadInfo& info = client->m_ThreadInfo;
    double resumed = transfer->pResponse->GetResumeOffset();
    info.nStatus = nsProgress;
    info.nProgress = total == 0 ? 0 : static_cast<int>((now + resumed) / (total + resumed) * 10000);
    if (client->m_pNotify)
        client->m_pNotify->OnNetStatus(&info);
    return 0;
}

void CHttpClient::JoinWorker()
{
    if (!m_bWorkerStarted)
        return;
    pthread_join(m_Worker, nullptr);
    m_bWorkerStarted = false;
}

} // namespace RkNetwork
