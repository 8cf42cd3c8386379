// Start-up loading of the client's built-in keys from "client.ini" in the resource folder.
#include "ClientKeysLoader.h"

#include "CClientKeys.h"
#include "CCPlatformPaths.h"
#include "CIniFile.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace RkDataLogic
{

namespace
{

using RkSystem::CClientKeys;

struct KeySetting
{
    const char* name;
    bool (CClientKeys::*set)(const char*);
};

// One row per built-in key.
const KeySetting kKeySettings[] = {
    {"PasswordKey", &CClientKeys::SetPasswordKey},
    {"SignKey", &CClientKeys::SetSignKey},
};

const char* const kKeysSection = "Keys";

// What the file gave: whether something else (a folder) has its name, whether it was read, whether it named
// any key, and which keys were taken (one flag per row of kKeySettings).
struct KeysFromFile
{
    bool bNotAFile = false;
    bool bRead = false;
    bool bNamed = false;
    std::vector<bool> taken = std::vector<bool>(std::size(kKeySettings), false);
};

KeysFromFile takeKeys(const char* iniPath)
{
    KeysFromFile result;
    struct stat info;
    if (iniPath == nullptr || stat(iniPath, &info) != 0)
        return result;
    if (!S_ISREG(info.st_mode))
    {
        result.bNotAFile = true;
        return result;
    }
    CIniFile ini;
    if (ini.Load(iniPath) != 0)
        return result;
    result.bRead = true;
    CClientKeys& keys = CClientKeys::Instance();
    for (size_t i = 0; i < result.taken.size(); ++i)
    {
        const char* value = ini.Get(kKeysSection, kKeySettings[i].name, nullptr);
        result.bNamed = result.bNamed || value != nullptr;
        result.taken[i] = value != nullptr && (keys.*kKeySettings[i].set)(value);
    }
    return result;
}

// One line saying where each key came from, and about a file that was read but named no key; never the key
// itself. A refused key has had its own line from the setter.
void reportSources(const char* iniPath, const KeysFromFile& keys)
{
    std::string sources;
    for (size_t i = 0; i < keys.taken.size(); ++i)
    {
        sources += std::string(i == 0 ? "" : ", ") + kKeySettings[i].name + " from ";
        sources += keys.taken[i] ? iniPath : "the built-in default";
    }
    if (keys.bNotAFile)
        sources += std::string("; ") + iniPath + " is not a file and was not read";
    if (keys.bRead && !keys.bNamed)
        sources += std::string("; ") + iniPath +
                   " was read but holds no keys (PasswordKey and SignKey go in its section [" + kKeysSection +
                   "])";
    printf("LoadClientKeys: %s\n", sources.c_str());
}

} // namespace

int LoadClientKeys(const char* iniPath)
{
    const KeysFromFile keys = takeKeys(iniPath);
    reportSources(iniPath, keys);
    return static_cast<int>(std::count(keys.taken.begin(), keys.taken.end(), true));
}

int LoadClientKeys()
{
    std::string path = engine2d::platform::resourceRoot() + "/client.ini";
    return LoadClientKeys(path.c_str());
}

} // namespace RkDataLogic
