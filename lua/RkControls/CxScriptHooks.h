// The one way up from the client's widgets, script scene and animated sprite to the scripts, and the
// processor clock of the lists' fling rules.
//
// Calls that the engine's script protocol has an operation for go through it (CCScriptEngineManager's
// engine): the script layer's and the script scene's enter and exit handlers, the layer's moved, ended and
// cancelled touches (RkLayer, RkScene), the paged list's events and row taps (RkCxList), the list view's
// data-source calls (RkListView) and the script menu items' selection (RKMenuItem). The protocol has no
// operation for the calls below: they go through these hooks, which the script module installs once, when
// the application hands it the Lua state (tests' fixtures do the same). Until then a hook is null and its
// call does nothing; the clock is the system's clock() unless a set names another.
#ifndef RKCONTROLS_CXSCRIPTHOOKS_H
#define RKCONTROLS_CXSCRIPTHOOKS_H

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>

namespace engine2d
{
class CCScene;
class CCTouch;
} // namespace engine2d
namespace RkAnimation
{
class CCRkSprite;
}

namespace RkCxControl
{

class Button;

using ProcessorClock = std::clock_t (*)();

// Each hook calls the named global Lua function and answers whether it ran.
struct ScriptHooks
{
    // The script layer's began handler with the touch; claimed takes the truth value of its result.
    bool (*layerTouchBegan)(const std::string& name, engine2d::CCTouch* pTouch, bool& claimed) = nullptr;
    // The push button's handlers, with the button and the touch.
    bool (*buttonTouch)(const std::string& name, Button* pButton, engine2d::CCTouch* pTouch) = nullptr;
    // The message box's result as decimal text, with the caller's data.
    bool (*messageBoxResult)(const std::string& name, unsigned result, void* pData) = nullptr;
    // The script scene's answer handlers: error and decode end with the request id, the common-data
    // handler whose result (into `result`) lets the answer through, and the scene's own with (scene, id).
    bool (*sceneHandler)(const std::string& name, engine2d::CCScene* pScene, int value) = nullptr;
    bool (*sceneHandlerWithResult)(const std::string& name, engine2d::CCScene* pScene,
                                   bool& result) = nullptr;
    bool (*sceneResponseHandler)(const std::string& name, int requestId, int status, void* param,
                                 engine2d::CCScene* pScene) = nullptr;
    // The animated sprite's frame handler with the animation, the frame and the event.
    bool (*spriteFrame)(const std::string& name, RkAnimation::CCRkSprite* pSprite, int animation, int frame,
                        int event) = nullptr;
    // Processor time, 1,000,000 ticks per second; null is the system's clock().
    ProcessorClock processorClock = nullptr;
};

// The installed set (a copy to change and install again).
const ScriptHooks& scriptHooks();
void installScriptHooks(const ScriptHooks& hooks);

// Calls an installed hook; false when the hook is null.
template <class Hook, class... Arguments> bool callScriptHook(Hook hook, Arguments&&... arguments)
{
    return hook != nullptr && hook(std::forward<Arguments>(arguments)...);
}

std::clock_t processorClock();
// Replaces the set's clock alone (tests move it by hand); null puts clock() back.
void setProcessorClock(ProcessorClock clock);
// now - start as a signed 32-bit difference.
std::int32_t processorTicksSince(std::clock_t start);

} // namespace RkCxControl

#endif
