// The scramble layer of stored script files: a 4-byte marker, then the data, all XORed with a 48-byte key
// cycled from the start of the file. Shared with the tool that packs scripts.
#ifndef ENGINE2D_LUA_SCRIPT_SCRAMBLE_H
#define ENGINE2D_LUA_SCRIPT_SCRAMBLE_H

#include <cstddef>

struct lua_State;

namespace script_scramble
{

constexpr std::size_t kKeySize = 48;
constexpr std::size_t kMarkerSize = 4;

// Not a secret: the layer only has to agree between the packer and the reader.
constexpr unsigned char kKey[kKeySize] = {
    0x31, 0x6F, 0xED, 0x61, 0xC0, 0x94, 0xFC, 0x78, 0x98, 0xBF, 0xDE, 0x45, 0x31, 0xAB, 0xDE, 0x3B,
    0xF0, 0x10, 0xF1, 0x42, 0x99, 0x4C, 0x1D, 0x71, 0x9F, 0x52, 0xCE, 0xF3, 0xFD, 0x42, 0xBA, 0xA1,
    0x09, 0x26, 0x3D, 0x39, 0x3A, 0x30, 0xC6, 0x3A, 0xE3, 0xD5, 0x80, 0x63, 0x4E, 0x37, 0x08, 0x74};
constexpr unsigned char kMarker[kMarkerSize] = {0x1B, 'R', 'k', 'S'};

// XORs size bytes that stand at file offset `offset` with their key bytes; applying it twice restores them.
inline void xorWithKey(unsigned char* data, std::size_t size, std::size_t offset)
{
    for (std::size_t i = 0; i < size; ++i)
        data[i] ^= kKey[(offset + i) % kKeySize];
}

inline bool hasMarker(const unsigned char* data, std::size_t size)
{
    if (size < kMarkerSize)
        return false;
    for (std::size_t i = 0; i < kMarkerSize; ++i)
        if ((data[i] ^ kKey[i]) != kMarker[i])
            return false;
    return true;
}

} // namespace script_scramble

// 0 when the buffer was scrambled: it is unscrambled in place, *buffer moves past the marker and *size
// shrinks by 4 (the caller still frees its original allocation); 1 when it was not scrambled (unchanged).
int unscrambleScriptBuffer(char** buffer, std::size_t* size);

// Runs a file XORed over its whole length with the key (no marker, no inflate). 1 for a null state or path
// and for a load or run error, 0 otherwise (also when the file does not open).
int runScrambledScriptFile(lua_State* L, const char* path);

#endif
