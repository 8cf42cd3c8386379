// Small .wav files made for the audio tests.
#ifndef TESTS_SUPPORT_WAV_FILES_H
#define TESTS_SUPPORT_WAV_FILES_H

#include <cstdint>
#include <string>

namespace testwav
{

inline void putLittleEndian(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM .wav of a 440 Hz square wave.
inline std::string squareWave(int milliseconds)
{
    const std::uint32_t rate = 22050;
    const std::uint32_t samples = rate * milliseconds / 1000;
    std::string wav = "RIFF";
    putLittleEndian(wav, 36 + samples * 2, 4);
    wav += "WAVEfmt ";
    putLittleEndian(wav, 16, 4);
    putLittleEndian(wav, 1, 2); // PCM
    putLittleEndian(wav, 1, 2); // mono
    putLittleEndian(wav, rate, 4);
    putLittleEndian(wav, rate * 2, 4);
    putLittleEndian(wav, 2, 2);
    putLittleEndian(wav, 16, 2);
    wav += "data";
    putLittleEndian(wav, samples * 2, 4);
    for (std::uint32_t i = 0; i < samples; ++i)
        putLittleEndian(wav, (i / 25) % 2 ? 0x2000 : 0xe000, 2);
    return wav;
}

} // namespace testwav

#endif
