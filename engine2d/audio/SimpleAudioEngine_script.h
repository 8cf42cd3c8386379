// Hand-written rows of the audio facade bindings.
#ifndef ENGINE2D_SIMPLEAUDIOENGINE_SCRIPT_H
#define ENGINE2D_SIMPLEAUDIOENGINE_SCRIPT_H

#include "ScriptApiSupport.h"
#include "SimpleAudioEngine.h"

namespace engine2d_script
{

// The shared facade is freed: its boxes are cleared first, so a script that kept one gets "invalid 'self'".
inline void audioEnd()
{
    forgetAddress(Sonvara::SimpleAudioEngine::sharedEngine());
    Sonvara::SimpleAudioEngine::end();
}

// Nothing to set on this platform.
inline void audioSetResource(const char*) {}

} // namespace engine2d_script

#endif
