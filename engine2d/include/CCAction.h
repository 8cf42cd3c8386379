// The action object that nodes hand to the action manager.
#ifndef ENGINE2D_CCACTION_H
#define ENGINE2D_CCACTION_H

#include "CCObject.h"

namespace engine2d {

enum
{
    kCCActionTagInvalid = -1,
};

// Nodes only pass actions to the action manager and back to their callers; the action classes
// themselves come with the action subsystem.
class CCAction : public CCObject
{
};

} // namespace engine2d

#endif
