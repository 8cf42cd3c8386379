// The director: the engine's running state (scenes, frames, window sizes, projection).
#ifndef ENGINE2D_CCDIRECTOR_H
#define ENGINE2D_CCDIRECTOR_H

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CCGeometry.h"
#include "CCMutableArray.h"
#include "CCObject.h"

namespace engine2d
{

class CCEGLView;
class CCNode;
class CCScene;

// Scripts may pass any number for these two.
typedef enum : int
{
    kCCDirectorProjection2D = 0,
    kCCDirectorProjection3D = 1,
    kCCDirectorProjectionCustom = 2,
    kCCDirectorProjectionDefault = kCCDirectorProjection3D,
    CCDirectorProjection2D = kCCDirectorProjection2D,
    CCDirectorProjection3D = kCCDirectorProjection3D,
    CCDirectorProjectionCustom = kCCDirectorProjectionCustom,
} ccDirectorProjection;

typedef enum : int
{
    kCCDeviceOrientationPortrait = 0,
    kCCDeviceOrientationPortraitUpsideDown = 1,
    kCCDeviceOrientationLandscapeLeft = 2,
    kCCDeviceOrientationLandscapeRight = 3,
    CCDeviceOrientationPortrait = kCCDeviceOrientationPortrait,
    CCDeviceOrientationPortraitUpsideDown = kCCDeviceOrientationPortraitUpsideDown,
    CCDeviceOrientationLandscapeLeft = kCCDeviceOrientationLandscapeLeft,
    CCDeviceOrientationLandscapeRight = kCCDeviceOrientationLandscapeRight,
} ccDeviceOrientation;

// The short names are the older spellings of the same values; scripts may pass any number.
typedef enum : int
{
    kCCPixelFormatRGB565 = 0,
    kCCPixelFormatRGBA8888 = 1,
    kCCPixelFormatDefault = kCCPixelFormatRGB565,
    kPixelFormatRGB565 = kCCPixelFormatRGB565,
    kRGB565 = kCCPixelFormatRGB565,
    kPixelFormatRGBA8888 = kCCPixelFormatRGBA8888,
    kRGBA8 = kCCPixelFormatRGBA8888,
} tPixelFormat;

typedef enum : int
{
    kCCDepthBufferNone = 0,
    kCCDepthBuffer16 = 1,
    kCCDepthBuffer24 = 2,
    kDepthBuffer16 = kCCDepthBuffer16,
    kDepthBuffer24 = kCCDepthBuffer24,
} tDepthBufferFormat;

typedef enum : int
{
    kCCDirectorTypeNSTimer = 0,
    kCCDirectorTypeMainLoop = 1,
    kCCDirectorTypeThreadMainLoop = 2,
    kCCDirectorTypeDisplayLink = 3,
    kCCDirectorTypeDefault = kCCDirectorTypeNSTimer,
    CCDirectorTypeNSTimer = kCCDirectorTypeNSTimer,
    CCDirectorTypeMainLoop = kCCDirectorTypeMainLoop,
    CCDirectorTypeThreadMainLoop = kCCDirectorTypeThreadMainLoop,
    CCDirectorTypeDisplayLink = kCCDirectorTypeDisplayLink,
    CCDirectorTypeDefault = kCCDirectorTypeDefault,
} ccDirectorType;

typedef enum
{
    kCCDirectorResize_NoScale = 0,
    kCCDirectorResize_AutoScale = 1,
} ccDirectorResize;

// A point in time: seconds and microseconds.
struct ccTimeValue
{
    std::int64_t tv_sec;
    std::int64_t tv_usec;
};

// Reads the frame clock (monotonic; tests put a clock of their own in its place). The zone is ignored;
// always 0. Nothing for a null record.
int ccTimeOfDay(ccTimeValue* tp, void* tzp);
// out = end - start, field by field without carry; nothing when a pointer is null.
void ccTimeSubtract(ccTimeValue* out, const ccTimeValue* start, const ccTimeValue* end);

// Multiplies the projection matrix by the frustum of the field of view (degrees), as gluPerspective does.
void ccPerspective(GLfloat fovy, GLfloat aspect, GLfloat zNear, GLfloat zFar);

// Makes a custom projection (kCCDirectorProjectionCustom).
class CCProjectionProtocol : public CCObject
{
  public:
    virtual void updateProjection() {}
};

// What the director calls of the areas above it (labels, textures, sprite frames, animations): each area
// installs its own part; a hook that is not installed is skipped.
struct CCDirectorHooks
{
    // A new label showing "00.0" in "Arial" at size 24 for the frame rate; the caller owns one reference.
    CCNode* (*newFPSLabel)() = nullptr;
    void (*setFPSLabelString)(CCNode* pLabel, const char* pszText) = nullptr;
    void (*purgeBitmapFontConfigurations)() = nullptr;
    void (*purgeAnimationCache)() = nullptr;
    void (*purgeSpriteFrameCache)() = nullptr;
    void (*purgeTextureCache)() = nullptr;
};
CCDirectorHooks& ccDirectorHooks();

// The one director (a CCDisplayLinkDirectorMac), made on the first sharedDirector().
class CCDirector : public CCObject
{
  public:
    CCDirector();
    ~CCDirector() override;

