// SDL2_mixer comes with the first sound, not with the program (this program does not link it).
#include "SimpleAudioEngine.h"
#include "CCAutoreleasePool.h"
#include "TempDir.h"
#include "WavFiles.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace
{

const char* const kMixerLibrary = "libSDL2_mixer-2.0.so.0";

// The mixer library if the process holds it already, else null; the caller closes what it gets.
void* loadedMixer()
{
    return dlopen(kMixerLibrary, RTLD_NOW | RTLD_NOLOAD);
}

TEST(AudioLibraryTest, TheMixerLoadsWithTheFirstSoundWhichPlays)
{
    engine2d::testing::TempDir folder;
    const std::string beep = folder.writeFile("beep.wav", testwav::squareWave(200));
    Sonvara::SimpleAudioEngine* pAudio = Sonvara::SimpleAudioEngine::sharedEngine();
    EXPECT_EQ(loadedMixer(), nullptr) << "the mixer was loaded before any sound";

    EXPECT_NE(pAudio->playEffect(beep.c_str(), true), 0u);
    void* pMixer = loadedMixer();
    ASSERT_NE(pMixer, nullptr);
    auto playing = reinterpret_cast<int (*)(int)>(dlsym(pMixer, "Mix_Playing"));
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing(-1), 1) << "the first effect is not playing";

    Sonvara::SimpleAudioEngine::end();
    pAudio = Sonvara::SimpleAudioEngine::sharedEngine();
    EXPECT_NE(pAudio->playEffect(beep.c_str(), true), 0u) << "the kept library opens the mixer again";
    EXPECT_EQ(playing(-1), 1);
    Sonvara::SimpleAudioEngine::end();
    dlclose(pMixer);
    engine2d::CCPoolManager::getInstance()->pop();
}

} // namespace
