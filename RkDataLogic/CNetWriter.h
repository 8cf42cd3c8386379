// Composes the one signed request the client sends to the game server at a time.
#ifndef RKDATALOGIC_CNETWRITER_H
#define RKDATALOGIC_CNETWRITER_H

#include <cstddef>
#include <string>

namespace RkDataLogic
{

class CInt64;

// The message is class-wide: every writer object sees the same one. A message is the header
// "MsgId=%d&Sid=%s&Uid=%lld&St=%s", then "&name=value" pairs; generatePostData signs it.
class CNetWriter
{
  public:
    // Creating the instance starts the first message.
    static CNetWriter* getInstance();
    CNetWriter() {}
    ~CNetWriter();
    CNetWriter(const CNetWriter&) = delete;
    CNetWriter& operator=(const CNetWriter&) = delete;

    static void setUrl(const char* url);
    // Each setter below stores its value and starts a new message; null changes nothing.
    static void setSessionID(const char* sessionId);
    static void setUserID(const CInt64& userId);
    static void setStime(const char* serverTime);
    // Starts a new message with the next message id.
    static void resetData();

    void writeInt32(const char* name, int value);
    // The value cut to its low 16 bits.
    void writeWord(const char* name, unsigned int value);
    void writeInt64(const char* name, long long value);
    void writeInt64(const char* name, const CInt64& value);
    // Six decimals.
    void writeFloat(const char* name, float value);
    // The text percent-encoded; a null text appends nothing.
    void writeString(const char* name, const char* text);
    // Not supported: logs and appends nothing.
    void writeBuf(const char* name, const void* buffer, int length);

    // Letters, digits and ._-$,;~() stay, other bytes become "%xx" (lower-case hex) while they
    // fit below limit; a terminating zero follows, so destination holds limit + 1 bytes.
    void url_encode(const char* source, char* destination, size_t limit);
    // Encodes exactly count bytes; returns the characters produced.
    int url_encode(const char* source, int count, char* destination, int limit);

    // Appends "&sign=" and the MD5 digest of the message and the signing key, and returns
    // base URL + "?d=" + the encoded message. The next message must start with resetData.
    const std::string& generatePostData();
};

} // namespace RkDataLogic

#endif
