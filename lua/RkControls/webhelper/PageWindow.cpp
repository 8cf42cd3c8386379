/*
 * Shows one web page window in the helper process: a GTK plug inside the game window holds the
 * WebKit view, the title bar, the close button and the spinner. The client's commands build and
 * drive these parts, and WebKit and GTK signals come back through static handlers that get the
 * window as their data and emit messages with its id. Navigations are held until the client
 * decides, while a load's start, end and failure are only reported. showPage must come before
 * load, which needs the view, and before showLoadingIndicator, which centres the spinner on the
 * page's frame.
 */
#include "PageWindow.h"

#include <cstdio>
#include <gtk/gtkx.h>

#include "RkWebNavigation.h"
#include "WebHelperApp.h"

namespace rkwebhelper
{

namespace
{

// The name under which a policy that could not be applied is logged.
const char kPolicySelector[] = "webView:unableToImplementPolicyWithError:frame:";
const int kSpinnerSize = 32;
// Committing this address when another one was asked for is how onLoadChanged recognises a refused
// load.
const char kBlankPage[] = "about:blank";

// The window a resource's load belongs to.
struct ResourceOwner
{
    // A plain pointer: the app must outlive the resources whose failures are still watched.
    WebHelperApp* app;
    std::string id;
};

// WebKit's navigation types in the order of RkWebNavigation.
const WebKitNavigationType kNavigationTypes[] = {
    WEBKIT_NAVIGATION_TYPE_LINK_CLICKED,     WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED,
    WEBKIT_NAVIGATION_TYPE_BACK_FORWARD,     WEBKIT_NAVIGATION_TYPE_RELOAD,
    WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED, WEBKIT_NAVIGATION_TYPE_OTHER,
};

std::string navigationKind(WebKitNavigationType type)
{
    // The index itself is the number sent: a reload is at index 3 and goes out as "3", which the
    // client casts to RkWebNavigation::Reload. A change of order in either list must be made in
    // both.
    for (size_t i = 0; i < G_N_ELEMENTS(kNavigationTypes); ++i)
        if (kNavigationTypes[i] == type)
            return std::to_string(i);
    return std::to_string(static_cast<int>(RkCxControl::RkWebNavigation::Other));
}

// Ctrl stands for the command key.
std::string modifierBits(guint gdkModifiers)
{
    // Shift and Ctrl together give 0x1 | 0x8, sent as "9". Other modifiers are left out.
    unsigned bits = 0;
    if (gdkModifiers & GDK_SHIFT_MASK)
        bits |= RkCxControl::RkWebModifierShift;
    if (gdkModifiers & GDK_CONTROL_MASK)
        bits |= RkCxControl::RkWebModifierCommand;
    return std::to_string(bits);
}

// The caller owns the returned image and must unref it. Null means an empty path or a file that
// could not be read; only the latter is logged.
GdkPixbuf* imageOrNull(const std::string& path)
{
    if (path.empty())
        return nullptr;
    GError* error = nullptr;
    GdkPixbuf* image = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (!image)
    {
        std::fprintf(stderr, "rkwebhelper: %s\n", error->message);
        g_error_free(error);
    }
    return image;
}

void drawCentredText(GtkWidget* widget, cairo_t* cr, const std::string& text, const TitleStyle& style)
{
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, text.c_str());
    // The context owns its font description, so a copy is changed and freed below.
    PangoFontDescription* font =
        pango_font_description_copy(pango_context_get_font_description(pango_layout_get_context(layout)));
    // An absolute size is in pixels and does not follow the screen's DPI, so a font size of 28
    // fits the bar, which is measured in pixels too.
    pango_font_description_set_absolute_size(font, style.fontSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    // A text 100 wide in a bar 400 wide starts at x 150. A text wider than the bar gets a negative
    // start and loses both ends equally.
    cairo_move_to(cr, (gtk_widget_get_allocated_width(widget) - textWidth) / 2.0,
                  (gtk_widget_get_allocated_height(widget) - textHeight) / 2.0);
    gdk_cairo_set_source_rgba(cr, &style.text);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

} // namespace

PageWindow::PageWindow(WebHelperApp& app, std::string id, unsigned long parentWindow, Frame frame)
    : m_app(app), m_strId(std::move(id)), m_pPlug(gtk_plug_new(parentWindow)), m_pContent(gtk_fixed_new()),
      m_pView(nullptr), m_pSpinner(nullptr), m_page{0, 0, frame.width, frame.height}, m_titleStyle(),
      m_pNormalImage(nullptr), m_pPushedImage(nullptr), m_bPushed(false), m_bReloading(false)
{
    gtk_container_add(GTK_CONTAINER(m_pPlug), m_pContent);
    gtk_window_resize(GTK_WINDOW(m_pPlug), frame.width, frame.height);
    gtk_widget_show(m_pContent);
    // Showing the plug realizes it; before that it has no GdkWindow to place below.
    gtk_widget_show(m_pPlug);
    // A plug is mapped by its embedder; the game window is no embedder, so the plug places and maps itself.
    GdkWindow* pWindow = gtk_widget_get_window(m_pPlug);
    gdk_window_move_resize(pWindow, frame.x, frame.y, frame.width, frame.height);
    gdk_window_show(pWindow);
}

// The view's handlers go first: what its loads report while it is torn down concerns no window any more.
PageWindow::~PageWindow()
{
    // The handlers are found by their data pointer, so each handler on the view must be connected
    // with this window as its data.
    if (m_pView)
        g_signal_handlers_disconnect_by_data(m_pView, this);
    // This takes the content and the widgets in it along, so none of them is destroyed on its own.
    // The images are released after it, as the button's draw handler uses them.
    gtk_widget_destroy(m_pPlug);
    if (m_pNormalImage)
        g_object_unref(m_pNormalImage);
    if (m_pPushedImage)
        g_object_unref(m_pPushedImage);
}

void PageWindow::put(GtkWidget* widget, Frame frame)
{
    // GtkFixed gives a child the size it requests, so the request is what sets the width and
    // height.
    gtk_widget_set_size_request(widget, frame.width, frame.height);
    gtk_fixed_put(GTK_FIXED(m_pContent), widget, frame.x, frame.y);
    gtk_widget_show(widget);
}

void PageWindow::showPage(Frame frame)
{
    // A window has one view for its whole life; a second call changes nothing.
    if (m_pView)
        return;
    // Kept for the spinner, which is centred on the page and not on the whole window.
    m_page = frame;
    m_pView = webkit_web_view_new_with_context(m_app.context());
    g_signal_connect(m_pView, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(m_pView, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(m_pView, "load-failed-with-tls-errors", G_CALLBACK(onTlsErrors), this);
    g_signal_connect(m_pView, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(m_pView, "resource-load-started", G_CALLBACK(onResourceLoadStarted), this);
    g_signal_connect(m_pView, "web-process-terminated", G_CALLBACK(onProcessEnded), this);
    put(m_pView, frame);
}

void PageWindow::showTitleBar(Frame frame, const TitleStyle& style, const std::string& title)
{
    // The draw handler reads both again at each redraw, so they must stay in the window after this
    // call.
    m_titleStyle = style;
    m_strTitle = title;
    // The client sends a bar of height 0 when a titled window has no close button image; no widget
    // is made for it then.
    if (frame.height <= 0)
        return;
    GtkWidget* bar = gtk_drawing_area_new();
    g_signal_connect(bar, "draw", G_CALLBACK(onDrawTitle), this);
    put(bar, frame);
}

void PageWindow::showCloseButton(Frame frame, const std::string& normalImage, const std::string& pushedImage)
{
    m_pNormalImage = imageOrNull(normalImage);
    m_pPushedImage = imageOrNull(pushedImage);
    // onDrawButton falls back on the normal image without a check, so no button may exist without
    // one, even when the pushed image was read.
    if (!m_pNormalImage || frame.width <= 0 || frame.height <= 0)
        return;
    GtkWidget* button = gtk_drawing_area_new();
    // A drawing area gets no mouse button events unless it asks for them.
    gtk_widget_add_events(button, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    g_signal_connect(button, "draw", G_CALLBACK(onDrawButton), this);
    g_signal_connect(button, "button-press-event", G_CALLBACK(onButtonPress), this);
    g_signal_connect(button, "button-release-event", G_CALLBACK(onButtonRelease), this);
    put(button, frame);
}

// In the middle of the page, seen only while a load runs.
void PageWindow::showLoadingIndicator()
{
    if (m_pSpinner)
        return;
    m_pSpinner = gtk_spinner_new();
    // For a page 800 by 560 at y 40, the spinner goes to x (800 - 32) / 2 = 384 and y 40 + (560 -
    // 32) / 2 = 304.
    put(m_pSpinner, {m_page.x + (m_page.width - kSpinnerSize) / 2,
                     m_page.y + (m_page.height - kSpinnerSize) / 2, kSpinnerSize, kSpinnerSize});
    // put shows each widget it places, so the spinner is hidden again until a load starts.
    gtk_widget_hide(m_pSpinner);
}

void PageWindow::setLoadingAnimated(bool bAnimated)
{
    if (!m_pSpinner)
        return;
    gtk_widget_set_visible(m_pSpinner, bAnimated);
    if (bAnimated)
        gtk_spinner_start(GTK_SPINNER(m_pSpinner));
    else
        gtk_spinner_stop(GTK_SPINNER(m_pSpinner));
}

void PageWindow::load(const std::string& url)
{
    if (m_pView)
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_pView), url.c_str());
}

void PageWindow::stepAside(bool bAside)
{
    // Only the native window is hidden. The widgets and the view stay as they are, so coming back
    // needs no new load.
    GdkWindow* pWindow = gtk_widget_get_window(m_pPlug);
    if (bAside)
        gdk_window_hide(pWindow);
    else
        gdk_window_show(pWindow);
}

void PageWindow::emit(const char* kind)
{
    m_app.emit({kind, m_strId});
}

void PageWindow::emit(const char* kind, const std::string& text)
{
    m_app.emit({kind, m_strId, text});
}

void PageWindow::emitRequest(const char* kind, WebKitPolicyDecision* decision, const std::string& first,
                             const std::string& second, const std::string& third)
{
    // The app takes the decision and gives back the id under which the client will answer.
    // "newwindow" fills 5 fields and "navigate", with its third text, 6; the client drops a
    // request with any other count.
    RkCxControl::RkWebFields fields = {kind, m_strId, m_app.awaitDecision(m_strId, decision), first, second};
    if (!third.empty())
        fields.push_back(third);
    m_app.emit(fields);
}

// Navigations go to the client, which answers; a response that cannot be shown is refused (never
// downloaded) and logged.
bool PageWindow::decidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type)
{
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
    {
        WebKitResponsePolicyDecision* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        // False leaves the response to WebKit's own handling, which shows it.
        if (webkit_response_policy_decision_is_mime_type_supported(response))
            return false;
        const char* mime =
            webkit_uri_response_get_mime_type(webkit_response_policy_decision_get_response(response));
        // The refusal is decided here without asking the client, which gets only a message to log.
        webkit_policy_decision_ignore(decision);
        m_app.emit({"policyfailed", m_strId, kPolicySelector,
                    std::string("Content with MIME type ") + (mime ? mime : "?") + " cannot be shown"});
        return true;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string url = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string modifiers = modifierBits(webkit_navigation_action_get_modifiers(action));
    // The client answers each "newwindow" with "ignore" and opens web addresses in the browser
    // itself, so no second view is ever made here.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        emitRequest("newwindow", decision, url, modifiers);
    else
        emitRequest("navigate", decision,
                    navigationKind(webkit_navigation_action_get_navigation_type(action)), modifiers, url);
    // True with no decision made yet tells WebKit to wait: the navigation stays held until the
    // client's answer arrives.
    return true;
}

void PageWindow::onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self)
{
    PageWindow& window = *static_cast<PageWindow*>(self);
    const char* uri = webkit_web_view_get_uri(view);
    const std::string url = uri ? uri : "";
    if (event == WEBKIT_LOAD_STARTED)
    {
        // Remembered because the view's address is already the blank page when a refused load
        // commits. A load that asked for the blank page itself is told apart by this too.
        window.m_strLoading = url;
        window.emit("started");
    }
    // A load that WebKit refuses itself (a restricted port) commits a blank page in its place, unreported.
    else if (event == WEBKIT_LOAD_COMMITTED && url == kBlankPage && window.m_strLoading != kBlankPage)
        window.failLoad("failedprovisional", "The web engine refused to load " + window.m_strLoading);
    else if (event == WEBKIT_LOAD_FINISHED)
    {
        // A load that ended gives the page a fresh try, should its process end later. WebKit also
        // reports the finish after a failed load, so the client can get "failed" and then
        // "finished"; stopping the spinner twice does no harm.
        window.m_bReloading = false;
        window.emit("finished");
    }
}

// A failed main-frame load is a failed load of its main resource too, which WebKit does not always report.
void PageWindow::failLoad(const char* kind, const std::string& message)
{
    // On the client, the first message is logged and stops the spinner, while the second is only
    // logged.
    emit(kind, message);
    emit("resourcefailed", message);
}

// Handled here: the page keeps what it showed, as no error page is loaded.
gboolean PageWindow::onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar*, GError* error, gpointer self)
{
    // WebKit passes WEBKIT_LOAD_STARTED for a failure before anything was committed; a later one
    // interrupts a page that is already coming in.
    static_cast<PageWindow*>(self)->failLoad(event == WEBKIT_LOAD_STARTED ? "failedprovisional" : "failed",
                                             error->message);
    return TRUE;
}

// A certificate that the client's authorities vouch for is allowed and the page loads again; any other
// fails the load.
gboolean PageWindow::onTlsErrors(WebKitWebView* view, gchar* url, GTlsCertificate* certificate,
                                 GTlsCertificateFlags, gpointer self)
{
    // On FALSE, WebKit goes on to emit "load-failed", so the client hears of it through
    // onLoadFailed.
    if (!static_cast<PageWindow*>(self)->m_app.allowClientCertificate(url, certificate))
        return FALSE;
    // Allowing the certificate does not resume the failed load. This new one runs the whole course
    // again, with its own "navigate" request and "started".
    webkit_web_view_load_uri(view, url);
    return TRUE;
}

gboolean PageWindow::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer self)
{
    return static_cast<PageWindow*>(self)->decidePolicy(decision, type);
}

// A resource may outlive its window: its failure finds the window by id, and none once it is closed.
void PageWindow::onResourceLoadStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                       gpointer self)
{
    PageWindow& window = *static_cast<PageWindow*>(self);
    // Each resource gets its own owner record, deleted by the closure's notifier when the handler
    // goes. As the data is not the window, the destructor's disconnect does not reach these
    // handlers.
    g_signal_connect_data(
        resource, "failed", G_CALLBACK(onResourceFailed), new ResourceOwner{&window.m_app, window.m_strId},
        [](gpointer owner, GClosure*) { delete static_cast<ResourceOwner*>(owner); }, GConnectFlags(0));
}

