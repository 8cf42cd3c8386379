/*
 * Opens the director on a hidden window, fills its scene with sprites in one of six modes and
 * times single frames. openDirectorView comes first, since buildSprites adds to the running scene;
 * runFrame then advances and draws it. The sprites are moved either by actions or by a Lua
 * function that a script schedules, and both run inside the director's main loop. buildSprites
 * also records the sprites' parent, which spriteChecksum reads after the frames.
 */
#include "EngineScene.h"

#include <GL/gl.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "CCActionInterval.h"
#include "CCActionTransform.h"
#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCLuaScriptModule.h"
#include "CCScene.h"
#include "CCScriptSupport.h"
#include "CCSprite.h"
#include "CCSpriteBatchNode.h"
#include "CCTexture2D.h"
#include "BenchTexture.h"
#include "CCArray.h"
#include "CCAutoreleasePool.h"
#include "EAGLView.h"
#include "LuaEngine.h"
#include "LuaHost.h"
#include "tolua++.h"

namespace bench
{

namespace
{

using namespace engine2d;

// Places every sprite of the global table `benchSprites` from `benchRestX`/`benchRestY` plus the frame's
// sway.
const char* kMoverScript = R"(
local sprites, restX, restY = benchSprites, benchRestX, benchRestY
local sway, swayFrames, reusePoint = benchSway, benchSwayFrames, benchReusePoint
local ccp = engine2d.CCPointMake
local frame = 0
local point = ccp(0, 0)
local function swayAt(f)
  local step = f % (2 * swayFrames)
  local up = step < swayFrames and step or 2 * swayFrames - step
  return sway * up / swayFrames
end
local function moveReused()
  frame = frame + 1
  local dx = swayAt(frame)
  for i = 1, #sprites do
    point.x = restX[i] + dx
    point.y = restY[i]
    sprites[i]:setPosition(point)
  end
end
local function moveFresh()
  frame = frame + 1
  local dx = swayAt(frame)
  for i = 1, #sprites do
    sprites[i]:setPosition(ccp(restX[i] + dx, restY[i]))
  end
end
engine2d.CCScheduler:sharedScheduler():scheduleScriptFunc(reusePoint and moveReused or moveFresh, 0, false)
)";

// The game loop: BounceScene's arithmetic (see BenchSupport.cpp) in Lua, each sprite placed through one
// reused point and turned each frame: two bound calls a sprite.
const char* kBounceScript = R"(
local sprites, n = benchSprites, #benchSprites
local half, width, height = benchHalf, benchWidth, benchHeight
local step, maxSpeed, maxSpin = benchStep, benchMaxSpeed, benchMaxSpin
local seed = benchSeed
local function random()
  seed = seed * 16807 % 2147483647
  return seed / 2147483647
end
local x, y, vx, vy, angle, spin = {}, {}, {}, {}, {}, {}
for i = 1, n do
  x[i] = half + random() * (width - 2 * half)
  y[i] = half + random() * (height - 2 * half)
  vx[i] = (random() - 0.5) * 2 * maxSpeed
  vy[i] = (random() - 0.5) * 2 * maxSpeed
  angle[i] = random() * 360
  spin[i] = (random() - 0.5) * 2 * maxSpin
end
local point = engine2d.CCPointMake(0, 0)
local lowX, highX, lowY, highY = half, width - half, half, height - half
local function frame()
  for i = 1, n do
    local px, py = x[i] + vx[i] * step, y[i] + vy[i] * step
    if px < lowX then px = 2 * lowX - px; vx[i] = -vx[i]
    elseif px > highX then px = 2 * highX - px; vx[i] = -vx[i] end
    if py < lowY then py = 2 * lowY - py; vy[i] = -vy[i]
    elseif py > highY then py = 2 * highY - py; vy[i] = -vy[i] end
    x[i], y[i] = px, py
    local a = angle[i] + spin[i] * step
    angle[i] = a
    point.x, point.y = px, py
    local sprite = sprites[i]
    sprite:setPosition(point)
    sprite:setRotation(a)
  end
end
engine2d.CCScheduler:sharedScheduler():scheduleScriptFunc(frame, 0, false)
)";

// Ties a mode's name on the command line to its enum value.
struct ModeName
{
    const char* name;
    SpriteMode mode;
};
// A mode missing here cannot be chosen by name, as spriteModeNamed looks nowhere else.
const ModeName kModeNames[] = {
    {"actions", SpriteMode::BatchActions},           {"lua-fresh", SpriteMode::BatchLuaFreshPoint},
    {"lua-reused", SpriteMode::BatchLuaReusedPoint}, {"plain", SpriteMode::PlainActions},
    {"lua-batch", SpriteMode::BatchLuaBounce},       {"lua-plain", SpriteMode::PlainLuaBounce}};

// The parent that holds the sprites.
CCNode* s_pSpriteParent = nullptr;

