// Start-up loading of the client's built-in keys from "client.ini" in the resource folder.
#include "ClientKeysLoader.h"

#include "CClientKeys.h"
#include "CCPlatformPaths.h"
#include "CIniFile.h"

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
};

// One row per built-in key.
const KeySetting kKeySettings[] = {
    {"PasswordKey", &CClientKeys::SetPasswordKey},
    {"SignKey", &CClientKeys::SetSignKey},
};

const char* const kKeysSection = "Keys";

} // namespace

int LoadClientKeys(const char* iniPath)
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

int LoadClientKeys()
{
    std::string path = engine2d::platform::resourceRoot() + "/client.ini";
    return LoadClientKeys(path.c_str());
}

} // namespace RkDataLogic
