// Byte string for scripts; may hold zero bytes.
#ifndef RKDATALOGIC_CLUASTRING_H
#define RKDATALOGIC_CLUASTRING_H

#include <string>

namespace RkDataLogic
{

class CLuaString
{
  public:
    CLuaString() {}
    // The text up to its terminating zero; null gives an empty string.
    explicit CLuaString(const char* text) { setString(text); }
    // Every byte, zero bytes included.
    explicit CLuaString(const std::string& bytes) : m_strData(bytes) {}
    CLuaString(const CLuaString& other) = default;
    CLuaString& operator=(const CLuaString& other) = default;

    // The bytes, followed by a zero byte.
    const char* getCString() const { return m_strData.c_str(); }
    // Null changes nothing.
    void setString(const char* text);
    int getSize() const { return static_cast<int>(m_strData.size()); }

  private:
    std::string m_strData;
};

} // namespace RkDataLogic

#endif
