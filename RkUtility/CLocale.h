// Locale queries; the desktop has no language, IMEI or IMSI to report.
#ifndef RKUTILITY_CLOCALE_H
#define RKUTILITY_CLOCALE_H

namespace RkUtility
{

class CLocale
{
  public:
    static const char* getLanguage();
    static void setLanguage(const char* language);
    static const char* getImei();
    static const char* getImsi();
    static void setImsi(const char* imsi);
    static bool isSDCardExist();
};

} // namespace RkUtility

#endif
