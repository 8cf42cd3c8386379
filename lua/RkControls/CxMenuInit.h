// The engine menu's init for the widget menus: it reads its items from a list that ends with null.
#ifndef RKCONTROLS_CXMENUINIT_H
#define RKCONTROLS_CXMENUINIT_H

#include <cstdarg>

#include "CCMenu.h"

namespace RkCxControl
{

inline bool initMenuWithItemList(engine2d::CCMenu* menu, engine2d::CCMenuItem* pItem, ...)
{
    va_list args;
    va_start(args, pItem);
    const bool initialised = menu->initWithItems(pItem, args);
    va_end(args);
    return initialised;
}

// One item, or none for null.
inline bool initMenuWithItem(engine2d::CCMenu* menu, engine2d::CCMenuItem* pItem)
{
    return initMenuWithItemList(menu, pItem, nullptr);
}

} // namespace RkCxControl

#endif
