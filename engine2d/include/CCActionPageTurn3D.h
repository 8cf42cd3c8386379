// The page curl: the picture bends about a cone and turns over from its right edge.
#ifndef ENGINE2D_CCACTIONPAGETURN3D_H
#define ENGINE2D_CCACTIONPAGETURN3D_H

#include "CCActionGrid.h"

namespace engine2d
{

class CCPageTurn3D : public CCGrid3DAction
{
  public:
    // Autoreleased; null when the init fails.
    static CCPageTurn3D* actionWithSize(const ccGridSize& gridSize, ccTime time);

    CCObject* copyWithZone(CCZone* pZone) override;
    void updateTarget(ccTime time) override;
};

} // namespace engine2d

#endif
