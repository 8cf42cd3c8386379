// Hand-written rows of the menu and menu item bindings. No script can make an argument list, so the rows
// that take one never reach the engine: every call gets the argument error.
#ifndef ENGINE2D_CCMENU_SCRIPT_H
#define ENGINE2D_CCMENU_SCRIPT_H

#include <cstdarg>

#include "CCMenu.h"
#include "CCMenuItem.h"
#include "ScriptApiSupport.h"
#include "base_nodes/CCNode_script.h"
#include "layers_scenes_transitions_nodes/CCLayer_script.h"

// The selector type of the item bindings, which scripts can name but never make.
using engine2d::SEL_MenuHandler;

namespace engine2d_script
{

// A nil list passed the generated test of the list pointer: it is refused as a by-value list refuses nil.
inline void refuseArgumentList(lua_State* L, const char* row, va_list* list)
{
    raiseArgumentError(L, row, 3, list ? "va_list" : "value");
}

inline bool menuInitWithItems(engine2d::CCMenu*, engine2d::CCMenuItem*, va_list* items, lua_State* L)
{
    refuseArgumentList(L, "initWithItems", items);
    return false;
}

inline void menuAlignItemsInColumns(engine2d::CCMenu*, unsigned int, va_list* counts, lua_State* L)
{
    refuseArgumentList(L, "alignItemsInColumns", counts);
}

inline void menuAlignItemsInRows(engine2d::CCMenu*, unsigned int, va_list* counts, lua_State* L)
{
    refuseArgumentList(L, "alignItemsInRows", counts);
}

} // namespace engine2d_script

#endif
