// The server road from Lua against a local HTTP server: a script signs and sends requests through the
// request manager, and on later frames reads what comes back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "CClientKeys.h"
#include "CDataRequest.h"
#include "CNetReader.h"
#include "ClientPackagesFixture.h"
#include "LocalHttpServer.h"
#include "Stream.h"
#include "tolua++.h"

namespace
{

using clienttest::Bytes;

// The delivery callback is a plain function without access to the fixture, so it reports through
// these two globals, which SetUp clears for each test.
std::vector<std::string> g_ScriptErrors;
int g_nDeliveries = 0;

// Copies the body out of the stream. A null body, a stream that is not held in memory and an empty
// one all give an empty string.
std::string bodyBytes(RkSystem::CStream* body)
{
    auto* memory = dynamic_cast<RkSystem::CBaseMemoryStream*>(body);
    if (memory == nullptr || memory->GetSize() <= 0)
        return "";
    return std::string(static_cast<const char*>(memory->GetMemory()), size_t(memory->GetSize()));
}

// What a scene's network handling does with a delivery: a complete answer goes into the reader, then the
// script's handler runs (here one global that also gets the status, the raw body, target and parameter).
void deliverToScript(void* target, unsigned int id, int status, RkSystem::CStream* body, void* param)
{
    // Counted before the handler runs, so a script error cannot leave pumpUntil waiting for its
    // full time.
    ++g_nDeliveries;
    lua_State* L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
    const std::string bytes = bodyBytes(body);
    // The reader is filled before the handler is called, because the handler reads from it. Other
    // statuses and empty bodies leave the reader's previous answer in place.
    const bool accepted =
        status == 2 && !bytes.empty() &&
        RkDataLogic::CNetReader::getInstance()->pushNetStream(bytes.data(), int(bytes.size()));
    lua_getglobal(L, "onResponse");
    lua_pushnumber(L, id);
    lua_pushnumber(L, status);
    lua_pushboolean(L, accepted);
    lua_pushlstring(L, bytes.data(), bytes.size());
    // The pointer is handed to Lua as a CLuaString without a check, so tests must pass a
    // CLuaString as the target.
    if (target != nullptr)
        tolua_pushusertype(L, target, "RkDataLogic::CLuaString");
    else
        lua_pushnil(L);
    if (param != nullptr)
        lua_pushlightuserdata(L, param);
    else
        lua_pushnil(L);
    // An error is popped to keep the stack balanced and stored, so the test can report it after
    // pumping.
    if (lua_pcall(L, 6, 0, 0) != 0)
    {
        g_ScriptErrors.push_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
}

// Two lower-case digits per byte, high half first: 0xAB gives "ab". Reading the bytes as unsigned
// keeps values from 0x80 up from becoming negative indexes.
std::string hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes)
        text += {kDigits[c >> 4], kDigits[c & 15]};
    return text;
}

class RoundTripTest : public clienttest::ClientPackagesTest
{
  protected:
    // The base class goes first because it sets L and opens the packages that the scripts use.
    void SetUp() override
    {
        ClientPackagesTest::SetUp();
        ASSERT_TRUE(m_Server.running());
        g_ScriptErrors.clear();
        g_nDeliveries = 0;
        RkSystem::CClientKeys::Instance().SetSignKey("00112233445566778899AABBCCDDEEFF");
        RkDataLogic::CDataRequest::Instance()->SetCallback(&deliverToScript);
    }
    void TearDown() override
    {
        // The callback goes first, so no late answer reaches a script while the rest is taken
        // down.
        RkDataLogic::CDataRequest::Instance()->SetCallback(nullptr);
        RkSystem::CClientKeys::Instance().ResetToDefaults();
        ClientPackagesTest::TearDown();
    }

    void setGlobal(const char* name, const std::string& value)
    {
        lua_pushlstring(L, value.data(), value.size());
        lua_setglobal(L, name);
    }

    // Runs frames (the per-frame pump's ProcessResults) until count answers were delivered.
    bool pumpUntil(int count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (g_nDeliveries < count && std::chrono::steady_clock::now() < end)
        {
            RkDataLogic::CDataRequest::Instance()->ProcessResults();
            usleep(10000);
        }
        return g_nDeliveries >= count;
    }

