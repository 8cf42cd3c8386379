// The audio facade over the real SDL2_mixer (silent with SDL_AUDIODRIVER=dummy), and its silent fallback.
#include "SimpleAudioEngine.h"
#include "CCAutoreleasePool.h"
#include "CCPlatformPaths.h"
#include "ReaderTestFiles.h"
#include "TempDir.h"
#include "WavFiles.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{

using Sonvara::SimpleAudioEngine;

class SimpleAudioEngineTest : public ::testing::Test
{
  protected:
    void TearDown() override
    {
        SimpleAudioEngine::end();
        engine2d::CCPoolManager::getInstance()->pop();
    }

    SimpleAudioEngine& audio() { return *SimpleAudioEngine::sharedEngine(); }
    static int playingEffects() { return Mix_Playing(-1); }

    engine2d::testing::TempDir m_folder;
    std::string m_beep = m_folder.writeFile("beep.wav", testwav::squareWave(200));
    std::string m_tone = m_folder.writeFile("sounds/tone.wav", testwav::squareWave(300));
};

TEST_F(SimpleAudioEngineTest, VolumeSettersClampAndTheMixerGetsTheClampedValue)
{
    const struct
    {
        float given;
        float stored;
        int mixerVolume;
    } cases[] = {
        {1.5f, 1.0f, MIX_MAX_VOLUME},     {-0.2f, 0.0f, 0},     {NAN, 1.0f, MIX_MAX_VOLUME},
        {INFINITY, 1.0f, MIX_MAX_VOLUME}, {-INFINITY, 0.0f, 0}, {0.3f, 0.3f, 38},
        {1.0f, 1.0f, MIX_MAX_VOLUME},     {0.0f, 0.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given);
        audio().setEffectsVolume(c.given);
        EXPECT_EQ(audio().getEffectsVolume(), c.stored);
        EXPECT_EQ(Mix_Volume(0, -1), c.mixerVolume);
        audio().setBackgroundMusicVolume(c.given);
        EXPECT_EQ(audio().getBackgroundMusicVolume(), c.stored);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixerVolume);
    }
}

