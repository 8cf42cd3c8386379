// Where an HTTP client puts an answer.
#include "CHttpClientResponse.h"

#include "Stream.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace RkNetwork
{

namespace
{

// Frees the old copy before duplicating, so text must not point into the field's current string.
// Null leaves the field as it was.
void replaceCopy(char*& field, const char* text)
{
    if (!text)
        return;
    free(field);
    field = strdup(text);
}

// A download's file. It keeps the error of the first write that failed (a short write, or a flush or seek
// that wrote out the buffer), as the calls after it, the close among them, leave errno at values of their
// own; its close says that error.
class CDownloadFile : public RkSystem::CFileStream
{
  public:
    // The error is held by reference to the response's m_nWriteError, which lets the code be read
    // after this object is deleted; the response must therefore outlive the file.
    CDownloadFile(const char* path, int& error) : m_strPath(path), m_nError(error) {}
    ~CDownloadFile() override
    {
        if (!Close())
            printf("CHttpClientResponse: %s could not be written whole: %s\n", m_strPath.c_str(),
                   strerror(m_nError != 0 ? m_nError : errno));
    }

    int Write(const void* buffer, int count) override
    {
        const int written = CFileStream::Write(buffer, count);
        // A count of zero or less writes nothing by request, so it is not recorded as a failure.
        if (written != count && count > 0)
            keepError();
        return written;
    }
    int Seek(int offset, int origin) override
    {
        const int position = CFileStream::Seek(offset, origin);
        // Seeking can write out buffered bytes, so the handle's error flag is checked rather than
        // the returned position.
        if (m_hHandle != nullptr && ferror(m_hHandle))
            keepError();
        return position;
    }
    bool Flush() override
    {
        if (CFileStream::Flush())
            return true;
        keepError();
        return false;
    }

  private:
    void keepError()
    {
        // The first error wins. EIO stands in when errno is 0, because 0 in m_nError means that no
        // write failed.
        if (m_nError == 0)
            m_nError = errno != 0 ? errno : EIO;
    }

    std::string m_strPath;
    int& m_nError;
};

} // namespace

CHttpClientResponse::CHttpClientResponse()
    : m_nDataLength(0), m_pData(nullptr), m_pszRequestUrl(nullptr), m_pszEffectiveUrl(nullptr),
      m_pStream(nullptr), m_bStreamFromFile(false), m_bResume(false), m_nResumeOffset(0), m_nMaxFileSize(0),
      m_bCutAtCap(false), m_nWriteError(0), m_nStatusCode(200)
{
    m_szContentType[0] = 0;
    m_szFileName[0] = 0;
    // Clear frees both URLs and the data copy, which is why the initialiser list sets those
    // pointers to null first.
    Clear();
}

CHttpClientResponse::~CHttpClientResponse()
{
    delete m_pStream;
    delete[] m_pData;
    free(m_pszRequestUrl);
    free(m_pszEffectiveUrl);
}

// Deletes the held stream first, so the same pointer must not be passed again. After a null
// stream, GetStream opens the named file anew.
void CHttpClientResponse::SetStream(RkSystem::CStream* stream)
{
    delete m_pStream;
    m_pStream = stream;
    m_bStreamFromFile = false;
    m_nResumeOffset = stream ? stream->GetSize() : 0;
}

RkSystem::CStream* CHttpClientResponse::GetStream()
{
    if (m_pStream || !m_szFileName[0])
        return m_pStream;
    // Reset before opening, as the file object keeps only the first error it meets.
    m_nWriteError = 0;
    RkSystem::CFileStream* file = new CDownloadFile(m_szFileName, m_nWriteError);
    if (file->Open(m_szFileName, m_bResume ? "ab+" : "wb+") != 0)
    {
        delete file;
        return nullptr;
    }
    m_pStream = file;
    m_bStreamFromFile = true;
    // "wb+" empties the file, giving offset 0; with "ab+" a part of 500 bytes gives 500.
    m_nResumeOffset = file->GetSize();
    return m_pStream;
}

void CHttpClientResponse::StartOver()
{
    if (m_pStream)
    {
        // A file opened with "ab+" writes at its end, so moving the position alone would leave the
        // old part in front of the new answer.
        m_pStream->SetSize(0);
        m_pStream->SetPosition(0);
    }
    m_nResumeOffset = 0;
}

bool CHttpClientResponse::IsFileTarget() const
{
    // An existing stream decides by its origin, even when a file name is set too; the name counts
    // only before a stream exists.
    return m_pStream ? m_bStreamFromFile : m_szFileName[0] != 0;
}

void CHttpClientResponse::SetFileName(const char* fileName)
{
    snprintf(m_szFileName, sizeof(m_szFileName), "%s", fileName ? fileName : "");
}

void CHttpClientResponse::SetContentType(const char* contentType)
{
    snprintf(m_szContentType, sizeof(m_szContentType), "%s", contentType ? contentType : "");
}

bool CHttpClientResponse::ContentTypeContains(const char* text) const
{
    return text && strstr(m_szContentType, text) != nullptr;
}

void CHttpClientResponse::SetRequestUrl(const char* url)
{
    replaceCopy(m_pszRequestUrl, url);
}

void CHttpClientResponse::SetEffectiveUrl(const char* url)
{
    replaceCopy(m_pszEffectiveUrl, url);
}

void CHttpClientResponse::SetData(const char* data, int length)
{
    delete[] m_pData;
    m_pData = nullptr;
    m_nDataLength = 0;
    if (!data || length < 0)
        return;
    // One extra byte holds the terminator: 3 bytes of data take 4. Length 0 with non-null data
    // gives an empty string, not null.
    m_pData = new char[length + 1];
    memcpy(m_pData, data, length);
    m_pData[length] = 0;
    m_nDataLength = length;
}

bool CHttpClientResponse::DataContains(const char* text) const
{
    // The search ends at the first zero byte, so text behind one in binary data is not found.
    return text && m_pData && strstr(m_pData, text) != nullptr;
}

// The stream, file name, status code and size cap stay as they are.
void CHttpClientResponse::Clear()
{
    m_szContentType[0] = 0;
    free(m_pszRequestUrl);
    free(m_pszEffectiveUrl);
    m_pszRequestUrl = nullptr;
    m_pszEffectiveUrl = nullptr;
    SetData(nullptr, 0);
    m_bResume = false;
}

} // namespace RkNetwork
