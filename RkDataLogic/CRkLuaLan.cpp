// Named language string tables (RkUtility): one ini file per language in the writable "lan" folder.
// Kept with the data logic, whose ini files and file helper it reads through.
#include "CRkLuaLan.h"

#include "CFileHelper.h"
#include "FileSystemUtils.h"
#include "CLuaIni.h"
#include "DesktopPaths.h"

#include <cstdio>

namespace RkUtility
{

namespace
{

// Maps language names to ini file paths and answers lookups from the current language. Add only
// records the path; the file is loaded by the first Get that needs it. Switch releases the strings
// of the language it leaves, so normally just the current one is in memory. Texts returned by Get
// belong to the loaded ini and end with it.
const char* const kLanFolder = "lan";

} // namespace

CRkLuaLan* CRkLuaLan::instance()
{
    // Never destroyed: scripts may hold its strings until the process ends.
    static CRkLuaLan* shared = new CRkLuaLan();
    return shared;
}

CRkLuaLan::~CRkLuaLan()
{
    RemoveAll();
}

// The entry stays usable: a null pIni makes the next Get load the file again.
void CRkLuaLan::ReleaseIni(LAN_INFO& info)
{
    delete info.pIni;
    info.pIni = nullptr;
}

bool CRkLuaLan::Add(const char* name, const char* file)
{
    if (name == nullptr || file == nullptr)
        return false;
    // Checked before the name is joined to a folder, because both the writable and the secondary
    // path are built from it.
    if (!isSafeRelativePath(file))
    {
        printf("CRkLuaLan::Add refused file name %s\n", file);
        return false;
    }
    std::string path =
        RkDataLogic::CFileHelper::getWritablePath((std::string(kLanFolder) + "/" + file).c_str());
    if (!RkDataLogic::pathExists(path.c_str()))
    {
        std::string secondary = getSecondaryFilePath(kLanFolder, file);
        if (secondary.empty() || !RkDataLogic::pathExists(secondary.c_str()))
        {
            printf("can not open file: %s\n", secondary.empty() ? path.c_str() : secondary.c_str());
            return false;
        }
        path = secondary;
    }

    auto existing = m_mapLanInfo.find(name);
    if (existing != m_mapLanInfo.end())
    {
        // Registering the same path again keeps the loaded strings, so pointers handed out by Get
        // stay valid.
        if (existing->second.strFile == path)
            return true;
        // If the replaced language was the current one, Remove clears m_strCurLan and the test
        // below makes it current again under its new path.
        Remove(name);
    }
    m_mapLanInfo[name] = LAN_INFO{path, nullptr};
    if (m_strCurLan.empty())
        m_strCurLan = name;
    return true;
}

bool CRkLuaLan::Switch(const char* name)
{
    if (name == nullptr || m_mapLanInfo.find(name) == m_mapLanInfo.end())
        return false;
    // Switching to the language already in use must not release its strings.
    if (m_strCurLan != name)
    {
        auto current = m_mapLanInfo.find(m_strCurLan);
        if (current != m_mapLanInfo.end())
            ReleaseIni(current->second);
    }
    m_strCurLan = name;
    return true;
}

void CRkLuaLan::Remove(const char* name)
{
    if (name == nullptr)
        return;
    auto found = m_mapLanInfo.find(name);
    if (found == m_mapLanInfo.end())
        return;
    ReleaseIni(found->second);
    m_mapLanInfo.erase(found);
    // No other language takes over: Get returns an empty text until Switch or the Add of a new
    // name sets one.
    if (m_strCurLan == name)
        m_strCurLan.clear();
}

void CRkLuaLan::RemoveAll()
{
    for (auto& entry : m_mapLanInfo)
        ReleaseIni(entry.second);
    m_mapLanInfo.clear();
    m_strCurLan.clear();
}

const char* CRkLuaLan::Get(const char* section, const char* key)
{
    if (m_strCurLan.empty())
    {
        printf("current language is empty\n");
        return "";
    }
    auto current = m_mapLanInfo.find(m_strCurLan);
    if (current == m_mapLanInfo.end())
    {
        printf("cann't find language %s\n", m_strCurLan.c_str());
        return "";
    }
    LAN_INFO& info = current->second;
    // Once set, pIni is reused, so a changed file is picked up only after ReleaseIni.
    if (info.pIni == nullptr)
    {
        info.pIni = new RkDataLogic::CLuaIni();
        info.pIni->LoadFromPath(info.strFile.c_str());
    }
    return info.pIni->Get(section, key, "");
}

const char* CRkLuaLan::TestLanguage(const char* name)
{
    // Repeated calls are cheap, since Add returns early for a path it already holds.
    Add("chinese", "chinese.ini");
    Add("english", "english.ini");
    Switch(name);
    return Get("bmp", "test");
}

} // namespace RkUtility