// The main resource's failure is the load's, reported with it.
void PageWindow::onResourceFailed(WebKitWebResource* resource, GError* error, gpointer owner)
{
    const ResourceOwner& ids = *static_cast<ResourceOwner*>(owner);
    PageWindow* pWindow = ids.app->window(ids.id);
    // failLoad has already sent "resourcefailed" for the main resource, so sending it here would
    // log the same failure twice.
    if (pWindow && resource != webkit_web_view_get_main_resource(WEBKIT_WEB_VIEW(pWindow->m_pView)))
        pWindow->emit("resourcefailed", error->message);
}

// A view whose web process ended shows nothing, also once it is back from aside: the page loads again,
// once, so that a page that ends its process each time stays blank.
void PageWindow::onProcessEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self)
{
    PageWindow& window = *static_cast<PageWindow*>(self);
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
        return;
    const char* cause = reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed" : "exceeded its memory limit";
    // The flag is still set only if no load has finished since the last reload. A first crash
    // reloads the page; a second one before it finishes leaves it blank; a crash after a finished
    // load reloads it again.
    const bool bAgain = window.m_bReloading;
    std::fprintf(stderr, "rkwebhelper: window %s: the page's web process %s%s\n", window.m_strId.c_str(),
                 cause, bAgain ? " again; the page stays blank" : "; the page loads again");
    if (bAgain)
        return;
    window.m_bReloading = true;
    webkit_web_view_reload(view);
}

