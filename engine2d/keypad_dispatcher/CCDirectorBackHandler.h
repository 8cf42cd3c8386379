// How the keypad dispatcher reaches the director's script back handler; the director defines it.
#ifndef ENGINE2D_CCDIRECTORBACKHANDLER_H
#define ENGINE2D_CCDIRECTORBACKHANDLER_H

namespace engine2d
{

// The director's ExcuteBackHandler(): true when a script back handler is set and ran, which consumes the
// back event. The director's sources define it; the keypad dispatcher's weak default answers false.
bool CCDirectorExcuteBackHandler();

} // namespace engine2d

#endif
