// What the audio facade needs of a playback library; one backend serves the process at a time.
#ifndef ENGINE2D_AUDIO_BACKEND_H
#define ENGINE2D_AUDIO_BACKEND_H

#include <memory>
#include <string>

namespace engine2d
{
namespace audio
{

// Paths are full paths of local files; volumes arrive clamped to 0..1.
class AudioBackend
{
  public:
    virtual ~AudioBackend() = default;

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void rewindBackgroundMusic() = 0;
    virtual bool willPlayBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() = 0;

    virtual float backgroundMusicVolume() = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float effectsVolume() = 0;
    virtual void setEffectsVolume(float volume) = 0;

    // A new id, never 0, for each effect that starts; 0 when it cannot play.
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual void unloadEffect(const std::string& path) = 0;
};

// The process's backend, opened on first use: SDL2_mixer, or the silent one when no sound device opens.
AudioBackend& sharedAudioBackend();
// Releases the backend; the next use opens one again.
void endAudioBackend();
// Puts a backend in place of the current one until the next end (tests record the calls this way).
void installAudioBackend(std::unique_ptr<AudioBackend> backend);

} // namespace audio
} // namespace engine2d

#endif
