// A node that draws one straight line segment in its own space.
#ifndef RKCONTROLS_RKLINENODE_H
#define RKCONTROLS_RKLINENODE_H

#include "CCNode.h"
#include "ccTypes.h"

namespace RkCxControl
{

class RkLineNode : public engine2d::CCNode
{
  public:
    RkLineNode();

    // Autoreleased.
    static RkLineNode* lineWithPoint(engine2d::CCPoint from, engine2d::CCPoint to, float fWidth,
                                     engine2d::ccColor4B color);

    // Smoothed only at widths up to 1; leaves smoothing off, the line width 1 and the colour white.
    void draw() override;

  private:
    float m_fWidth;
    engine2d::CCPoint m_tFrom;
    engine2d::CCPoint m_tTo;
    engine2d::ccColor4B m_tColor;
};

} // namespace RkCxControl

#endif
