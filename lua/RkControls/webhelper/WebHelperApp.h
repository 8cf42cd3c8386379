// The web page helper's side of the client's socket: the commands that make and drive the page windows, the
// events sent back, and the navigation decisions that wait for the client's answer.
#ifndef RKWEBHELPER_WEBHELPERAPP_H
#define RKWEBHELPER_WEBHELPERAPP_H

#include <map>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "PageWindow.h"
#include "RkWebHelperProtocol.h"

namespace rkwebhelper
{

class WebHelperApp
{
  public:
    WebHelperApp(unsigned long parentWindow, int nSocket);
    ~WebHelperApp();
    WebHelperApp(const WebHelperApp&) = delete;
    WebHelperApp& operator=(const WebHelperApp&) = delete;

    // Says "ready", then serves the client until its socket closes.
    void run();

    // Pages share one context: in memory only, the web process sandboxed, certificates checked.
    WebKitWebContext* context() const { return m_pContext; }
    void emit(const RkCxControl::RkWebFields& fields);
    // Keeps the decision until the client answers; the request's id.
    std::string awaitDecision(WebKitPolicyDecision* decision);

  private:
    static gboolean onSocket(gint fd, GIOCondition condition, gpointer self);
    bool readCommands();
    void execute(const RkCxControl::RkWebFields& fields);
    void open(const RkCxControl::RkWebFields& fields);
    void decide(const RkCxControl::RkWebFields& fields);
    void stepAside(bool bAside);
    PageWindow* window(const std::string& id) const;
    void quit();

    unsigned long m_parentWindow;
    int m_nSocket;
    GMainLoop* m_pLoop;
    WebKitWebContext* m_pContext;
    RkCxControl::RkWebLineReader m_reader;
    std::map<std::string, std::unique_ptr<PageWindow>> m_windows;
    std::map<std::string, WebKitPolicyDecision*> m_decisions;
    unsigned long m_nNextRequest;
    bool m_bAside; // the client's message box shows: every window is off the game window
};

} // namespace rkwebhelper

#endif
