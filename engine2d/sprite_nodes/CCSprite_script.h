// Hand-written rows of the CCSprite script bindings.
#ifndef ENGINE2D_CCSPRITE_SCRIPT_H
#define ENGINE2D_CCSPRITE_SCRIPT_H

#include "CCAnimation.h"
#include "CCCommon.h"
#include "CCSprite.h"
#include "CCSpriteBatchNode.h"
#include "CCSpriteFrame.h"
#include "CCTexture2D.h"
#include "CCTextureAtlas.h"
#include "ScriptApiSupport.h"
#include "base_nodes/CCNode_script.h"

namespace engine2d_script
{

// The sprite keeps its batch node and atlas by plain pointers: a script may only clear them or give back the
// ones the sprite has, so no pointer outlives its object.
inline void spriteSetTextureAtlas(engine2d::CCSprite* self, engine2d::CCTextureAtlas* pAtlas)
{
    if (pAtlas && pAtlas != self->getTextureAtlas())
    {
        engine2d::CCLogMessage("CCSprite:setTextureAtlas: refused an atlas other than the sprite's own");
        return;
    }
    self->setTextureAtlas(pAtlas);
}

inline void spriteSetBatchNode(engine2d::CCSprite* self, engine2d::CCSpriteBatchNode* pBatchNode)
{
    if (pBatchNode && pBatchNode != self->getSpriteBatchNode())
    {
        engine2d::CCLogMessage(
            "CCSprite:setSpriteBatchNode: refused a batch node other than the sprite's own");
        return;
    }
    self->setSpriteBatchNode(pBatchNode);
}

} // namespace engine2d_script

#endif
