// The client's built-in keys: compiled-in defaults that start-up may replace from "client.ini".
#include "CClientKeys.h"

#include <cstdio>
#include <cstring>

namespace RkSystem
{

const char* const CClientKeys::kDefaultPasswordKey = "k2=5=8pr";
const char* const CClientKeys::kDefaultSignKey = "7D3F1A9C5E2B8046D1C7A3F95B0E6284";

CClientKeys& CClientKeys::Instance()
{
    static CClientKeys keys;
    return keys;
}

CClientKeys::CClientKeys()
{
    ResetToDefaults();
}

void CClientKeys::ResetToDefaults()
{
    m_strPasswordKey = kDefaultPasswordKey;
    m_strSignKey = kDefaultSignKey;
}

bool CClientKeys::SetPasswordKey(const char* key)
{
    if (key == nullptr || strlen(key) != kPasswordKeyLength)
    {
        printf("CClientKeys::SetPasswordKey: the password key must be %d bytes; keeping the present one\n",
               int(kPasswordKeyLength));
        return false;
    }
    m_strPasswordKey = key;
    return true;
}

bool CClientKeys::SetSignKey(const char* key)
{
    if (key == nullptr || strlen(key) != kSignKeyLength ||
        strspn(key, "0123456789ABCDEFabcdef") != kSignKeyLength)
    {
        printf("CClientKeys::SetSignKey: the signing key must be %d hexadecimal digits; keeping the present "
               "one\n",
               int(kSignKeyLength));
        return false;
    }
    m_strSignKey = key;
    return true;
}

} // namespace RkSystem
