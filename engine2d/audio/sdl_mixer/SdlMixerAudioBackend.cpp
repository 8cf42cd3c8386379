#include "audio/sdl_mixer/SdlMixerAudioBackend.h"

#include "CCCommon.h"
#include "audio/sdl_mixer/SdlMixerLibrary.h"

#include <SDL.h>

#include <cmath>
#include <map>
#include <vector>

namespace engine2d
{
namespace audio
{

namespace
{

// Effects that can sound at once; one more finds no channel and does not play.
const int kEffectChannels = 32;
const int kDecoders = MIX_INIT_MP3 | MIX_INIT_OGG; // .wav needs no decoder library

int mixerVolume(float volume)
{
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

class SdlMixerAudioBackend : public AudioBackend
{
  public:
    explicit SdlMixerAudioBackend(const MixerLibrary& mix) : m_mix(mix), m_effectOnChannel(kEffectChannels, 0)
    {
    }
    ~SdlMixerAudioBackend() override;

    void preloadBackgroundMusic(const std::string& path) override { loadMusic(path); }
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override { m_mix.Mix_HaltMusic(); }
    void pauseBackgroundMusic() override { m_mix.Mix_PauseMusic(); }
    void resumeBackgroundMusic() override { m_mix.Mix_ResumeMusic(); }
    void rewindBackgroundMusic() override { m_mix.Mix_RewindMusic(); }
    bool willPlayBackgroundMusic() override { return m_music != nullptr; }
    bool isBackgroundMusicPlaying() override { return m_mix.Mix_PlayingMusic() && !m_mix.Mix_PausedMusic(); }

    // The mixer keeps volumes in 129 steps; the backend answers what it was given.
    float backgroundMusicVolume() override { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume) override;
    float effectsVolume() override { return m_effectsVolume; }
    void setEffectsVolume(float volume) override;

    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void preloadEffect(const std::string& path) override { loadChunk(path); }
    void unloadEffect(const std::string& path) override;

  private:
    bool loadMusic(const std::string& path);
    Mix_Chunk* loadChunk(const std::string& path);
    unsigned nextEffectId();

    const MixerLibrary& m_mix;
    Mix_Music* m_music = nullptr;
    std::string m_musicPath;
    std::map<std::string, Mix_Chunk*> m_chunks;
    // The id of the effect last started on each channel; an id no channel holds is stale.
    std::vector<unsigned> m_effectOnChannel;
    unsigned m_lastEffectId = 0;
    float m_musicVolume = 1;
    float m_effectsVolume = 1;
};

SdlMixerAudioBackend::~SdlMixerAudioBackend()
{
    m_mix.Mix_HaltChannel(-1);
    m_mix.Mix_HaltMusic();
    for (auto& entry : m_chunks)
        m_mix.Mix_FreeChunk(entry.second);
    if (m_music)
        m_mix.Mix_FreeMusic(m_music);
    m_mix.Mix_CloseAudio();
    m_mix.Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A track that fails to load leaves the loaded one as it was.
bool SdlMixerAudioBackend::loadMusic(const std::string& path)
{
    if (m_music && path == m_musicPath)
        return true;
    Mix_Music* music = m_mix.Mix_LoadMUS(path.c_str());
    if (!music)
    {
        CCLogMessage("SimpleAudioEngine: cannot load music %s: %s", path.c_str(), Mix_GetError());
        return false;
    }
    if (m_music)
        m_mix.Mix_FreeMusic(m_music); // stops it when it plays
    m_music = music;
    m_musicPath = path;
    return true;
}

void SdlMixerAudioBackend::playBackgroundMusic(const std::string& path, bool loop)
{
    if (loadMusic(path) && m_mix.Mix_PlayMusic(m_music, loop ? -1 : 0) != 0)
        CCLogMessage("SimpleAudioEngine: cannot play music %s: %s", path.c_str(), Mix_GetError());
}

void SdlMixerAudioBackend::setBackgroundMusicVolume(float volume)
{
    m_musicVolume = volume;
    m_mix.Mix_VolumeMusic(mixerVolume(volume));
}

void SdlMixerAudioBackend::setEffectsVolume(float volume)
{
    m_effectsVolume = volume;
    m_mix.Mix_Volume(-1, mixerVolume(volume));
}

Mix_Chunk* SdlMixerAudioBackend::loadChunk(const std::string& path)
{
    auto found = m_chunks.find(path);
    if (found != m_chunks.end())
        return found->second;
    // Opened here so that a missing file is logged as such, not as the decoder's "NULL src".
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    Mix_Chunk* chunk = file ? m_mix.Mix_LoadWAV_RW(file, 1) : nullptr;
    if (!chunk)
    {
        CCLogMessage("SimpleAudioEngine: cannot load effect %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    m_chunks[path] = chunk;
    return chunk;
}

unsigned SdlMixerAudioBackend::nextEffectId()
{
    if (++m_lastEffectId == 0) // 0 means "not playing"
        ++m_lastEffectId;
    return m_lastEffectId;
}

unsigned SdlMixerAudioBackend::playEffect(const std::string& path, bool loop)
{
    Mix_Chunk* chunk = loadChunk(path);
    if (!chunk)
        return 0;
    int channel = m_mix.Mix_PlayChannelTimed(-1, chunk, loop ? -1 : 0, -1);
    if (channel < 0 || channel >= kEffectChannels)
    {
        CCLogMessage("SimpleAudioEngine: cannot play effect %s: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    unsigned id = nextEffectId();
    m_effectOnChannel[channel] = id;
    return id;
}

void SdlMixerAudioBackend::stopEffect(unsigned id)
{
    if (id == 0)
        return;
    for (int channel = 0; channel < kEffectChannels; ++channel)
        if (m_effectOnChannel[channel] == id)
        {
            m_mix.Mix_HaltChannel(channel);
            m_effectOnChannel[channel] = 0;
        }
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path)
{
    auto found = m_chunks.find(path);
    if (found == m_chunks.end())
        return;
    for (int channel = 0; channel < kEffectChannels; ++channel)
        if (m_mix.Mix_GetChunk(channel) == found->second)
        {
            m_mix.Mix_HaltChannel(channel);
            m_effectOnChannel[channel] = 0;
        }
    m_mix.Mix_FreeChunk(found->second);
    m_chunks.erase(found);
}

} // namespace

std::unique_ptr<AudioBackend> openSdlMixerAudioBackend()
{
    const MixerLibrary* pMix = mixerLibrary();
    if (!pMix)
        return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        CCLogMessage("SimpleAudioEngine: SDL audio could not start: %s", SDL_GetError());
        return nullptr;
    }
    if ((pMix->Mix_Init(kDecoders) & kDecoders) != kDecoders)
        CCLogMessage("SimpleAudioEngine: some formats cannot be decoded: %s", Mix_GetError());
    if (pMix->Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0)
    {
        CCLogMessage("SimpleAudioEngine: no sound device: %s", Mix_GetError());
        pMix->Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    pMix->Mix_AllocateChannels(kEffectChannels);
    return std::make_unique<SdlMixerAudioBackend>(*pMix);
}

} // namespace audio
} // namespace engine2d
