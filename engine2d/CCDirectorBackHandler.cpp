// The keypad dispatcher's way to the director's script back handler.
#include "keypad_dispatcher/CCDirectorBackHandler.h"

#include "CCDirector.h"

namespace engine2d {

bool CCDirectorExcuteBackHandler()
{
    return CCDirector::sharedDirector()->ExcuteBackHandler();
}

} // namespace engine2d
