// What scripts own. Of an engine object a script owns only the references it took (constructors, copies,
// retain), so no script call can free an object that the engine still holds; of other native values it owns
// only what a constructor or a by-value result made for it. Refusals raise a Lua error.
//
// A script value's life: a constructor row, a by-value result or a result marked owned makes it, and
// adoptNew adopts it (an engine object gives the script one reference; another value is entered with its
// deleter), before its box gets the runtime's collection mark. A value that the engine takes without a
// count (a touch delegate) is handed over: from then on nothing of the script frees it. It ends when its
// box is collected (collect: the script's reference is given up, or the owned value deleted and the boxes
// of its parts cleared), when the script deletes it (refused while the engine holds it), or, for an engine
// object, at its last release wherever that happens: its destroy notice forgets the script's references
// and clears every box of it and of its parts (on the script thread only, ScriptBoxes.h).
#ifndef SCRIPT_OWNERSHIP_H
#define SCRIPT_OWNERSHIP_H

#include <cstddef>
#include <type_traits>

#include "CCObject.h"
#include "ScriptValueBoxes.h"
#include "tolua++.h"

namespace engine2d_script
{

// Engine objects.
void adoptReference(engine2d::CCObject* pObject);
void retainReference(engine2d::CCObject* pObject);
// Both refuse when the script holds no reference; `row` names the call in the error.
void releaseReference(lua_State* L, engine2d::CCObject* pObject, const char* row);
void autoreleaseReference(lua_State* L, engine2d::CCObject* pObject, const char* row);
// For rows whose engine operation releases the object itself (a layer's destroy).
void giveUpReference(lua_State* L, engine2d::CCObject* pObject, const char* row);
// Destroys the object when the script holds every reference to it; refuses otherwise.
void deleteReference(lua_State* L, engine2d::CCObject* pObject);
// A collected box gives up one of the script's references, if it still has one.
void collectReference(engine2d::CCObject* pObject);
unsigned int scriptReferences(const engine2d::CCObject* pObject);
// Told by the object's destruction.
void forgetReferences(const engine2d::CCObject* pObject);

// For rows whose engine operation hands its caller a reference (copies made with a count of 1).
template <class T> T* adoptReturned(T* pObject)
{
    if (pObject)
        adoptReference(pObject);
    return pObject;
}

// Interface operations that retain or release the engine object behind the interface (a node's selector
// part, a layer's delegate parts): they count as the script's references. For other implementers they only
// forward.
template <class Part> void keepThroughPart(Part* self, void (Part::*keep)())
{
    (self->*keep)();
    if (engine2d::CCObject* pObject = dynamic_cast<engine2d::CCObject*>(self))
        adoptReference(pObject);
}

template <class Part> void dropThroughPart(lua_State* L, Part* self, void (Part::*drop)(), const char* row)
{
    if (engine2d::CCObject* pObject = dynamic_cast<engine2d::CCObject*>(self))
        giveUpReference(L, pObject, row);
    (self->*drop)();
}

// Other native values. An interface may be reached through boxes of other class families.
void adoptOwned(void* pValue, void (*pfnDelete)(void*), bool isInterface);
// A value the script made and handed to the engine, which keeps a pointer without a reference count (a
// touch delegate given to a dispatcher): from then on no script call frees it.
void handOverOwned(const void* pValue);
// From a collector: the collected box is gone already (ScriptBoxes.h, forgetCollected).
void collectOwned(const void* pValue);
void deleteOwned(lua_State* L, const void* pValue);

// Deletes a value that was made as a T (interfaces such as SelectorProtocol have no virtual destructor).
template <class T> void deleteExactly(T* pValue)
{
    if constexpr (std::is_polymorphic_v<T> && !std::has_virtual_destructor_v<T>)
    {
        pValue->T::~T();
        ::operator delete(pValue);
    }
    else
    {
        delete pValue;
    }
}

// The collector paces itself by the memory it allocated, which does not hold what a box keeps alive in
// native memory: values made for scripts count their size (and their bookkeeping) here until the next
// box with a collector tells the collector (stepCollector).
void noteNativeBytes(std::size_t bytes);
// Gives the collector the steps that the counted native memory would have cost it, once it reaches a
// step's worth.
void stepCollector(lua_State* L);

// What the generated constructors, by-value results, collectors and "delete" rows call (the Mtolua_new and
// Mtolua_delete macros and the generator hooks route them here).
template <class T> T* adoptNew(T* pValue)
{
    noteNativeBytes(sizeof(T));
    if constexpr (std::is_base_of_v<engine2d::CCObject, T>)
        adoptReference(pValue);
    else
        adoptOwned(
            pValue, [](void* p) { deleteExactly(static_cast<T*>(p)); }, std::is_polymorphic_v<T>);
    return pValue;
}

template <class T> void collect(lua_State*, T* self)
{
    if constexpr (std::is_base_of_v<engine2d::CCObject, T>)
        collectReference(self);
    else
        collectOwned(self);
}

template <class T> void deleteFromScript(lua_State* L, T* self)
{
    if constexpr (std::is_base_of_v<engine2d::CCObject, T>)
    {
        deleteReference(L, self);
    }
    else
    {
        if constexpr (isBoxedValue<T>)
        {
            // A value in its box (argument 1) goes with the box: "delete" only clears it.
            if (boxedValue(L, 1) == self)
            {
                clearValueBox(L, 1);
                return;
            }
        }
        if constexpr (std::is_polymorphic_v<T>)
        {
            // The second base of an engine object (a layer's touch delegate part): the object decides.
            if (engine2d::CCObject* pObject = dynamic_cast<engine2d::CCObject*>(self))
                return deleteReference(L, pObject);
        }
        deleteOwned(L, self);
    }
}

} // namespace engine2d_script

#endif
