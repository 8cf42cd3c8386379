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

// Which keys the file gave, one flag per row of kKeySettings.
std::vector<bool> takeKeys(const char* iniPath)
{
    std::vector<bool> taken(std::size(kKeySettings), false);
    struct stat info;
    if (iniPath == nullptr || stat(iniPath, &info) != 0)
        return taken;
    CIniFile ini;
    if (ini.Load(iniPath) != 0)
        return taken;
    CClientKeys& keys = CClientKeys::Instance();
    for (size_t i = 0; i < taken.size(); ++i)
    {
        const char* value = ini.Get(kKeysSection, kKeySettings[i].name, nullptr);
        taken[i] = value != nullptr && (keys.*kKeySettings[i].set)(value);
    }
    return taken;
}

// One line saying where each key came from; never the key itself.
void reportSources(const char* iniPath, const std::vector<bool>& taken)
{
    std::string sources;
    for (size_t i = 0; i < taken.size(); ++i)
    {
        sources += std::string(i == 0 ? "" : ", ") + kKeySettings[i].name + " from ";
        sources += taken[i] ? iniPath : "the built-in default";
    }
    printf("LoadClientKeys: %s\n", sources.c_str());
}

} // namespace

int LoadClientKeys(const char* iniPath)
{
    const std::vector<bool> taken = takeKeys(iniPath);
    reportSources(iniPath, taken);
    return static_cast<int>(std::count(taken.begin(), taken.end(), true));
}

int LoadClientKeys()
{
    std::string path = engine2d::platform::resourceRoot() + "/client.ini";
    return LoadClientKeys(path.c_str());
}

} // namespace RkDataLogic
