// Platform type and device identifiers of the desktop client.
#ifndef RKUTILITY_RKUTILS_H
#define RKUTILITY_RKUTILS_H

namespace RkUtility
{

enum PlatformType
{
    ptWin32 = 0,
    ptiPod = 1,
    ptiPad = 2,
    ptiPhone = 3,
    ptiPhone_AppStore = 4,
    ptAndroid = 5,
    ptMac = 6,
    ptWindowsPhone7 = 7,
    ptUnknow = 8
};

class RkUtils
{
  public:
    static int GetPlatformType();
    // "XX-XX-XX-XX-XX-XX" of the first non-loopback interface with a 6-byte hardware address,
    // read anew on each call; on failure the previous text. The text lives until the next call.
    static const char* getMacAddress();
    // The MAC-address text, kept from the first non-empty one on.
    static const char* getImei();
    static const char* getImsi();

    // No local notifications on this platform.
    static int scheduleLocalNotification(const char* title, const char* body, const char* action,
                                         const char* sound, int delaySeconds, int badge, bool repeat);
    static void cancelLocalNotification(int id);
    static void cancelLocalNotifications();

    // Byte length (1 to 4) of each UTF-8 character of the text, written to *lengths when that is
    // not null (room for strlen(text) entries); the number of characters in *count.
    static bool getUtf8CharLengths(const char* text, char** lengths, unsigned* count);
};

} // namespace RkUtility

#endif
