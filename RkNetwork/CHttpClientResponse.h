// Where an HTTP client puts an answer: body stream or file, status code, content type and URLs.
#ifndef RKNETWORK_CHTTPCLIENTRESPONSE_H
#define RKNETWORK_CHTTPCLIENTRESPONSE_H

namespace RkSystem
{
class CStream;
}

namespace RkNetwork
{

class CHttpClientResponse
{
  public:
    CHttpClientResponse();
    virtual ~CHttpClientResponse();
    CHttpClientResponse(const CHttpClientResponse&) = delete;
    CHttpClientResponse& operator=(const CHttpClientResponse&) = delete;

    // Takes ownership; the stream's size becomes the resume offset.
    void SetStream(RkSystem::CStream* stream);
    // The body stream; without one and with a file name set, opens that file
    // ("ab+" when resuming, else "wb+"). May return null.
    RkSystem::CStream* GetStream();
    RkSystem::CStream* PeekStream() const { return m_pStream; }

    // A download: the body goes to the named file rather than to a given stream.
    bool IsFileTarget() const;

    void SetFileName(const char* fileName);
    const char* GetFileName() const { return m_szFileName; }
    void SetResume(bool resume) { m_bResume = resume; }
    bool GetResume() const { return m_bResume; }
    int GetResumeOffset() const { return m_nResumeOffset; }
    // An answer that replaces the part: the body stream is emptied and the resume offset becomes 0.
    void StartOver();
    // The most bytes a download may make the file hold (resumed part included); 0: no cap.
    void SetMaxFileSize(long long size) { m_nMaxFileSize = size < 0 ? 0 : size; }
    long long GetMaxFileSize() const { return m_nMaxFileSize; }
    // The last transfer into this response was stopped because the answer was longer than its cap.
    bool WasCutAtCap() const { return m_bCutAtCap; }
    void SetCutAtCap(bool cut) { m_bCutAtCap = cut; }
    // The errno of the first write to the named file that failed since it was opened (ENOSPC: the disk is
    // full); 0 when none did. Kept once the file is closed.
    int GetWriteError() const { return m_nWriteError; }

    int GetStatusCode() const { return m_nStatusCode; }
    void SetStatusCode(int code) { m_nStatusCode = code; }
    const char* GetContentType() const { return m_szContentType; }
    void SetContentType(const char* contentType);
    bool ContentTypeContains(const char* text) const;

    // Each setter keeps a heap copy; null is ignored.
    const char* GetRequestUrl() const { return m_pszRequestUrl; }
    void SetRequestUrl(const char* url);
    const char* GetEffectiveUrl() const { return m_pszEffectiveUrl; }
    void SetEffectiveUrl(const char* url);

    // A zero-terminated copy of the given bytes.
    const char* GetData() const { return m_pData; }
    int GetDataLength() const { return m_nDataLength; }
    void SetData(const char* data, int length);
    bool DataContains(const char* text) const;

    // Empties content type, URLs and data copy and clears the resume flag.
    void Clear();

  private:
    int m_nDataLength;
    char* m_pData;
    char m_szContentType[255];
    char m_szFileName[255];
    char* m_pszRequestUrl;
    char* m_pszEffectiveUrl;
    RkSystem::CStream* m_pStream;
    bool m_bStreamFromFile;
    bool m_bResume;
    int m_nResumeOffset;
    long long m_nMaxFileSize;
    bool m_bCutAtCap;
    int m_nWriteError;
    int m_nStatusCode;
};

} // namespace RkNetwork

#endif
