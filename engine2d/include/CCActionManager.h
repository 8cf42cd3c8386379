// The shared action manager: runs the actions of every node, once per frame.
#ifndef ENGINE2D_CCACTIONMANAGER_H
#define ENGINE2D_CCACTIONMANAGER_H

#include "CCObject.h"

namespace engine2d {

class CCAction;
class CCNode;

// What nodes use of the action manager; the manager itself comes with the action subsystem.
class CCActionManager : public CCObject, public SelectorProtocol
{
public:
    // Created on first use, its update scheduled at priority 0; null when that fails.
    static CCActionManager* sharedManager();
    static void purgeSharedManager();

    // Starts the action on the target; the target's entry gets the paused flag when it is new.
    void addAction(CCAction* pAction, CCNode* pTarget, bool paused);
    void removeAllActionsFromTarget(CCObject* pTarget);
    void removeAction(CCAction* pAction);
    void removeActionByTag(int tag, CCObject* pTarget);
    CCAction* getActionByTag(int tag, CCObject* pTarget);
    unsigned int numberOfRunningActionsInTarget(CCObject* pTarget);
    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);
};

} // namespace engine2d

#endif
