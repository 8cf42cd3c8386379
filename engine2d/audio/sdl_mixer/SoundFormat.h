// What a sound file holds, told by its content: its first bytes and, in an MP4 file, its sound track's codec.
#ifndef ENGINE2D_AUDIO_SDL_MIXER_SOUND_FORMAT_H
#define ENGINE2D_AUDIO_SDL_MIXER_SOUND_FORMAT_H

#include <SDL_rwops.h>

#include <string>

namespace engine2d
{
namespace audio
{

struct SoundFormat
{
    enum class Kind
    {
        Played,    // a format SDL2_mixer has a decoder for
        NotPlayed, // a format it has none for: refused before the mixer sees it
        Unknown,   // none that is known: the mixer may still play it (a module format)
    };
    Kind kind = Kind::Unknown;
    // The format's name for the log ("Ogg FLAC", "MP4 (ALAC)"); empty when it is unknown.
    std::string name;

    bool isWav() const { return name == "WAV"; }
};

// Reads the file from where it is; the caller seeks back to the start after.
SoundFormat soundFormatOf(SDL_RWops* file);

} // namespace audio
} // namespace engine2d

#endif
