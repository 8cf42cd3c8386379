// Undoing the scramble layer of stored script files.
#include "ScriptScramble.h"

#include <cstdio>
#include <vector>

#include "lua.hpp"

int unscrambleScriptBuffer(char** buffer, std::size_t* size)
{
    auto* bytes = reinterpret_cast<unsigned char*>(*buffer);
    if (!script_scramble::hasMarker(bytes, *size))
        return 1;
    const std::size_t marker = script_scramble::kMarkerSize;
    // The key runs from the start of the file, so the first byte behind the marker takes key byte
    // 4, not 0.
    script_scramble::xorWithKey(bytes + marker, *size - marker, marker);
    *buffer += marker;
    *size -= marker;
    return 0;
}

namespace
{

// fread gives 0 both at the end and on an error; ferror tells them apart. On false, out may hold
// part of the file.
bool readWholeFile(FILE* file, std::vector<char>& out)
{
    char chunk[4096];
    std::size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    return !ferror(file);
}

} // namespace

int runScrambledScriptFile(lua_State* L, const char* path)
{
    if (L == nullptr || path == nullptr)
        return 1;
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return 0;
    std::vector<char> data;
    const bool read = readWholeFile(file, data);
    fclose(file);
    if (!read)
        return 1;
    script_scramble::xorWithKey(reinterpret_cast<unsigned char*>(data.data()), data.size(), 0);
    // Whichever call fails leaves one message, popped below. On success LUA_MULTRET leaves the
    // script's results on the stack for the caller.
    if (luaL_loadbuffer(L, data.data(), data.size(), path) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
    {
        lua_pop(L, 1);
        return 1;
    }
    return 0;
}
