// Reads the fixed header of each game-server answer.
#include "CNetReader.h"

#include "CInt64.h"
#include "CLuaString.h"
#include "CNetWriter.h"

#include <cstdio>

namespace RkDataLogic {

namespace {

CNetReader* g_pReader = nullptr;

} // namespace

CNetReader* CNetReader::getInstance()
{
    if (!g_pReader)
        g_pReader = new CNetReader();
    return g_pReader;
}

CNetReader::CNetReader()
    : m_nResult(0), m_nRmId(0), m_nActionId(0), m_pErrMsg(new CLuaString()), m_pStrStime(new CLuaString())
{
}

CNetReader::~CNetReader()
{
    delete m_pErrMsg;
    delete m_pStrStime;
    if (g_pReader == this)
        g_pReader = nullptr;
}

bool CNetReader::pushNetStream(const void* buffer, int length)
{
    if (!CNetStreamExport::pushNetStream(buffer, length))
    {
        printf("pushNetStream return false");
        return false;
    }
    m_nResult = getInt();
    m_nRmId = getInt();
    int errorLength = getInt();
    if (errorLength == 0)
        m_pErrMsg->setString("");
    else
        getString(m_pErrMsg, errorLength);
    m_nActionId = getInt();
    int timeLength = getInt();
    if (timeLength != 0)
    {
        getString(m_pStrStime, timeLength);
        CNetWriter::setStime(m_pStrStime->getCString());
    }
    return true;
}

CInt64* CNetReader::getCInt64()
{
    return new CInt64(static_cast<unsigned long long>(getInt64()));
}

void CNetReader::getString(CLuaString* target, int length)
{
    if (!target || length <= 0)
        return;
    const char* text = getString(length);
    if (!text)
        return;
    target->setString(text);
    freeStringBuffer();
}

} // namespace RkDataLogic
