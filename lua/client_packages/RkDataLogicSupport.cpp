// Hand-written rows of the RkDataLogic script package.
#include "RkDataLogicSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ScriptGuards.h"
#include "ScriptNumber.h"
#include "ScriptText.h"

namespace
{

// Both divisor conversions raise this text, so a script sees the same error for a CInt64 divisor
// and for a plain number.
const char kDivisionByZero[] = "CInt64: division by zero";

// A mode that fopen only reads with: "r" followed by "b" or "t" at most.
bool isReadMode(const char* mode)
{
    // strspn counts the leading run of b and t after the r, and the mode passes when that run is
    // the whole rest. "rb" gives 1 against 1 and passes; "r+" gives 0 against 1 and is refused.
    return mode != nullptr && mode[0] == 'r' && strspn(mode + 1, "bt") == strlen(mode + 1);
}

} // namespace

int tolua_isscriptuserdata(lua_State* L, int lo, int def, tolua_Error* err)
{
    return tolua_isuserdata(L, lo, def, err);
}

void* tolua_toscriptuserdata(lua_State* L, int lo, int /*def*/)
{
    void* block = lua_touserdata(L, lo);
    // The type test comes first because Lua lets light userdata have a metatable too.
    // lua_getmetatable pushes nothing when it fails, so this return leaves the stack as it was.
    if (lua_type(L, lo) != LUA_TUSERDATA || !lua_getmetatable(L, lo))
        return block;
    // The registry maps the metatable of every tolua type back to the type's name.
    lua_rawget(L, LUA_REGISTRYINDEX);
    const bool isBox = lua_isstring(L, -1) != 0;
    lua_pop(L, 1);
    // A box's block starts with the pointer to its object, so one more read gives the object; a
    // block of another library is handed over as it is.
    return isBox ? *static_cast<void**>(block) : block;
}

int tolua_isluabytes(lua_State* L, int lo, int def, tolua_Error* err)
{
    return tolua_isstring(L, lo, def, err);
}

LuaBytes tolua_toluabytes(lua_State* L, int lo, int /*def*/)
{
    LuaBytes bytes = {nullptr, 0};
    // lua_tolstring turns a number on the stack into a string in place. The bytes stay Lua's and
    // are valid only while that value is on the stack.
    if (!lua_isnil(L, lo))
        bytes.pData = lua_tolstring(L, lo, &bytes.nSize);
    return bytes;
}

int tolua_isint64number(lua_State* L, int lo, int def, tolua_Error* err)
{
    return tolua_isnumber(L, lo, def, err);
}

RkDataLogic::CInt64 tolua_toint64number(lua_State* L, int lo, int def)
{
    return RkDataLogic::CInt64::FromNumber(tolua_tonumber(L, lo, def));
}

int tolua_isint64divisor(lua_State* L, int lo, int def, tolua_Error* err)
{
    // A nil divisor is refused here, before its type is looked at.
    return !tolua_isvaluenil(L, lo, err) &&
           engine2d_script::isObjectArgument(L, lo, "const RkDataLogic::CInt64", def, err);
}

RkDataLogic::CInt64 tolua_toint64divisor(lua_State* L, int lo, int /*def*/)
{
    const auto* divisor = static_cast<const RkDataLogic::CInt64*>(tolua_tousertype(L, lo, nullptr));
    // luaL_error does not return, so the dereference below is reached only with an object whose
    // value is not zero.
    if (divisor == nullptr || divisor->GetValue() == 0)
        luaL_error(L, "%s", kDivisionByZero);
    return *divisor;
}

int tolua_isintdivisor(lua_State* L, int lo, int def, tolua_Error* err)
{
    return tolua_isnumber(L, lo, def, err);
}

int tolua_tointdivisor(lua_State* L, int lo, int def)
{
    // Zero is tested on the converted int, the value that the operation divides by, and not on the
    // script's own number.
    const int divisor = engine2d_script::ScriptNumber(tolua_tonumber(L, lo, def));
    if (divisor == 0)
        luaL_error(L, "%s", kDivisionByZero);
    return divisor;
}

namespace RkDataLogicScript
{

void url_encode(RkDataLogic::CNetWriter* self, const char* source, std::string& destination, size_t limit)
{
    destination.clear();
    if (source == nullptr)
        return;
    // Three characters per byte at most: a larger limit changes nothing.
    const size_t most = std::min(limit, 3 * strlen(source));
    // The extra byte leaves room for the terminator, which the assign below needs to find the end.
    // Three source bytes with a limit of 100 give most = 9 and a buffer of 10.
    std::string encoded(most + 1, '\0');
    self->url_encode(source, &encoded[0], most);
    destination.assign(encoded.c_str());
}

int url_encode(RkDataLogic::CNetWriter* self, LuaBytes source, int count, std::string& destination, int limit)
{
    destination.clear();
    // Negative numbers must go before the casts below: as a size_t, -1 would be a huge value and
    // std::min would let the other operand win.
    if (source.pData == nullptr || count < 0 || limit < 0)
        return 0;
    // A count of 10 on a 4-byte source encodes 4 bytes; with a limit of 8, most is min(8, 12) = 8.
    const size_t bytes = std::min(static_cast<size_t>(count), source.nSize);
    const size_t most = std::min(static_cast<size_t>(limit), 3 * bytes);
    std::string encoded(most + 1, '\0');
    const int produced =
        self->url_encode(source.pData, static_cast<int>(bytes), &encoded[0], static_cast<int>(most));
    // The length comes from the encoder's answer, not from a terminator. A negative answer gives
    // an empty text and is still returned to the caller.
    destination.assign(encoded.data(), static_cast<size_t>(std::max(produced, 0)));
    return produced;
}

const char* CFileHelper_getFileData(const char* path, const char* mode, double& size)
{
    // Set before any return, so a refused mode and an unreadable file both report 0.
    size = 0;
    if (!isReadMode(mode))
    {
        printf("CFileHelper::getFileData: mode %s does not only read; %s left alone\n",
               mode ? mode : "(null)", path ? path : "(null)");
        return nullptr;
    }
    unsigned long count = 0;
    // Owns the array that getFileData allocates and frees it on return, after heldScriptText has
    // its own copy.
    std::unique_ptr<unsigned char[]> data(RkDataLogic::CFileHelper::getFileData(path, mode, &count));
    if (!data)
        return nullptr;
    // For the bytes "ab", zero, "cd" the size is 5 while the text is "ab". strnlen stops at count,
    // so the buffer needs no terminator.
    size = static_cast<double>(count);
    const char* text = reinterpret_cast<const char*>(data.get());
    return heldScriptText(std::string(text, strnlen(text, count)));
}

RkDataLogic::CLuaString CFileHelper_encryptPwd(const char* password, const char* /*unused*/)
{
    return RkDataLogic::CLuaString(RkDataLogic::CFileHelper::encryptPwd(password));
}

} // namespace RkDataLogicScript
