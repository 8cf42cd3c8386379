// Where an HTTP client puts an answer.
#include "CHttpClientResponse.h"

#include "Stream.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace RkNetwork
{

namespace
{

void replaceCopy(char*& field, const char* text)
{
    if (!text)
        return;
    free(field);
    field = strdup(text);
}

} // namespace

CHttpClientResponse::CHttpClientResponse()
    : m_nDataLength(0), m_pData(nullptr), m_pszRequestUrl(nullptr), m_pszEffectiveUrl(nullptr),
      m_pStream(nullptr), m_bStreamFromFile(false), m_bResume(false), m_nResumeOffset(0), m_nMaxFileSize(0),
      m_bCutAtCap(false), m_nStatusCode(200)
{
    m_szContentType[0] = 0;
    m_szFileName[0] = 0;
    Clear();
}

CHttpClientResponse::~CHttpClientResponse()
{
    delete m_pStream;
    delete[] m_pData;
    free(m_pszRequestUrl);
    free(m_pszEffectiveUrl);
}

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
    RkSystem::CFileStream* file = new RkSystem::CFileStream();
    if (file->Open(m_szFileName, m_bResume ? "ab+" : "wb+") != 0)
    {
        delete file;
        return nullptr;
    }
    m_pStream = file;
    m_bStreamFromFile = true;
    m_nResumeOffset = file->GetSize();
    return m_pStream;
}

void CHttpClientResponse::StartOver()
{
    if (m_pStream)
    {
        m_pStream->SetSize(0);
        m_pStream->SetPosition(0);
    }
    m_nResumeOffset = 0;
}

bool CHttpClientResponse::IsFileTarget() const
{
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
    m_pData = new char[length + 1];
    memcpy(m_pData, data, length);
    m_pData[length] = 0;
    m_nDataLength = length;
}

bool CHttpClientResponse::DataContains(const char* text) const
{
    return text && m_pData && strstr(m_pData, text) != nullptr;
}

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
