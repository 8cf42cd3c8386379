-- Generator hooks for the client packages (run by tolua++ with -L before it reads a package): the script
-- API's own hooks with its ownership, box and number rules (each package includes ScriptApiSupport.h),
-- then the argument kinds whose tests and conversions RkDataLogicSupport.h writes.
dofile("lua/ScriptApi/tolua_api_hooks.lua")

-- Request targets and parameters: any userdata or nil; a box stands for the object it holds.
_basic['SCRIPT_USERDATA'] = 'scriptuserdata'
_basic_ctype.scriptuserdata = 'void*'

-- A string together with its length, for helpers that must not read past it.
_basic['LUA_BYTES'] = 'luabytes'
_basic_ctype.luabytes = 'LuaBytes'

-- A number taken as a 64-bit integer.
_basic['INT64_NUMBER'] = 'int64number'
_basic_ctype.int64number = 'RkDataLogic::CInt64'

-- Divisors of the 64-bit integer, a CInt64 or a number: zero raises a Lua error.
_basic['INT64_DIVISOR'] = 'int64divisor'
_basic_ctype.int64divisor = 'RkDataLogic::CInt64'
_basic['INT_DIVISOR'] = 'intdivisor'
_basic_ctype.intdivisor = 'int'
