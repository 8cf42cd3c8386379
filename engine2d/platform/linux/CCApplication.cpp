// The application object on Linux; the preferred language comes from the locale environment.
#include "CCApplication.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "ccMacros.h"
#include "CCCommon.h"

namespace engine2d
{

// Keeps two process-wide pointers, the one live application object and the frame driver, and
// starts the program through them. The constructor claims the application pointer and the
// destructor gives it up. run calls the two launch hooks and then hands control to the driver's
// main loop, so a driver must be set by the time the hooks have returned.
CCApplication* CCApplication::sm_pSharedApplication = nullptr;

namespace
{

CCFrameDriver* s_pFrameDriver = nullptr;

// The language code of the first preferred locale: LANGUAGE (a ':' list), LC_ALL, LC_MESSAGES, LANG.
std::string preferredLanguageCode()
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = getenv(name);
        // An empty variable counts as unset, so the next name in the list is asked.
        if (!value || !*value)
            continue;
        std::string locale = value;
        // Two cuts: "zh_CN:en" becomes "zh_CN" here, then "zh" at the first of the characters that
        // end the language part.
        locale = locale.substr(0, locale.find(':'));
        return locale.substr(0, locale.find_first_of("_.@-"));
    }
    return std::string();
}

} // namespace

CCApplication::CCApplication()
{
    if (CC_CHECK(!sm_pSharedApplication))
        sm_pSharedApplication = this;
}

CCApplication::~CCApplication()
{
    if (CC_CHECK(this == sm_pSharedApplication))
        sm_pSharedApplication = nullptr;
}

CCApplication* CCApplication::sharedApplication()
{
    CC_CHECK(sm_pSharedApplication);
    return sm_pSharedApplication;
}

void CCApplication::setFrameDriver(CCFrameDriver* pDriver)
{
    s_pFrameDriver = pDriver;
}

CCFrameDriver* CCApplication::getFrameDriver()
{
    return s_pFrameDriver;
}

int CCApplication::run()
{
    // If initInstance fails, applicationDidFinishLaunching is not called; a failure of either
    // still returns 0.
    if (!initInstance() || !applicationDidFinishLaunching())
        return 0;
    if (CC_CHECK(s_pFrameDriver))
        s_pFrameDriver->startMainLoop();
    return 0;
}

void CCApplication::setAnimationInterval(double dIntervalSeconds)
{
    if (CC_CHECK(s_pFrameDriver))
        s_pFrameDriver->setAnimationInterval(dIntervalSeconds);
}

int CCApplication::getCurrentLanguage()
{
    return preferredLanguageCode() == "zh" ? 1 : 0;
}

} // namespace engine2d
