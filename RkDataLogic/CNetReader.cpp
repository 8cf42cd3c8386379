// Reads the fixed header of each game-server answer.
#include "CNetReader.h"

#include "CCObject.h"

#include "CInt64.h"
#include "CLuaString.h"
#include "CNetWriter.h"

#include <cstdio>
#include <vector>

namespace RkDataLogic
{

namespace
{

CNetReader* g_pReader = nullptr;

// Scripts keep the header strings that getErrMsg and getStrStime hand out, so a reader never frees them:
// a destroyed reader leaves them here and the next reader takes them over, emptied.
std::vector<CLuaString*>& spareStrings()
{
    static auto* spares = new std::vector<CLuaString*>(); // never destroyed, like the strings
    return *spares;
}

CLuaString* takeString()
{
    std::vector<CLuaString*>& spares = spareStrings();
    if (spares.empty())
        return new CLuaString();
    CLuaString* text = spares.back();
    spares.pop_back();
    text->setString("");
    return text;
}

} // namespace

CNetReader* CNetReader::getInstance()
{
    if (!g_pReader)
        g_pReader = new CNetReader();
    return g_pReader;
}

CNetReader::CNetReader()
    : m_nResult(0), m_nRmId(0), m_nActionId(0), m_pErrMsg(takeString()), m_pStrStime(takeString())
{
}

CNetReader::~CNetReader()
{
    spareStrings().push_back(m_pErrMsg);
    spareStrings().push_back(m_pStrStime);
    if (g_pReader == this)
        g_pReader = nullptr;
    engine2d::CCObject::nativeDestroyed(this);
}

bool CNetReader::pushNetStream(const void* buffer, int length)
{
    if (!CNetStreamExport::pushNetStream(buffer, length))
    {
        printf("pushNetStream return false\n");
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
