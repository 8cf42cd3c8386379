// Platform type and device identifiers of the desktop client.
#include "RkUtils.h"

#include <cerrno>
#include <cstdio>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <string>
#include <sys/socket.h>

namespace RkUtility
{

namespace
{

// Supplies identifier texts and measures UTF-8 characters. The text getters return pointers into
// these strings, so a pointer holds only until its string is next assigned. getMacAddress rewrites
// its string after each successful read, getImei copies the first non-empty result and keeps it,
// and the string behind getImsi stays empty.
std::string g_strMacAddress;
std::string g_strImei;
std::string g_strImsi;

// Hardware address of the first non-loopback interface that has a 6-byte one.
bool readMacAddress(unsigned char address[6])
{
    struct ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
    {
        printf("getifaddrs returned 0x%08x\n", static_cast<unsigned>(errno));
        return false;
    }
    bool found = false;
    for (struct ifaddrs* entry = list; entry != nullptr && !found; entry = entry->ifa_next)
    {
        // An interface can come without an address, so the null test must precede the family test.
        // Only AF_PACKET entries carry the sockaddr_ll read below.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET ||
            (entry->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        const struct sockaddr_ll* link = reinterpret_cast<const struct sockaddr_ll*>(entry->ifa_addr);
        if (link->sll_halen != 6)
            continue;
        for (int i = 0; i < 6; ++i)
            address[i] = link->sll_addr[i];
        found = true;
    }
    // The list is freed on both outcomes; the address bytes were copied out before.
    freeifaddrs(list);
    if (!found)
        printf("GetMACAddress returned 0x%08x\n", static_cast<unsigned>(ENODEV));
    return found;
}

// Judges by the lead byte alone: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3, and 0xF0 or above gives
// 4.
int utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xC0)
        return 0; // a continuation byte on its own
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

} // namespace

int RkUtils::GetPlatformType()
{
    return ptMac;
}

const char* RkUtils::getMacAddress()
{
    unsigned char address[6];
    if (readMacAddress(address))
    {
        // Six pairs of digits and five dashes make 17 characters, plus the terminating zero.
        char text[18];
        snprintf(text, sizeof(text), "%02X-%02X-%02X-%02X-%02X-%02X", address[0], address[1], address[2],
                 address[3], address[4], address[5]);
        g_strMacAddress = text;
    }
    return g_strMacAddress.c_str();
}

const char* RkUtils::getImei()
{
    // An empty result is not final: the next call tries the interfaces again.
    if (g_strImei.empty())
        g_strImei = getMacAddress();
    return g_strImei.c_str();
}

const char* RkUtils::getImsi()
{
    return g_strImsi.c_str();
}

int RkUtils::scheduleLocalNotification(const char*, const char*, const char*, const char*, int, int, bool)
{
    return 0;
}

void RkUtils::cancelLocalNotification(int) {}

void RkUtils::cancelLocalNotifications() {}

bool RkUtils::getUtf8CharLengths(const char* text, char** lengths, unsigned* count)
{
    if (text == nullptr || count == nullptr)
        return false;
    char* out = lengths != nullptr ? *lengths : nullptr;
    unsigned characters = 0;
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
    while (*at != 0)
    {
        int length = utf8SequenceLength(*at);
        // A stray continuation byte is skipped without being counted or given a length.
        if (length == 0)
        {
            ++at;
            continue;
        }
        // Stops at the terminating zero, so a character cut off at the end is never read past. For
        // "a" followed by 0xE2 0x82, present reaches 2 of 3, the walk ends, and the count is 1
        // with a true result.
        int present = 1;
        while (present < length && at[present] != 0)
            ++present;
        if (present < length)
            break;
        if (out != nullptr)
            out[characters] = static_cast<char>(length);
        ++characters;
        at += length;
    }
    *count = characters;
    return true;
}

} // namespace RkUtility
