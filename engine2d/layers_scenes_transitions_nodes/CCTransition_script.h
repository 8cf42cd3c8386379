// What the transition bindings need beside the engine's headers: the ease interface, which scripts know
// only by its bare type name "CCTransitionEaseScene".
#ifndef ENGINE2D_CCTRANSITION_SCRIPT_H
#define ENGINE2D_CCTRANSITION_SCRIPT_H

#include "CCTransition.h"
#include "CCTransitionFade.h"
#include "CCTransitionFlip.h"
#include "CCTransitionMove.h"
#include "CCTransitionPageTurn.h"
#include "CCTransitionRadial.h"
#include "CCTransitionTiles.h"
#include "ScriptApiSupport.h"

using engine2d::CCTransitionEaseScene;

namespace engine2d_script
{

// The fade's creator: one row whose colour (argument 4) is optional, black when absent, but never nil.
inline engine2d::CCTransitionFade*
fadeTransitionWithDuration(lua_State* L, float t, engine2d::CCScene* pScene, engine2d::ccColor3B* pColor)
{
    if (!pColor && !lua_isnone(L, 4))
        raiseArgumentError(L, "transitionWithDuration", 4, "value");
    return pColor ? engine2d::CCTransitionFade::transitionWithDuration(t, pScene, *pColor)
                  : engine2d::CCTransitionFade::transitionWithDuration(t, pScene);
}

} // namespace engine2d_script

#endif
