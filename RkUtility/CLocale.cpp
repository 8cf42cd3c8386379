// Locale queries; the desktop has no language, IMEI or IMSI to report.
#include "CLocale.h"

#include <string>

namespace RkUtility
{

namespace
{

std::string g_strLanguage;
std::string g_strImei;
std::string g_strImsi;

} // namespace

const char* CLocale::getLanguage()
{
    return g_strLanguage.c_str();
}

void CLocale::setLanguage(const char*) {}

const char* CLocale::getImei()
{
    return g_strImei.c_str();
}

const char* CLocale::getImsi()
{
    return g_strImsi.c_str();
}

void CLocale::setImsi(const char*) {}

bool CLocale::isSDCardExist()
{
    return false;
}

} // namespace RkUtility
