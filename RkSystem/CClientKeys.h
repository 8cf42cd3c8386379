// The client's built-in keys: compiled-in defaults that start-up may replace from "client.ini".
#ifndef RKSYSTEM_CCLIENTKEYS_H
#define RKSYSTEM_CCLIENTKEYS_H

#include <string>

namespace RkSystem
{

class CClientKeys
{
  public:
    // The DES key of the password cipher; it has to match the key the server deciphers with.
    static const char* const kDefaultPasswordKey;
    enum
    {
        kPasswordKeyLength = 8
    };

    static CClientKeys& Instance();

    const std::string& GetPasswordKey() const { return m_strPasswordKey; }
    // Refuses (false, key unchanged) anything but exactly 8 bytes.
    bool SetPasswordKey(const char* key);

    // The message writer's signing key, shared with the game server; never sent.
    static const char* const kDefaultSignKey;
    enum
    {
        kSignKeyLength = 32
    };

    const std::string& GetSignKey() const { return m_strSignKey; }
    // Refuses (false, key unchanged) anything but 32 hexadecimal digits.
    bool SetSignKey(const char* key);

    // Every key back to its default.
    void ResetToDefaults();

  private:
    CClientKeys();

    std::string m_strPasswordKey;
    std::string m_strSignKey;
};

} // namespace RkSystem

#endif
