// A touch: its view and its current and previous location in view coordinates (origin top left).
#ifndef ENGINE2D_CCTOUCH_H
#define ENGINE2D_CCTOUCH_H

#include "CCGeometry.h"
#include "CCObject.h"

namespace engine2d
{

class CCTouch : public CCObject
{
  public:
    CCTouch() : m_nViewId(0) {}
    CCTouch(int nViewId, float x, float y) : m_nViewId(nViewId), m_point(x, y), m_prevPoint(x, y) {}

    CCPoint locationInView(int nViewId)
    {
        (void)nViewId;
        return m_point;
    }
    CCPoint previousLocationInView(int nViewId)
    {
        (void)nViewId;
        return m_prevPoint;
    }
    int view() { return m_nViewId; }

    void SetTouchInfo(int nViewId, float x, float y)
    {
        m_nViewId = nViewId;
        m_prevPoint = m_point;
        m_point = CCPoint(x, y);
    }

  private:
    int m_nViewId;
    CCPoint m_point;
    CCPoint m_prevPoint;
};

} // namespace engine2d

#endif
