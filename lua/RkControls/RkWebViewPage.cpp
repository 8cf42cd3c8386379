/*
 * Carries one window's calls to the helper program as text messages and turns the helper's
 * messages back into calls on the window. Outgoing calls send a command with the window's id and,
 * for the parts, a frame flipped to y down. Incoming messages are looked up in a table by kind and
 * field count, and navigation requests are answered at once with the window's decision.
 * placeWindow must come before the other parts, as it sets the height used for the flip.
 */
#include "RkWebViewPage.h"

#include <cmath>
#include <cstdlib>

#include "RkWebHelper.h"
#include "RkWebViewWindow.h"

namespace RkCxControl
{

using engine2d::CCRect;

namespace
{

std::string whole(float v)
{
    return std::to_string(std::lround(v));
}

// Rounding matters here: 86 / 255.0f times 255 may land just under 86, and cutting it off would
// give 85.
std::string byte(float unit)
{
    return whole(unit * 255);
}

unsigned modifiersOf(const std::string& field)
{
    return static_cast<unsigned>(std::strtoul(field.c_str(), nullptr, 10));
}

RkWebNavigation navigationOf(const std::string& field)
{
    // A number outside the enum becomes Other: 3 is Reload, while 9 or -1 is Other.
    const long kind = std::strtol(field.c_str(), nullptr, 10);
    const bool bKnown = kind >= 0 && kind <= static_cast<long>(RkWebNavigation::Other);
    return bKnown ? static_cast<RkWebNavigation>(kind) : RkWebNavigation::Other;
}

// What each message from the helper does: its kind, its number of fields, whether the helper waits for the
// answer (a navigation request), and the call on the window.
struct PageEvent
{
    const char* kind;
    size_t nFields;
    bool bRequest;
    void (*apply)(RkWebViewWindow& window, const RkWebFields& fields, bool& bUse);
};

// The counts include the kind and the window's id, so an error text at f[2] means 3 fields. The
// calls index without checks: a count must exceed the highest index its call reads, as 6 does for
// f[5] in "navigate".
const PageEvent kPageEvents[] = {
    {"started", 2, false, [](RkWebViewWindow& w, const RkWebFields&, bool&) { w.didStartProvisionalLoad(); }},
    {"finished", 2, false, [](RkWebViewWindow& w, const RkWebFields&, bool&) { w.didFinishLoad(); }},
    {"failedprovisional", 3, false,
     [](RkWebViewWindow& w, const RkWebFields& f, bool&) { w.didFailProvisionalLoad(f[2]); }},
    {"failed", 3, false, [](RkWebViewWindow& w, const RkWebFields& f, bool&) { w.didFailLoad(f[2]); }},
    {"resourcefailed", 3, false,
     [](RkWebViewWindow& w, const RkWebFields& f, bool&) { w.resourceDidFail(f[2]); }},
    {"policyfailed", 4, false,
     [](RkWebViewWindow& w, const RkWebFields& f, bool&) { w.policyDidFail(f[2], f[3]); }},
    {"close", 2, false, [](RkWebViewWindow& w, const RkWebFields&, bool&) { w.closeCurView(); }},
    // id, request, url, modifiers
    {"newwindow", 5, true,
     [](RkWebViewWindow& w, const RkWebFields& f, bool& bUse)
     { bUse = w.decideNewWindowPolicy(f[3], modifiersOf(f[4])); }},
    // id, request, navigation kind, modifiers, url
    {"navigate", 6, true,
     [](RkWebViewWindow& w, const RkWebFields& f, bool& bUse)
     { bUse = w.decideNavigationPolicy(navigationOf(f[3]), modifiersOf(f[4]), f[5]); }},
};

} // namespace

RkWebViewPage::RkWebViewPage(RkWebHelper& helper, int nId, RkWebViewWindow& window)
    : m_helper(helper), m_strId(std::to_string(nId)), m_window(window), m_fHeight(0)
{
}

RkWebViewPage::~RkWebViewPage()
{
    // The helper's table holds plain pointers that do not keep a page alive, so the page signs off
    // by its id as it goes.
    m_helper.removeWindow(std::atoi(m_strId.c_str()));
}

RkWebFields RkWebViewPage::withFrame(const char* pszCommand, const CCRect& frame) const
{
    // In a window 600 high, a title bar at y 560 with height 40 gets top 600 - (560 + 40) = 0, and
    // the page below it, at y 0 with height 560, gets top 40.
    const float top = m_fHeight - (frame.origin.y + frame.size.height);
    return {pszCommand,
            m_strId,
            whole(frame.origin.x),
            whole(top),
            whole(frame.size.width),
            whole(frame.size.height)};
}

// The window's frame is already measured from the top of the game view.
void RkWebViewPage::placeWindow(const CCRect& frame)
{
    // Kept for withFrame, which would give negative tops with the initial 0.
    m_fHeight = frame.size.height;
    m_helper.send({"open", m_strId, whole(frame.origin.x), whole(frame.origin.y), whole(frame.size.width),
                   whole(frame.size.height)});
}

void RkWebViewPage::showPage(const CCRect& frame)
{
    m_helper.send(withFrame("page", frame));
}

void RkWebViewPage::showTitleBar(const CCRect& frame, const std::string& title, const RkWebTitleStyle& style)
{
    RkWebFields fields = withFrame("title", frame);
    const engine2d::ccColor3B& text = style.textColor;
    const engine2d::ccColor4F& back = style.background;
    // The text colour is sent as it is, while the background's parts go from 0..1 to 0..255. With
    // the six fields of withFrame this makes 15, the title last.
    fields.insert(fields.end(),
                  {whole(style.fontSize), std::to_string(text.r), std::to_string(text.g),
                   std::to_string(text.b), byte(back.r), byte(back.g), byte(back.b), byte(back.a), title});
    m_helper.send(fields);
}

void RkWebViewPage::showCloseButton(const CCRect& frame, const std::string& normalImage,
                                    const std::string& pushedImage)
{
    RkWebFields fields = withFrame("button", frame);
    fields.insert(fields.end(), {normalImage, pushedImage});
    m_helper.send(fields);
}

void RkWebViewPage::showLoadingIndicator()
{
    m_helper.send({"indicator", m_strId});
}

void RkWebViewPage::setLoadingAnimated(bool bAnimated)
{
    m_helper.send({"spin", m_strId, bAnimated ? "1" : "0"});
}

void RkWebViewPage::loadUrl(const std::string& url)
{
    // A failed send means that the helper is gone, so the address still reaches the user through
    // the browser.
    if (!m_helper.send({"load", m_strId, url}))
        m_browser.loadUrl(url);
}

void RkWebViewPage::detach()
{
    m_helper.send({"detach", m_strId});
}

void RkWebViewPage::openInBrowser(const std::string& url, bool bWithoutActivation,
                                  const std::string& failureLine)
{
    m_browser.openInBrowser(url, bWithoutActivation, failureLine);
}

void RkWebViewPage::handle(const RkWebFields& fields)
{
    for (const PageEvent& event : kPageEvents)
    {
        // The count is checked before the call runs, as the call indexes the fields directly. A
        // message that matches no entry has no effect.
        if (fields[0] != event.kind || fields.size() != event.nFields)
            continue;
        bool bUse = true;
        // "close" destroys this page: nothing below touches it then (no close is a request).
        event.apply(m_window, fields, bUse);
        if (event.bRequest)
            decide(fields[2], bUse);
        return;
    }
}

void RkWebViewPage::decide(const std::string& request, bool bUse)
{
    // The window's id is not sent, so the request's id alone must tell the helper which decision
    // is meant.
    m_helper.send({"decide", request, bUse ? "use" : "ignore"});
}

} // namespace RkCxControl
