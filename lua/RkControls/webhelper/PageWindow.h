// One web page window of the client inside the game window: a GTK plug holding the WebKit page, the title
// bar, the close button and the loading indicator at the places the client gives, in pixels from the top
// left of the window. Destroying it releases the page, its view and the view's web process.
#ifndef RKWEBHELPER_PAGEWINDOW_H
#define RKWEBHELPER_PAGEWINDOW_H

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace rkwebhelper
{

class WebHelperApp;

struct Frame
{
    int x, y, width, height;
};

struct TitleStyle
{
    double fontSize;
    GdkRGBA text;
    GdkRGBA background;
};

class PageWindow
{
  public:
    // Shown at once at frame, in pixels from the top left of the game window.
    PageWindow(WebHelperApp& app, std::string id, unsigned long parentWindow, Frame frame);
    ~PageWindow();
    PageWindow(const PageWindow&) = delete;
    PageWindow& operator=(const PageWindow&) = delete;

    void showPage(Frame frame);
    // A bar of height 0 shows nothing.
    void showTitleBar(Frame frame, const TitleStyle& style, const std::string& title);
    // Without a normal image (an empty path or a zero frame) there is no button.
    void showCloseButton(Frame frame, const std::string& normalImage, const std::string& pushedImage);
    void showLoadingIndicator();
    void setLoadingAnimated(bool bAnimated);
    void load(const std::string& url);
    // Off the game window while the client's message box shows, back after.
    void stepAside(bool bAside);

  private:
    void put(GtkWidget* widget, Frame frame);
    void emit(const char* kind);
    void emit(const char* kind, const std::string& text);
    void emitRequest(const char* kind, WebKitPolicyDecision* decision, const std::string& first,
                     const std::string& second, const std::string& third = std::string());
    bool decidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);

    void failLoad(const char* kind, const std::string& message);

    static void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent event, gchar*, GError* error, gpointer self);
    static gboolean onTlsErrors(WebKitWebView* view, gchar* url, GTlsCertificate* certificate,
                                GTlsCertificateFlags, gpointer self);
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
    static void onResourceLoadStarted(WebKitWebView*, WebKitWebResource* resource, WebKitURIRequest*,
                                      gpointer self);
    static void onResourceFailed(WebKitWebResource*, GError* error, gpointer window);
    static void onProcessEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self);
    static gboolean onDrawTitle(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean onDrawButton(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean onButtonPress(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static gboolean onButtonRelease(GtkWidget* widget, GdkEventButton* event, gpointer self);

    WebHelperApp& m_app;
    std::string m_strId;
    GtkWidget* m_pPlug;
    GtkWidget* m_pContent;
    GtkWidget* m_pView;
    GtkWidget* m_pSpinner;
    Frame m_page;
    // The address of the main-frame load under way.
    std::string m_strLoading;
    TitleStyle m_titleStyle;
    std::string m_strTitle;
    GdkPixbuf* m_pNormalImage;
    GdkPixbuf* m_pPushedImage;
    bool m_bPushed;
    // Loading the page again after its web process ended, until that load finishes.
    bool m_bReloading;
};

} // namespace rkwebhelper

#endif
