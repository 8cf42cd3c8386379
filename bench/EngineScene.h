// The benchmark's scenes in the engine: a hidden 960x640 view under the real director, and n sprites of one
// texture moved by engine actions or by a scheduled Lua function.
#ifndef BENCH_ENGINE_SCENE_H
#define BENCH_ENGINE_SCENE_H

#include <memory>
#include <string>

#include "BenchSupport.h"

struct lua_State;

namespace engine2d
{
class EAGLView;
}

namespace bench
{

// How the sprites are kept and moved.
enum class SpriteMode
{
    BatchActions,        // in a batch node, each with a repeat-forever of move-by
    BatchLuaFreshPoint,  // in a batch node, placed from Lua each frame with a new point per sprite
    BatchLuaReusedPoint, // the same, one point changed before each setPosition
    PlainActions,        // without a batch node, moved by actions
    BatchLuaBounce,      // the game-loop scene from Lua, in a batch node
    PlainLuaBounce,      // the same without a batch node
};

// False for a name that is no mode: "actions", "lua-fresh", "lua-reused", "plain", "lua-batch", "lua-plain".
bool spriteModeNamed(const std::string& name, SpriteMode* pMode);

// Opens the view and gives it to the director in 2-D at 60 frames a second; null, logged, without a window.
std::unique_ptr<engine2d::EAGLView> openDirectorView();

// The script host with the engine's script API registered and the Lua engine installed.
lua_State* openScriptHost();

// Builds the sprites into the running scene as the mode keeps them (script modes also hand them to Lua) and
// drains the autorelease pool, as the end of a frame does.
void buildSprites(SpriteMode mode, int side, int count);

// The game-loop modes: the sum of the sprites' x and y as the engine holds them (see bounceChecksum).
bool isBounceMode(SpriteMode mode);
double spriteChecksum();

// One frame of the director's main loop, presented and finished; the CPU part ends when visit is done.
void runFrame(double* pWholeMs, double* pCpuMs);

} // namespace bench

#endif