// Sway script, actions and bounce script exclude each other: a mode is moved by exactly one of
// them.
bool isSwayScriptMode(SpriteMode mode)
{
    return mode == SpriteMode::BatchLuaFreshPoint || mode == SpriteMode::BatchLuaReusedPoint;
}

bool usesActions(SpriteMode mode)
{
    return mode == SpriteMode::BatchActions || mode == SpriteMode::PlainActions;
}

// Picks the parent, not the movement: each plain mode has a batched counterpart with the same
// movement.
bool isPlainMode(SpriteMode mode)
{
    return mode == SpriteMode::PlainActions || mode == SpriteMode::PlainLuaBounce;
}

// Half a second out (30 frames at 60 a second) and half a second back by the reversed move,
// without end. The move is relative, so it starts from wherever the sprite was placed.
CCAction* swayAction()
{
    CCActionInterval* pThere = CCMoveBy::actionWithDuration(kSwayFrames / 60.0f, CCPoint(kSway, 0));
    return CCRepeatForever::actionWithAction(CCSequence::actionOneTwo(pThere, pThere->reverse()));
}

void setNumber(lua_State* L, const char* name, double value)
{
    lua_pushnumber(L, value);
    lua_setglobal(L, name);
}

// Runs the chunk once, which sets up its locals and schedules its frame function. An error is
// reported on stderr and the caller carries on.
void runScript(lua_State* L, const char* pScript)
{
    if (luaL_dostring(L, pScript) != 0)
        std::fprintf(stderr, "bench: the mover script failed: %s\n", lua_tostring(L, -1));
}

// Gives the bounce script the sprites and the constants that startBounce uses, so both sides
// compute the same path from the same seed.
void handToBounceScript(const std::vector<CCSprite*>& sprites, int side)
{
    lua_State* L = openScriptHost();
    lua_createtable(L, static_cast<int>(sprites.size()), 0);
    for (size_t i = 0; i < sprites.size(); ++i)
    {
        // The type name selects the bound class, through which the script finds setPosition and
        // setRotation.
        tolua_pushusertype(L, sprites[i], "engine2d::CCSprite");
        // Pops the sprite into the table below it; Lua arrays start at 1, so sprite 0 goes to slot
        // 1.
        lua_rawseti(L, -2, static_cast<int>(i) + 1);
    }
    lua_setglobal(L, "benchSprites");
    const std::pair<const char*, double> numbers[] = {
        {"benchHalf", side / 2.0},  {"benchWidth", kWindowWidth},       {"benchHeight", kWindowHeight},
        {"benchStep", kBounceStep}, {"benchMaxSpeed", kBounceMaxSpeed}, {"benchMaxSpin", kBounceMaxSpin},
        {"benchSeed", kBounceSeed}};
    for (const auto& number : numbers)
        setNumber(L, number.first, number.second);
    // The script copies the globals into locals as it loads, so they must all be set by now.
    runScript(L, kBounceScript);
}

// Fills three parallel tables, so that slot i holds a sprite and its resting x and y.
void handToSwayScript(const std::vector<CCSprite*>& sprites, int side, bool reusePoint)
{
    lua_State* L = openScriptHost();
    const char* tables[] = {"benchSprites", "benchRestX", "benchRestY"};
    // One table a pass: 0 the sprites, 1 their x, 2 their y. Each pass works out the positions
    // again and takes what it needs.
    for (int t = 0; t < 3; ++t)
    {
        lua_createtable(L, static_cast<int>(sprites.size()), 0);
        for (size_t i = 0; i < sprites.size(); ++i)
        {
            float x, y;
            restingPosition(static_cast<int>(i), static_cast<int>(sprites.size()), side, &x, &y);
            if (t == 0)
                tolua_pushusertype(L, sprites[i], "engine2d::CCSprite");
            else
                lua_pushnumber(L, t == 1 ? x : y);
            lua_rawseti(L, -2, static_cast<int>(i) + 1);
        }
        lua_setglobal(L, tables[t]);
    }
    // The same constants as the C++ swayAt, whose arithmetic the script repeats.
    setNumber(L, "benchSway", kSway);
    setNumber(L, "benchSwayFrames", kSwayFrames);
    // Chooses which of its two functions the script schedules: one changes a single point, the
    // other makes a new point for each sprite.
    lua_pushboolean(L, reusePoint);
    lua_setglobal(L, "benchReusePoint");
    runScript(L, kMoverScript);
}

// The director's after-draw callback: stores the time at which the CPU part ended where runFrame
// can read it.
void noteVisitDone(void* pIssuedMs)
{
    *static_cast<double*>(pIssuedMs) = nowMs();
}

} // namespace

// Compares whole names; for an unknown one *pMode is left as it was.
bool spriteModeNamed(const std::string& name, SpriteMode* pMode)
{
    for (const ModeName& entry : kModeNames)
    {
        if (name == entry.name)
        {
            *pMode = entry.mode;
            return true;
        }
    }
    return false;
}

