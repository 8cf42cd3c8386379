// The update screen: the first scene, with the progress of the resource update, a message when a new
// program is required, and the hand-over to the game once the update is over.
#ifndef UPDATEUI_CKELUPDATEENGINE_H
#define UPDATEUI_CKELUPDATEENGINE_H

#include <string>

#include "CCObject.h"
#include "CUpdateFinishCallback.h"
#include "UpdateTypes.h"

namespace engine2d
{
class CCLayer;
class CCMenu;
class CCNode;
class CCScene;
} // namespace engine2d

namespace RkKel
{

class CKelUpdateEngine : public engine2d::SelectorProtocol
{
  public:
    // Tags inside the progress layer, and of the fill inside the bar.
    static const int kProgressTextTag = 1;
    static const int kProgressBarTag = 2;
    static const int kProgressFillTag = 1;

    // The one screen, made on the first call and never freed; the updater's events go to it.
    static CKelUpdateEngine* instance();
    // Further screens serve tests.
    CKelUpdateEngine();
    // Releases the scene.
    ~CKelUpdateEngine();

    void setFinishCallback(CUpdateFinishCallback* pCallback) { m_pFinishCallback = pCallback; }
    // Builds the scene with its background, starts the resource updater and runs the scene first.
    void start();
    // The updater's event receiver; only the kind is read.
    static void UpdateEngineCallback(int kind, int value, int count, RkUpdate::DownLoadInfo* package);
    // 1: the message; 2 and 3: the progress; 4 to 6: finish, once; anything else is logged.
    void onEvent(int kind);

    // The package's text above the bar filled to ratio (0..1) of its fillable width; the layer is built on
    // first use.
    void showProgress(const std::string& text, double ratio);
    // The message layer over the scene, once: the text in a box whose OK button ends the director.
    void showMessage(const char* text);
    // A one-item menu whose item shows the text on both images; null, after a check, without a text or an
    // image name.
    static engine2d::CCMenu* createBtn(const char* szNor, const char* szDown, const std::string& strText,
                                       engine2d::SelectorProtocol* target,
                                       engine2d::SEL_MenuHandler selector);
    // Calls the finish callback; a missing one is refused with a check.
    void finish();

    engine2d::CCScene* getScene() { return m_pScene; }
    engine2d::CCLayer* getProgressLayer() { return m_pProgressLayer; }
    engine2d::CCLayer* getMessageLayer() { return m_pMessageLayer; }

  private:
    void buildProgressLayer();
    void addTouchShield(engine2d::CCLayer* layer);
    void fillMessageBox(engine2d::CCNode* box, const char* text);
    // The message's OK: the program quits at the next frame.
    void onOkButton(engine2d::CCObject* sender);
    // The download ratio of the updater: (done + current) / total, 0 without a total, within 0..1.
    static double downloadRatio();

    CUpdateFinishCallback* m_pFinishCallback;
    engine2d::CCScene* m_pScene;
    engine2d::CCLayer* m_pProgressLayer;
    engine2d::CCLayer* m_pMessageLayer;
    bool m_bFinished;
};

} // namespace RkKel

#endif
