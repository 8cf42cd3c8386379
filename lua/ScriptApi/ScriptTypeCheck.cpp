// The memory of passed type tests; the runtime's test decides every case it does not hold.
#include "ScriptTypeCheck.h"

namespace engine2d_script
{

PassedTypeTests g_passedTypeTests{};

int testUserType(lua_State* L, int lo, const char* type, int def, tolua_Error* err, const void* metatable)
{
    if (!tolua_isusertype(L, lo, type, def, err))
        return 0;
    passedTypeTest(metatable, type) = PassedTypeTest{L, metatable, type};
    return 1;
}

void forgetUserTypes()
{
    g_passedTypeTests.fill(PassedTypeTest{});
}

} // namespace engine2d_script
