// The animated sprite drawn with the real GL and read back: playback counted in draws with its events,
// rotation and flips, the weapon slot, and the manager's loading rules; frame callbacks through the Lua host.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
#include <vector>

#include "AnimationFixtures.h"
#include "CCRkSprite.h"
#include "CCArray.h"
#include "CCLuaScriptModule.h"
#include "CRkAniGroup.h"
#include "SprFile.h"
#include "ClientPackages.h"
#include "LuaHost.h"
#include "tolua++.h"

namespace
{

using namespace RkAnimation;
using namespace sprtest;
using animtest::kBlack;
using animtest::kBlue;
using animtest::kGreen;
using animtest::kRed;
using animtest::kWhite;
using engine2d::testing::pixelNear;
using engine2d::testing::Rgb;

// The quadrant pieces of a 32x32 image: red, green, blue, white.
const std::vector<Piece> kQuadrants = {
    {0, 0, 0, 16, 16}, {0, 16, 0, 16, 16}, {0, 0, 16, 16, 16}, {0, 16, 16, 16, 16}};

class AnimatedSprite : public animtest::AnimationGlTest
{
  protected:
    // The base SetUp goes first: it prepares the GL window and points the resource root at this
    // test's folder, which the image written below and later loads rely on.
    void SetUp() override
    {
        AnimationGlTest::SetUp();
        L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
        CCLuaScriptModule* module = CCLuaScriptModule::sharedLuaScriptModule();
        // The host and the script module are shared by the whole process, so a later test finds
        // the module already holding the state and must not initialise it again.
        if (module->getLuaState() == nullptr)
            module->initWithLuaState(L);
        // The bindings are opened before the script runs, because onFrame checks the sprite's
        // registered type name. Setting events and onFrame again for each test also drops what an
        // earlier one left in the shared state, such as the onFrame that removes its sprite.
        tolua_RkAnimation_open(L);
        run("events = {} "
            "function onFrame(sprite, ani, frame, event) "
            "  assert(tolua.type(sprite) == 'RkAnimation::CCRkSprite') "
            "  events[#events + 1] = ani .. ':' .. frame .. ':' .. event "
            "end");
        writeQuadrantImage("a.png", 32, 32);
    }

    void run(const std::string& chunk)
    {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // carries on after a script error with the failure recorded.
        ASSERT_EQ(luaL_dostring(L, chunk.c_str()), 0) << lua_tostring(L, -1);
    }

    std::string global(const std::string& expression)
    {
        // The stack is emptied before and after, so the result is at the top and nothing piles up
        // between calls. The text is copied out before the second clearing, as the pointer belongs
        // to Lua. Numbers pass lua_isstring too; nil or a table gives the marker text.
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), 0) << lua_tostring(L, -1);
        const std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not a text>";
        lua_settop(L, 0);
        return value;
    }

    CCRkSprite* load(const char* name)
    {
        // A failed load is passed on as null, so each test decides whether that is the expected
        // result.
        CCRkSprite* sprite = CRkAnimationManager::GetInstance()->LoadSprite(name);
        if (sprite)
            sprite->setPosition(engine2d::CCPoint(100, 100));
        return sprite;
    }

    // One frame of the window: cleared, then the sprite visited.
    static void drawOnce(engine2d::CCNode* node)
    {
        // Visiting is also the clock of the playback: durations are counted in draws, so each call
        // moves a playing sprite on by one count.
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit();
    }

    // Borrowed from the shared host; the fixture never closes it.
    lua_State* L = nullptr;
};

// One animation whose frame i shows quadrant piece i at the node's position.
sprtest::Animation framesOfPieces(uint8_t playMode, const std::vector<int16_t>& durations)
{
    // Frame i names entry i of the tile table, so there may be no more durations than pieces, or
    // the reader refuses the file. An empty list gives an animation without frames.
    sprtest::Animation animation;
    animation.playMode = playMode;
    for (size_t i = 0; i < durations.size(); ++i)
        animation.frames.push_back({durations[i], {Tile{0, 0, 0, 0, 1.0f, int16_t(i)}}});
    return animation;
}

Rgb colourOfPiece(int piece)
{
    // Same order as kQuadrants; the index must be 0 to 3, as nothing checks it.
    const Rgb colours[] = {kRed, kGreen, kBlue, kWhite};
    return colours[piece];
}

