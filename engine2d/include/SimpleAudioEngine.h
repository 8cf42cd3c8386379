// The game's one way to play sound: background music and sound effects, forwarded to the audio backend.
#ifndef ENGINE2D_SIMPLE_AUDIO_ENGINE_H
#define ENGINE2D_SIMPLE_AUDIO_ENGINE_H

namespace Sonvara
{

// Paths name local .mp3, .ogg or .wav files, relative to the resources or full. Volumes are 0..1: a setter
// takes 1 for anything of 1 or more and for a value that is not a number, 0 for anything negative. Effect ids
// are unique and never 0; 0 means that nothing plays, and a stale id does nothing. Main thread only.
// Every facade object acts on the same backend: scripts may make further ones besides the shared one.
class SimpleAudioEngine
{
  public:
    SimpleAudioEngine() = default;
    ~SimpleAudioEngine() = default;

    static SimpleAudioEngine* sharedEngine();
    // Deletes the instance and releases the backend; later calls make a new instance and reopen the backend.
    static void end();

    // Does nothing on this platform.
    void setResource(const char* pszZipFileName);

    void preloadBackgroundMusic(const char* pszFilePath);
    // Loads the track unless it is the loaded one and plays it from the start, for ever when bLoop is set.
    void playBackgroundMusic(const char* pszFilePath, bool bLoop = false);
    // bReleaseData is not used: the track stays loaded.
    void stopBackgroundMusic(bool bReleaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    // True while a track is loaded, so that playing or resuming has something to play.
    bool willPlayBackgroundMusic();
    // True while the track plays and is not paused.
    bool isBackgroundMusicPlaying();

    float getBackgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume();
    void setEffectsVolume(float volume);

    unsigned int playEffect(const char* pszFilePath, bool bLoop = false);
    void stopEffect(unsigned int nSoundId);
    void preloadEffect(const char* pszFilePath);
    // Stops the effect's playing copies and frees its data.
    void unloadEffect(const char* pszFilePath);

    SimpleAudioEngine(const SimpleAudioEngine&) = delete;
    SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;
};

} // namespace Sonvara

#endif
