// The scene transition base: a scene that holds the outgoing and the incoming scene, animates them and then
// has the director run the incoming one.
#ifndef ENGINE2D_CCTRANSITION_H
#define ENGINE2D_CCTRANSITION_H

#include "CCScene.h"
#include "ccCreation.h"

namespace engine2d
{

class CCActionInterval;
class CCFiniteTimeAction;

// Left and up share one value, right and down the other.
enum tOrientation
{
    kOrientationLeftOver = 0,
    kOrientationRightOver = 1,
    kOrientationUpOver = 0,
    kOrientationDownOver = 1,
};

// The transitions that pass their main action through an ease (or return it unchanged).
class CCTransitionEaseScene
{
  public:
    virtual ~CCTransitionEaseScene() {}
    // Null for a null action.
    virtual CCActionInterval* easeActionWithAction(CCActionInterval* pAction) = 0;
};

// Touch delivery is off from the transition's onEnter until its switch to the incoming scene, its onExit
// or its destruction, whichever comes first; while several transitions hold it off it stays off.
class CCTransitionScene : public CCScene
{
  public:
    CCTransitionScene();
    ~CCTransitionScene() override;

    // Autoreleased; null when the init fails.
    static CCTransitionScene* transitionWithDuration(ccTime t, CCScene* pScene);
    // Fails for a null scene, for the running scene, when no scene is running and on a second call; the
    // scenes stay as they were.
    virtual bool initWithDuration(ccTime t, CCScene* pScene);
    // Decides whether the incoming scene is drawn over the outgoing one (the base: yes).
    virtual void sceneOrder();

    // Every operation below does nothing more than the scene's own on a transition without scenes.
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void draw() override;

    // The scene that was running when this one was made.
    CCScene* getOutScene() const { return m_pOutScene; }

    // Puts both scenes back in place and has the switch run at the next scheduler tick.
    void finish();
    void hideOutShowIn();

  protected:
    // The base onEnter; false when there are no scenes to animate.
    bool enterScenes();
    bool hasScenes() const { return m_pInScene && m_pOutScene; }
    CCSize winSize() const;
    // Moves the incoming scene; nothing without scenes.
    void placeInScene(const CCPoint& position);
    // Instant actions that call finish and hideOutShowIn on this transition.
    CCFiniteTimeAction* finishAction();
    CCFiniteTimeAction* hideOutShowInAction();

    CCScene* m_pInScene;
    CCScene* m_pOutScene;
    ccTime m_fDuration;
    bool m_bIsInSceneOnTop;
    bool m_bIsSendCleanupToScene;

  private:
    void switchToInScene(ccTime dt);
    void holdTouches();
    void releaseTouches();

    bool m_bHoldsTouches;
    // Exited for a scene other than the incoming one, which then goes with this transition.
    bool m_bInSceneLeft;
};

// A transition with a direction, read by the flips.
class CCTransitionSceneOriented : public CCTransitionScene
{
  public:
    CCTransitionSceneOriented() : m_eOrientation(kOrientationLeftOver) {}

    static CCTransitionSceneOriented* transitionWithDuration(ccTime t, CCScene* pScene, int orientation);
    using CCTransitionScene::initWithDuration;
    // Stores the orientation when the base init succeeds.
    virtual bool initWithDuration(ccTime t, CCScene* pScene, int orientation);

  protected:
    int m_eOrientation;
};

// The class-level creator of a transition class whose init takes the duration and the scene.
#define CC_TRANSITION_CREATOR(Class)                                                                         \
    static Class* transitionWithDuration(ccTime t, CCScene* pScene)                                          \
    {                                                                                                        \
        return ccTransitionWith<Class>(t, pScene);                                                           \
    }

// The creators of the transition classes: a new T, its init with these arguments, autoreleased or null.
template <class T, class... Args> T* ccTransitionWith(Args... args)
{
    T* pTransition = new T();
    return ccAutoreleasedOrNull(pTransition, pTransition->initWithDuration(args...));
}

} // namespace engine2d

#endif
