// The colour, blend and texture protocols of nodes that draw.
#ifndef ENGINE2D_CCPROTOCOLS_H
#define ENGINE2D_CCPROTOCOLS_H

#include "ccTypes.h"

namespace engine2d
{

class CCTexture2D;

class CCRGBAProtocol
{
  public:
    virtual void setColor(ccColor3B color) = 0;
    virtual ccColor3B getColor() = 0;
    virtual GLubyte getOpacity() = 0;
    virtual void setOpacity(GLubyte opacity) = 0;
    // Whether opacity is premultiplied into the colour; ignored unless a node supports it.
    virtual void setIsOpacityModifyRGB(bool bValue) { (void)bValue; }
    virtual bool getIsOpacityModifyRGB() { return false; }

  protected:
    ~CCRGBAProtocol() = default;
};

class CCBlendProtocol
{
  public:
    virtual void setBlendFunc(ccBlendFunc blendFunc) = 0;
    virtual ccBlendFunc getBlendFunc() = 0;

  protected:
    ~CCBlendProtocol() = default;
};

// Nodes that draw with one texture: the texture and the blend function that suits it.
class CCTextureProtocol : public CCBlendProtocol
{
  public:
    virtual CCTexture2D* getTexture() = 0;
    virtual void setTexture(CCTexture2D* texture) { (void)texture; }

  protected:
    ~CCTextureProtocol() = default;
};

} // namespace engine2d

#endif