    static CCDirector* sharedDirector();
    // Only makes sure the director exists; every type is accepted.
    static bool setDirectorType(ccDirectorType obDirectorType);

    virtual bool init();

    // ---- scenes
    CCScene* getRunningScene() { return m_pRunningScene; }
    CCScene* getNextScene() { return m_pNextScene; }
    bool isSendCleanupToScene() { return m_bSendCleanupToScene; }
    // The first scene; starts the frames.
    void runWithScene(CCScene* pScene);
    // The scene goes on top of the stack; the one below is kept without cleanup.
    void pushScene(CCScene* pScene);
    // The top of the stack (cleaned up) gives way to the one below; popping the last scene ends the program.
    void popScene();
    // The top of the stack, cleaned up, gives way to the scene; on an empty stack the scene is pushed.
    void replaceScene(CCScene* pScene);
    // The next main loop purges the director and ends the program.
    void end();
    void endToLua() { end(); }

    // ---- frames
    double getAnimationInterval() { return m_dAnimationInterval; }
    virtual void setAnimationInterval(double dValue) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void drawScene();
    virtual void mainLoop() = 0;

    bool isDisplayFPS() { return m_bDisplayFPS; }
    void setDisplayFPS(bool bDisplayFPS) { m_bDisplayFPS = bDisplayFPS; }
    bool isNextDeltaTimeZero() { return m_bNextDeltaTimeZero; }
    void setNextDeltaTimeZero(bool bNextDeltaTimeZero) { m_bNextDeltaTimeZero = bNextDeltaTimeZero; }
    bool isPaused() { return m_bPaused; }
    // True while a frame is drawn, from the scheduler's tick to the last draw.
    bool isDrawingFrame() { return m_bDrawingFrame; }
    // Frames go on every 0.25 s while paused, but the scheduler is not ticked.
    void pause();
    void resume();
    // Bitmap-font configurations and textures; asked for while a frame is drawn, after that frame.
    void purgeCachedData();
    // After-draw callbacks: called in the order they were added, after the scene and the FPS label are
    // drawn. Set replaces them all with this one (null, null: none); add appends a pair not yet there;
    // remove takes a pair out, also from inside a callback of the same frame.
    typedef void (*AfterDrawFunction)(void*);
    void setAfterDrawCallback(AfterDrawFunction pfnCallback, void* pArgument);
    void addAfterDrawCallback(AfterDrawFunction pfnCallback, void* pArgument);
    void removeAfterDrawCallback(AfterDrawFunction pfnCallback, void* pArgument);

    // ---- script hooks: names of global script functions, called without arguments. A null name leaves
    // the stored one, an empty name turns the hook off.
    void RegisterPauseHandler(const char* pszFuncName);
    void RegisterResumeHandler(const char* pszFuncName);
    void RegisterBackHandler(const char* pszFuncName);
    // True when a back handler is set and ran without a script error.
    bool ExcuteBackHandler();

    // ---- view and projection
    CCEGLView* getOpenGLView() { return m_pobOpenGLView; }
    virtual void setOpenGLView(CCEGLView* pobOpenGLView);
    // Whether the platform's OpenGL view exists.
    bool isOpenGLAttached();
    // Forgets the view (the facade itself lives on).
    bool detach();

