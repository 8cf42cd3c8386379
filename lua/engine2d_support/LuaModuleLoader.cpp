// The module searcher: finds "a.b" as a package.path template or the bundle's "lua/a/b.lua", undoes the
// stored form (scramble layer, zlib) and loads the chunk.
#include "LuaModuleLoader.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <string>

#include "CCCommon.h"
#include "CCFileUtils.h"
#include "CFileHelper.h"
#include "DesktopPaths.h"
#include "ScriptScramble.h"

using engine2d::CCLogMessage;

namespace
{

// The flag only chooses which text a failed read hands to require: the full path for a
// package.path hit, the bare module path for the bundle's copy.
struct FoundFile
{
    std::string path;
    bool fromPackagePath = false;
};

bool canOpen(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "r");
    if (file == nullptr)
        return false;
    fclose(file);
    return true;
}

// The first template of package.path that names an existing file, else the bundle's copy.
FoundFile findModuleFile(const std::string& templates, const std::string& modulePath)
{
    FoundFile found;
    std::string::size_type start = 0;
    // An end found at the size sets start to size + 1, which ends the loop. For "a;b" the pieces
    // start at 0 and 2, and the next start, 4, exceeds the size 3.
    while (start <= templates.size())
    {
        std::string::size_type end = templates.find(';', start);
        if (end == std::string::npos)
            end = templates.size();
        std::string candidate = templates.substr(start, end - start);
        start = end + 1;
        if (candidate.empty())
            continue;
        // Every '?' is replaced, and the search resumes behind the inserted text, so a '?' inside
        // the module name is not expanded again.
        for (std::string::size_type q = candidate.find('?'); q != std::string::npos;
             q = candidate.find('?', q + modulePath.size()))
            candidate.replace(q, 1, modulePath);
        if (canOpen(candidate))
        {
            found.path = candidate;
            found.fromPackagePath = true;
            return found;
        }
    }
    // The bundle path is not probed here; loadModule learns from its read whether the file exists.
    found.path = getResourceFullPath(("lua/" + modulePath + ".lua").c_str());
    return found;
}

// The loader once its arguments are checked: from here on nothing raises a Lua error (which would jump over
// the destructors below), so failures come back as results.
int loadModule(lua_State* L, const char* name, const char* templates)
{
    const std::string moduleName = name;
    // The text luaL_gsub pushes stays on the Lua stack, which does no harm because a C function
    // returns only its topmost results.
    const std::string modulePath = luaL_gsub(L, name, ".", "/");
    const FoundFile file = findModuleFile(templates, modulePath);

    unsigned long size = 0;
    std::unique_ptr<unsigned char[]> data(
        engine2d::CCFileUtils::readWholeFile(file.path.c_str(), "rb", &size));
    if (!data)
    {
        CCLogMessage("can not get file data of %s", file.path.c_str());
        lua_pushstring(L, file.fromPackagePath ? file.path.c_str() : modulePath.c_str());
        return 1;
    }

    // chunk may move past the marker or to the inflated buffer, while the two unique_ptrs keep the
    // original addresses to free.
    char* chunk = reinterpret_cast<char*>(data.get());
    std::size_t chunkSize = size;
    unscrambleScriptBuffer(&chunk, &chunkSize);
    // The inflate call takes an unsigned size, so a larger one would be cut by the cast.
    if (chunkSize > UINT_MAX)
        return 0;

    char* inflated = nullptr;
    unsigned inflatedSize = 0;
    const int status = RkDataLogic::CFileHelper::unSzipMemory(chunk, static_cast<unsigned>(chunkSize),
                                                              &inflated, &inflatedSize);
    // Owned before the status is looked at, so each return below frees it.
    std::unique_ptr<char[]> inflatedData(inflated);
    if (status == 0)
    {
        chunk = inflated;
        chunkSize = inflatedSize;
    }
    else if (status != RkDataLogic::CFileHelper::kNotZlibData)
    {
        return 0;
    }

    // On failure luaL_loadbuffer pushes its message in place of the function, so the return below
    // has one value either way; require treats a string as a reason to go on to the next searcher.
    if (luaL_loadbuffer(L, chunk, chunkSize, file.path.c_str()) != 0)
        CCLogMessage("error loading module %s from file %s %d", moduleName.c_str(), file.path.c_str(),
                     __LINE__);
    return 1;
}

} // namespace

int lua_module_loader(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    // Checked here, before any C++ object with a destructor exists, because luaL_error does not
    // return.
    if (!lua_isstring(L, -1))
        return luaL_error(L, "'package.%s' must be a string", "path");
    return loadModule(L, name, lua_tostring(L, -1));
}

void insertLuaLoader(lua_State* L, lua_CFunction loader)
{
    if (loader == nullptr)
        return;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    if (!lua_istable(L, -1))
    {
        lua_pop(L, 2);
        return;
    }
    // Works from the top down so that no entry is overwritten before it has moved: with 4 loaders,
    // 4, 3 and 2 go to 5, 4 and 3.
    for (int i = static_cast<int>(lua_objlen(L, -1)); i >= 2; --i)
    {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, loader);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -2, "loaders");
    lua_pop(L, 1);
}
