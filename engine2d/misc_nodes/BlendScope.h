// Sets a node's blend function for one draw when it is not the engine's default, and restores the default.
#ifndef ENGINE2D_MISC_NODES_BLENDSCOPE_H
#define ENGINE2D_MISC_NODES_BLENDSCOPE_H

#include <GL/gl.h>

#include "ccTypes.h"

namespace engine2d
{

class BlendScope
{
  public:
    explicit BlendScope(const ccBlendFunc& blend)
        : m_bChanged(blend.src != GL_ONE || blend.dst != GL_ONE_MINUS_SRC_ALPHA)
    {
        if (m_bChanged)
            glBlendFunc(blend.src, blend.dst);
    }
    ~BlendScope()
    {
        if (m_bChanged)
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    BlendScope(const BlendScope&) = delete;
    BlendScope& operator=(const BlendScope&) = delete;

  private:
    bool m_bChanged;
};

} // namespace engine2d

#endif