gboolean PageWindow::onDrawTitle(GtkWidget* widget, cairo_t* cr, gpointer self)
{
    const PageWindow& window = *static_cast<PageWindow*>(self);
    // The background is painted over the whole bar first, as the text is drawn on top of it.
    gdk_cairo_set_source_rgba(cr, &window.m_titleStyle.background);
    cairo_paint(cr);
    drawCentredText(widget, cr, window.m_strTitle, window.m_titleStyle);
    return TRUE;
}

gboolean PageWindow::onDrawButton(GtkWidget*, cairo_t* cr, gpointer self)
{
    const PageWindow& window = *static_cast<PageWindow*>(self);
    // Without a pushed image the button keeps its normal look while it is held down.
    GdkPixbuf* image =
        window.m_bPushed && window.m_pPushedImage ? window.m_pPushedImage : window.m_pNormalImage;
    gdk_cairo_set_source_pixbuf(cr, image, 0, 0);
    cairo_paint(cr);
    return TRUE;
}

gboolean PageWindow::onButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer self)
{
    if (event->button != GDK_BUTTON_PRIMARY)
        return FALSE;
    // GTK sends the matching release to this widget even when the pointer has left it, so the flag
    // is cleared in onButtonRelease wherever the button is let go.
    static_cast<PageWindow*>(self)->m_bPushed = true;
    gtk_widget_queue_draw(widget);
    return TRUE;
}

// A release over the button is a click.
gboolean PageWindow::onButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer self)
{
    PageWindow& window = *static_cast<PageWindow*>(self);
    // A release counts only after a press that began on this button.
    if (event->button != GDK_BUTTON_PRIMARY || !window.m_bPushed)
        return FALSE;
    window.m_bPushed = false;
    gtk_widget_queue_draw(widget);
    // The position is relative to the button: with a width of 40, x from 0 to just under 40 is
    // inside. Dragging off before letting go cancels the click.
    const bool bInside = event->x >= 0 && event->y >= 0 &&
                         event->x < gtk_widget_get_allocated_width(widget) &&
                         event->y < gtk_widget_get_allocated_height(widget);
    // Nothing is taken down here. The client closes its window on this message and sends "detach"
    // back.
    if (bInside)
        window.emit("close");
    return TRUE;
}

} // namespace rkwebhelper
