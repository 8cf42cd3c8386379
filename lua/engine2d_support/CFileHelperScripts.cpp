// The file helper's script runs: a stored script file decoded (scramble layer, zlib) and run in the Lua
// host's state. It lives with the host, so the file helper's library does not need the host.
#include "CFileHelper.h"

#include <cstdio>
#include <memory>
#include <string>

#include <zlib.h>

#include "LuaHost.h"
#include "ScriptScramble.h"

namespace RkDataLogic
{

namespace
{

struct InflatedBuffer
{
    std::unique_ptr<char[]> data;
    unsigned size = 0;
};

// The stored form undone for executeScriptFile: false when inflating failed for a reason it cannot ignore.
bool decodeStoredScript(char* data, std::size_t size, InflatedBuffer& inflated, const char** chunk,
                        std::size_t* chunkSize)
{
    unscrambleScriptBuffer(&data, &size);
    *chunk = data;
    *chunkSize = size;
    if (size > 0xFFFFFFFFu)
        return false;
    char* out = nullptr;
    const int status = CFileHelper::unSzipMemory(data, static_cast<unsigned>(size), &out, &inflated.size);
    inflated.data.reset(out);
    switch (status)
    {
    case Z_OK:
        *chunk = out;
        *chunkSize = inflated.size;
        return true;
    case Z_DATA_ERROR:
        printf("RKDataLogic::CFileHelper executeScriptFile unSzipMemory error ignore Z_DATA_ERROR\n");
        return true;
    case Z_BUF_ERROR:
        printf("RKDataLogic::CFileHelper executeScriptFile unSzipMemory error ignore Z_BUF_ERROR\n");
        return true;
    default:
        printf("RKDataLogic::CFileHelper executeScriptFile unSzipMemory failed\n");
        return false;
    }
}

} // namespace

bool CFileHelper::executeScriptFile(const char* path)
{
    if (path == nullptr || *path == '\0')
    {
        printf("executeScriptFile error pszFile == null %s %d\n", __FILE__, __LINE__);
        return false;
    }
    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(getFileData(path, "rb", &size));
    if (!data)
    {
        printf("executeScriptFile fileName:%s %s %d\n", path, __FILE__, __LINE__);
        return false;
    }
    InflatedBuffer inflated;
    const char* chunk = nullptr;
    std::size_t chunkSize = 0;
    if (!decodeStoredScript(reinterpret_cast<char*>(data.get()), size, inflated, &chunk, &chunkSize))
        return false;

    lua_State* L = LuaHost::sharedLuaHost()->GetLuaState();
    if (luaL_loadbuffer(L, chunk, chunkSize, path) == 0 && lua_pcall(L, 0, 0, 0) == 0)
        return true;
    const char* error = lua_tostring(L, -1);
    const std::string text = std::string(error ? error : "") + "\n";
    lua_pop(L, 1);
    lua_settop(L, 0);
    printf("%s  %d\n", text.c_str(), __LINE__);
    return false;
}

} // namespace RkDataLogic
