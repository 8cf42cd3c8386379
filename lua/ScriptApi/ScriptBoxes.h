// The Lua boxes of native objects: every box of an address is cleared when the object there goes away, so a
// script that keeps one gets the "invalid 'self'" error instead of reaching freed memory.
//
// Only the addresses that the runtime boxed (and the parts and shared addresses noted below) are looked up
// in the box tables when they go away; any other object costs one look-up in that record.
//
// Thread rule of these tables and of the ownership tables (ScriptOwnership.h): they belong to the script
// thread, the thread that last started a watch or claimed it. Every entry point acts there only; a destroy
// notice from another thread is dropped whole. Such an object holds no script reference (one would have kept
// it alive); a box that a script still holds of it is not cleared. A box made on another thread is recorded
// when a watch starts or a thread claims the states.
#ifndef SCRIPT_BOXES_H
#define SCRIPT_BOXES_H

#include <type_traits>

#include "CCObject.h"
#include "ScriptValueBoxes.h"
#include "tolua++.h"

namespace engine2d_script
{

// Starts (or refreshes, after another package registered classes) the watch over the state's boxes. The
// first call also asks every engine object to report its destruction.
void watchState(lua_State* L);

// Makes the calling thread the script thread: it takes over states registered on another thread, which is
// done with them (joined).
void claimScriptThread();

// A box of `part` (a field, or a second base of a multiply derived object) is valid only while the object
// at `owner` lives; parts of parts belong to the same owner.
void noteInterior(const void* owner, const void* part);

// A value that boxes of another class family may reach at its own address (an interface of it).
void noteShared(const void* address);

// Clears the boxes of the address and of every part noted for it, in every watched state.
void forgetAddress(const void* address);

// The same for an address whose box is being collected: that box is gone already, so the box tables are
// walked only for its parts and for an address noted as shared.
void forgetCollected(const void* address);

// The address under which an owner's parts are noted: engine objects by their CCObject part, which their
// destruction reports.
template <class T> const void* ownerAddress(T* owner)
{
    if constexpr (std::is_base_of_v<engine2d::CCObject, T>)
        return static_cast<const engine2d::CCObject*>(owner);
    else
        return owner;
}

// Pushed by a getter, whose owner's box is argument 1.
template <class T> void pushInterior(lua_State* L, T* owner, void* part, const char* type)
{
    if (part)
        noteInterior(ownerAddress(owner), part);
    if constexpr (isBoxedValue<T>)
        noteValueFields(L, 1, owner);
    tolua_pushusertype(L, part, type);
}

// A singleton that the script API hands out and that can be purged: the binding remembers the instance it
// last gave (only compared, it may be gone) so a purge clears the boxes scripts still hold of it.
template <class T> class HandedOutSingleton
{
  public:
    static T* handOut(T* pInstance)
    {
        address() = pInstance;
        return pInstance;
    }
    static void forget()
    {
        forgetAddress(address());
        address() = nullptr;
    }

  private:
    static const void*& address()
    {
        static const void* s_pInstance = nullptr;
        return s_pInstance;
    }
};

} // namespace engine2d_script

#endif
