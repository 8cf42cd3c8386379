// Hand-written rows of the accelerometer delegate bindings: keep and destroy of an engine object (a layer)
// count as the script's references.
#ifndef ENGINE2D_CCACCELEROMETERDELEGATE_SCRIPT_H
#define ENGINE2D_CCACCELEROMETERDELEGATE_SCRIPT_H

#include "CCAccelerometerDelegate.h"
#include "ScriptApiSupport.h"

namespace engine2d_script
{

inline void accelerometerKeep(engine2d::CCAccelerometerDelegate* self)
{
    keepThroughPart(self, &engine2d::CCAccelerometerDelegate::AccelerometerKeep);
}

inline void accelerometerDestroy(engine2d::CCAccelerometerDelegate* self, lua_State* L)
{
    dropThroughPart(L, self, &engine2d::CCAccelerometerDelegate::AccelerometerDestroy,
                    "AccelerometerDestroy");
}

} // namespace engine2d_script

#endif
