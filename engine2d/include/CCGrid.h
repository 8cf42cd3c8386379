// The grid-effect object a node may draw through.
#ifndef ENGINE2D_CCGRID_H
#define ENGINE2D_CCGRID_H

#include "CCObject.h"

namespace engine2d {

class CCNode;

// What nodes use of a grid effect; the grids themselves come with the effects subsystem.
class CCGridBase : public CCObject
{
public:
    bool getIsActive() { return m_bActive; }

    // Around a node's drawing while the grid is active: preDraw makes what follows draw into the
    // grid's texture, postDraw draws that texture through the grid's mesh. Each grid kind defines them.
    virtual void preDraw() = 0;
    virtual void postDraw(CCNode* pTarget) = 0;

protected:
    bool m_bActive = false;
};

} // namespace engine2d

#endif
