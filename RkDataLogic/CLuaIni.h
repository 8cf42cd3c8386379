// The scripts' ini file: loaded and saved by name in the writable data folder.
#ifndef RKDATALOGIC_CLUAINI_H
#define RKDATALOGIC_CLUAINI_H

#include <string>

namespace RkDataLogic
{

class CIniFile;

class CLuaIni
{
  public:
    CLuaIni();
    ~CLuaIni();
    CLuaIni(const CLuaIni&) = delete;
    CLuaIni& operator=(const CLuaIni&) = delete;

    // Names are relative to the writable data folder and may not leave it ("..", absolute names).
    bool Load(const char* name);
    // Refused (false, logged) for a file that exists but whose last load failed: what is in memory is not
    // its content, and writing it would lose the rest of the file.
    bool Save(const char* name);
    // The path as given, without resolution.
    bool LoadFromPath(const char* path);

    const char* Get(const char* section, const char* key, const char* defaultValue);
    int GetInt(const char* section, const char* key, const char* defaultText);
    void Set(const char* section, const char* key, const char* value);
    void SetInt(const char* section, const char* key, int value);

    std::string getWritablePath(const char* name);

  private:
    CIniFile* m_pIniFile;
};

} // namespace RkDataLogic

#endif