    nettest::LocalHttpServer m_Server;
};

TEST_F(RoundTripTest, ScriptSendsSignedRequestsAndReadsTheNestedRecordsOfTheAnswer)
{
    // Records nest by length: the stats take 8 + 4 + 1 = 13 bytes and are written with length 17,
    // which makes the sword's content 34 bytes and its length 38. The reader has to use that
    // length to step over the unread 999, or the bow would be read from the wrong place. The empty
    // stats record is just its length, 4.
    Bytes sword, swordStats, bow;
    swordStats.put<int64_t>(-2).put<float>(1.5f).put<uint8_t>(9);
    sword.i32(11).text("sword").record(swordStats).i32(999); // 999: a field this client does not read
    bow.i32(12).text("bow").record(Bytes());                 // empty stats record
    Bytes body;
    body.i32(2).record(sword).record(bow).put<uint16_t>(65535);
    const std::string answer = clienttest::answer(1, 2, "", 77, "2026-12-15 10:00:00", body);

    setGlobal("ECHO_URL", m_Server.url("/echo"));
    // The answer travels in the URL as hex digits, since it contains zero bytes.
    setGlobal("ANSWER_URL", m_Server.url("/hex/" + hex(answer)));
    setGlobal("MISSING_URL", m_Server.url("/status/404"));
    setGlobal("SIGN_KEY", "00112233445566778899AABBCCDDEEFF");
    ASSERT_EQ(0, luaL_dofile(L, SCRIPT_DIR "/round_trip.lua")) << lua_tostring(L, -1);

    ASSERT_TRUE(pumpUntil(3));
    // Script errors are listed one by one and end the test before the checks on globals those
    // scripts may not have set.
    for (const std::string& error : g_ScriptErrors)
        ADD_FAILURE() << error;
    ASSERT_TRUE(g_ScriptErrors.empty());
    // Answers may arrive in any order, so the ids are sorted before they are compared. The bow's
    // empty stats must leave gold nil, and the 65535 after the records shows that the reader ended
    // at the right place.
    run(R"lua(
        table.sort(delivered)
        expect(table.concat(delivered, " "), "1 2 3", "deliveries")
        expect(#items, 2, "items")
        expect(items[1].id .. " " .. items[1].name .. " " .. items[1].gold .. " " .. items[1].rate .. " " ..
               items[1].flag, "11 sword -2 1.5 9", "first item")
        expect(items[2].id .. " " .. items[2].name .. " " .. tostring(items[2].gold), "12 bow nil", "second item")
        expect(tail, 65535, "the field after the records")
        expect(serverTime, "2026-12-15 10:00:00", "server time")
        expect(nextMessageTime(), serverTime, "the next message carries the answer's server time")
        handle = nil
        collectgarbage("collect")
    )lua");
}

TEST_F(RoundTripTest, SynchronousRequestDeliversBeforeItReturns)
{
    setGlobal("ECHO_URL", m_Server.url("/echo"));
    // No frames are pumped here, so the one delivery must happen inside ExecRequest. Its id is 0
    // and its status 2, and the call returns false even though the answer arrived. The target must
    // reach the handler as the same object the script passed in.
    run(R"lua(
        delivered = {}
        function onResponse(id, status, accepted, body, target, param)
            delivered[#delivered + 1] = {id = id, status = status, body = body, target = target, param = param}
        end
        local W = RkDataLogic.CNetWriter
        W:setUrl(ECHO_URL)
        W:getInstance():writeInt32("sync", 1)
        local screen = RkDataLogic.CLuaString("screen")
        local manager = RkDataLogic.CDataRequest:Instance()
        expect(manager, RkDataLogic.CDataRequest:Instance(), "one manager")
        expect(manager:ExecRequest(screen), false, "result")
        expect(#delivered, 1, "delivered during the call")
        local d = delivered[1]
        expect(d.id .. " " .. d.status, "0 2", "id and status")
        expect(d.target, screen, "target")
        expect(d.param, nil, "parameter")
        expect(d.body:match("^/echo%?d=") ~= nil, true, "body " .. d.body)
    )lua");
    EXPECT_TRUE(g_ScriptErrors.empty());
}

} // namespace
