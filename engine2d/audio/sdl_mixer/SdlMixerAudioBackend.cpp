#include "audio/sdl_mixer/SdlMixerAudioBackend.h"

#include "CCCommon.h"
#include "audio/sdl_mixer/SdlMixerLibrary.h"
#include "audio/sdl_mixer/SoundFormat.h"

#include <SDL.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstring>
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

// Close-on-exec: no program the client starts inherits a sound file it streams.
SDL_RWops* openReadOnly(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
    {
        SDL_SetError("%s", std::strerror(errno));
        return nullptr;
    }
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (!stream)
        std::fclose(file);
    return stream;
}

// The file opened at its start for a decoder that tells the format by the content, not by the name; null,
// logged, when it cannot be opened or holds a format that is not played.
SDL_RWops* openSound(const std::string& path, const char* kind, SoundFormat* format)
{
    SDL_RWops* file = openReadOnly(path);
    if (!file)
    {
        CCLogMessage("SimpleAudioEngine: cannot load %s %s: %s", kind, path.c_str(), SDL_GetError());
        return nullptr;
    }
    *format = soundFormatOf(file);
    const bool bRefused = format->kind == SoundFormat::Kind::NotPlayed;
    if (bRefused || SDL_RWseek(file, 0, RW_SEEK_SET) != 0)
    {
        CCLogMessage("SimpleAudioEngine: cannot load %s %s: %s", kind, path.c_str(),
                     bRefused ? (format->name + " is a format that is not played").c_str() : SDL_GetError());
        SDL_RWclose(file);
        return nullptr;
    }
    return file;
}

// Why the mixer did not load a file: that it holds a format the mixer plays which cannot be decoded, with the
// detail (the mixer's own words may name another format), else that it holds none (the mixer's module
// decoder, which takes every file of no other format, would speak for it).
std::string loadFailure(const SoundFormat& format, const std::string& detail)
{
    if (format.kind == SoundFormat::Kind::Unknown)
        return "not a sound format the client plays";
    return "it holds " + format.name + " audio that cannot be decoded (" + detail + ")";
}

std::string mixerWords()
{
    return std::string("SDL2_mixer: ") + Mix_GetError();
}

// SDL2_mixer's music player reads PCM and float WAV files only; SDL decodes the others (IMA and Microsoft
// ADPCM, A-law, mu-law) into a PCM WAV file in memory. False when SDL cannot.
bool decodeWavToPcm(const std::string& path, std::vector<Uint8>* wav)
{
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* file = openReadOnly(path);
    if (!file || !SDL_LoadWAV_RW(file, 1, &spec, &samples, &length))
        return false;
    // The copy is read through SDL_RWFromConstMem, whose size is an int.
    const bool writable = (spec.format == AUDIO_U8 || spec.format == AUDIO_S16LSB ||
                           spec.format == AUDIO_S32LSB || spec.format == AUDIO_F32LSB) &&
                          length <= static_cast<Uint32>(INT_MAX) - 44;
    if (writable)
    {
        const Uint32 frameBytes = spec.channels * SDL_AUDIO_BITSIZE(spec.format) / 8;
        const auto put = [wav](Uint32 value, int bytes)
        {
            for (int i = 0; i < bytes; ++i)
                wav->push_back(static_cast<Uint8>(value >> (8 * i)));
        };
        const auto text = [wav](const char* four) { wav->insert(wav->end(), four, four + 4); };
        wav->clear();
        wav->reserve(44 + length);
        text("RIFF");
        put(36 + length, 4);
        text("WAVE");
        text("fmt ");
        put(16, 4);
        put(SDL_AUDIO_ISFLOAT(spec.format) ? 3 : 1, 2);
        put(spec.channels, 2);
        put(static_cast<Uint32>(spec.freq), 4);
        put(static_cast<Uint32>(spec.freq) * frameBytes, 4);
        put(frameBytes, 2);
        put(SDL_AUDIO_BITSIZE(spec.format), 2);
        text("data");
        put(length, 4);
        wav->insert(wav->end(), samples, samples + length);
    }
    SDL_FreeWAV(samples);
    return writable;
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
    Mix_Music* decodedWavMusic(const std::string& path, std::vector<Uint8>* wav);
    Mix_Chunk* loadChunk(const std::string& path);
    unsigned nextEffectId();

    const MixerLibrary& m_mix;
    Mix_Music* m_music = nullptr;
    std::string m_musicPath;
    std::vector<Uint8> m_musicWav; // what m_music plays from when SDL decoded its WAV file, else empty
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
    SoundFormat format;
    SDL_RWops* file = openSound(path, "music", &format);
    if (!file)
        return false;
    Mix_Music* music = m_mix.Mix_LoadMUS_RW(file, 1);
    std::vector<Uint8> wav;
    if (!music && format.isWav())
        music = decodedWavMusic(path, &wav);
    if (!music)
    {
        CCLogMessage("SimpleAudioEngine: cannot load music %s: %s", path.c_str(),
                     loadFailure(format, mixerWords()).c_str());
        return false;
    }
    if (m_music)
        m_mix.Mix_FreeMusic(m_music); // stops it when it plays
    m_music = music;
    m_musicWav = std::move(wav); // the moved buffer stays where the music reads it
    m_musicPath = path;
    return true;
}

// The mixer's error of the first attempt is kept when SDL cannot decode the file either.
Mix_Music* SdlMixerAudioBackend::decodedWavMusic(const std::string& path, std::vector<Uint8>* wav)
{
    const std::string mixerError = Mix_GetError();
    if (!decodeWavToPcm(path, wav))
    {
        SDL_SetError("%s", mixerError.c_str());
        return nullptr;
    }
    return m_mix.Mix_LoadMUSType_RW(SDL_RWFromConstMem(wav->data(), static_cast<int>(wav->size())), MUS_WAV,
                                    1);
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
    SoundFormat format;
    SDL_RWops* file = openSound(path, "effect", &format);
    if (!file)
        return nullptr;
    Mix_Chunk* chunk = m_mix.Mix_LoadWAV_RW(file, 1);
    // A chunk without samples is refused too: the mixer would refuse each play of it as "a bad frame".
    const std::string failure = !chunk ? mixerWords() : chunk->alen == 0 ? "no samples" : "";
    if (!failure.empty())
    {
        CCLogMessage("SimpleAudioEngine: cannot load effect %s: %s", path.c_str(),
                     loadFailure(format, failure).c_str());
        if (chunk)
            m_mix.Mix_FreeChunk(chunk);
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
