/*
 * Checks and normalises what the game passes in, then forwards it to the shared audio backend,
 * where the playback state lives. File names become full paths and volumes are clamped before they
 * get there. The backend is fetched on each call, so the first call that reaches it, even a volume
 * query, opens it. Ending the engine drops both the engine object and the backend, and later use
 * creates them again.
 */
#include "SimpleAudioEngine.h"

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "audio/AudioBackend.h"

#include <string>

using engine2d::CCFileUtils;
using engine2d::CCLogMessage;
using engine2d::audio::sharedAudioBackend;

namespace Sonvara
{

namespace
{

SimpleAudioEngine* s_pSharedEngine = nullptr;

// Sound names resolve like every resource name: relative ones against the resources, full paths unchanged.
bool soundFilePath(const char* pszFilePath, const char* pszOperation, std::string& path)
{
    // A null or empty name is logged under the caller's operation and leaves path unchanged;
    // callers then return without touching the backend.
    if (!pszFilePath || !*pszFilePath)
    {
        CCLogMessage("SimpleAudioEngine::%s: no file name", pszOperation);
        return false;
    }
    path = CCFileUtils::resolveBundlePath(pszFilePath); // copied: the text lives only until the pool drains
    return true;
}

// 1 or more and not-a-number give 1, negative values 0; compared in double precision.
float clampedVolume(float volume)
{
    double value = volume;
    // Only not-a-number differs from itself. It has to be caught here, since the test for
    // negatives below would be false for it and let it through. So 1.5 gives 1, -0.2 gives 0 and
    // 0.4 stays.
    if (value >= 1.0 || value != value)
        return 1.0f;
    return value < 0.0 ? 0.0f : volume;
}

} // namespace

SimpleAudioEngine* SimpleAudioEngine::sharedEngine()
{
    if (!s_pSharedEngine)
        s_pSharedEngine = new SimpleAudioEngine();
    return s_pSharedEngine;
}

// Pointers obtained earlier from sharedEngine are invalid afterwards. The steps after the delete
// touch only globals, and clearing the pointer lets sharedEngine build a new engine.
void SimpleAudioEngine::end()
{
    delete s_pSharedEngine;
    s_pSharedEngine = nullptr;
    engine2d::audio::endAudioBackend();
}

void SimpleAudioEngine::setResource(const char*) {}

void SimpleAudioEngine::preloadBackgroundMusic(const char* pszFilePath)
{
    std::string path;
    if (soundFilePath(pszFilePath, "preloadBackgroundMusic", path))
        sharedAudioBackend().preloadBackgroundMusic(path);
}

void SimpleAudioEngine::playBackgroundMusic(const char* pszFilePath, bool bLoop)
{
    std::string path;
    if (soundFilePath(pszFilePath, "playBackgroundMusic", path))
        sharedAudioBackend().playBackgroundMusic(path, bLoop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool)
{
    sharedAudioBackend().stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic()
{
    sharedAudioBackend().pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic()
{
    sharedAudioBackend().resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic()
{
    sharedAudioBackend().rewindBackgroundMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic()
{
    return sharedAudioBackend().willPlayBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying()
{
    return sharedAudioBackend().isBackgroundMusicPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume()
{
    return sharedAudioBackend().backgroundMusicVolume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume)
{
    sharedAudioBackend().setBackgroundMusicVolume(clampedVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume()
{
    return sharedAudioBackend().effectsVolume();
}

void SimpleAudioEngine::setEffectsVolume(float volume)
{
    sharedAudioBackend().setEffectsVolume(clampedVolume(volume));
}

unsigned int SimpleAudioEngine::playEffect(const char* pszFilePath, bool bLoop)
{
    std::string path;
    // Gives the same 0 the backend uses for an effect that cannot play, so callers have one
    // failure value to check.
    if (!soundFilePath(pszFilePath, "playEffect", path))
        return 0;
    return sharedAudioBackend().playEffect(path, bLoop);
}

void SimpleAudioEngine::stopEffect(unsigned int nSoundId)
{
    sharedAudioBackend().stopEffect(nSoundId);
}

void SimpleAudioEngine::preloadEffect(const char* pszFilePath)
{
    std::string path;
    if (soundFilePath(pszFilePath, "preloadEffect", path))
        sharedAudioBackend().preloadEffect(path);
}

void SimpleAudioEngine::unloadEffect(const char* pszFilePath)
{
    std::string path;
    // The name is resolved just as in preloadEffect and playEffect, so the backend gets a path in
    // the same form for all three.
    if (soundFilePath(pszFilePath, "unloadEffect", path))
        sharedAudioBackend().unloadEffect(path);
}

} // namespace Sonvara
