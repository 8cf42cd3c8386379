// The shared action manager: runs the actions of every node, once per frame.
#ifndef ENGINE2D_CCACTIONMANAGER_H
#define ENGINE2D_CCACTIONMANAGER_H

#include <vector>

#include "CCObject.h"
#include "support/data_support/AddressTable.h"

namespace engine2d
{

class CCAction;
class CCNode;
struct _hashElement;

// Keeps one record per target with its actions in the order they were added; the record retains the
// target. Actions may be added or removed from inside a step (a call-back may stop its own node's
// actions): the record being stepped and the action being stepped stay alive until the step returns.
class CCActionManager : public CCObject, public SelectorProtocol
{
  public:
    // Only sharedManager makes the manager that the scheduler steps.
    CCActionManager();
    ~CCActionManager() override;

    // Created on first use, its update scheduled at priority 0; null when that fails.
    static CCActionManager* sharedManager();
    // Unschedules and releases the shared manager; the next sharedManager makes a new one.
    static void purgeSharedManager();
    // Whether the shared manager exists (what the constructor's check asks).
    static bool hasSharedManager();

    // Schedules the manager's update and drops every action it holds.
    bool init();

    void selectorProtocolRetain() override { retain(); }
    void selectorProtocolRelease() override { release(); }
    // One frame of every unpaused target's actions.
    void update(ccTime dt) override;

    // Starts the action on the target; the target's record gets the paused flag when it is new.
    void addAction(CCAction* pAction, CCNode* pTarget, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(CCObject* pTarget);
    // Looks the action up under its original target.
    void removeAction(CCAction* pAction);
    // The first action of the target with the tag whose original target is the target.
    void removeActionByTag(int tag, CCObject* pTarget);
    // The first action of the target with the tag, or null.
    CCAction* getActionByTag(int tag, CCObject* pTarget);
    unsigned int numberOfRunningActionsInTarget(CCObject* pTarget);
    // A paused target's actions are not stepped; nothing happens for a target without actions.
    void pauseTarget(CCObject* pTarget);
    void resumeTarget(CCObject* pTarget);
    void pauseAllActionsForTarget(CCObject* pTarget) { pauseTarget(pTarget); }
    void resumeAllActionsForTarget(CCObject* pTarget) { resumeTarget(pTarget); }

  private:
    _hashElement* findElement(CCObject* pTarget);
    // Enters a new record in the table and at the end of the order.
    void insertElement(_hashElement* pElement);
    // Takes a record out of the table and the order.
    void eraseElement(_hashElement* pElement);
    void removeActionAtIndex(unsigned int uIndex, _hashElement* pElement);
    // The record has lost its actions: it goes now, or at the end of its pass when it is being stepped.
    void dropEmptiedElement(_hashElement* pElement);
    void deleteHashElement(_hashElement* pElement);
    // Closes the holes of deleted records once they are half the order, unless a walk is going through it.
    void compactOrder();
    void stepElement(_hashElement* pElement, ccTime dt);

    // The records by target, at most half full: a lookup that misses (a node entering the scene resumes its
    // actions before it has any) ends after a few slots.
    AddressTable<_hashElement*> m_records;
    // Every record in the order of its first action; deleted ones leave null until the next compaction.
    std::vector<_hashElement*> m_order;
    unsigned int m_uOrderHoles;
    // A pass or the removal of every record is walking the order: its holes stay until the walk ends.
    bool m_bWalking;
    _hashElement* m_pCurrentTarget;
    bool m_bCurrentTargetSalvaged;
};

} // namespace engine2d

#endif
