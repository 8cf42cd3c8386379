// The session an HTTP client belongs to: its cookie file setting.
#ifndef RKNETWORK_CHTTPSESSION_H
#define RKNETWORK_CHTTPSESSION_H

#include <string>

namespace RkNetwork
{

class CHttpSession
{
  public:
    CHttpSession() : m_bCookieFileSet(false) {}
    virtual ~CHttpSession() {}

    // "cookies-<name>.txt"; a null or empty name gives no cookie file.
    void SetCookieFile(const char* name);
    const std::string& GetCookieFile() const { return m_strCookieFile; }
    bool IsCookieFileSet() const { return m_bCookieFileSet; }

    // Value for the Cookie request header; this session keeps none.
    std::string GetCookie() const { return std::string(); }
    // Receives each "Set-Cookie:" response line; this session keeps none.
    void OnSetCookie(const char* /*line*/, size_t /*length*/) {}

  private:
    std::string m_strCookieFile;
    bool m_bCookieFileSet;
};

} // namespace RkNetwork

#endif
