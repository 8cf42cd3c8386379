-- Generator hooks for the script API packages (run by tolua++ with -L before it reads a package).

-- LUA_FUNCTION: a Lua function argument, kept under a reference id. The wrapper tests it with
-- tolua_isluafunction and passes the new id (an int) to the bound operation; see ScriptApiSupport.h.
_basic['LUA_FUNCTION'] = 'luafunction'
_basic_ctype.luafunction = 'int'
