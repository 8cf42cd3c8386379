/*
 * Turns the lines read from the client's socket into calls on page windows and sends events back,
 * all from callbacks of one GLib main loop. Bytes pass through onSocket, readCommands and execute,
 * which handles opening, closing, stepping aside and decisions itself and looks the other commands
 * up in a table. Events collect in one buffer that flush empties as far as the socket allows, with
 * a write watch while something is left. Navigation decisions wait under a request id until the
 * client answers or the window closes. The windows share one web context, which must outlive them.
 */
#include "WebHelperApp.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <glib-unix.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using RkCxControl::RkWebFields;

namespace rkwebhelper
{

namespace
{

// Text that does not start with a number gives 0, and whatever follows the digits is dropped:
// "12px" gives 12.
int number(const std::string& field)
{
    return static_cast<int>(std::strtol(field.c_str(), nullptr, 10));
}

// Four fields from the given one: x, y, width, height.
Frame frameAt(const RkWebFields& fields, size_t first)
{
    // The indexes are not checked here; the caller's field count covers them. "page" has 6 fields,
    // so first = 2 reads fields 2 to 5.
    return {number(fields[first]), number(fields[first + 1]), number(fields[first + 2]),
            number(fields[first + 3])};
}

// Maps 0..255 to the 0..1 that GDK uses, so 51 becomes 0.2. Values outside the range are not
// clamped. Without alpha three fields are read and the colour is opaque.
GdkRGBA colourAt(const RkWebFields& fields, size_t first, bool bWithAlpha)
{
    auto unit = [&](size_t i) { return number(fields[first + i]) / 255.0; };
    return {unit(0), unit(1), unit(2), bWithAlpha ? unit(3) : 1.0};
}

// The commands on one window: its name, its number of fields (the id second), and what it does.
struct WindowCommand
{
    const char* name;
    // Counts the name and the id too, so a command without arguments has 2. The count must match
    // exactly, which lets apply index the fields unchecked.
    size_t nFields;
    void (*apply)(PageWindow& window, const RkWebFields& fields);
};

const WindowCommand kWindowCommands[] = {
    {"page", 6, [](PageWindow& w, const RkWebFields& f) { w.showPage(frameAt(f, 2)); }},
    // id, frame, font size, text colour, background colour with alpha, title
    {"title", 15,
     [](PageWindow& w, const RkWebFields& f)
     {
         // Frame in 2 to 5, size in 6, text colour in 7 to 9, background in 10 to 13 and title in
         // 14 make the 15 fields.
         const TitleStyle style = {static_cast<double>(number(f[6])), colourAt(f, 7, false),
                                   colourAt(f, 10, true)};
         w.showTitleBar(frameAt(f, 2), style, f[14]);
     }},
    {"button", 8, [](PageWindow& w, const RkWebFields& f) { w.showCloseButton(frameAt(f, 2), f[6], f[7]); }},
    {"indicator", 2, [](PageWindow& w, const RkWebFields&) { w.showLoadingIndicator(); }},
    {"spin", 3, [](PageWindow& w, const RkWebFields& f) { w.setLoadingAnimated(f[2] == "1"); }},
    {"load", 3, [](PageWindow& w, const RkWebFields& f) { w.load(f[2]); }},
};

void complain(const char* what, const RkWebFields& fields)
{
    std::fprintf(stderr, "rkwebhelper: %s: %s\n", what, fields[0].c_str());
}

// A client that leaves this much unread has stopped; the helper ends.
const size_t kMaxUnsent = 16 << 20;

// Persistent where there is a data folder: cookies in an SQLite file, the rest in WebKit's folders under it.
// What the web engine's processes (which inherit the mask) write there is the player's alone.
WebKitWebContext* newContext(const std::string& dataFolder)
{
    if (dataFolder.empty())
        return webkit_web_context_new_ephemeral();
    // Stays in force for the rest of the process and must come before WebKit creates anything: new
    // files get at most mode 0600, new folders 0700.
    umask(077);
    const std::string cache = dataFolder + "/cache";
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", dataFolder.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    const std::string cookies = dataFolder + "/cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager),
                                                 cookies.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
    // The context holds its own reference to the manager, so only the one from creation is
    // dropped.
    g_object_unref(manager);
    return context;
}

GTlsDatabase* authoritiesFrom(const std::string& caFile)
{
    if (caFile.empty())
        return nullptr;
    GError* error = nullptr;
    GTlsDatabase* database = g_tls_file_database_new(caFile.c_str(), &error);
    // An unusable file is not fatal: the null result works like no file at all, and
    // allowClientCertificate then refuses every certificate.
    if (!database)
    {
        std::fprintf(stderr, "rkwebhelper: the certificate file is not used: %s\n", error->message);
        g_error_free(error);
    }
    return database;
}

// The certificate chains up to one of the authorities and is valid for the host now.
bool vouchedFor(GTlsDatabase* authorities, GTlsCertificate* certificate, const char* host)
{
    GSocketConnectable* identity = g_network_address_new(host, 0);
    // A verification that cannot be carried out also comes back as an error flag, so only a result
    // of 0 counts as vouched for.
    const GTlsCertificateFlags errors =
        g_tls_database_verify_chain(authorities, certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER,
                                    identity, nullptr, G_TLS_DATABASE_VERIFY_NONE, nullptr, nullptr);
    g_object_unref(identity);
    return errors == 0;
}

} // namespace

