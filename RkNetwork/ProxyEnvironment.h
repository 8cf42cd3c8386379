// The proxy a transfer without one of its own takes from the environment, and its credentials apart.
#ifndef RKNETWORK_PROXYENVIRONMENT_H
#define RKNETWORK_PROXYENVIRONMENT_H

#include <string>

namespace RkNetwork
{

// The proxy the environment names for the address, as libcurl's variables go: "<scheme>_proxy"
// ("http_proxy" in lower case only; others also in upper case), else all_proxy or ALL_PROXY; empty without
// one, and when no_proxy (or NO_PROXY) names the host: "*", a host or domain (with or without a last dot),
// or an IP address in any of its written forms with an optional "/bits" range. An entry that cannot be read
// matches nothing. The client hands libcurl this decision as it stands.
std::string environmentProxyFor(const std::string& url);

// A proxy setting taken apart for libcurl. The address is what a log line names; the credentials never go
// into one.
struct ProxySetting
{
    std::string strAddress; // without "user:password@"; empty: no proxy
    bool bCredentials = false;
    std::string strUser;
    std::string strPassword;
};

// Splits "scheme://user:password@host:port" as people type it: the credentials end at the last '@' (so a
// password may hold '@', '#', '?', '/' or ':'), the user name at the first ':'; "%XX" escapes in them are
// decoded, once.
ProxySetting splitProxy(const std::string& proxy);

} // namespace RkNetwork

#endif
