// Plain values (points, sizes, rectangles, colours, ...) that a script owns live inside their Lua box: the
// box's first word points to the value right after it, as a box's word points to its object elsewhere, so
// every wrapper reads it unchanged. Such a box needs no native memory, no box-table row and no collection
// mark: Lua frees the value with the box.
//
// Its metatable is one of its class without the collection event, so Lua frees it at once instead of
// calling a collector first: the class's events, the class as its metatable and getmetatable's answer, the
// class's type name and ancestors for the runtime. A box whose value gets field boxes takes the class's own
// metatable, whose collection clears them.
//
// What a script sees stays the box's rules: the collection mark answers tolua.takeownership and
// releaseownership (a weak table keeps the released boxes), a collector called by a script clears the box
// (later uses raise the self error), tolua.cast to the value's own type gives the box itself, and the boxes
// of its fields are cleared when it goes.
#ifndef SCRIPT_VALUE_BOXES_H
#define SCRIPT_VALUE_BOXES_H

#include <cstddef>
#include <type_traits>

#include "CCObject.h"
#include "tolua++.h"

namespace engine2d_script
{

// Values that can live in a box: copied as bytes' worth of fields, never destroyed, no engine object.
template <class T>
inline constexpr bool isBoxedValue =
    std::is_trivially_destructible_v<T> && !std::is_polymorphic_v<T> &&
    !std::is_base_of_v<engine2d::CCObject, T> && alignof(T) <= alignof(void*);

// Pushes a new box of `size` value bytes under the type (a name that lives as long as the program), marked
// for collection, and gives the place of the value, which the caller constructs there.
void* pushValueBox(lua_State* L, std::size_t size, const char* type);

// The value of the box at the index, or null when the value is not one that lives in its box.
void* boxedValue(lua_State* L, int index);

// True when the value at the index is a box that holds its value (or held one before it was cleared).
bool isValueBox(lua_State* L, int index);

// Clears a value box (its collection, or a collector that a script calls): later uses raise the self error,
// the boxes of its fields are cleared. False where the value at the index is no value box.
bool clearValueBox(lua_State* L, int index);

// A field box of the value in the box at the index was made (its boxes must go with the value).
void noteValueFields(lua_State* L, int index, const void* value);

// tolua.takeownership and releaseownership of a value box (at an absolute index): true when the mark
// changed.
bool markValueBox(lua_State* L, int index, bool marked);

// A class table's field is about to be written (class table, key and value at absolute indices): an event
// of the boxes goes into the class's value metatable too, where one was made.
void followClassWrite(lua_State* L, int classTable, int key, int value);

// Forgets the metatables found for every state: a closed state's reference ids mean nothing in another one
// made at the same address. Scripts run on one thread (ScriptBoxes.h).
void forgetValueTypes();

} // namespace engine2d_script

#endif
