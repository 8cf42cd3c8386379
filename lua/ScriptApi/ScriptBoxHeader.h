// A box's metatable and environment (its peer table) read from the interpreter's header of the userdata,
// which lies just before the box's memory: their places are found on probe values when the script API is
// registered. Where they are not found, the Lua API answers.
#ifndef SCRIPT_BOX_HEADER_H
#define SCRIPT_BOX_HEADER_H

#include "tolua++.h"

namespace engine2d_script
{

// The places, in pointer-sized words before a userdata's memory; 0 while they are not known.
struct BoxHeaderLayout
{
    int metatableWord;
    int environmentWord;
};
extern BoxHeaderLayout g_boxHeader;

// Finds the places once (every state of the process runs the same interpreter).
void findBoxHeader(lua_State* L);

// The metatable's and the environment's addresses of a full userdata (the environment is the registry where
// the box has no peer; the metatable nullptr where it has none).
struct BoxView
{
    const void* metatable;
    const void* environment;
};

inline BoxView viewBox(lua_State* L, int lo)
{
    if (g_boxHeader.metatableWord != 0)
    {
        void* const* memory = static_cast<void* const*>(lua_touserdata(L, lo));
        return BoxView{memory[g_boxHeader.metatableWord], memory[g_boxHeader.environmentWord]};
    }
    BoxView view{nullptr, nullptr};
    if (lua_getmetatable(L, lo))
    {
        view.metatable = lua_topointer(L, -1);
        lua_pop(L, 1);
    }
    lua_getfenv(L, lo);
    view.environment = lua_topointer(L, -1);
    lua_pop(L, 1);
    return view;
}

// The metatable's address of a full userdata whose memory is known already.
inline const void* boxMetatable(lua_State* L, int lo, void* const* memory)
{
    if (g_boxHeader.metatableWord != 0)
        return memory[g_boxHeader.metatableWord];
    return viewBox(L, lo).metatable;
}

} // namespace engine2d_script

#endif
