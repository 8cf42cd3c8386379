// Named language string tables (RkUtility): one ini file per language in the writable "lan" folder.
// Kept with the data logic, whose ini files and file helper it reads through.
#ifndef RKUTILITY_CRKLUALAN_H
#define RKUTILITY_CRKLUALAN_H

#include <map>
#include <string>

namespace RkDataLogic
{
class CLuaIni;
}

namespace RkUtility
{

struct LAN_INFO
{
    std::string strFile;
    RkDataLogic::CLuaIni* pIni; // read on first lookup
};

// Main thread only.
class CRkLuaLan
{
  public:
    static CRkLuaLan* instance();

    // Registers the language's file in the writable "lan" folder; false when the file is missing or
    // its name leaves the folder. The first language registered becomes current.
    bool Add(const char* name, const char* file);
    // Releases the strings of the language that was current.
    bool Switch(const char* name);
    void Remove(const char* name);
    void RemoveAll();
    // The current language's value, else an empty text; valid until that language is released.
    const char* Get(const char* section, const char* key);

    // Registers "chinese" and "english" with their ini files, switches to the language given and
    // returns its ("bmp", "test") string.
    const char* TestLanguage(const char* name);

  private:
    CRkLuaLan() {}
    ~CRkLuaLan();
    CRkLuaLan(const CRkLuaLan&) = delete;
    CRkLuaLan& operator=(const CRkLuaLan&) = delete;

    static void ReleaseIni(LAN_INFO& info);

    std::map<std::string, LAN_INFO> m_mapLanInfo;
    std::string m_strCurLan;
};

} // namespace RkUtility

#endif
