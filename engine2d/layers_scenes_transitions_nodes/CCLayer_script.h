// Hand-written rows of the layer bindings. A layer's delegate parts keep and destroy the layer through
// the touch, accelerometer and keypad helpers; the colour part is noted as a part of the layer.
#ifndef ENGINE2D_CCLAYER_SCRIPT_H
#define ENGINE2D_CCLAYER_SCRIPT_H

#include <cstdarg>

#include "CCLayer.h"
#include "ScriptApiSupport.h"
#include "base_nodes/CCNode_script.h"
#include "keypad_dispatcher/CCKeypadDispatcher_script.h"
#include "layers_scenes_transitions_nodes/CCAccelerometerDelegate_script.h"
#include "touch_dispatcher/CCTouchDispatcher_script.h"

namespace engine2d_script
{

// No script can make an argument list, so this row never runs: every call gets the argument error.
inline bool multiplexInitWithLayers(engine2d::CCMultiplexLayer*, engine2d::CCLayer*, va_list* params,
                                    lua_State* L)
{
    raiseArgumentError(L, "initWithLayers", 3, params ? "va_list" : "value");
    return false;
}

} // namespace engine2d_script

#endif
