// Helpers the tile-map classes share: their retaining setters and their creation pattern.
#ifndef ENGINE2D_TILEMAP_CCTMXSUPPORT_H
#define ENGINE2D_TILEMAP_CCTMXSUPPORT_H

#include "ccMacros.h"

namespace engine2d
{

// Retains the new value, releases the old one and stores the new one.
template <class T> void setRetained(T*& field, T* value)
{
    CC_SAFE_RETAIN(value);
    CC_SAFE_RELEASE(field);
    field = value;
}

// An initialised object is autoreleased; one whose init failed is deleted and null is given instead.
template <class T> T* autoreleasedOrDeleted(T* object, bool initialised)
{
    if (!initialised)
    {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace engine2d

#endif
