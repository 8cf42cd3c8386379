// Platform type, device identifiers on this machine, UTF-8 character lengths.
#include "CLocale.h"
#include "RkUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <fstream>
#include <regex>
#include <set>
#include <string>

using RkUtility::CLocale;
using RkUtility::RkUtils;

namespace
{

// Hardware addresses of this machine's interfaces other than loopback, as "XX-XX-...".
std::set<std::string> machineAddresses()
{
    std::set<std::string> addresses;
    DIR* folder = opendir("/sys/class/net");
    if (folder == nullptr)
        return addresses;
    while (struct dirent* entry = readdir(folder))
    {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "lo")
            continue;
        std::ifstream file("/sys/class/net/" + name + "/address");
        std::string address;
        // An interface whose address is empty or cannot be read is left out, rather than added as
        // an empty string.
        if (!(file >> address))
            continue;
        // Brings the address to the form getMacAddress is expected to return: "0a:1b:2c:3d:4e:5f"
        // becomes "0A-1B-2C-3D-4E-5F".
        std::replace(address.begin(), address.end(), ':', '-');
        std::transform(address.begin(), address.end(), address.begin(), ::toupper);
        addresses.insert(address);
    }
    closedir(folder);
    return addresses;
}

} // namespace

TEST(PlatformUtils, PlatformTypeIsMac)
{
    EXPECT_EQ(6, RkUtils::GetPlatformType());
    EXPECT_EQ(RkUtility::ptMac, RkUtils::GetPlatformType());
    EXPECT_EQ(8, RkUtility::ptUnknow);
}

TEST(PlatformUtils, MacAddressOfThisMachine)
{
    std::set<std::string> addresses = machineAddresses();
    if (addresses.empty())
        GTEST_SKIP() << "no network interface besides loopback";
    std::string mac = RkUtils::getMacAddress();
    EXPECT_TRUE(std::regex_match(mac, std::regex("([0-9A-F]{2}-){5}[0-9A-F]{2}"))) << mac;
    // Any of the interfaces will do, since the set says nothing about which one getMacAddress
    // picks.
    EXPECT_EQ(1u, addresses.count(mac)) << mac;
    // The hardware address also serves as the device id, and a second call has to give the same
    // one.
    EXPECT_EQ(mac, RkUtils::getImei());
    EXPECT_EQ(mac, RkUtils::getMacAddress());
    EXPECT_STREQ("", RkUtils::getImsi());
}

TEST(PlatformUtils, DesktopHasNoPhoneServices)
{
    EXPECT_EQ(0, RkUtils::scheduleLocalNotification("a", "b", "c", "d", 1, 2, true));
    CLocale::setLanguage("en");
    CLocale::setImsi(nullptr);
    // The setters have no visible effect here: the language stays empty after "en", and a null id
    // is accepted.
    EXPECT_STREQ("", CLocale::getLanguage());
    EXPECT_STREQ("", CLocale::getImsi());
    EXPECT_STREQ("", CLocale::getImei());
    EXPECT_FALSE(CLocale::isSDCardExist());
}

TEST(PlatformUtils, Utf8CharLengths)
{
    // lengths holds one raw byte per character, not digits: "a", a two-byte and a three-byte
    // character give the bytes 1, 2, 3. The stray-byte literal is split because the hex escape
    // would otherwise take the "b" as another digit.
    struct
    {
        const char* text;
        std::string lengths;
    } cases[] = {
        {"a\xD0\x96\xE4\xB8\xAD", {1, 2, 3}},
        {"\xF0\x9F\x98\x80z", {4, 1}},
        {"\x80\xBF"
         "b",
         {1}},              // stray continuation bytes are skipped
        {"x\xE4\xB8", {1}}, // a character cut short ends the walk
        {"", {}},
    };
    for (auto& c : cases)
    {
        char buffer[16] = {};
        char* lengths = buffer;
        // Starts at a wrong value, so the empty text passes only if the call sets it to 0.
        unsigned count = 99;
        ASSERT_TRUE(RkUtils::getUtf8CharLengths(c.text, &lengths, &count));
        EXPECT_EQ(c.lengths, std::string(buffer, count)) << c.text;
    }
    unsigned count = 0;
    // With a null array the characters are still counted, two for "ab". A null text or a null
    // count pointer is refused.
    char* none = nullptr;
    EXPECT_TRUE(RkUtils::getUtf8CharLengths("ab", &none, &count));
    EXPECT_EQ(2u, count);
    EXPECT_FALSE(RkUtils::getUtf8CharLengths(nullptr, &none, &count));
    EXPECT_FALSE(RkUtils::getUtf8CharLengths("ab", &none, nullptr));
}
