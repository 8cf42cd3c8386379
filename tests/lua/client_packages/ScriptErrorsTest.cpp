// Script-side misuse of the client packages: wrong types, missing objects and zero divisors give the
// bindings' error texts and change nothing.
#include <gtest/gtest.h>

#include "ClientPackagesFixture.h"

namespace
{

using clienttest::ClientPackagesTest;

// Runs Lua snippets that misuse the bindings and compares the whole error text, so one changed
// character in a message fails its row. A snippet is either a callee followed by its arguments,
// separated by commas, or a function wrapping an operator expression. Tests that need objects
// first create them as Lua globals through run, since the snippets refer to them by name.
// argumentError builds the expected text for a wrong argument type; the nil-self and zero-divisor
// messages have other forms and stand as literals.
std::string argumentError(const std::string& function, int index, const std::string& actual,
                          const std::string& expected)
{
    // Positions count the self object or class table as argument 1, so the first value in a colon
    // call is number 2. The line break, the five spaces and the final newline belong to the
    // message and are compared too.
    return "error in function '" + function + "'.\n     argument #" + std::to_string(index) + " is '" +
           actual + "'; '" + expected + "' expected.\n";
}

TEST_F(ClientPackagesTest, WrongArgumentsNameTheFunctionTheArgumentAndBothTypes)
{
    // The three names are global because a local would end with this chunk and the rows below
    // could not reach it.
    run("request = RkDataLogic.CDataRequest:Instance()\n"
        "writer = RkDataLogic.CNetWriter:getInstance()\n"
        "reader = RkDataLogic.CNetReader:getInstance()");
    struct Case
    {
        const char* code;
        // Owns its text because argumentError returns a temporary string; a pointer into that
        // would dangle once the table is built.
        std::string message;
    } cases[] = {
        // A CInt64 taken by reference may not be nil.
        {"RkDataLogic.CNetWriter.setUserID, RkDataLogic.CNetWriter, nil",
         argumentError("setUserID", 2, "nil", "value")},
        {"request.AsyncExecRequest, request, 5, 'http://127.0.0.1/', 1, nil",
         argumentError("AsyncExecRequest", 2, "number", "userdata")},
        {"request.AsyncExecRequest, request, nil, 'http://127.0.0.1/', 'one', nil",
         argumentError("AsyncExecRequest", 4, "string", "number")},
        {"request.AsyncExecRequest, request, nil, 'http://127.0.0.1/', 1, nil, 0",
         argumentError("AsyncExecRequest", 6, "number", "[no object]")},
        // A class function called with a dot lacks its class table.
        {"RkDataLogic.CDataRequest.Instance",
         argumentError("Instance", 1, "[no object]", "RkDataLogic::CDataRequest")},
        {"reader.getString, reader, 'text', 3",
         argumentError("getString", 2, "string", "RkDataLogic::CLuaString")},
        // Both url_encode forms fail; the first registered one reports: scripts hold no size_t.
        {"writer.url_encode, writer, 'a b', '', 10", argumentError("url_encode", 4, "number", "size_t")},
        // The operators report their Lua names; the CInt64 form is the first registered.
        {"function() return RkDataLogic.CInt64(1) + 'x' end",
         argumentError(".add", 2, "string", "const RkDataLogic::CInt64")},
        {"RkDataLogic.CInt64['.lt'], RkDataLogic.CInt64(1), 2",
         argumentError(".lt", 2, "number", "const RkDataLogic::CInt64")},
        {"RkDataLogic.CInt64.new, RkDataLogic.CInt64, {}", argumentError("new", 2, "table", "[no object]")},
        {"RkDataLogic.CFileHelper.getFileData, RkDataLogic.CFileHelper, 'a', 'rb'",
         argumentError("getFileData", 4, "[no object]", "number")},
        {"RkDataLogic.CLuaIni.Get, RkDataLogic.CLuaIni(), {}, 'key'",
         argumentError("Get", 2, "table", "string")},
        {"RkUtility.CRkLuaLan.instance", argumentError("instance", 1, "[no object]", "RkUtility::CRkLuaLan")},
        {"md5.Update, md5(), 'a', 1", argumentError("Update", 2, "string", "number")},
        {"RkSystem.CRkSMS.sendSMS, RkSystem.CRkSMS, '1', 'hi', 1",
         argumentError("sendSMS", 4, "number", "boolean")},
        {"RkUtility.RkUtils.cancelLocalNotification, RkUtility.RkUtils, 'x'",
         argumentError("cancelLocalNotification", 2, "string", "number")},
        {"PrintMD5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}",
         "error in function 'PrintMD5'.\n     argument #1 is array of 'table'; array of 'number' "
         "expected.\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, errorOf(c.code)) << c.code;
}

// A nil in the self place gets past the argument type test and is refused later, so the message
// carries no position. It names the C++ function: the row that calls '.add' expects 'operator+',
// where a wrong argument type reports '.add'.
TEST_F(ClientPackagesTest, NullInstancesNameTheNativeFunction)
{
    struct Case
    {
        const char* code;
        const char* message;
    } cases[] = {
        {"RkDataLogic.CDataRequest.ExecRequest, nil, nil", "invalid 'self' in function 'ExecRequest'"},
        {"RkDataLogic.CDataRequest.AsyncExecRequest, nil, nil, 'u', 1, nil",
         "invalid 'self' in function 'AsyncExecRequest'"},
        {"RkDataLogic.CNetWriter.url_encode, nil, 'a', 1, '', 3", "invalid 'self' in function 'url_encode'"},
        // A long destination text is converted after the self test: nothing of it is lost.
        {"RkDataLogic.CNetWriter.url_encode, nil, 'a', 1, string.rep('d', 8192), 3",
         "invalid 'self' in function 'url_encode'"},
        {"RkDataLogic.CInt64['.add'], nil, 1", "invalid 'self' in function 'operator+'"},
        {"RkDataLogic.CInt64['.eq'], nil, RkDataLogic.CInt64()", "invalid 'self' in function 'operator=='"},
        {"RkDataLogic.CNetReader.getCInt64, nil", "invalid 'self' in function 'getCInt64'"},
        {"md5.Update, nil, 1, 1", "invalid 'self' in function 'Update'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, errorOf(c.code)) << c.code;
}

TEST_F(ClientPackagesTest, DeletedValuesAreRefusedAsArguments)
{
    // After d:delete() the global d still holds its Lua box, which is what the rows pass; a stays
    // live, so only the deleted operand can be at fault.
    run("a = RkDataLogic.CInt64(7)\n"
        "d = RkDataLogic.CInt64(3) d:delete()\n"
        "writer = RkDataLogic.CNetWriter:getInstance()");
    const std::string dead = "RkDataLogic::CInt64";
    // The refused argument is reported by its bare type, and the word 'live' on the expected side
    // tells a deleted value from one of a wrong type. The constructor and writeInt64 rows expect
    // '[no object]' and 'number' there instead.
    const std::string live = "live const RkDataLogic::CInt64";
    struct Case
    {
        const char* code;
        std::string message;
    } cases[] = {
        {"function() return a + d end", argumentError(".add", 2, dead, live)},
        {"function() return a - d end", argumentError(".sub", 2, dead, live)},
        {"function() return a * d end", argumentError(".mul", 2, dead, live)},
        {"function() return a == d end", argumentError(".eq", 2, dead, live)},
        {"function() return a < d end", argumentError(".lt", 2, dead, live)},
        {"function() return a <= d end", argumentError(".le", 2, dead, live)},
        {"a.equal, a, d", argumentError("equal", 2, dead, live)},
        {"function() return a / d end", argumentError(".div", 2, dead, live)},
        {"RkDataLogic.CInt64, d", argumentError("new", 2, dead, "[no object]")},
        {"RkDataLogic.CNetWriter.setUserID, RkDataLogic.CNetWriter, d",
         argumentError("setUserID", 2, dead, live)},
        {"writer.writeInt64, writer, 'id', d", argumentError("writeInt64", 3, dead, "number")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, errorOf(c.code)) << c.code;
    run("expect(a:str(), '7')");
}

TEST_F(ClientPackagesTest, ZeroDivisorsRaiseALuaError)
{
    run("a = RkDataLogic.CInt64(7)");
    // 0.5 counts as zero because the divisor loses its fraction before the test, and CInt64()
    // because its default value is 0. Division and mod raise the same text for number and CInt64
    // divisors.
    for (const char* code :
         {"function() return a / 0 end", "function() return a / 0.5 end",
          "function() return a / RkDataLogic.CInt64() end", "a.mod, a, 0", "a.mod, a, RkDataLogic.CInt64(0)"})
        EXPECT_EQ("CInt64: division by zero", errorOf(code)) << code;
    // Other divisors still work: 7 / 2 is cut to 3 and 7 mod 4 leaves 3. a still reads 7, so
    // neither call stores its result in its operand.
    run("expect((a / 2):str(), '3') expect(a:mod(RkDataLogic.CInt64(4)):str(), '3') expect(a:str(), '7')");
}

} // namespace