TEST_F(SimpleAudioEngineTest, EachPlayGetsItsOwnIdAndStoppingOneLeavesTheOther)
{
    unsigned first = audio().playEffect(m_beep.c_str(), true);
    unsigned second = audio().playEffect(m_beep.c_str(), true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(playingEffects(), 2);

    audio().stopEffect(first);
    EXPECT_EQ(playingEffects(), 1);
    for (unsigned unknown : {first, 0u, second + 1000})
        audio().stopEffect(unknown);
    EXPECT_EQ(playingEffects(), 1) << "a stale or unknown id stopped something";
    audio().stopEffect(second);
    EXPECT_EQ(playingEffects(), 0);
}

TEST_F(SimpleAudioEngineTest, StaleIdDoesNotStopTheEffectThatReusedItsChannel)
{
    unsigned old = audio().playEffect(m_beep.c_str(), true);
    audio().unloadEffect(m_beep.c_str());
    EXPECT_EQ(playingEffects(), 0) << "unloading stops the effect's copies";

    unsigned current = audio().playEffect(m_tone.c_str(), true);
    EXPECT_NE(current, old);
    audio().stopEffect(old);
    EXPECT_EQ(playingEffects(), 1);

    audio().preloadEffect(m_beep.c_str());
    EXPECT_NE(audio().playEffect(m_beep.c_str(), true), 0u) << "an unloaded effect loads again";
}

TEST_F(SimpleAudioEngineTest, RelativeNamesResolveAgainstTheResources)
{
    engine2d::platform::setResourceRoot(m_folder.path());
    EXPECT_NE(audio().playEffect("sounds/tone.wav", true), 0u);
    audio().playBackgroundMusic("beep.wav", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(audio().playEffect("sounds/absent.wav"), 0u);
    EXPECT_EQ(playingEffects(), 1);
    engine2d::platform::setResourceRoot("");
}

TEST_F(SimpleAudioEngineTest, MissingOrBrokenFilesPlayNothing)
{
    std::string notSound = m_folder.writeFile("text.wav", "this is not a sound");
    std::string missing = m_folder.pathOf("missing.ogg");
    for (const char* path : {missing.c_str(), notSound.c_str(), "", static_cast<const char*>(nullptr)})
    {
        SCOPED_TRACE(path ? path : "null");
        audio().preloadEffect(path);
        EXPECT_EQ(audio().playEffect(path), 0u);
        audio().unloadEffect(path);
        audio().preloadBackgroundMusic(path);
        audio().playBackgroundMusic(path, true);
        EXPECT_FALSE(audio().willPlayBackgroundMusic());
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    }
    EXPECT_EQ(playingEffects(), 0);
}

// A sound made by sox: a 300 ms square wave (or what the effects make), mono, in the given sample encoding
// (sox's -e), as a WAV file of the given name whatever its extension.
std::string soxWav(engine2d::testing::TempDir& folder, const std::string& name, const std::string& encoding,
                   const std::string& effects = "synth 0.3 square 440")
{
    const std::string path = folder.pathOf(name);
    const std::string command =
        "sox -n -r 22050 -c 1 -e " + encoding + " -t wav '" + path + "' " + effects + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

// Music finds its decoder by what the file holds, as effects do: a WAV named .mp3, and WAV encodings that
// SDL decodes (IMA and Microsoft ADPCM) play as music and as effects.
TEST_F(SimpleAudioEngineTest, MusicIsReadByItsContent)
{
    const std::string files[] = {
        soxWav(m_folder, "renamed.mp3", "signed-integer"),
        soxWav(m_folder, "ima.wav", "ima-adpcm"),
        soxWav(m_folder, "ms.wav", "ms-adpcm"),
    };
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        readertest::LogCapture log;
        audio().playBackgroundMusic(file.c_str(), true);
        EXPECT_TRUE(audio().willPlayBackgroundMusic());
        EXPECT_TRUE(audio().isBackgroundMusicPlaying());
        EXPECT_NE(audio().playEffect(file.c_str()), 0u);
        EXPECT_EQ(log.text(), "");
        audio().stopBackgroundMusic(true);
    }
}

// An MP4 box: its size, its type and what it holds.
std::string box(const char* type, const std::string& content)
{
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(((content.size() + 8) >> shift) & 0xff));
    return out + type + content;
}

// A track of the handler ("soun", "vide") whose first sample entry is of the type.
std::string mp4Track(const char* handler, const char* entry)
{
    const std::string hdlr = box("hdlr", std::string(8, '\0') + handler + std::string(13, '\0'));
    const std::string stsd =
        box("stsd", std::string("\0\0\0\0\0\0\0\1", 8) + box(entry, std::string(28, '\0')));
    return box("trak", box("mdia", hdlr + box("minf", box("stbl", stsd))));
}

// An M4A file as encoders write it without a fast start: the samples first, the track list after them.
std::string m4a(const std::string& tracks, const std::string& samples = box("mdat", std::string(64, 'x')))
{
    return box("ftyp", "M4A \0\0\0\0M4A mp42isom") + samples + box("moov", tracks);
}

// The first page of an Ogg stream whose first packet starts so.
std::string oggPage(const std::string& packet)
{
    return std::string("OggS\0\2", 6) + std::string(20, '\0') + '\1' + static_cast<char>(packet.size()) +
           packet;
}

// Files SDL2_mixer has no decoder for: one line names the file and what it holds, for music and effects
// alike; a file of no sound format at all is said to be one. The hand-made heads are what the tools write
// first: an ADTS frame, MP4 boxes (a 64-bit mdat, a video track before the sound), the ASF header's GUID,
// Ogg's first page.
TEST_F(SimpleAudioEngineTest, WhatAFileThatIsNotPlayedHoldsIsNamed)
{
    const std::string adtsFrame("\xff\xf1\x50\x80\x02\x1f\xfc\x21\x00\x49\x90\x02\x19\x00\x23\x80", 16);
    const std::string wideMdat = std::string("\0\0\0\1mdat\0\0\0\0\0\0\0\x18", 16) + std::string(8, 'x');
    const std::string asfGuid("\x30\x26\xb2\x75\x8e\x66\xcf\x11\xa6\xd9\x00\xaa\x00\x62\xce\x6c", 16);
    const std::string notPlayed = " is a format that is not played";
    const struct
    {
        const char* name;
        std::string content;
        std::string reason;
    } cases[] = {
        {"song.aac", adtsFrame + adtsFrame + adtsFrame, "AAC" + notPlayed},
        {"aac.m4a", m4a(mp4Track("soun", "mp4a"), wideMdat), "MP4 (AAC)" + notPlayed},
        {"alac.m4a", m4a(mp4Track("vide", "avc1") + mp4Track("soun", "alac")), "MP4 (ALAC)" + notPlayed},
        {"cut.m4a", box("ftyp", "M4A \0\0\0\0M4A mp42isom") + std::string(64, '\0'), "MP4" + notPlayed},
        {"song.wma", asfGuid + std::string(64, '\0'), "Windows Media (ASF)" + notPlayed},
        {"flac.ogg",
         oggPage("\x7f"
                 "FLAC\1\0\0\1fLaC"),
         "Ogg FLAC" + notPlayed},
        {"speex.ogg", oggPage("Speex   1.2"), "Ogg Speex" + notPlayed},
        {"text.mp3", "this is not a sound, only text\n", "not a sound format the client plays"},
        {"empty.ogg", "", "not a sound format the client plays"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_folder.writeFile(c.name, c.content);
        readertest::LogCapture log;
        audio().playBackgroundMusic(path.c_str(), true);
        EXPECT_EQ(audio().playEffect(path.c_str()), 0u);
        EXPECT_FALSE(audio().willPlayBackgroundMusic());
        EXPECT_EQ(log.text(), "Engine2d: SimpleAudioEngine: cannot load music " + path + ": " + c.reason +
                                  "\nEngine2d: SimpleAudioEngine: cannot load effect " + path + ": " +
                                  c.reason + "\n");
    }
}

// Formats that play are not caught by the names above: Ogg Vorbis and FLAC as sox writes them.
TEST_F(SimpleAudioEngineTest, OggVorbisAndFlacPlay)
{
    for (const char* name : {"tone.ogg", "tone.flac"})
    {
        SCOPED_TRACE(name);
        const std::string path = m_folder.pathOf(name);
        const std::string command = "sox -n -r 22050 -c 1 '" + path + "' synth 0.3 square 440 vol 0.5 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        readertest::LogCapture log;
        audio().playBackgroundMusic(path.c_str(), true);
        EXPECT_TRUE(audio().isBackgroundMusicPlaying());
        EXPECT_NE(audio().playEffect(path.c_str()), 0u);
        EXPECT_EQ(log.text(), "");
    }
}

// The first 100 bytes of what the encoder writes to its output, as the file of the given name.
std::string cutShort(engine2d::testing::TempDir& folder, const std::string& name, const std::string& encoder)
{
    const std::string path = folder.pathOf(name);
    const std::string command = encoder + " 2>/dev/null | head -c 100 > '" + path + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

// Files of formats the mixer plays that it cannot decode, cut short by the tools that write them or with no
// samples: the line names what the file holds, for music and effects alike, whatever format the mixer's own
// words name.
TEST_F(SimpleAudioEngineTest, AFileThatCannotBeDecodedIsNamedByWhatItHolds)
{
    const std::string& tone = m_tone;
    const struct
    {
        std::string path;
        const char* format;
    } cases[] = {
        {cutShort(m_folder, "cut.ogg", "sox '" + tone + "' -t ogg -"), "Ogg Vorbis"},
        {cutShort(m_folder, "cut.opus", "opusenc --quiet '" + tone + "' -"), "Ogg Opus"},
        {cutShort(m_folder, "cut.mp3", "lame --quiet '" + tone + "' -"), "MP3"},
        {cutShort(m_folder, "cut.flac", "sox '" + tone + "' -t flac -"), "FLAC"},
        {soxWav(m_folder, "silent.wav", "signed-integer", "trim 0 0"), "WAV"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        readertest::LogCapture log;
        audio().playBackgroundMusic(c.path.c_str(), true);
        EXPECT_EQ(audio().playEffect(c.path.c_str()), 0u);
        EXPECT_FALSE(audio().willPlayBackgroundMusic());
        const std::string said = log.text();
        for (const std::string kind : {"music", "effect"})
            EXPECT_NE(said.find("Engine2d: SimpleAudioEngine: cannot load " + kind + " " + c.path +
                                ": it holds " + c.format + " audio that cannot be decoded ("),
                      std::string::npos)
                << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    }
}

// The descriptor of the file, found by its path: its flags in /proc, -1 when it is not open.
long openFileFlags(const std::string& path)
{
    for (int fd = 0; fd < 1024; ++fd)
    {
        char target[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t n = readlink(link.c_str(), target, sizeof(target));
        if (n <= 0 || std::string(target, static_cast<size_t>(n)) != path)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd));
        std::string key;
        std::string flags;
        while (info >> key >> flags)
            if (key == "flags:")
                return std::strtol(flags.c_str(), nullptr, 8);
    }
    return -1;
}

// A track streams from its file, which no program the client starts inherits.
TEST_F(SimpleAudioEngineTest, TheMusicFileIsClosedOnExec)
{
    audio().playBackgroundMusic(m_tone.c_str(), true);
    ASSERT_TRUE(audio().isBackgroundMusicPlaying());
    const long flags = openFileFlags(m_tone);
    ASSERT_NE(flags, -1) << "the music file is not open";
    EXPECT_NE(flags & O_CLOEXEC, 0) << std::oct << flags;
}

TEST_F(SimpleAudioEngineTest, BackgroundMusicPlaysPausesResumesAndStops)
{
    audio().preloadBackgroundMusic(m_tone.c_str());
    EXPECT_TRUE(audio().willPlayBackgroundMusic());
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    audio().playBackgroundMusic(m_tone.c_str(), true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().rewindBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());

    audio().playBackgroundMusic(m_folder.pathOf("missing.mp3").c_str(), true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "a track that fails to load leaves the playing one";

    for (bool releaseData : {true, false})
    {
        audio().playBackgroundMusic(m_beep.c_str(), true);
        EXPECT_TRUE(audio().isBackgroundMusicPlaying());
        audio().stopBackgroundMusic(releaseData);
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
        EXPECT_TRUE(audio().willPlayBackgroundMusic()) << "the track stays loaded";
    }
}

TEST_F(SimpleAudioEngineTest, EndReleasesTheMixerAndLaterCallsOpenItAgain)
{
    EXPECT_EQ(SimpleAudioEngine::sharedEngine(), SimpleAudioEngine::sharedEngine());
    audio().setEffectsVolume(0.5f);
    audio().playEffect(m_beep.c_str(), true);
    SimpleAudioEngine::end();
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the mixer is still open";

    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_NE(audio().playEffect(m_beep.c_str(), true), 0u);
    EXPECT_EQ(playingEffects(), 1);
}

TEST_F(SimpleAudioEngineTest, WithoutASoundDeviceEverythingIsSilent)
{
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    std::string saved = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SimpleAudioEngine::end();

    audio().setEffectsVolume(2.0f);
    audio().setBackgroundMusicVolume(0.25f);
    EXPECT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 0.25f);
    EXPECT_EQ(audio().playEffect(m_beep.c_str(), true), 0u);
    audio().playBackgroundMusic(m_tone.c_str(), true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_FALSE(audio().willPlayBackgroundMusic());

    SimpleAudioEngine::end();
    if (driver)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

} // namespace
