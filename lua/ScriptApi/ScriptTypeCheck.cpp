// The memory of passed type tests; the runtime's test decides every case it does not hold.
#include "ScriptTypeCheck.h"

namespace engine2d_script
{

PassedTypeTests g_passedTypeTests{};
const char g_noPassedMetatable = 0;

namespace
{

// The end of the list of filled sites.
PassedAtSite s_lastSite;
PassedAtSite* s_pListedSites = &s_lastSite;

} // namespace

int testUserType(lua_State* L, int lo, const char* type, int def, tolua_Error* err, const void* metatable)
{
    if (!tolua_isusertype(L, lo, type, def, err))
        return 0;
    passedTypeTest(metatable, type) = PassedTypeTest{metatable, type};
    return 1;
}

void rememberAtSite(PassedAtSite& site, const void* metatable)
{
    site.metatable = metatable;
    if (site.pNextListed)
        return;
    site.pNextListed = s_pListedSites;
    s_pListedSites = &site;
}

void forgetUserTypes()
{
    g_passedTypeTests.fill(PassedTypeTest{});
    for (PassedAtSite* pSite = s_pListedSites; pSite != &s_lastSite; pSite = pSite->pNextListed)
        pSite->metatable = &g_noPassedMetatable;
}

} // namespace engine2d_script