WebHelperApp::WebHelperApp(const HelperOptions& options, int nSocket)
    : m_parentWindow(options.parentWindow), m_nSocket(nSocket), m_pLoop(g_main_loop_new(nullptr, FALSE)),
      m_pContext(newContext(options.dataFolder)), m_pClientAuthorities(authoritiesFrom(options.caFile)),
      m_nWriteWatch(0), m_nNextRequest(1), m_bAside(false)
{
    // WebKit requires this before the first web process starts, hence here, before any window can
    // exist.
    webkit_web_context_set_sandbox_enabled(m_pContext, TRUE);
    webkit_website_data_manager_set_tls_errors_policy(webkit_web_context_get_website_data_manager(m_pContext),
                                                      WEBKIT_TLS_ERRORS_POLICY_FAIL);
}

WebHelperApp::~WebHelperApp()
{
    // Windows go first, since they hold a reference to this object and their views use the context
    // released below.
    m_windows.clear();
    for (auto& decision : m_decisions)
        g_object_unref(decision.second.second);
    if (m_nWriteWatch)
        g_source_remove(m_nWriteWatch);
    if (m_pClientAuthorities)
        g_object_unref(m_pClientAuthorities);
    g_object_unref(m_pContext);
    g_main_loop_unref(m_pLoop);
}

void WebHelperApp::run()
{
    g_unix_fd_add(m_nSocket, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), onSocket, this);
    emit({"ready"});
    g_main_loop_run(m_pLoop);
}

void WebHelperApp::quit()
{
    g_main_loop_quit(m_pLoop);
}

void WebHelperApp::emit(const RkWebFields& fields)
{
    m_outgoing += RkCxControl::encodeWebMessage(fields);
    // The limit is 16 MiB, checked before sending, so a single oversized event also ends the
    // helper.
    if (m_outgoing.size() > kMaxUnsent)
    {
        std::fprintf(stderr, "rkwebhelper: the client reads nothing; ending\n");
        return quit();
    }
    // With a write watch pending the socket was full; the new event waits behind the older ones
    // and onWritable sends both in order.
    if (!m_nWriteWatch)
        flush();
}

