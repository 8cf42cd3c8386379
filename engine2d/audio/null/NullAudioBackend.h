// The silent backend for machines without a sound device: remembers the volumes, plays nothing.
#ifndef ENGINE2D_AUDIO_NULL_BACKEND_H
#define ENGINE2D_AUDIO_NULL_BACKEND_H

#include "audio/AudioBackend.h"

namespace engine2d
{
namespace audio
{

class NullAudioBackend : public AudioBackend
{
  public:
    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    void rewindBackgroundMusic() override {}
    // Stays false even right after playBackgroundMusic, since that call drops its path and keeps
    // no state.
    bool willPlayBackgroundMusic() override { return false; }
    bool isBackgroundMusicPlaying() override { return false; }

    // Answers the last value set, unclamped and unrounded, so a caller that saves a volume and
    // restores it later gets the same number back as from the mixer backend.
    float backgroundMusicVolume() override { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume) override { m_musicVolume = volume; }
    float effectsVolume() override { return m_effectsVolume; }
    void setEffectsVolume(float volume) override { m_effectsVolume = volume; }

    // 0 is the id the mixer backend also gives for an effect that did not start, so stopEffect has
    // nothing to look up.
    unsigned playEffect(const std::string&, bool) override { return 0; }
    void stopEffect(unsigned) override {}
    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}

  private:
    // Full volume until a setter is called, the same start values as in the mixer backend.
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
};

} // namespace audio
} // namespace engine2d

#endif
