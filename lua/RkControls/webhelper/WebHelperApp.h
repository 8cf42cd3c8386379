// The web page helper's side of the client's socket: the commands that make and drive the page windows, the
// events sent back, and the navigation decisions that wait for the client's answer.
#ifndef RKWEBHELPER_WEBHELPERAPP_H
#define RKWEBHELPER_WEBHELPERAPP_H

#include <map>
#include <memory>
#include <string>
#include <utility>

#include <webkit2/webkit2.h>

#include "PageWindow.h"
#include "RkWebHelperProtocol.h"

namespace rkwebhelper
{

struct HelperOptions
{
    unsigned long parentWindow;
    // The client's certificate authorities (PEM), trusted besides the system's; empty for none.
    std::string caFile;
    // Where the pages keep cookies and site data; empty: in memory only.
    std::string dataFolder;
};

class WebHelperApp
{
  public:
    WebHelperApp(const HelperOptions& options, int nSocket);
    ~WebHelperApp();
    WebHelperApp(const WebHelperApp&) = delete;
    WebHelperApp& operator=(const WebHelperApp&) = delete;

    // Says "ready", then serves the client until its socket closes.
    void run();

    // Pages share one context: its data in the data folder, the web process sandboxed, certificates checked.
    WebKitWebContext* context() const { return m_pContext; }
    // Sent as soon as the socket takes it; the helper never waits for the client.
    void emit(const RkCxControl::RkWebFields& fields);
    // True, and the certificate allowed for the address's host, when the client's authorities vouch for it
    // (name and dates included).
    bool allowClientCertificate(const char* url, GTlsCertificate* certificate);
    // Keeps the window's decision until the client answers; the request's id.
    std::string awaitDecision(const std::string& window, WebKitPolicyDecision* decision);
    // Null once the window is closed.
    PageWindow* window(const std::string& id) const;

  private:
    static gboolean onSocket(gint fd, GIOCondition condition, gpointer self);
    static gboolean onWritable(gint fd, GIOCondition condition, gpointer self);
    void flush();
    bool readCommands();
    void execute(const RkCxControl::RkWebFields& fields);
    void open(const RkCxControl::RkWebFields& fields);
    void decide(const RkCxControl::RkWebFields& fields);
    void closeWindow(const RkCxControl::RkWebFields& fields);
    void stepAside(bool bAside);
    void quit();

    unsigned long m_parentWindow;
    int m_nSocket;
    GMainLoop* m_pLoop;
    WebKitWebContext* m_pContext;
    GTlsDatabase* m_pClientAuthorities;
    RkCxControl::RkWebLineReader m_reader;
    std::string m_outgoing;
    guint m_nWriteWatch;
    std::map<std::string, std::unique_ptr<PageWindow>> m_windows;
    // By request id: the window that asked and the decision it waits for.
    std::map<std::string, std::pair<std::string, WebKitPolicyDecision*>> m_decisions;
    unsigned long m_nNextRequest;
    bool m_bAside; // the client's message box shows: every window is off the game window
};

} // namespace rkwebhelper

#endif
