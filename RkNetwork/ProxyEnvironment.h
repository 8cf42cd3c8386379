// The proxy a transfer without one of its own takes from the environment, named for log lines.
#ifndef RKNETWORK_PROXYENVIRONMENT_H
#define RKNETWORK_PROXYENVIRONMENT_H

#include <string>

namespace RkNetwork
{

// The proxy libcurl reads from the environment for the address: "<scheme>_proxy" ("http_proxy" in lower
// case only; others also in upper case), else all_proxy or ALL_PROXY; empty without one, and when no_proxy
// (or NO_PROXY) names the host: "*", a host or domain, or an IP address with an optional "/bits" range.
std::string environmentProxyFor(const std::string& url);

// The proxy address without the "user:password@" part it may carry, which never goes into a log line.
std::string withoutCredentials(const std::string& proxy);

} // namespace RkNetwork

#endif