    ccDirectorProjection getProjection() { return m_eProjection; }
    virtual void setProjection(ccDirectorProjection kProjection);
    // Re-reads the view's size (the argument is not used) and re-applies the projection.
    void reshapeProjection(const CCSize& newWindowSize);
    void setGLDefaultValues();
    void setAlphaBlending(bool bOn);
    void setDepthTest(bool bOn);

    float getContentScaleFactor() { return m_fContentScaleFactor; }
    void setContentScaleFactor(float fScaleFactor);
    bool enableRetinaDisplay(bool bEnabled);
    bool isRetinaDisplay() { return m_bRetinaDisplay; }

    ccDeviceOrientation getDeviceOrientation() { return m_eDeviceOrientation; }
    void setDeviceOrientation(ccDeviceOrientation kDeviceOrientation);
    void applyOrientation();

    virtual CCSize getWinSize();
    virtual CCSize getWinSizeInPixels();
    CCSize getDisplaySizeInPixels() { return m_obWinSizeInPixels; }
    float getZEye();

    // Between view coordinates (points, origin top left) and GL coordinates (origin bottom left).
    CCPoint convertToGL(const CCPoint& obPoint);
    CCPoint convertToUI(const CCPoint& obPoint);

    tPixelFormat getPiexFormat() { return m_ePixelFormat; }
    void setPixelFormat(tPixelFormat kPixelFormat) { m_ePixelFormat = kPixelFormat; }
    // Only before a view is attached; only stored.
    void setDepthBufferFormat(tDepthBufferFormat kDepthBufferFormat);
    void showProfilers() {}

  protected:
    void purgeDirector();
    void computeDeltaTime();
    void switchToPendingScene();
    void updateFPSDisplay();
    void applyContentScaleToView();
    // The frame between the context lock and the buffer flush.
    void drawFrame(bool bApplyOrientation);
    void readViewSize();
    void replaceFPSLabel();
    void callAfterDrawCallbacks();
    void dropRemovedAfterDrawCallbacks();
    // Select the projection or the model-view matrix and load the identity into it.
    static void loadProjection();
    static void loadModelview();
    // Tells the platform layer the content scale factor and getWinSize(): called after each change of either.
    void pushDisplayMetrics();

    bool m_bPurgeDirectorInNextLoop;
    bool m_bDrawingFrame;
    bool m_bPurgeCachesAfterFrame;
    CCEGLView* m_pobOpenGLView;
    double m_dAnimationInterval;
    double m_dOldAnimationInterval;
    bool m_bDisplayFPS;
    struct AfterDrawCallback
    {
        AfterDrawFunction pfnCallback;
        void* pArgument;
    };
    std::vector<AfterDrawCallback> m_afterDrawCallbacks;
    int m_nFrames;
    ccTime m_fAccumDt;
    ccTime m_fFrameRate;
    CCNode* m_pFPSLabel;
    bool m_bPaused;
    CCScene* m_pRunningScene;
    CCScene* m_pNextScene;
    bool m_bSendCleanupToScene;
    CCMutableArray<CCScene*>* m_pobScenesStack;
    ccTimeValue m_tLastUpdate;
    // False until the first frame: its delta is 0, not the time since the clock's start.
    bool m_bLastUpdateSet;
    ccTime m_fDeltaTime;
    bool m_bNextDeltaTimeZero;
    ccDirectorProjection m_eProjection;
    CCSize m_obWinSizeInPoints;
    CCSize m_obWinSizeInPixels;
    float m_fContentScaleFactor;
    char m_szFPS[10];
    CCNode* m_pNotificationNode;
    CCProjectionProtocol* m_pProjectionDelegate;
    ccDeviceOrientation m_eDeviceOrientation;
    bool m_bIsContentScaleSupported;
    tPixelFormat m_ePixelFormat;
    tDepthBufferFormat m_eDepthBufferFormat;
    bool m_bRetinaDisplay;
    std::string m_strPauseHandler;
    std::string m_strResumeHandler;
    std::string m_strBackHandler;
};

} // namespace engine2d

#endif