// Durations 2, 1, 3 show piece 0 on draws 1 and 2, piece 1 on draw 3 and piece 2 on draws 4 to 6.
// From draw 7 the modes differ: 0 starts over, 1 holds the last frame, 2 goes back to showing the
// first one without a new event.
TEST_F(AnimatedSprite, PlaybackCountsDrawsAndReportsFramesByPlayMode)
{
    struct Case
    {
        uint8_t mode;
        std::vector<int> shown; // the piece seen at each of 9 draws
        const char* events;
        // Read after the ninth draw. The index moves on once a frame has had its draws: in mode 0
        // draw 9 shows piece 1 and leaves index 2, already reported. An ended playback stands at
        // 3, one past the last frame.
        int finalIndex;
    };
    const Case cases[] = {
        {0, {0, 0, 1, 2, 2, 2, 0, 0, 1}, "0:0:0 0:1:1 0:2:2 0:0:0 0:1:1 0:2:2", 2},
        {1, {0, 0, 1, 2, 2, 2, 2, 2, 2}, "0:0:0 0:1:1 0:2:2", 3},
        {2, {0, 0, 1, 2, 2, 2, 0, 0, 0}, "0:0:0 0:1:1 0:2:2", 3},
    };
    for (const Case& c : cases)
    {
        const std::string name = "mode" + std::to_string(c.mode);
        writeSprite(name, sprFile(kQuadrants, {{"a.png", 255, 32}}, {framesOfPieces(c.mode, {2, 1, 3})}));
        CCRkSprite* sprite = load(name.c_str());
        ASSERT_NE(sprite, nullptr) << name;
        // All cases write into the same Lua table, so it is emptied before each one.
        run("events = {}");
        // The callback has to be in place before setCurAni, which is what reports the first
        // "0:0:0"; play reports nothing by itself.
        sprite->registerFrameCallback("onFrame");
        sprite->setCurAni(0);
        sprite->play(true);
        for (size_t draw = 0; draw < c.shown.size(); ++draw)
        {
            drawOnce(sprite);
            // A 16x16 piece hangs down from the node's position and covers (100, 84) to (116,
            // 100), so this reads its middle.
            EXPECT_TRUE(pixelNear(108, 92, colourOfPiece(c.shown[draw]))) << name << " draw " << draw + 1;
        }
        EXPECT_EQ(global("table.concat(events, ' ')"), c.events) << name;
        EXPECT_EQ(sprite->getFrameIndex(), c.finalIndex) << name;
    }
}

TEST_F(AnimatedSprite, SetCurAniRestartsStoppedAndASingleLoopingFrameStartsAgainEachTime)
{
    // Animation 0 has two frames and holds its end, 1 loops over a single frame of two draws, and
    // 2 has no frames.
    writeSprite("one", sprFile(kQuadrants, {{"a.png", 255, 32}},
                               {framesOfPieces(1, {1, 1}), framesOfPieces(0, {2}), framesOfPieces(0, {})}));
    CCRkSprite* sprite = load("one");
    ASSERT_NE(sprite, nullptr);
    sprite->registerFrameCallback("onFrame");
    // One start comes from setCurAni, and one more after draws 2 and 4, when the single frame has
    // run out. Being first and last at once, the frame is reported as a start (0), not as an end
    // (2).
    sprite->setCurAni(1);
    sprite->play();
    for (int i = 0; i < 4; ++i)
        drawOnce(sprite);
    EXPECT_EQ(global("table.concat(events, ' ')"), "1:0:0 1:0:0 1:0:0");

    // An animation without frames and an index out of range change nothing.
    sprite->setCurAni(2);
    // Three animations are stored, so 3 is the first index past the end.
    sprite->setCurAni(3);
    sprite->setCurAni(-1);
    EXPECT_EQ(sprite->getAniIndex(), 1);
    EXPECT_TRUE(sprite->isPlaying());

    // Held on its last frame, then started again stopped.
    run("events = {}");
    // Changing the animation stops the playback that was still running and reports frame 0 of the
    // new one.
    sprite->setCurAni(0);
    EXPECT_FALSE(sprite->isPlaying());
    drawOnce(sprite);
    EXPECT_TRUE(pixelNear(108, 92, kRed));
    sprite->play();
    // The first draw shows frame 0, the second frame 1, and the third finds the animation over and
    // still shows frame 1.
    for (int i = 0; i < 3; ++i)
        drawOnce(sprite);
    EXPECT_TRUE(pixelNear(108, 92, kGreen));
    // A null name takes the callback away; otherwise the next setCurAni would add another "0:0:0"
    // to the list.
    sprite->registerFrameCallback(nullptr);
    sprite->setCurAni(0);
    EXPECT_EQ(global("table.concat(events, ' ')"), "0:0:0 0:1:2");
}

