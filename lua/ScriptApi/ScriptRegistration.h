// What every generated package does at the end of its open function, and what it tells about its classes.
#ifndef SCRIPT_REGISTRATION_H
#define SCRIPT_REGISTRATION_H

#include <type_traits>

#include "CCObject.h"
#include "tolua++.h"

namespace engine2d_script
{

// After a package registered its classes: every class is accepted as each of its registered ancestors,
// whatever the order of registration; every type collects safely (ScriptOwnership.h); tolua.cast checks
// what it converts; the state's boxes are watched (ScriptBoxes.h).
void completeRegistration(lua_State* L);

// The registry field that holds the one collector given to every type without a collector of its own.
inline constexpr char kSafeCollectorKey[] = "engine2d_script.safeCollector";

// How tolua.cast reaches a class from another one that is not its registered ancestor: through the engine
// object behind both, found with dynamic_cast.
struct CastRoute
{
    engine2d::CCObject* (*toObject)(void* pValue);
    void* (*fromObject)(engine2d::CCObject* pObject);
};

// A class declared only (the event class) has no route: only its own boxes and its subclasses' reach it.
void noteCastRoute(const char* type, const CastRoute& route);

template <class T, class = void> struct IsComplete : std::false_type
{
};
template <class T> struct IsComplete<T, std::void_t<decltype(sizeof(T))>> : std::true_type
{
};

template <class T> CastRoute castRouteOf()
{
    CastRoute route{nullptr, nullptr};
    if constexpr (IsComplete<T>::value)
    {
        if constexpr (std::is_polymorphic_v<T>)
        {
            route.toObject = [](void* p) { return dynamic_cast<engine2d::CCObject*>(static_cast<T*>(p)); };
            route.fromObject = [](engine2d::CCObject* o) -> void* { return dynamic_cast<T*>(o); };
        }
    }
    return route;
}

template <class T> void noteClass(lua_State*, const char* type)
{
    noteCastRoute(type, castRouteOf<T>());
}

} // namespace engine2d_script

#endif
