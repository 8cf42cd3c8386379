// Runs each Lua test script of this folder in the program's Lua state, with the engine's script API
// registered as the application does and the Lua engine installed; a script's failed cases fail its test.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CCAtlasNode.h"
#include "CCEGLView.h"
#include "CCFileUtils.h"
#include "CCLayer.h"
#include "CCLuaScriptModule.h"
#include "CCPlatformPaths.h"
#include "CCScriptSupport.h"
#include "CCString.h"
#include "CCTouchDispatcher.h"
#include "ImageFixtures.h"
#include "CCUserDefault.h"
#include "CxScriptHooks.h"
#include "LuaCaseScripts.h"
#include "LuaEngine.h"
#include "LuaHost.h"
#include "ScriptBoxHeader.h"
#include "ScriptBoxes.h"
#include "ScriptOwnership.h"
#include "SdlWindow.h"
#include "ViewFixtures.h"
#include "tolua++.h"

#include <GL/gl.h>

namespace
{

// Values that no binding makes yet, for the scripts: fixtures.colorLayer(r, g, b, a) is a colour layer
// pushed as the node type that getters give (scripts reach its interfaces with convertToRGBAProtocol and
// tolua.cast); fixtures.blendFunc(node) reads a node's blend factors, which scripts cannot read;
// fixtures.quad() is a quad as a by-value result gives it; fixtures.string(text) an autoreleased string
// object.
int pushColorLayer(lua_State* L)
{
    auto component = [L](int index) { return static_cast<GLubyte>(luaL_checkint(L, index)); };
    engine2d::CCLayerColor* layer = engine2d::CCLayerColor::layerWithColor(
        engine2d::ccc4(component(1), component(2), component(3), component(4)));
    tolua_pushusertype(L, layer, "engine2d::CCNode");
    return 1;
}

int pushBlendFactors(lua_State* L)
{
    auto* node = static_cast<engine2d::CCNode*>(tolua_tousertype(L, 1, nullptr));
    auto* blend = dynamic_cast<engine2d::CCBlendProtocol*>(node);
    if (!blend)
        return 0;
    lua_pushnumber(L, blend->getBlendFunc().src);
    lua_pushnumber(L, blend->getBlendFunc().dst);
    return 2;
}

int pushString(lua_State* L)
{
    engine2d::CCString* pString = new engine2d::CCString(luaL_checkstring(L, 1));
    pString->autorelease();
    tolua_pushusertype(L, pString, "engine2d::CCString");
    return 1;
}

// fixtures.viewTouches(phase, set): the view's facade hands a touch set to its touch delegate, the shared
// dispatcher, as the window's mouse input does.
int feedViewTouches(lua_State* L)
{
    const int phase = luaL_checkint(L, 1);
    auto* pTouches = static_cast<engine2d::CCSet*>(tolua_tousertype(L, 2, nullptr));
    engine2d::CCEGLView* view = engine2d::CCEGLView::sharedView();
    view->setTouchDelegate(engine2d::CCTouchDispatcher::sharedDispatcher());
    void (engine2d::CCEGLView::*phases[])(engine2d::CCSet*) = {
        &engine2d::CCEGLView::touchesBegan, &engine2d::CCEGLView::touchesMoved,
        &engine2d::CCEGLView::touchesEnded, &engine2d::CCEGLView::touchesCancelled};
    if (phase >= 0 && phase < 4 && pTouches)
        (view->*phases[phase])(pTouches);
    return 0;
}

// fixtures.purgeSettingsStore(): the settings store goes as the director's end lets it go, not through a
// script.
int purgeSettingsStore(lua_State*)
{
    engine2d::CCUserDefault::purgeSharedUserDefault();
    return 0;
}

int pushQuad(lua_State* L)
{
    tolua_pushusertype(L, engine2d_script::adoptNew(new engine2d::ccV3F_C4B_T2F_Quad()),
                       "engine2d::ccV3F_C4B_T2F_Quad");
    tolua_register_gc(L, lua_gettop(L));
    return 1;
}

// Textures and atlases need a current GL context: a hidden window in window pixels (origin at the lower
// left), cleared to black, with the engine's default drawing state. fixtures.glPixel(x, y) reads one pixel
// back as r, g, b; fixtures.glClear() clears the window.
void makeGlCurrent()
{
    static std::unique_ptr<engine2d::platform::SdlWindow> s_window;
    if (!s_window)
    {
        engine2d::platform::WindowSettings settings;
        settings.title = "script API tests";
        settings.visible = false;
        settings.vsync = false;
        s_window = engine2d::platform::SdlWindow::open(settings);
    }
    if (!s_window)
        return;
    s_window->makeCurrent();
    glViewport(0, 0, s_window->drawableWidth(), s_window->drawableHeight());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, s_window->drawableWidth(), 0, s_window->drawableHeight(), -1024, 1024);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_TEXTURE_COORD_ARRAY})
        glEnableClientState(array);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

