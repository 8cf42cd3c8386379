// The script's own references to engine objects and the native values it made.
#include "ScriptOwnership.h"

#include "ScriptBoxes.h"
#include "lua.hpp"
#include "support/data_support/AddressTable.h"

namespace engine2d_script
{

namespace
{

// Never destroyed: engine objects die during the program's exit too, after static destructors ran.
auto& s_references = *new engine2d::AddressTable<unsigned int>();

struct OwnedValue
{
    void (*pfnDelete)(void*);
    bool handedOver;
};
auto& s_ownedValues = *new engine2d::AddressTable<OwnedValue>();

// What a value made for a script costs in native memory beside its own size: its allocation's header (its
// row in the ownership table is part of an array).
const std::size_t kBookkeepingBytes = 16;
// The collector is told in steps of this much native memory.
const std::size_t kStepBytes = 64 * 1024;
std::size_t s_uncountedBytes = 0;

// Takes one of the script's references away; false when it has none.
bool takeReference(const engine2d::CCObject* pObject)
{
    unsigned int* held = s_references.find(pObject);
    if (!held)
        return false;
    if (--*held == 0)
        s_references.erase(pObject);
    return true;
}

} // namespace

void noteNativeBytes(std::size_t bytes)
{
    s_uncountedBytes += bytes + kBookkeepingBytes;
}

void stepCollector(lua_State* L)
{
    if (s_uncountedBytes < kStepBytes)
        return;
    const int kilobytes = static_cast<int>(s_uncountedBytes / 1024);
    s_uncountedBytes = 0;
    lua_gc(L, LUA_GCSTEP, kilobytes);
}

void adoptReference(engine2d::CCObject* pObject)
{
    ++s_references[pObject];
}

void retainReference(engine2d::CCObject* pObject)
{
    pObject->retain();
    adoptReference(pObject);
}

void giveUpReference(lua_State* L, engine2d::CCObject* pObject, const char* row)
{
    if (!takeReference(pObject))
        luaL_error(L, "refused '%s': the script holds no reference to this object", row);
}

void releaseReference(lua_State* L, engine2d::CCObject* pObject, const char* row)
{
    giveUpReference(L, pObject, row);
    pObject->release();
}

void autoreleaseReference(lua_State* L, engine2d::CCObject* pObject, const char* row)
{
    giveUpReference(L, pObject, row);
    pObject->autorelease();
}

void deleteReference(lua_State* L, engine2d::CCObject* pObject)
{
    const unsigned int held = scriptReferences(pObject);
    if (held == 0 || held != pObject->retainCount())
        luaL_error(L, "refused 'delete': the engine still holds this object");
    s_references.erase(pObject);
    for (unsigned int i = 0; i < held; ++i)
        pObject->release();
}

void collectReference(engine2d::CCObject* pObject)
{
    if (takeReference(pObject))
        pObject->release();
}

unsigned int scriptReferences(const engine2d::CCObject* pObject)
{
    const unsigned int* held = s_references.find(pObject);
    return held ? *held : 0;
}

void forgetReferences(const engine2d::CCObject* pObject)
{
    s_references.erase(pObject);
}

void adoptOwned(void* pValue, void (*pfnDelete)(void*), bool isInterface)
{
    s_ownedValues[pValue] = OwnedValue{pfnDelete, false};
    if (isInterface)
        noteShared(pValue);
}

void handOverOwned(const void* pValue)
{
    if (OwnedValue* owned = s_ownedValues.find(pValue))
        owned->handedOver = true;
}

namespace
{

void freeOwned(const void* pValue, void (*forget)(const void*))
{
    const OwnedValue* owned = s_ownedValues.find(pValue);
    if (!owned || owned->handedOver)
        return;
    void (*pfnDelete)(void*) = owned->pfnDelete;
    s_ownedValues.erase(pValue);
    forget(pValue);
    pfnDelete(const_cast<void*>(pValue));
}

} // namespace

void collectOwned(const void* pValue)
{
    freeOwned(pValue, forgetCollected);
}

void deleteOwned(lua_State* L, const void* pValue)
{
    const OwnedValue* owned = s_ownedValues.find(pValue);
    if (!owned)
        luaL_error(L, "refused 'delete': the script does not own this object");
    if (owned->handedOver)
        luaL_error(L, "refused 'delete': the engine still holds this object");
    freeOwned(pValue, forgetAddress);
}

} // namespace engine2d_script
