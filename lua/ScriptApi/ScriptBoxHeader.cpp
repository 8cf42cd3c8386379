// The search for the places of a userdata's metatable and environment in the interpreter's header.
#include "ScriptBoxHeader.h"

namespace engine2d_script
{

BoxHeaderLayout g_boxHeader{0, 0};

namespace
{

// Every interpreter this builds on keeps a header of at least this many words before the memory.
const int kHeaderWords = 5;

// The one word of the header that holds the address, 0 where none or several do.
int wordHolding(void* const* memory, const void* address)
{
    int found = 0;
    for (int word = -kHeaderWords; word < 0; ++word)
    {
        if (memory[word] == address)
        {
            if (found != 0)
                return 0;
            found = word;
        }
    }
    return found;
}

// Makes a userdata with a new metatable and environment of its own (made after it, so that no header word
// links to them) and finds their places; leaves the stack as it was.
BoxHeaderLayout probeLayout(lua_State* L)
{
    void* const* memory = static_cast<void* const*>(lua_newuserdata(L, sizeof(void*)));
    lua_newtable(L);
    const void* metatable = lua_topointer(L, -1);
    lua_setmetatable(L, -2);
    lua_newtable(L);
    const void* environment = lua_topointer(L, -1);
    lua_setfenv(L, -2);
    const BoxHeaderLayout layout{wordHolding(memory, metatable), wordHolding(memory, environment)};
    lua_pop(L, 1);
    return layout;
}

} // namespace

void findBoxHeader(lua_State* L)
{
    if (g_boxHeader.metatableWord != 0)
        return;
    const BoxHeaderLayout first = probeLayout(L);
    const BoxHeaderLayout second = probeLayout(L);
    const bool found = first.metatableWord != 0 && first.environmentWord != 0 &&
                       first.metatableWord != first.environmentWord &&
                       first.metatableWord == second.metatableWord &&
                       first.environmentWord == second.environmentWord;
    if (found)
        g_boxHeader = first;
}

} // namespace engine2d_script
