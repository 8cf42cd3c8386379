// The scripts' ini file: loaded and saved by name in the writable data folder.
#include "CLuaIni.h"

#include "CFileHelper.h"
#include "CIniFile.h"
#include "DesktopPaths.h"

#include <cstdio>

namespace RkDataLogic
{

namespace
{

// The operation name serves only the log line; a null name is refused without one.
bool acceptedName(const char* name, const char* operation)
{
    if (name == nullptr)
        return false;
    if (!isSafeRelativePath(name))
    {
        printf("CLuaIni::%s refused file name %s\n", operation, name);
        return false;
    }
    return true;
}

} // namespace

// This object owns the ini file; copying is deleted in the header, so it is freed once.
CLuaIni::CLuaIni() : m_pIniFile(new CIniFile()) {}

CLuaIni::~CLuaIni()
{
    delete m_pIniFile;
}

bool CLuaIni::Load(const char* name)
{
    // The check comes before getWritablePath because that call creates missing directories; a
    // refused name creates none.
    if (!acceptedName(name, "Load"))
        return false;
    return LoadFromPath(CFileHelper::getWritablePath(name).c_str());
}

bool CLuaIni::Save(const char* name)
{
    if (!acceptedName(name, "Save"))
        return false;
    // Resolved the same way as in Load, so CIniFile::Save can recognise by its path a file whose
    // load failed.
    const std::string path = CFileHelper::getWritablePath(name);
    if (m_pIniFile->Save(path.c_str()) != 0)
    {
        printf("Save Ini file Error %s\n", path.c_str());
        return false;
    }
    return true;
}

// Load ends here too, after its name check; a direct caller's path skips that check.
bool CLuaIni::LoadFromPath(const char* path)
{
    if (path == nullptr)
        return false;
    if (m_pIniFile->Load(path) != 0)
    {
        printf("Load Ini file Error %s\r\n", path);
        return false;
    }
    return true;
}

// The pointer is the stored text or the default itself; a later Set or load can invalidate the
// stored text.
const char* CLuaIni::Get(const char* section, const char* key, const char* defaultValue)
{
    return m_pIniFile->Get(section, key, defaultValue);
}

int CLuaIni::GetInt(const char* section, const char* key, const char* defaultText)
{
    return m_pIniFile->GetInt(section, key, defaultText);
}

void CLuaIni::Set(const char* section, const char* key, const char* value)
{
    m_pIniFile->Set(section, key, value);
}

void CLuaIni::SetInt(const char* section, const char* key, int value)
{
    m_pIniFile->SetInt(section, key, value);
}

std::string CLuaIni::getWritablePath(const char* name)
{
    return CFileHelper::getWritablePath(name);
}

} // namespace RkDataLogic
