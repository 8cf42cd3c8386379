// Fuzz target: stored script files (scramble layer, zlib, Lua chunk) as the module searcher loads them.
// The loaded chunk is never run.
#include "FuzzSupport.h"

#include "LuaModuleLoader.h"
#include "ScriptScramble.h"

// Calls lua_module_loader on the input as Lua's module search would, with the module name "input".
// One Lua state serves the whole run, and its package.path leads to the scratch folder, where the
// input has just been written as input.lua. An error raised by the loader is a failure; whatever
// it returns is dropped. The seeds combine the storage layers around one small chunk.
extern "C"
{
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace
{

const char kChunk[] = "local M = {}\nfunction M.add(a, b) return a + b end\n"
                      "M.names = { 'one', \"two\", [[three]] }\nreturn M\n";

// The marker goes in front first, so the xor covers it together with the data.
fuzz::Bytes scrambled(const fuzz::Bytes& data)
{
    fuzz::Bytes file(script_scramble::kMarker, script_scramble::kMarker + script_scramble::kMarkerSize);
    file.insert(file.end(), data.begin(), data.end());
    script_scramble::xorWithKey(file.data(), file.size(), 0);
    return file;
}

fuzz::Bytes precompiled(lua_State* L)
{
    fuzz::Bytes bytes;
    if (luaL_loadstring(L, kChunk) != 0)
        fuzz::fail("the seed chunk does not load");
    lua_dump(
        L,
        [](lua_State*, const void* data, size_t size, void* out)
        {
            auto* bytes = static_cast<fuzz::Bytes*>(out);
            bytes->insert(bytes->end(), static_cast<const unsigned char*>(data),
                          static_cast<const unsigned char*>(data) + size);
            // Zero tells lua_dump to go on; it may hand over the bytecode in several pieces, each
            // appended here.
            return 0;
        },
        &bytes);
    // lua_dump leaves the function on the stack, and this state is shared with the later runs.
    lua_pop(L, 1);
    return bytes;
}

lua_State* state()
{
    static lua_State* L = []
    {
        lua_State* made = luaL_newstate();
        luaL_openlibs(made);
        lua_getglobal(made, "package");
        lua_pushstring(made, (fuzz::scratchFolder() + "/?.lua").c_str());
        lua_setfield(made, -2, "path");
        lua_pop(made, 1);
        return made;
    }();
    return L;
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    // The 1 taken off is the terminating NUL, which sizeof counts.
    const Bytes chunk(kChunk, kChunk + sizeof(kChunk) - 1);
    seeds.add("plain.lua", chunk);
    seeds.add("zlib.lua", deflateBytes(chunk));
    seeds.add("scrambled.lua", scrambled(chunk));
    seeds.add("scrambled-zlib.lua", scrambled(deflateBytes(chunk)));
    seeds.add("precompiled.lua", precompiled(state()));
    seeds.add("short.lua", "x=1");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeScratchFile("input.lua", data, size);
    lua_State* L = state();
    lua_pushcfunction(L, lua_module_loader);
    lua_pushstring(L, "input");
    if (lua_pcall(L, 1, 1, 0) != 0)
        fuzz::fail("the searcher raised an error", lua_tostring(L, -1) ? lua_tostring(L, -1) : "");
    // The result must leave the stack before the collection, as a chunk still on it would count as
    // in use.
    lua_settop(L, 0);
    // What this input made is freed now, so libFuzzer's leak check sees balanced allocations.
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
