// Reads the fixed header of each game-server answer and keeps its values for scripts.
#ifndef RKDATALOGIC_CNETREADER_H
#define RKDATALOGIC_CNETREADER_H

#include "CNetStreamExport.h"

namespace RkDataLogic
{

class CInt64;
class CLuaString;

// Header after the total size: result, RmId, error message (length, bytes), action id,
// server time (length, bytes), all little-endian; the body follows.
class CNetReader : public CNetStreamExport
{
  public:
    static CNetReader* getInstance();
    CNetReader();
    // The next getInstance makes a new reader.
    ~CNetReader() override;

    // Reads the header; a server time in it goes to the message writer, which starts a new message.
    bool pushNetStream(const void* buffer, int length) override;

    int getResult() const { return m_nResult; }
    int getRmId() const { return m_nRmId; }
    int getActionID() const { return m_nActionId; }
    CLuaString* getErrMsg() { return m_pErrMsg; }
    CLuaString* getStrStime() { return m_pStrStime; }

    unsigned short getWord() { return getWORD(); }
    unsigned char getByte() { return getBYTE(); }
    // A new CInt64 the caller owns.
    CInt64* getCInt64();
    using CNetStreamExport::getString;
    // Reads length bytes into target as text (up to the first zero byte); length <= 0 or a
    // failed read leaves target unchanged.
    void getString(CLuaString* target, int length);

  private:
    int m_nResult;
    int m_nRmId;
    int m_nActionId;
    CLuaString* m_pErrMsg;
    CLuaString* m_pStrStime;
};

} // namespace RkDataLogic

#endif
