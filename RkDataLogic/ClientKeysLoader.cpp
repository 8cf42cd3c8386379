// Start-up loading of the client's built-in keys from "client.ini" in the resource folder.
#include "ClientKeysLoader.h"

#include "CClientKeys.h"
#include "CCPlatformPaths.h"
#include "CIniFile.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace RkDataLogic
{

namespace
{

using RkSystem::CClientKeys;

struct KeySetting
{
    const char* name;
    bool (CClientKeys::*set)(const char*);
    const std::string& (CClientKeys::*get)() const;
    const char* const* defaultValue;
};

// One row per built-in key.
const KeySetting kKeySettings[] = {
    {"PasswordKey", &CClientKeys::SetPasswordKey, &CClientKeys::GetPasswordKey,
     &CClientKeys::kDefaultPasswordKey},
    {"SignKey", &CClientKeys::SetSignKey, &CClientKeys::GetSignKey, &CClientKeys::kDefaultSignKey},
};

const char* const kKeysSection = "Keys";

int takeKeys(const char* iniPath)
{
    struct stat info;
    if (iniPath == nullptr || stat(iniPath, &info) != 0)
        return 0;
    CIniFile ini;
    if (ini.Load(iniPath) != 0)
        return 0;
    CClientKeys& keys = CClientKeys::Instance();
    int taken = 0;
    for (const KeySetting& setting : kKeySettings)
    {
        const char* value = ini.Get(kKeysSection, setting.name, nullptr);
        if (value != nullptr && (keys.*setting.set)(value))
            ++taken;
    }
    return taken;
}

// One line naming the keys that still hold their built-in values.
void reportDefaults(const char* iniPath)
{
    const CClientKeys& keys = CClientKeys::Instance();
    std::string names;
    for (const KeySetting& setting : kKeySettings)
    {
        if ((keys.*setting.get)() == *setting.defaultValue)
            names += (names.empty() ? "" : ", ") + std::string(setting.name);
    }
    if (!names.empty())
        printf("LoadClientKeys: %s gave no usable value for %s; the built-in default is used\n",
               iniPath ? iniPath : "(no file)", names.c_str());
}

} // namespace

int LoadClientKeys(const char* iniPath)
{
    const int taken = takeKeys(iniPath);
    reportDefaults(iniPath);
    return taken;
}

int LoadClientKeys()
{
    std::string path = engine2d::platform::resourceRoot() + "/client.ini";
    return LoadClientKeys(path.c_str());
}

} // namespace RkDataLogic
