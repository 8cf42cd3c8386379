// Hand-written row of the texture watcher's bindings: the script's "delete" destroys the shared watcher,
// which no script owns; the next sharedTextureWatcher makes a new one.
#ifndef RKCONTROLS_RKTEXTUREWATCHER_SCRIPT_H
#define RKCONTROLS_RKTEXTUREWATCHER_SCRIPT_H

#include "RkTextureWatcher.h"

namespace engine2d_script
{

inline void deleteTextureWatcher(RkCxControl::RkTextureWatcher* self)
{
    delete self;
}

} // namespace engine2d_script

#endif
