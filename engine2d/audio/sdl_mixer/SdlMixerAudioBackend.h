// The SDL2_mixer backend: Mix_Music for background music, chunks on mixer channels for effects.
#ifndef ENGINE2D_AUDIO_SDL_MIXER_BACKEND_H
#define ENGINE2D_AUDIO_SDL_MIXER_BACKEND_H

#include "audio/AudioBackend.h"

namespace engine2d
{
namespace audio
{

// Opens SDL's audio and the mixer; null, with a log line, when no sound device opens. The mixer closes when
// the backend goes.
std::unique_ptr<AudioBackend> openSdlMixerAudioBackend();

} // namespace audio
} // namespace engine2d

#endif
