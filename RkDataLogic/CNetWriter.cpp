// Composes the one signed request the client sends to the game server at a time.
#include "CNetWriter.h"

#include "CCObject.h"

#include "CClientKeys.h"
#include "CInt64.h"
#include "ccMacros.h"
#include "md5.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace RkDataLogic
{

namespace
{

// Builds a request as text in one process-wide state that every writer shares. resetData starts
// the text with a header made from the stored session, user and time, the write methods append
// pairs to it, and generatePostData signs it and turns it into the URL. The setters that feed the
// header call resetData themselves, which drops pairs already appended, so they belong before the
// first write. Text values are percent-encoded when appended and once more with the whole message.
struct MessageState
{
    int nMessageId = 1;
    std::string strSessionId;
    long long nUserId = 0;
    std::string strServerTime;
    std::string strBaseUrl;
    std::string strParams;
    std::string strRequestUrl;
    CNetWriter* pInstance = nullptr;
};

MessageState& state()
{
    static MessageState message;
    return message;
}

// Sized to the result: session ids and server times come from the server.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string formatText(const char* format, ...)
{
    // The first vsnprintf only measures, and it uses up its argument list, hence the copy for that
    // pass. The second pass needs room for the terminating zero, which the last resize cuts off
    // again.
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0)
    {
        text.resize(length + 1);
        vsnprintf(&text[0], text.size(), format, args);
        text.resize(length);
    }
    va_end(args);
    return text;
}

// The zero byte is excluded first because strchr also finds the terminator of its search string,
// which would let a zero through unencoded.
bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != 0 && strchr("._-$,;~()", c) != nullptr);
}

// Encodes count bytes below limit; returns the characters written before the terminating zero.
size_t encodeBytes(const unsigned char* source, size_t count, char* destination, size_t limit)
{
    static const char kHex[] = "0123456789abcdef";
    size_t out = 0;
    for (size_t i = 0; i < count && out < limit; ++i)
    {
        unsigned char c = source[i];
        if (isUnreserved(c))
        {
            destination[out++] = static_cast<char>(c);
        }
        else if (limit - out >= 3)
        {
            // The byte 0xE9 gives 14 and 9, so "%e9". It must be unsigned, or bytes from 0x80 up
            // would index before kHex.
            destination[out++] = '%';
            destination[out++] = kHex[c >> 4];
            destination[out++] = kHex[c & 15];
        }
    }
    destination[out] = 0;
    return out;
}

std::string encodeAll(const std::string& text)
{
    // Every byte may grow to three characters, so this size fits the worst case and nothing is
    // dropped; the extra one holds the terminating zero.
    std::vector<char> buffer(3 * text.size() + 1, 0);
    size_t length = encodeBytes(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                                buffer.data(), 3 * text.size());
    return std::string(buffer.data(), length);
}

void append(const std::string& piece)
{
    state().strParams += piece;
}

} // namespace

CNetWriter* CNetWriter::getInstance()
{
    MessageState& message = state();
    if (!message.pInstance)
    {
        // Only the writer object is new: message id, session and user carry over if an earlier
        // instance was deleted.
        message.pInstance = new CNetWriter();
        resetData();
    }
    return message.pInstance;
}

CNetWriter::~CNetWriter()
{
    if (state().pInstance == this)
        state().pInstance = nullptr;
    engine2d::CCObject::nativeDestroyed(this);
}

void CNetWriter::setUrl(const char* url)
{
    state().strBaseUrl = url ? url : "";
}

void CNetWriter::setSessionID(const char* sessionId)
{
    if (!sessionId)
        return;
    state().strSessionId = sessionId;
    resetData();
}

void CNetWriter::setUserID(const CInt64& userId)
{
    state().nUserId = static_cast<long long>(userId.GetValue());
    resetData();
}

void CNetWriter::setStime(const char* serverTime)
{
    if (!serverTime)
        return;
    state().strServerTime = serverTime;
    resetData();
}

// The header takes the current id before it is raised. Creating the instance uses id 1, so calling
// setSessionID, setUserID and setStime after it leaves a message with id 4. Clearing strRequestUrl
// also empties the string that generatePostData returned by reference.
void CNetWriter::resetData()
{
    MessageState& message = state();
    message.strRequestUrl.clear();
    message.strParams =
        formatText("MsgId=%d&Sid=%s&Uid=%lld&St=%s", message.nMessageId, message.strSessionId.c_str(),
                   message.nUserId, message.strServerTime.c_str());
    // Wraps instead of overflowing after 2^31 messages.
    message.nMessageId = static_cast<int>(static_cast<unsigned int>(message.nMessageId) + 1u);
}

void CNetWriter::writeInt32(const char* name, int value)
{
    append(formatText("&%s=%d", name, value));
}

void CNetWriter::writeWord(const char* name, unsigned int value)
{
    // 70000 goes out as 4464 and a -1 passed in as 65535.
    append(formatText("&%s=%d", name, static_cast<int>(value & 0xFFFF)));
}

void CNetWriter::writeInt64(const char* name, long long value)
{
    append(formatText("&%s=%lld", name, value));
}

void CNetWriter::writeInt64(const char* name, const CInt64& value)
{
    writeInt64(name, static_cast<long long>(value.GetValue()));
}

void CNetWriter::writeFloat(const char* name, float value)
{
    append(formatText("&%s=%f", name, static_cast<double>(value)));
}

void CNetWriter::writeString(const char* name, const char* text)
{
    if (!text)
        return;
    // The name goes in as given; only the text is encoded, so that an "&" or "=" inside it cannot
    // be taken for a separator.
    append(formatText("&%s=", name));
    append(encodeAll(text));
}

void CNetWriter::writeBuf(const char* /*name*/, const void* /*buffer*/, int /*length*/)
{
    CC_CHECK(false);
}

void CNetWriter::url_encode(const char* source, char* destination, size_t limit)
{
    if (!source || !destination)
        return;
    encodeBytes(reinterpret_cast<const unsigned char*>(source), strlen(source), destination, limit);
}

int CNetWriter::url_encode(const char* source, int count, char* destination, int limit)
{
    // A negative count or limit would turn into a huge size_t in encodeBytes.
    if (!source || !destination || count < 0 || limit < 0)
        return 0;
    return static_cast<int>(
        encodeBytes(reinterpret_cast<const unsigned char*>(source), count, destination, limit));
}

const std::string& CNetWriter::generatePostData()
{
    MessageState& message = state();
    message.strRequestUrl = message.strBaseUrl + "?d=";

    const std::string& key = RkSystem::CClientKeys::Instance().GetSignKey();
    md5 digest;
    // The digest covers the message as it stands before "&sign=" is added, followed directly by
    // the key. Anything appended later would not be covered by the signature.
    digest.Update(message.strParams.data(), static_cast<unsigned>(message.strParams.size()));
    digest.Update(key.data(), static_cast<unsigned>(key.size()));
    digest.Finalize();
    // The text is heap memory owned by this method, so it is freed once copied.
    char* hex = PrintMD5(digest.Digest());
    message.strParams += "&sign=";
    message.strParams += hex ? hex : "";
    free(hex);

    // The separators are encoded here too, and the "%" of values already encoded becomes "%25": a
    // space written by writeString ends up as "%2520".
    message.strRequestUrl += encodeAll(message.strParams);
    return message.strRequestUrl;
}

} // namespace RkDataLogic
