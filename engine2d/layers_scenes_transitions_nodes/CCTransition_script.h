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

#endif
