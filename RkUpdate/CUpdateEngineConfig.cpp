// The updater's settings file update/update.ini.
#include "CUpdateEngine.h"

#include <cstdio>

#include "CFileHelper.h"
#include "CIniFile.h"

namespace RkUpdate
{

namespace
{

// Loads the updater's settings into the engine's fields and saves them back under the same keys.
// The two directions are tied by m_bConfigRead: only a successful load sets it, and writeConfigIni
// refuses to save without it. Of the saved values, ResVer is the one that changes as packages are
// put in place.
const char* const kUpdateIni = "update/update.ini";
const char* const kInfoSection = "UpdateInfo";
const char* const kUiSection = "updateUI";

} // namespace

void CUpdateEngine::readConfigIni()
{
    const std::string path = RkDataLogic::CFileHelper::getPath(kUpdateIni);
    RkDataLogic::CIniFile ini;
    // Load returns 0 on success. On failure the fields keep the values they had before the call,
    // and m_bConfigRead is not set.
    if (ini.Load(path.c_str()) != 0)
        return;
    m_bConfigRead = true;
    m_nProgramVer = ini.GetInt(kInfoSection, "ProgramVer", "0");
    m_nResVer = ini.GetInt(kInfoSection, "ResVer", "0");
    m_nProductID = ini.GetInt(kInfoSection, "ProductID", "0");
    m_nMobileType = ini.GetInt(kInfoSection, "MobileType", "0");
    // The last argument stands in for a missing key, so a file without TryCount gives 1, and the
    // next save writes that 1 out as a setting.
    m_nTryCount = ini.GetInt(kInfoSection, "TryCount", "1");
    m_strUrl = ini.Get(kInfoSection, "url", "url");
    m_strChannelID = ini.Get(kInfoSection, "ChannelID", "error");
    m_strBgImage = ini.Get(kUiSection, "BgImage", "imageupdate/default.png");
    m_strProgressBgImage = ini.Get(kUiSection, "progressBackground", "imageupdate/backprogress.png");
    m_strProgressForegroundImage = ini.Get(kUiSection, "progressforeground", "imageupdate\\forprogress.png");
    printf("CUpdateEngine::readConfigIni m_nProgramVer:%d m_nResVer:%d m_nProductID:%d m_nMobileType:%d "
           "m_nTryCount:%d m_strUrl:%s m_strBgImage:%s m_strProgressBgImage:%s "
           "m_strProgressForegroundImage:%s\n",
           m_nProgramVer, m_nResVer, m_nProductID, m_nMobileType, m_nTryCount, m_strUrl.c_str(),
           m_strBgImage.c_str(), m_strProgressBgImage.c_str(), m_strProgressForegroundImage.c_str());
}

bool CUpdateEngine::writeConfigIni()
{
    const std::string path = RkDataLogic::CFileHelper::getWritablePath(kUpdateIni);
    if (!m_bConfigRead)
    {
        printf("CUpdateEngine: %s was not read at start; resource version %d is not stored over it\n",
               path.c_str(), m_nResVer);
        return false;
    }
    // This object starts without loading the old file, so each key that readConfigIni takes needs
    // its own line here; a setting added there must be added here too.
    RkDataLogic::CIniFile ini;
    ini.SetInt(kInfoSection, "ProgramVer", m_nProgramVer);
    ini.SetInt(kInfoSection, "ResVer", m_nResVer);
    ini.SetInt(kInfoSection, "ProductID", m_nProductID);
    ini.SetInt(kInfoSection, "MobileType", m_nMobileType);
    ini.SetInt(kInfoSection, "TryCount", m_nTryCount);
    ini.Set(kInfoSection, "url", m_strUrl.c_str());
    ini.Set(kInfoSection, "ChannelID", m_strChannelID.c_str());
    ini.Set(kUiSection, "BgImage", m_strBgImage.c_str());
    ini.Set(kUiSection, "progressBackground", m_strProgressBgImage.c_str());
    ini.Set(kUiSection, "progressforeground", m_strProgressForegroundImage.c_str());
    // Save also returns 0 on success, which becomes true for the caller.
    if (ini.Save(path.c_str()) == 0)
        return true;
    printf("writeConfigIni %s\n", path.c_str());
    return false;
}

} // namespace RkUpdate