std::unique_ptr<EAGLView> openDirectorView()
{
    platform::WindowSettings settings;
    settings.title = "bench";
    settings.width = kWindowWidth;
    settings.height = kWindowHeight;
    settings.visible = false;
    // Waiting for the display's refresh would otherwise be counted in the frame times.
    settings.vsync = false;
    std::unique_ptr<EAGLView> view = EAGLView::viewWithSettings(settings);
    if (!view)
        return nullptr;
    CCDirector* pDirector = CCDirector::sharedDirector();
    pDirector->setOpenGLView(CCEGLView::sharedView());
    // In the 2D projection a scene unit is a pixel, as restingPosition assumes.
    pDirector->setProjection(kCCDirectorProjection2D);
    pDirector->setAnimationInterval(1.0 / 60);
    pDirector->runWithScene(CCScene::node());
    // The scene comes in with the first frame.
    pDirector->mainLoop();
    return view;
}

// The first call binds the engine's script module to the shared Lua state; later calls find it
// bound and just return the state.
lua_State* openScriptHost()
{
    // Static because the script engine manager is given its address, which has to outlive this
    // call.
    static LuaEngine s_engine;
    lua_State* L = RkDataLogic::LuaHost::sharedLuaHost()->GetLuaState();
    CCLuaScriptModule* pModule = CCLuaScriptModule::sharedLuaScriptModule();
    if (pModule->getLuaState() == nullptr)
    {
        pModule->initWithLuaState(L);
        CCScriptEngineManager::sharedScriptEngineManager()->setScriptEngine(&s_engine);
    }
    return L;
}

// Without a texture it returns early and the scene stays empty. Otherwise the sprites are made and
// placed first, and only then does a script receive the full list.
void buildSprites(SpriteMode mode, int side, int count)
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    CCTexture2D* pTexture = newPngTexture(side);
    if (!pTexture)
        return;
    // Hands the caller's reference to the pool; the sprites that use the texture keep it alive
    // after that.
    pTexture->autorelease();
    const CCRect rect(0, 0, side, side);
    // A batch node draws its children together from one texture, while under a plain node each
    // sprite draws itself.
    CCNode* pParent = isPlainMode(mode)
                          ? static_cast<CCNode*>(CCNode::node())
                          : static_cast<CCNode*>(CCSpriteBatchNode::batchNodeWithTexture(pTexture));
    pDirector->getRunningScene()->addChild(pParent);
    // Not retained here: the pointer holds as long as the running scene keeps the parent.
    s_pSpriteParent = pParent;
    std::vector<CCSprite*> sprites;
    sprites.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        CCSprite* pSprite = CCSprite::spriteWithTexture(pTexture, rect);
        float x, y;
        restingPosition(i, count, side, &x, &y);
        pSprite->setPosition(CCPoint(x, y));
        pParent->addChild(pSprite);
        if (usesActions(mode))
            pSprite->runAction(swayAction());
        sprites.push_back(pSprite);
    }
    // The script needs the complete list, as it reads the table's length for its loops.
    if (isSwayScriptMode(mode))
        handToSwayScript(sprites, side, mode == SpriteMode::BatchLuaReusedPoint);
    // The sprites stand on the resting grid until the script's first frame puts them at its own
    // random places.
    if (isBounceMode(mode))
        handToBounceScript(sprites, side);
    // Frees the temporary objects of the build now, so that their release counts as set-up and not
    // as part of the first frame. What the scene holds stays alive.
    CCPoolManager::getInstance()->pop();
}

bool isBounceMode(SpriteMode mode)
{
    return mode == SpriteMode::BatchLuaBounce || mode == SpriteMode::PlainLuaBounce;
}

// Gives 0 when nothing was built or the parent has no children.
double spriteChecksum()
{
    double sum = 0;
    CCArray* pChildren = s_pSpriteParent ? s_pSpriteParent->getChildren() : nullptr;
    for (unsigned int i = 0; pChildren && i < pChildren->count(); ++i)
    {
        const CCPoint& position = static_cast<CCNode*>(pChildren->objectAtIndex(i))->getPosition();
        // Widens x before adding, as bounceChecksum does, so equal positions in the same order
        // give exactly equal sums.
        sum += static_cast<double>(position.x) + position.y;
    }
    return sum;
}

// Both times count from the same start: with start at 100, the callback at 103 and the GPU done at
// 110, the CPU part is 3 and the whole frame 10.
void runFrame(double* pWholeMs, double* pCpuMs)
{
    CCDirector* pDirector = CCDirector::sharedDirector();
    double issued = 0.0;
    // Set again for each frame because it points at a local of this call.
    pDirector->setAfterDrawCallback(noteVisitDone, &issued);
    const double start = nowMs();
    pDirector->mainLoop();
    // Blocks until the GPU has finished, so the whole time includes the drawing and no work spills
    // into the next frame.
    glFinish();
    *pWholeMs = nowMs() - start;
    *pCpuMs = issued - start;
}

} // namespace bench
