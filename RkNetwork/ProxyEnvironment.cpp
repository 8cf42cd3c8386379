// The proxy a transfer without one of its own takes from the environment, and its credentials apart.
#include "ProxyEnvironment.h"

#include <arpa/inet.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace RkNetwork
{

namespace
{

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string uppered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string variable(const std::string& name)
{
    const char* value = getenv(name.c_str());
    return value ? value : "";
}

// The first of the variables that is set and not empty.
std::string firstSet(std::initializer_list<std::string> names)
{
    for (const std::string& name : names)
    {
        std::string value = variable(name);
        if (!value.empty())
            return value;
    }
    return std::string();
}

// The host of "scheme://user@host:port/path", without brackets around an IPv6 address and without a last dot.
std::string hostOf(const std::string& url)
{
    const size_t schemeEnd = url.find("://");
    const size_t start = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    std::string authority = url.substr(start, url.find_first_of("/?#", start) - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (!authority.empty() && authority[0] == '[')
        return lowered(authority.substr(1, authority.find(']') - 1));
    std::string host = authority.substr(0, authority.find(':'));
    if (!host.empty() && host.back() == '.')
        host.pop_back();
    return lowered(host);
}

// An IPv4 or IPv6 address as 4 or 16 bytes; empty when the text is no address.
std::string addressBytes(const std::string& text)
{
    unsigned char bytes[16];
    if (inet_pton(AF_INET, text.c_str(), bytes) == 1)
        return std::string(reinterpret_cast<char*>(bytes), 4);
    if (inet_pton(AF_INET6, text.c_str(), bytes) == 1)
        return std::string(reinterpret_cast<char*>(bytes), 16);
    return std::string();
}

bool sameLeadingBits(const std::string& a, const std::string& b, size_t bits)
{
    const size_t whole = bits / 8;
    if (memcmp(a.data(), b.data(), whole) != 0)
        return false;
    const size_t rest = bits % 8;
    if (rest == 0)
        return true;
    const unsigned char mask = static_cast<unsigned char>(0xff << (8 - rest));
    return (a[whole] & mask) == (b[whole] & mask);
}

// An address entry, "10.0.0.1" or "10.0.0.0/8", against a host that is an address. A range whose bits are
// not a number ("10.0.0.0/", "10.0.0.0/x") matches nothing.
bool addressMatches(const std::string& hostBytes, const std::string& entry)
{
    const size_t slash = entry.find('/');
    const std::string network = addressBytes(entry.substr(0, slash));
    if (network.size() != hostBytes.size())
        return false;
    size_t bits = network.size() * 8;
    if (slash != std::string::npos)
    {
        const std::string range = entry.substr(slash + 1);
        if (range.empty() || range.find_first_not_of("0123456789") != std::string::npos)
            return false;
        bits = std::min(bits, static_cast<size_t>(strtoul(range.c_str(), nullptr, 10)));
    }
    return sameLeadingBits(hostBytes, network, bits);
}

// A name entry ("example.com", ".example.com" or "example.com.") names the host itself and every host below
// it; its last dot goes, as the host's does.
bool nameMatches(const std::string& host, std::string entry)
{
    if (!entry.empty() && entry[0] == '.')
        entry.erase(0, 1);
    if (!entry.empty() && entry.back() == '.')
        entry.pop_back();
    if (entry.empty() || entry.size() > host.size())
        return false;
    const size_t offset = host.size() - entry.size();
    return host.compare(offset, std::string::npos, entry) == 0 && (offset == 0 || host[offset - 1] == '.');
}

bool noProxyNames(const std::string& host, const std::string& list)
{
    if (list == "*")
        return true;
    const std::string hostBytes = addressBytes(host);
    size_t position = 0;
    while (position < list.size())
    {
        const size_t end = std::min(list.find_first_of(", ", position), list.size());
        const std::string entry = lowered(list.substr(position, end - position));
        position = end + 1;
        if (entry.empty())
            continue;
        if (hostBytes.empty() ? nameMatches(host, entry) : addressMatches(hostBytes, entry))
            return true;
    }
    return false;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Credentials may come percent-encoded, as URLs carry them; a '%' without two hex digits is itself.
std::string percentDecoded(const std::string& text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const int high = i + 2 < text.size() && text[i] == '%' ? hexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
        if (low < 0)
        {
            decoded += text[i];
            continue;
        }
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return decoded;
}

} // namespace

std::string environmentProxyFor(const std::string& url)
{
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return std::string();
    if (noProxyNames(hostOf(url), firstSet({"no_proxy", "NO_PROXY"})))
        return std::string();
    const std::string scheme = lowered(url.substr(0, schemeEnd));
    // libcurl reads HTTP_PROXY in upper case for no request: a web server's CGI sets it from a header.
    const std::string own =
        scheme == "http" ? variable("http_proxy") : firstSet({scheme + "_proxy", uppered(scheme) + "_PROXY"});
    return own.empty() ? firstSet({"all_proxy", "ALL_PROXY"}) : own;
}

ProxySetting splitProxy(const std::string& proxy)
{
    ProxySetting setting;
    const size_t schemeEnd = proxy.find("://");
    const size_t start = schemeEnd == std::string::npos ? 0 : schemeEnd + 3;
    const size_t at = proxy.rfind('@');
    if (at == std::string::npos || at < start)
    {
        setting.strAddress = proxy;
        return setting;
    }
    setting.strAddress = proxy.substr(0, start) + proxy.substr(at + 1);
    const std::string credentials = proxy.substr(start, at - start);
    const size_t colon = credentials.find(':');
    setting.bCredentials = true;
    setting.strUser = percentDecoded(credentials.substr(0, colon));
    if (colon != std::string::npos)
        setting.strPassword = percentDecoded(credentials.substr(colon + 1));
    return setting;
}

} // namespace RkNetwork
