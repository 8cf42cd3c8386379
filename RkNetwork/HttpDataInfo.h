// Process-wide HTTP settings every client reads: user agent, proxies, credentials, certificates.
#ifndef RKNETWORK_HTTPDATAINFO_H
#define RKNETWORK_HTTPDATAINFO_H

#include <string>

namespace RkNetwork
{

// Set at start-up only; clients read it while they run.
struct HttpDataInfo
{
    std::string strUserAgent; // empty: "unknown"
    std::string strHttpProxyHost;
    int nHttpProxyPort = 0;
    std::string strHttpsProxyHost; // trailing blanks are ignored
    int nHttpsProxyPort = 0;
    bool bProxyOn = false;
    bool bServerNtlm = false;
    bool bProxyCredentials = false;
    bool bProxyNtlm = false;
    std::string strProxyPassword;
    std::string strProxyUser;
    // Certificates trusted for TLS peer verification; empty: the system's store.
    std::string strCaFile;
    // The most bytes of one answer kept in memory, after the transfer's own decoding and after a second
    // inflated layer alike; a longer answer fails the transfer. Downloads to a file take their own cap.
    long long nMaxBodyBytes = 64LL << 20;
};

extern HttpDataInfo g_HttpDataInfo;

} // namespace RkNetwork

#endif
