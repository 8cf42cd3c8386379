// The client's built-in keys: compiled-in defaults that start-up may replace from "client.ini".
#include "CClientKeys.h"

#include <cstdio>
#include <cstring>

namespace RkSystem {

const char* const CClientKeys::kDefaultPasswordKey = "k2=5=8pr";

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

} // namespace RkSystem
