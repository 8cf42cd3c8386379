// Helpers the tile-map classes share: their retaining setters, and the creators' last step.
#ifndef ENGINE2D_TILEMAP_CCTMXSUPPORT_H
#define ENGINE2D_TILEMAP_CCTMXSUPPORT_H

#include "ccCreation.h"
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

} // namespace engine2d

#endif
