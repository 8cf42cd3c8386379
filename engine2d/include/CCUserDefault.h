// Small named settings kept across runs in "UserDefault.xml" in the writable folder.
#ifndef ENGINE2D_CCUSERDEFAULT_H
#define ENGINE2D_CCUSERDEFAULT_H

#include <string>

namespace engine2d
{

// Every get parses the file and every set parses, changes and saves it. A null key, or one that is not a
// valid XML element name, reads the default and writes nothing.
class CCUserDefault
{
  public:
    ~CCUserDefault();

    bool getBoolForKey(const char* key);
    int getIntegerForKey(const char* key);
    float getFloatForKey(const char* key);
    double getDoubleForKey(const char* key);
    std::string getStringForKey(const char* key);

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    // A value that XML cannot hold (invalid UTF-8, control characters) is refused.
    void setStringForKey(const char* key, const std::string& value);

    // Creates the file (an empty "userDefaultRoot") when none exists; null only when no document can be
    // built. The folder is not created: without it every get answers its default and every set is lost.
    // A file that exists but cannot be read is left as it is (one log line): the gets answer their defaults
    // and the sets are lost, each with a line, as is every failed save.
    static CCUserDefault* sharedUserDefault();
    static void purgeSharedUserDefault();
    static const std::string& getXMLFilePath();

  private:
    CCUserDefault() {}
    CCUserDefault(const CCUserDefault&) = delete;
    CCUserDefault& operator=(const CCUserDefault&) = delete;

    static bool readValue(const char* key, std::string& value);
    static void writeValue(const char* key, const std::string& value);

    static CCUserDefault* s_pUserDefault;
    static std::string s_filePath;
    static bool s_bFilePathBuilt;
};

} // namespace engine2d

#endif