TEST_F(AnimatedSprite, TilesTurnClockwiseAndFlipAboutTheirCentre)
{
    struct Case
    {
        const char* what;
        uint8_t flags;
        int16_t rotation;
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    };
    // The flip is applied before the turn, which "90 flip x" tells apart: red green / blue white
    // flips to green red / white blue, and a clockwise quarter turn makes that white green / blue
    // red. Turning first would give red blue / green white.
    const Case cases[] = {
        {"plain", 0, 0, kRed, kGreen, kBlue, kWhite},
        {"flip x", kSprFlipX, 0, kGreen, kRed, kWhite, kBlue},
        {"flip y", kSprFlipY, 0, kBlue, kWhite, kRed, kGreen},
        {"both", kSprFlipX | kSprFlipY, 0, kWhite, kBlue, kGreen, kRed},
        {"90", 0, 90, kBlue, kRed, kWhite, kGreen},
        {"90 flip x", kSprFlipX, 90, kWhite, kGreen, kBlue, kRed},
        {"-90", 0, -90, kGreen, kWhite, kRed, kBlue},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // Each case needs a name of its own, because the manager keeps a loaded group and would
        // not read a rewritten file of the same name.
        const std::string name = "turn" + std::to_string(n++);
        sprtest::Animation animation;
        animation.frames = {{1, {Tile{0, 0, c.flags, c.rotation, 1.0f, 0}}}};
        writeSprite(name, sprFile({{0, 0, 0, 32, 32}}, {{"a.png", 255, 32}}, {animation}));
        CCRkSprite* sprite = load(name.c_str());
        ASSERT_NE(sprite, nullptr) << c.what;
        // Neither setCurAni nor play was called: a freshly loaded sprite already shows the first
        // frame of its first animation.
        drawOnce(sprite);
        // The piece covers (100, 68) .. (132, 100).
        EXPECT_TRUE(pixelNear(108, 92, c.topLeft)) << c.what;
        EXPECT_TRUE(pixelNear(124, 92, c.topRight)) << c.what;
        EXPECT_TRUE(pixelNear(108, 76, c.bottomLeft)) << c.what;
        EXPECT_TRUE(pixelNear(124, 76, c.bottomRight)) << c.what;
        // These two points lie just right of the square and just above it. They stay black only if
        // the turn keeps the piece within its own square, as one about the centre does.
        EXPECT_TRUE(pixelNear(140, 84, kBlack)) << c.what;
        EXPECT_TRUE(pixelNear(116, 108, kBlack)) << c.what;
    }
    engine2d::testing::expectEngineGlDefaults();
}

TEST_F(AnimatedSprite, TheWeaponSlotReplacesOnlyImagesOfSlotZero)
{
    // The quadrant image is red at its top left, so green at piece 0 can only come from the
    // replacement. The second image is red all over and belongs to slot 3, so it would turn green
    // if the weapon reached it.
    writeImage("b.png", 32, 32, {kRed, kRed, kRed, kRed});
    writeImage("green.png", 32, 32, {kGreen, kGreen, kGreen, kGreen});
    sprtest::Animation animation;
    // Piece 0 of the weapon image, piece 1 of the other one, 40 pixels to the right.
    animation.frames = {{1, {Tile{0, 0, 0, 0, 1.0f, 0}, Tile{40, 0, 0, 0, 1.0f, 1}}}};
    writeSprite("armed", sprFile({{0, 0, 0, 16, 16}, {1, 0, 0, 16, 16}}, {{"a.png", 0, 32}, {"b.png", 3, 32}},
                                 {animation}));
    CCRkSprite* sprite = load("armed");
    ASSERT_NE(sprite, nullptr);
    sprite->replace(REPLACE_WEAPON, "green.png");
    // None of these four calls may undo the green image: slot 1 is past the only slot, and a null
    // name, a name leaving the folder and a file that is not there are ignored.
    sprite->replace(1, "b.png");
    sprite->replace(REPLACE_WEAPON, nullptr);
    sprite->replace(REPLACE_WEAPON, "../green.png");
    sprite->replace(REPLACE_WEAPON, "missing.png");
    drawOnce(sprite);
    EXPECT_TRUE(pixelNear(108, 92, kGreen));
    // 100 for the node, 40 for the tile's offset and 8 to the middle of the piece make 148.
    EXPECT_TRUE(pixelNear(148, 92, kRed));

    CCRkSprite* copy = CCRkSprite::CopyFromSprite(sprite);
    ASSERT_NE(copy, nullptr);
    copy->setPosition(engine2d::CCPoint(100, 100));
    drawOnce(copy);
    EXPECT_TRUE(pixelNear(108, 92, kGreen)) << "the copy keeps the replacement";
    EXPECT_EQ(CCRkSprite::CopyFromSprite(nullptr), nullptr);
    EXPECT_EQ(CCRkSprite::node(nullptr), nullptr);
}