int readPixel(lua_State* L)
{
    GLubyte rgba[4] = {};
    glReadPixels(luaL_checkint(L, 1), luaL_checkint(L, 2), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    for (int i = 0; i < 3; ++i)
        lua_pushnumber(L, rgba[i]);
    return 3;
}

// fixtures.atlasNode(file, tileWidth, tileHeight, items): an atlas node seen through its texture part, as
// the nodes' __CCTextureProtocol__ variables give it.
int pushAtlasNodeTexturePart(lua_State* L)
{
    engine2d::CCAtlasNode* node = engine2d::CCAtlasNode::atlasWithTileFile(
        luaL_checkstring(L, 1), luaL_checkint(L, 2), luaL_checkint(L, 3), luaL_checkint(L, 4));
    if (!node)
        return 0;
    engine2d::CCTextureProtocol* part = node;
    engine2d_script::noteInterior(static_cast<engine2d::CCObject*>(node), part);
    tolua_pushusertype(L, part, "engine2d::CCTextureProtocol");
    return 1;
}

// fixtures.writePng(path, width, height, r, g, b, a): a PNG of one colour.
int writeSolidPng(lua_State* L)
{
    const unsigned width = luaL_checkint(L, 2), height = luaL_checkint(L, 3);
    imagefixture::Bytes rgba;
    for (unsigned i = 0; i < width * height; ++i)
        for (int channel = 4; channel <= 7; ++channel)
            rgba.push_back(static_cast<unsigned char>(luaL_checkint(L, channel)));
    const imagefixture::Bytes file = imagefixture::rgbaPng(width, height, rgba);
    std::ofstream out(luaL_checkstring(L, 1), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    lua_pushboolean(L, out.good());
    return 1;
}

// fixtures.stdoutOf(fn, ...): what fn(...) writes to standard output, then fn's error (nil when it raised
// none).
int captureStdout(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    ::testing::internal::CaptureStdout();
    const int status = lua_pcall(L, lua_gettop(L) - 1, 0, 0);
    const std::string written = ::testing::internal::GetCapturedStdout();
    lua_pushlstring(L, written.data(), written.size());
    if (status == 0)
        return 1;
    lua_insert(L, -2);
    return 2;
}

// fixtures.writeCellsPng(path, cellWidth, cellHeight, columns, colours): a map of opaque cells, left to right
// and top to bottom, cell i in colours[i] = {r, g, b}.
int writeCellsPng(lua_State* L)
{
    const int cellWidth = luaL_checkint(L, 2), cellHeight = luaL_checkint(L, 3),
              columns = luaL_checkint(L, 4);
    luaL_checktype(L, 5, LUA_TTABLE);
    const int cells = static_cast<int>(lua_objlen(L, 5));
    luaL_argcheck(L, cellWidth > 0 && cellHeight > 0 && columns > 0 && cells > 0, 2, "no cells");
    const int rows = (cells + columns - 1) / columns;
    const int width = cellWidth * columns, height = cellHeight * rows;
    imagefixture::Bytes rgba(static_cast<size_t>(width) * height * 4, 0);
    for (int cell = 0; cell < cells; ++cell)
    {
        lua_rawgeti(L, 5, cell + 1);
        unsigned char colour[4] = {0, 0, 0, 255};
        for (int channel = 0; channel < 3; ++channel)
        {
            lua_rawgeti(L, -1, channel + 1);
            colour[channel] = static_cast<unsigned char>(lua_tointeger(L, -1));
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        const int left = cell % columns * cellWidth, top = cell / columns * cellHeight;
        for (int y = top; y < top + cellHeight; ++y)
            for (int x = left; x < left + cellWidth; ++x)
                std::copy(colour, colour + 4, &rgba[(static_cast<size_t>(y) * width + x) * 4]);
    }
    const imagefixture::Bytes file = imagefixture::rgbaPng(width, height, rgba);
    std::ofstream out(luaL_checkstring(L, 1), std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    lua_pushboolean(L, out.good());
    return 1;
}

int clearWindow(lua_State*)
{
    glClear(GL_COLOR_BUFFER_BIT);
    return 0;
}

// fixtures.processorClock(ticks): the lists' processor clock reads `ticks` from now on; nil puts the
// system's clock back (as every test's end does).
std::clock_t s_processorTicks = 0;

std::clock_t handProcessorClock()
{
    return s_processorTicks;
}

int setProcessorClock(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
    {
        RkCxControl::setProcessorClock(nullptr);
        return 0;
    }
    s_processorTicks = static_cast<std::clock_t>(luaL_checkinteger(L, 1));
    RkCxControl::setProcessorClock(handProcessorClock);
    return 0;
}

class LuaScript : public ::testing::TestWithParam<std::string>
{
  protected:
    void SetUp() override
    {
        // The application makes its writable folder before the settings store is used.
        engine2d::platform::makeDirectories(engine2d::CCFileUtils::writablePath());
        makeGlCurrent();
        L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
        CCLuaScriptModule* module = CCLuaScriptModule::sharedLuaScriptModule();
        if (module->getLuaState() == nullptr)
            module->initWithLuaState(L);
        engine2d::CCScriptEngineManager::sharedScriptEngineManager()->setScriptEngine(&m_engine);
        const luaL_Reg fixtures[] = {{"colorLayer", pushColorLayer},
                                     {"blendFunc", pushBlendFactors},
                                     {"quad", pushQuad},
                                     {"string", pushString},
                                     {"viewTouches", feedViewTouches},
                                     {"glPixel", readPixel},
                                     {"glClear", clearWindow},
                                     {"writePng", writeSolidPng},
                                     {"writeCellsPng", writeCellsPng},
                                     {"atlasNode", pushAtlasNodeTexturePart},
                                     {"purgeSettingsStore", purgeSettingsStore},
                                     {"stdoutOf", captureStdout},
                                     {"processorClock", setProcessorClock},
                                     {nullptr, nullptr}};
        luaL_register(L, "fixtures", fixtures);
        script_api_tests::addViewFixtures(L);
        lua_pop(L, 1);
    }
    void TearDown() override
    {
        script_api_tests::closeView();
        RkCxControl::setProcessorClock(nullptr);
        engine2d::CCScriptEngineManager::sharedScriptEngineManager()->removeScriptEngine();
        lua_settop(L, 0);
    }

    lua_State* L = nullptr;
    LuaEngine m_engine;
};

TEST_P(LuaScript, PassesEveryCase)
{
    luacases::runCases(L, SCRIPT_DIR, SCRIPT_DIR, GetParam(), "DATA_FOLDER = '" TEST_DATA_DIR "'\n");
}

// The lookup and the argument tests read boxes' metatables and peers from the userdata header, found on this
// interpreter; where it is not found they ask the Lua API, with the same answers.
TEST_F(LuaScript, LookupGivesTheSameAnswersWithoutTheBoxHeader)
{
    const engine2d_script::BoxHeaderLayout found = engine2d_script::g_boxHeader;
    ASSERT_NE(0, found.metatableWord) << "the userdata header of the interpreter was not found";
    engine2d_script::g_boxHeader = engine2d_script::BoxHeaderLayout{0, 0};
    for (const char* script : {"lookup_test", "hostile_calls_test", "lifetime_test"})
        luacases::runCases(L, SCRIPT_DIR, SCRIPT_DIR, script, "DATA_FOLDER = '" TEST_DATA_DIR "'\n");
    engine2d_script::g_boxHeader = found;
}

INSTANTIATE_TEST_SUITE_P(ScriptApi, LuaScript, ::testing::ValuesIn(luacases::testScripts(SCRIPT_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
