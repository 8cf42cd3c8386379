// Hand-written rows of the RkDataLogic script package: the argument kinds that client_hooks.lua names and
// the helpers behind results with two values and script-given lengths. Included by the generated package.
#ifndef CLIENT_PACKAGES_RKDATALOGIC_SUPPORT_H
#define CLIENT_PACKAGES_RKDATALOGIC_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "tolua++.h"

#include "CDataHandler.h"
#include "CDataRequest.h"
#include "CFileHelper.h"
#include "CInt64.h"
#include "CLuaIni.h"
#include "CLuaString.h"
#include "CNetReader.h"
#include "CNetWriter.h"

// ---- argument kinds ----
// Each test sets the runtime's error record as the built-in tests do, so failures read the same.

// Any userdata or nil. A tolua box stands for the object it holds (a scene passed as a request's target
// reaches the callback as that scene); a light userdata for its address; other userdata for their block.
typedef void* SCRIPT_USERDATA;
int tolua_isscriptuserdata(lua_State* L, int lo, int def, tolua_Error* err);
void* tolua_toscriptuserdata(lua_State* L, int lo, int def);

// A string (or number) with its length; nil gives no bytes.
struct LuaBytes
{
    const char* pData;
    size_t nSize;
};
typedef LuaBytes LUA_BYTES;
int tolua_isluabytes(lua_State* L, int lo, int def, tolua_Error* err);
LuaBytes tolua_toluabytes(lua_State* L, int lo, int def);

// A number truncated to a 64-bit integer (negative values wrap).
typedef RkDataLogic::CInt64 INT64_NUMBER;
int tolua_isint64number(lua_State* L, int lo, int def, tolua_Error* err);
RkDataLogic::CInt64 tolua_toint64number(lua_State* L, int lo, int def);

// Divisors of CInt64's division and modulo. The conversion runs before the operation and raises the
// Lua error "CInt64: division by zero" for a zero divisor.
typedef RkDataLogic::CInt64 INT64_DIVISOR;
int tolua_isint64divisor(lua_State* L, int lo, int def, tolua_Error* err);
RkDataLogic::CInt64 tolua_toint64divisor(lua_State* L, int lo, int def);
typedef int INT_DIVISOR;
int tolua_isintdivisor(lua_State* L, int lo, int def, tolua_Error* err);
int tolua_tointdivisor(lua_State* L, int lo, int def);

// The request handle that AsyncExecRequest gives scripts (8 bytes; 0 when no request started).
struct DWORD
{
    explicit DWORD(const RkNetwork::CHttpClient* client) : nHandle(reinterpret_cast<uintptr_t>(client)) {}

    unsigned long nHandle;
};
static_assert(sizeof(DWORD) == 8, "the handle box holds 8 bytes");

// ---- helpers that wrappers call in place of the native operation ----
namespace RkDataLogicScript
{

// The two url_encode forms give the encoded text back as the destination result: a Lua string is not a
// buffer, so the destination argument is never written. The output is sized here; count is held to the
// source's own length.
void url_encode(RkDataLogic::CNetWriter* self, const char* source, std::string& destination, size_t limit);
int url_encode(RkDataLogic::CNetWriter* self, LuaBytes source, int count, std::string& destination,
               int limit);

// The file's bytes up to the first zero byte (null when unreadable), and in size the count read. Only
// read modes are taken: a script's read never truncates a file.
const char* CFileHelper_getFileData(const char* path, const char* mode, double& size);
RkDataLogic::CLuaString CFileHelper_encryptPwd(const char* password, const char* unused);

// The global getPath.
inline std::string getPath(const char* name)
{
    return RkDataLogic::CFileHelper::getPath(name);
}

} // namespace RkDataLogicScript

// The generated wrappers call the helpers by their bare names.
using namespace RkDataLogicScript;

#endif
