// The root node that the director runs.
#ifndef ENGINE2D_CCSCENE_H
#define ENGINE2D_CCSCENE_H

#include "CCNode.h"

namespace engine2d
{

// Bits of a scene's type.
enum
{
    ccNormalScene = 1 << 0,
    ccTransitionScene = 1 << 1,
};

class CCScene : public CCNode
{
  public:
    CCScene();

    // Null when init fails.
    static CCScene* node();
    // Takes the director's window size as the content size.
    bool init();
    bool drawsNothing() const override { return typeid(*this) == typeid(CCScene); }

    int getSceneType() { return m_nSceneType; }
    bool getMultiTouchSupported() { return m_bMultiTouchSupported; }
    void setMultiTouchSupported(bool bSupported) { m_bMultiTouchSupported = bSupported; }

  protected:
    int m_nSceneType;
    bool m_bMultiTouchSupported;
};

} // namespace engine2d

#endif