TEST_F(AnimatedSprite, TheManagerKeepsOnlyGroupsThatLoaded)
{
    CRkAnimationManager* manager = CRkAnimationManager::GetInstance();
    EXPECT_EQ(manager->LoadSprite(nullptr), nullptr);
    // The failed load must leave nothing behind under this name, or the file written next would
    // never be looked at.
    EXPECT_EQ(load("late"), nullptr);
    EXPECT_FALSE(manager->isLoaded("late"));
    writeSprite("late", sprFile(kQuadrants, {{"a.png", 255, 32}}, {framesOfPieces(0, {1})}));
    CCRkSprite* sprite = load("late");
    ASSERT_NE(sprite, nullptr) << "the file is tried again";
    EXPECT_TRUE(manager->isLoaded("late"));

    // Unloaded while a sprite uses it: the sprite keeps drawing; the next load reads the file anew.
    sprite->retain();
    manager->UnLoadSprite("late");
    manager->UnLoadSprite("late");
    manager->UnLoadSprite(nullptr);
    EXPECT_FALSE(manager->isLoaded("late"));
    writeSprite("late", sprFile(kQuadrants, {{"a.png", 255, 32}}, {framesOfPieces(0, {1, 1, 3})}));
    // The file now on disk has three frames, but the old sprite still draws from the group it was
    // made with.
    drawOnce(sprite);
    EXPECT_TRUE(pixelNear(108, 92, kRed));
    CCRkSprite* reloaded = load("late");
    ASSERT_NE(reloaded, nullptr);
    // Each frame lasts one draw, so the second draw shows piece 1, green. The old file's single
    // frame would have shown red again.
    reloaded->play();
    drawOnce(reloaded);
    drawOnce(reloaded);
    EXPECT_TRUE(pixelNear(108, 92, kGreen)) << "three frames now";
    sprite->release();
}

TEST_F(AnimatedSprite, ScriptsDriveSpritesAndAFrameCallbackMayRemoveItsSprite)
{
    writeSprite("walk", sprFile(kQuadrants, {{"a.png", 255, 32}}, {framesOfPieces(0, {1, 1})}));
    writeImage("green.png", 32, 32, {kGreen, kGreen, kGreen, kGreen});
    engine2d::CCNode* parent = engine2d::CCNode::node();
    // The test holds its own reference to the parent until the script's globals are gone.
    parent->retain();
    tolua_pushusertype(L, parent, "engine2d::CCNode");
    lua_setglobal(L, "parent");
    // Registering after setCurAni leaves the start event out of the list. The script defines its
    // own onFrame after registering the name, and that later function is the one called, so the
    // name is looked up when a frame is reported. Slot 5 and animation 7 are out of range and
    // change nothing.
    run(R"lua(
        local A = RkAnimation
        assert(A.ANIMATION_START == 0 and A.ANIMATION_PLAYING == 1 and A.ANIMATION_END == 2)
        assert(A.REPLACE_START == 0 and A.REPLACE_WEAPON == 0 and A.REPLACE_COUNT == 1)
        local manager = A.CRkAnimationManager:GetInstance()
        assert(manager:LoadSprite("nothing") == nil)
        sprite = manager:LoadSprite("walk")
        assert(tolua.type(sprite) == "RkAnimation::CCRkSprite")
        assert(A.CCRkSprite:CopyFromSprite(sprite) ~= nil)
        sprite:replace(5, "green.png")
        sprite:setCurAni(0.9)
        sprite:setCurAni(7)
        sprite:registerFrameCallback("onFrame")
        sprite:play()
        parent:addChild(sprite)
        function onFrame(s, ani, frame, event)
            events[#events + 1] = ani .. ':' .. frame .. ':' .. event
            if event == A.ANIMATION_END then s:removeFromParentAndCleanup(true) end
        end
    )lua");
    parent->setPosition(engine2d::CCPoint(100, 100));
    // Frame 0 lasts one draw, so this visit already enters the last frame and reports its end. The
    // callback then takes the sprite out of the parent while the parent is still being visited.
    drawOnce(parent);
    EXPECT_EQ(global("table.concat(events, ' ')"), "0:1:2");
    EXPECT_TRUE(parent->getChildren() == nullptr || parent->getChildren()->count() == 0u);
    drawOnce(parent);
    EXPECT_TRUE(pixelNear(108, 92, kBlack));
    // The Lua state outlives the test, so its globals are cleared and collected before the parent
    // is released; no script variable is left naming a freed node.
    run("sprite = nil parent = nil collectgarbage()");
    parent->release();
}

} // namespace