// Writes what the socket takes now; the rest goes when it takes more.
void WebHelperApp::flush()
{
    size_t sent = 0;
    while (sent < m_outgoing.size())
    {
        // MSG_DONTWAIT keeps a full socket from stalling the main loop, and MSG_NOSIGNAL turns a
        // closed peer into an error that ends the loop instead of a SIGPIPE.
        const ssize_t n =
            send(m_nSocket, m_outgoing.data() + sent, m_outgoing.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += static_cast<size_t>(n);
        else if (errno == EAGAIN || errno == EWOULDBLOCK)
            break;
        else if (errno != EINTR)
            return quit();
    }
    m_outgoing.erase(0, sent);
    if (!m_outgoing.empty() && !m_nWriteWatch)
        m_nWriteWatch = g_unix_fd_add(m_nSocket, G_IO_OUT, onWritable, this);
}

gboolean WebHelperApp::onWritable(gint, GIOCondition, gpointer self)
{
    WebHelperApp& app = *static_cast<WebHelperApp*>(self);
    app.flush();
    if (!app.m_outgoing.empty())
        return G_SOURCE_CONTINUE;
    // Cleared because returning G_SOURCE_REMOVE destroys the source; a stale id would stop emit
    // from flushing and make the destructor remove a source that is gone.
    app.m_nWriteWatch = 0;
    return G_SOURCE_REMOVE;
}

bool WebHelperApp::allowClientCertificate(const char* url, GTlsCertificate* certificate)
{
    GUri* uri = m_pClientAuthorities ? g_uri_parse(url, G_URI_FLAGS_NONE, nullptr) : nullptr;
    // The host string belongs to uri, so uri is released only after the last use of host.
    const char* host = uri ? g_uri_get_host(uri) : nullptr;
    const bool bTrusted = host && vouchedFor(m_pClientAuthorities, certificate, host);
    if (bTrusted)
        webkit_web_context_allow_tls_certificate_for_host(m_pContext, certificate, host);
    if (uri)
        g_uri_unref(uri);
    return bTrusted;
}

std::string WebHelperApp::awaitDecision(const std::string& window, WebKitPolicyDecision* decision)
{
    const std::string request = std::to_string(m_nNextRequest++);
    // The extra reference keeps the decision alive after the signal handler returns; decide,
    // closeWindow or the destructor drops it.
    m_decisions[request] = {window, WEBKIT_POLICY_DECISION(g_object_ref(decision))};
    return request;
}

gboolean WebHelperApp::onSocket(gint, GIOCondition, gpointer self)
{
    WebHelperApp& app = *static_cast<WebHelperApp*>(self);
    if (app.readCommands())
        return G_SOURCE_CONTINUE;
    app.quit();
    return G_SOURCE_REMOVE;
}

// False once the client has gone.
bool WebHelperApp::readCommands()
{
    char buffer[16384];
    // One read per wake-up is enough: the watch fires again while data is left. After a hang-up,
    // commands still buffered are read before read returns 0.
    const ssize_t n = read(m_nSocket, buffer, sizeof(buffer));
    if (n < 0)
        return errno == EINTR || errno == EAGAIN;
    if (n == 0)
        return false;
    m_reader.append(buffer, static_cast<size_t>(n));
    std::string line;
    RkWebFields fields;
    // One read may bring several commands, so all complete lines are taken before returning to the
    // loop.
    while (m_reader.nextLine(line))
    {
        if (RkCxControl::decodeWebMessage(line, fields))
            execute(fields);
        else
            complain("malformed command", fields);
    }
    return true;
}

void WebHelperApp::execute(const RkWebFields& fields)
{
    if (fields[0] == "open" && fields.size() == 6)
        return open(fields);
    if (fields[0] == "decide" && fields.size() == 3)
        return decide(fields);
    if (fields[0] == "aside" && fields.size() == 2)
        return stepAside(fields[1] == "1");
    // An unknown id fails this test and ends up in the complaint below.
    if (fields[0] == "detach" && fields.size() == 2 && window(fields[1]))
        return closeWindow(fields);
    PageWindow* pWindow = fields.size() >= 2 ? window(fields[1]) : nullptr;
    for (const WindowCommand& command : kWindowCommands)
    {
        if (pWindow && fields[0] == command.name && fields.size() == command.nFields)
            return command.apply(*pWindow, fields);
    }
    complain("ignored command", fields);
}

void WebHelperApp::open(const RkWebFields& fields)
{
    // Without this check, the reset below would destroy the window already stored under the id.
    if (window(fields[1]))
        return complain("window already open", fields);
    PageWindow* pWindow = new PageWindow(*this, fields[1], m_parentWindow, frameAt(fields, 2));
    m_windows[fields[1]].reset(pWindow);
    // The constructor shows the window at once, so one opened while the others are aside has to be
    // moved off as well.
    if (m_bAside)
        pWindow->stepAside(true);
}

void WebHelperApp::stepAside(bool bAside)
{
    m_bAside = bAside;
    for (auto& entry : m_windows)
        entry.second->stepAside(bAside);
}

void WebHelperApp::decide(const RkWebFields& fields)
{
    auto entry = m_decisions.find(fields[1]);
    if (entry == m_decisions.end())
        return complain("unknown request", fields);
    WebKitPolicyDecision* decision = entry->second.second;
    // Any answer other than "use" refuses the navigation.
    if (fields[2] == "use")
        webkit_policy_decision_use(decision);
    else
        webkit_policy_decision_ignore(decision);
    g_object_unref(decision);
    // A second answer to the same request therefore finds nothing and is reported as unknown.
    m_decisions.erase(entry);
}

// A closed window keeps nothing: its page is unloaded and its view and web process go; the client, which
// keeps the handle, sends it nothing more. What it asked and was not answered yet is ignored.
void WebHelperApp::closeWindow(const RkWebFields& fields)
{
    // Runs before the window is erased. Entries are removed during the walk, so the iterator comes
    // from erase instead of being advanced.
    for (auto entry = m_decisions.begin(); entry != m_decisions.end();)
    {
        if (entry->second.first != fields[1])
        {
            ++entry;
            continue;
        }
        webkit_policy_decision_ignore(entry->second.second);
        g_object_unref(entry->second.second);
        entry = m_decisions.erase(entry);
    }
    m_windows.erase(fields[1]);
}

// The map keeps ownership; the pointer is valid only until the window is closed.
PageWindow* WebHelperApp::window(const std::string& id) const
{
    auto entry = m_windows.find(id);
    return entry == m_windows.end() ? nullptr : entry->second.get();
}

} // namespace rkwebhelper
