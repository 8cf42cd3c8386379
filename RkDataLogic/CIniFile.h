// Ini files: sections of key=value pairs, looked up case-insensitively, first match wins.
#ifndef RKDATALOGIC_CINIFILE_H
#define RKDATALOGIC_CINIFILE_H

#include <string>
#include <vector>

namespace RkDataLogic
{

// Keys before any section header belong to the section with the empty name (written as "[]").
// Entries keep the order of their first insertion; only a new Load clears them.
class CIniFile
{
  public:
    CIniFile() {}
    // Loads the path; a failure leaves the file empty.
    explicit CIniFile(const char* path);
    virtual ~CIniFile() {}

    // 0 on success; 1 when the file cannot be read whole (a read error or a short read counts as one),
    // keeping the present content.
    int Load(const char* path);
    // 0 on success; 1 when the file cannot be written, or is one that exists and whose last load here
    // failed (what this object holds is not what it held).
    int Save(const char* path);

    // The value, else the default pointer itself.
    const char* Get(const char* section, const char* key, const char* defaultValue);
    int GetInt(const char* section, const char* key, const char* defaultText);
    // A new key and its value are trimmed; a replaced value is stored as given.
    void Set(const char* section, const char* key, const char* value);
    void SetInt(const char* section, const char* key, int value);

  private:
    struct Pair
    {
        std::string key;
        std::string value;
    };
    struct Section
    {
        std::string name;
        std::vector<Pair> pairs;
    };

    Section* FindSection(const char* name);
    static Pair* FindPair(Section& section, const char* key);
    void ParseLine(char* line, std::string& currentSection);

    std::vector<Section> m_sections;
    // An existing file whose last load failed.
    std::string m_strUnreadPath;
};

} // namespace RkDataLogic

#endif
