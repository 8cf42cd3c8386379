// The client's built-in keys: compiled-in defaults that start-up may replace from "client.ini".
#ifndef RKSYSTEM_CCLIENTKEYS_H
#define RKSYSTEM_CCLIENTKEYS_H

#include <string>

namespace RkSystem {

class CClientKeys
{
public:
    // The DES key of the password cipher; it has to match the key the server deciphers with.
    static const char* const kDefaultPasswordKey;
    enum { kPasswordKeyLength = 8 };

    static CClientKeys& Instance();

    const std::string& GetPasswordKey() const { return m_strPasswordKey; }
    // Refuses (false, key unchanged) anything but exactly 8 bytes.
    bool SetPasswordKey(const char* key);

    // Game-server signing key of the message writer: belongs here, beside the password key.

    // Every key back to its default.
    void ResetToDefaults();

private:
    CClientKeys();

    std::string m_strPasswordKey;
};

} // namespace RkSystem

#endif
