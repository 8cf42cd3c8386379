// SDL2_mixer's functions, loaded when the first sound needs them: the program starts without the library and
// the decoders and sound servers it brings.
#ifndef ENGINE2D_AUDIO_SDL_MIXER_LIBRARY_H
#define ENGINE2D_AUDIO_SDL_MIXER_LIBRARY_H

#include <SDL_mixer.h>

namespace engine2d
{
namespace audio
{

#define ENGINE_MIXER_FUNCTIONS(X)                                                                            \
    X(Mix_Init)                                                                                              \
    X(Mix_Quit)                                                                                              \
    X(Mix_OpenAudio)                                                                                         \
    X(Mix_CloseAudio)                                                                                        \
    X(Mix_AllocateChannels)                                                                                  \
    X(Mix_LoadMUS_RW)                                                                                        \
    X(Mix_LoadMUSType_RW)                                                                                    \
    X(Mix_FreeMusic)                                                                                         \
    X(Mix_PlayMusic)                                                                                         \
    X(Mix_HaltMusic)                                                                                         \
    X(Mix_PauseMusic)                                                                                        \
    X(Mix_ResumeMusic)                                                                                       \
    X(Mix_RewindMusic)                                                                                       \
    X(Mix_PlayingMusic)                                                                                      \
    X(Mix_PausedMusic)                                                                                       \
    X(Mix_VolumeMusic)                                                                                       \
    X(Mix_LoadWAV_RW)                                                                                        \
    X(Mix_FreeChunk)                                                                                         \
    X(Mix_PlayChannelTimed)                                                                                  \
    X(Mix_HaltChannel)                                                                                       \
    X(Mix_Volume)                                                                                            \
    X(Mix_GetChunk)

// The library's functions under their own names.
struct MixerLibrary
{
#define ENGINE_MIXER_POINTER(name) decltype(&::name) name = nullptr;
    ENGINE_MIXER_FUNCTIONS(ENGINE_MIXER_POINTER)
#undef ENGINE_MIXER_POINTER
};

// Loaded on the first call and kept until the process ends; null, logged once, when the library or one of
// its functions is missing.
const MixerLibrary* mixerLibrary();

} // namespace audio
} // namespace engine2d

#endif
