// The engine's calls into Lua: named handlers with their log texts, handlers by reference id, script runs.
#include "CCLuaScriptModule.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "CCCommon.h"
#include "CCDirector.h"
#include "CCSet.h"
#include "CCTouch.h"
#include "CxScriptHooks.h"
#include "LuaBlockAllocator.h"
#include "LuaHost.h"
#include "LuaModuleLoader.h"
#include "LuaStackSupport.h"
#include "ScriptApi.h"
#include "tolua_refid.h"

using engine2d::CCLogMessage;
using engine2d::luaCloseScriptState;
using engine2d::luaNewScriptState;
using engine2d::luaOpenScriptLibraries;
using engine2d::luaPushObject;

namespace
{

// Made on demand by sharedLuaScriptModule and set back to null by the purge or by the module's own
// destructor. The layer, button and message box hooks test it before each call.
CCLuaScriptModule* s_pSharedModule = nullptr;
// The state whose script APIs were registered ahead, and the audio API's result there.
lua_State* s_pRegisteredAhead = nullptr;
int s_nRegisteredAheadResult = 0;

// The formats of the module's log lines; "line" is the source line of the log statement.
enum class LogFormat
{
    TextTwoSpacesLine,      // "%s  %d"
    TextTwoSpacesLineSpace, // "%s  %d "
    TextSpaceLine,          // "%s %d"
    TextSpace,              // "%s "
};

void logText(LogFormat format, const std::string& text, int line)
{
    // The text is passed as an argument and not as the format, so a percent sign in a handler's
    // name or in a Lua error is printed as it stands.
    switch (format)
    {
    case LogFormat::TextTwoSpacesLine:
        CCLogMessage("%s  %d", text.c_str(), line);
        break;
    case LogFormat::TextTwoSpacesLineSpace:
        CCLogMessage("%s  %d ", text.c_str(), line);
        break;
    case LogFormat::TextSpaceLine:
        CCLogMessage("%s %d", text.c_str(), line);
        break;
    case LogFormat::TextSpace:
        CCLogMessage("%s ", text.c_str());
        break;
    }
}

// What a named-handler operation logs for an empty name and for a failed call, and what it leaves on the
// stack after a failure.
struct HandlerTexts
{
    const char* emptyName;
    LogFormat emptyNameFormat;
    const char* failurePrefix; // followed by the name, a blank line or ": ", the error and "\n"
    bool blankLineBeforeError;
    LogFormat failureFormat;
    // Emptying the stack also drops values that lay below the handler's function, so code that
    // keeps values there must not count on them after a failure.
    bool clearStackOnFailure; // else only the error message is popped
};

// Shared by executeTouchHandler and executeTouchBeganHandler. A handler onTouch that fails with
// the error "x" logs "(LuaScriptModule) : onTouch", an empty line and "x", without a source line
// number. Values below the call stay on the stack.
const HandlerTexts kTouchTexts = {"(LuaScriptModule): handler_name == null\n",
                                  LogFormat::TextSpaceLine,
                                  "(LuaScriptModule) : ",
                                  true,
                                  LogFormat::TextSpace,
                                  false};
// Here the error follows the name on the same line: onTouches failing with "x" logs
// "(LuaScriptModule): onTouches: x" and a newline, then a space and the source line number.
const HandlerTexts kTouchesTexts = {"(LuaScriptModule): handler_name == null\n",
                                    LogFormat::TextSpaceLine,
                                    "(LuaScriptModule): ",
                                    false,
                                    LogFormat::TextSpaceLine,
                                    true};
const HandlerTexts kCallFuncTexts = {
    "(LuaScriptModule) Unable to execute scripted event handler:handler_name == NULL\n",
    LogFormat::TextTwoSpacesLine,
    "(LuaScriptModule) Unable to execute scripted event handler: ",
    false,
    LogFormat::TextTwoSpacesLine,
    true};
const HandlerTexts kCallFuncNTexts = {
    "(executeCallFuncN) Unable to execute scripted event handler: handler_name == NULL\n",
    LogFormat::TextTwoSpacesLineSpace,
    "(executeCallFuncN) Unable to execute scripted event handler: ",
    false,
    LogFormat::TextSpaceLine,
    true};
const HandlerTexts kCallFuncNDTexts = {"(executeCallFuncND): handler_name == NULL\n",
                                       LogFormat::TextTwoSpacesLine,
                                       "(executeCallFuncND): ",
                                       false,
                                       LogFormat::TextTwoSpacesLine,
                                       true};
const HandlerTexts kCallFuncNTDTTexts = {"(executeCallFuncNTDT): handler_name == NULL\n",
                                         LogFormat::TextTwoSpacesLine,
                                         "(executeCallFuncND): ",
                                         false,
                                         LogFormat::TextTwoSpacesLine,
                                         true};
const HandlerTexts kCallFuncOTexts = {
    "(executeCallFuncO) Unable to execute scripted event handler: handler_name == NULL\n",
    LogFormat::TextTwoSpacesLineSpace,
    "(executeCallFuncO): ",
    false,
    LogFormat::TextSpaceLine,
    true};
// Shared by the keypad operation and by the two unsigned-value operations without data, so their
// log lines differ only in the handler's name and the error.
const HandlerTexts kModuleTexts = {"(CCLuaScriptModule): handler_name == NULL\n",
                                   LogFormat::TextTwoSpacesLine,
                                   "(CCLuaScriptModule): ",
                                   false,
                                   LogFormat::TextTwoSpacesLine,
                                   true};
const HandlerTexts kUintDataTexts = {"(CCLuaScriptModule): handler_name == NULL\n",
                                     LogFormat::TextTwoSpacesLine,
                                     "(CCLuaScriptModule) : ",
                                     false,
                                     LogFormat::TextTwoSpacesLine,
                                     true};
const HandlerTexts kButtonTexts = {"(CCLuaScriptModule) : handler_name == NULL\n",
                                   LogFormat::TextTwoSpacesLine,
                                   "(CCLuaScriptModule): ",
                                   false,
                                   LogFormat::TextTwoSpacesLine,
                                   true};
const HandlerTexts kScheduleTexts = {
    "(LuaScriptModule) Unable to execute scripted event handler: handler_name == NULL\n",
    LogFormat::TextTwoSpacesLine,
    "(LuaScriptModule) Unable to execute scripted event handler: ",
    true,
    LogFormat::TextSpaceLine,
    true};
// Together with kTouchTexts the set that keeps the rest of the stack after a failed call; the
// other sets empty it.
const HandlerTexts kObjectTexts = {"(LuaScriptModule): handler_name == NULL\n",
                                   LogFormat::TextTwoSpacesLine,
                                   "(LuaScriptModule): ",
                                   false,
                                   LogFormat::TextSpaceLine,
                                   false};
// Both formats are TextSpace, so neither the empty name nor a failure logs a source line number.
const HandlerTexts kEventTexts = {"(LuaScriptModule): handler_name == NULL\n",
                                  LogFormat::TextSpace,
                                  "(LuaScriptModule): ",
                                  true,
                                  LogFormat::TextSpace,
                                  true};

// Looks the handler up, pushes its arguments (pushArguments answers their count) and calls it. On success
// the nresults results are on the stack.
template <class PushArguments>
bool callNamedHandler(CCLuaScriptModule& module, const HandlerTexts& texts, const std::string& name,
                      int nresults, PushArguments pushArguments)
{
    // Refused before the Lua state is touched, so an empty name leaves the stack alone whatever
    // clearStackOnFailure says.
    if (name.empty())
    {
        logText(texts.emptyNameFormat, texts.emptyName, __LINE__);
        return false;
    }
    // pushFunctionByName logs a missing handler itself and empties the stack, so there is nothing
    // to report or tidy here.
    if (!module.pushFunctionByName(name))
        return false;
    lua_State* L = module.getLuaState();
    // The callback must push exactly as many values as it answers, above the function. lua_pcall
    // finds the function by counting down from the top, so a wrong count would make it call
    // another value.
    const int nargs = pushArguments(L);
    // lua_pcall takes the function and its arguments off the stack whether the call succeeds or
    // fails. No message handler is given, so a failure leaves the plain error without a traceback.
    if (lua_pcall(L, nargs, nresults, 0) == 0)
        return true;
    // Null when the error value is neither a string nor a number, such as a table; the log then
    // shows an empty error. The text belongs to Lua, so it is copied into the string below before
    // the pop.
    const char* error = lua_tostring(L, -1);
    const std::string text = std::string(texts.failurePrefix) + name +
                             (texts.blankLineBeforeError ? "\n\n" : ": ") + (error ? error : "") + "\n";
    lua_pop(L, 1);
    if (texts.clearStackOnFailure)
        lua_settop(L, 0);
    // Logged after the stack is tidied; the text is a copy by then and does not depend on the
    // popped value.
    logText(texts.failureFormat, text, __LINE__);
    return false;
}

// A failed handler call by reference id: its error and traceback, one log line each, as the named handlers'
// failures read.
void logRefIdFailure(int refid, const char* errorWithTraceback)
{
    // The id stands where a named handler's name would, as in "(LuaScriptModule): handler 7: "
    // followed by the error.
    const std::string text = "(LuaScriptModule): handler " + std::to_string(refid) + ": " +
                             (errorWithTraceback ? errorWithTraceback : "");
    std::string::size_type start = 0;
    // For the five characters "ab", newline, "cd" the first pass logs "ab" and moves start to 3;
    // the second finds no newline, so end is held to 5 and "cd" is logged; start becomes 6 and the
    // loop ends. With <= a trailing newline gives one empty last line.
    while (start <= text.size())
    {
        const std::string::size_type end = std::min(text.find('\n', start), text.size());
        CCLogMessage("%s", text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

int noArguments(lua_State*)
{
    return 0;
}

// A script's number as an int, truncated toward zero; out-of-range values saturate, NaN gives 0.
int truncateToInt(lua_Number value)
{
    // Must be tested first: NaN fails both comparisons below and would reach the cast, whose
    // result is undefined for it.
    if (std::isnan(value))
        return 0;
    // Converting a floating value outside int's range is undefined, so the ends are cut off before
    // the cast: 3e9 gives INT_MAX, while -2.7 passes both tests and becomes -2.
    if (value >= static_cast<lua_Number>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<lua_Number>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

engine2d::CCPoint glLocation(engine2d::CCTouch* touch)
{
    // The touch answers its place in its own view and the director converts that. Both reference
    // id touch handlers get their coordinates through here.
    return engine2d::CCDirector::sharedDirector()->convertToGL(touch->locationInView(touch->view()));
}

// The touches of a set, in the set's order.
template <class Visit> void forEachTouch(engine2d::CCSet* touches, Visit visit)
{
    // A null set counts as an empty one, so the callers still hand their handler a table, just
    // without entries.
    if (touches == nullptr)
        return;
    // Entries that are no touches are passed over without a visit. The visitors advance their own
    // index, so the script's table has no holes.
    for (engine2d::CCSetIterator it = touches->begin(); it != touches->end(); ++it)
        if (auto* touch = dynamic_cast<engine2d::CCTouch*>(*it))
            visit(touch);
}

// ---- the widgets' script hooks ----

// The layer's, the button's and the box's calls go to the shared module, and do nothing once it is purged.
bool callLayerTouchBegan(const std::string& name, engine2d::CCTouch* touch, bool& claimed)
{
    // After a purge this answers false and leaves claimed as the caller set it.
    return s_pSharedModule != nullptr && s_pSharedModule->executeTouchBeganHandler(name, touch, claimed);
}

bool callButtonHandler(const std::string& name, RkCxControl::Button* button, engine2d::CCTouch* touch)
{
    return s_pSharedModule != nullptr && s_pSharedModule->executeButtonTouchHandler(name, button, touch);
}

bool callMessageBoxHandler(const std::string& name, unsigned result, void* data)
{
    return s_pSharedModule != nullptr && s_pSharedModule->executeCallFuncUintData(name, result, data);
}

// The scene's and the sprite's calls go to the Lua host.
bool callSceneHandler(const std::string& name, engine2d::CCScene* scene, int value)
{
    // Does not look at s_pSharedModule, so purging the module does not by itself stop the scene
    // and sprite calls.
    return RkDataLogic::LuaHost::sharedLuaHost()->executeSceneHandler(name, scene, value);
}

bool callSceneHandlerWithResult(const std::string& name, engine2d::CCScene* scene, bool& result)
{
    return RkDataLogic::LuaHost::sharedLuaHost()->executeSceneHandlerWithResult(name, scene, result);
}

bool callSceneResponseHandler(const std::string& name, int requestId, int status, void* param,
                              engine2d::CCScene* scene)
{
    return RkDataLogic::LuaHost::sharedLuaHost()->executeSceneResponseHandler(name, requestId, status, param,
                                                                              scene);
}

bool callSpriteHandler(const std::string& name, RkAnimation::CCRkSprite* sprite, int animation, int frame,
                       int event)
{
    return RkDataLogic::LuaHost::sharedLuaHost()->executeSpriteHandler(name, sprite, animation, frame, event);
}

// The engine's script API, then the audio API; the latter's result.
int registerScriptApis(lua_State* L)
{
    tolua_ScriptApi_open(L);
    // Of the two results only this one is handed on; initWithLuaState returns it, at once or from
    // the stored value.
    return tolua_AudioApi_open(L);
}

// The clock stays as it is.
void installWidgetHooks()
{
    // Starts from the hooks in place and replaces seven of them. Starting from an empty set would
    // drop the ones not assigned here.
    RkCxControl::ScriptHooks hooks = RkCxControl::scriptHooks();
    hooks.layerTouchBegan = &callLayerTouchBegan;
    hooks.buttonTouch = &callButtonHandler;
    hooks.messageBoxResult = &callMessageBoxHandler;
    hooks.sceneHandler = &callSceneHandler;
    hooks.sceneHandlerWithResult = &callSceneHandlerWithResult;
    hooks.sceneResponseHandler = &callSceneResponseHandler;
    hooks.spriteFrame = &callSpriteHandler;
    RkCxControl::installScriptHooks(hooks);
}

} // namespace

// ---- life and set-up ----

CCLuaScriptModule* CCLuaScriptModule::sharedLuaScriptModule()
{
    // The new module has no Lua state: init or initWithLuaState must run before a handler or
    // script is executed. The same holds for a module made again after a purge.
    if (s_pSharedModule == nullptr)
        s_pSharedModule = new CCLuaScriptModule();
    return s_pSharedModule;
}

void CCLuaScriptModule::purgeSharedLuaScriptModule()
{
    // If this drops the last reference, the destructor clears the pointer itself. The assignment
    // below covers a module that someone else still holds: it lives on, but the hooks no longer
    // reach it.
    if (s_pSharedModule != nullptr)
        s_pSharedModule->release();
    s_pSharedModule = nullptr;
}

CCLuaScriptModule::CCLuaScriptModule() : m_bOwnsState(false), m_pLuaState(nullptr) {}

CCLuaScriptModule::~CCLuaScriptModule()
{
    // Closes just the state that init made. A state passed to initWithLuaState on a new module
    // leaves m_bOwnsState false and stays its giver's to close.
    if (m_bOwnsState && m_pLuaState != nullptr)
        luaCloseScriptState(m_pLuaState);
    // The constructor is not the only way to the shared module, so the pointer is cleared when it
    // names this very object; another instance going away leaves the shared one in place.
    if (s_pSharedModule == this)
        s_pSharedModule = nullptr;
}

int CCLuaScriptModule::initWithLuaState(lua_State* L)
{
    // The state is borrowed: the ownership flag is not set here, so the caller must keep the state
    // open for as long as the module uses it.
    m_pLuaState = L;
    installWidgetHooks();
    // When registerScriptApiAhead has already run for this same state, the APIs are not registered
    // a second time and the audio API's stored result is returned instead.
    if (L != nullptr && L == s_pRegisteredAhead)
    {
        // The record serves once. Without this reset a later state that happened to get the same
        // address would be taken as registered and would lack the APIs.
        s_pRegisteredAhead = nullptr;
        return s_nRegisteredAheadResult;
    }
    return registerScriptApis(L);
}

void CCLuaScriptModule::registerScriptApiAhead(lua_State* L)
{
    // There is one record, not one per state: a call for a second state replaces the first, and
    // initWithLuaState then registers the first one anew.
    s_nRegisteredAheadResult = registerScriptApis(L);
    s_pRegisteredAhead = L;
}

bool CCLuaScriptModule::init()
{
    // A module that has a state, its own or a borrowed one, is left untouched; replacing the
    // pointer would lose the state that handlers and scripts live in.
    if (m_pLuaState != nullptr)
        return false;
    // Set together with the state, so that the destructor closes what is made here.
    m_bOwnsState = true;
    m_pLuaState = luaNewScriptState();
    installWidgetHooks();
    // The libraries go in before the engine's and the audio API, and the reference id support
    // comes last. The result of registerScriptApis is not needed here.
    luaOpenScriptLibraries(m_pLuaState);
    registerScriptApis(m_pLuaState);
    // Sets up the reference ids that the calls by id and the two release methods work with.
    // initWithLuaState makes no such call itself.
    tolua_refid_open(m_pLuaState);
    return true;
}

void CCLuaScriptModule::addSearchPath(const char* path)
{
    lua_getglobal(m_pLuaState, "package");
    lua_getfield(m_pLuaState, -1, "path");
    const char* old = lua_tostring(m_pLuaState, -1);
    // The new entry goes last, so folders already on the path are searched first: "./?.lua" with
    // the path "res" becomes "./?.lua;res/?.lua". The old text is still on the stack here, which
    // keeps its pointer valid.
    lua_pushfstring(m_pLuaState, "%s;%s/?.lua", old ? old : "", path ? path : "");
    // The stack holds the package table, the old path and the new one, so the table is at -3.
    // lua_setfield takes the new path off, which leaves two values to pop.
    lua_setfield(m_pLuaState, -3, "path");
    lua_pop(m_pLuaState, 2);
}

void CCLuaScriptModule::addLuaLoader(lua_CFunction loader)
{
    insertLuaLoader(m_pLuaState, loader);
}

void CCLuaScriptModule::removeEngineModule()
{
    // Setting a global to nil removes just the name; a script that kept the table in a local or in
    // another table can still use it.
    lua_pushnil(m_pLuaState);
    lua_setglobal(m_pLuaState, "engine2d");
}

bool CCLuaScriptModule::pushFunctionByName(const std::string& name)
{
    // On success the value stays on top of the stack, and the caller must call it or pop it.
    if (engine2d::luaPushNamedValue(m_pLuaState, name))
        return true;
    // A missing handler empties the whole stack, whichever operation asked for it, so callers must
    // not keep values of their own there across this call.
    lua_settop(m_pLuaState, 0);
    CCLogMessage("%s  %d",
                 ("(CCLuaScriptModule): " + name + " name does not represent a Lua function\n").c_str(),
                 __LINE__);
    return false;
}

// ---- named handlers ----

bool CCLuaScriptModule::executeTouchHandler(const std::string& name, engine2d::CCTouch* touch)
{
    // The argument is pushed inside the callback, which runs after the name was found; a missing
    // handler therefore never gets as far as making a box for the touch.
    return callNamedHandler(*this, kTouchTexts, name, 0,
                            [touch](lua_State* L)
                            {
                                luaPushObject(L, touch, "engine2d::CCTouch");
                                return 1;
                            });
}

bool CCLuaScriptModule::executeTouchesHandler(const std::string& name, engine2d::CCSet* touches)
{
    return callNamedHandler(*this, kTouchesTexts, name, 0,
                            [touches](lua_State* L)
                            {
                                // The script gets one argument, a table of touches numbered from 1
                                // in the set's order, also when there is one touch or none.
                                lua_newtable(L);
                                int index = 1;
                                forEachTouch(touches,
                                             [L, &index](engine2d::CCTouch* touch)
                                             {
                                                 luaPushObject(L, touch, "engine2d::CCTouch");
                                                 // The pushed touch is on top and the table below it
                                                 // at -2; lua_rawseti takes the touch off, so the
                                                 // table is on top again for the next one.
                                                 lua_rawseti(L, -2, index++);
                                             });
                                return 1;
                            });
}

bool CCLuaScriptModule::executeCallFunc(const std::string& name)
{
    return callNamedHandler(*this, kCallFuncTexts, name, 0, noArguments);
}

bool CCLuaScriptModule::executeCallFuncN(const std::string& name, engine2d::CCNode* node)
{
    return callNamedHandler(*this, kCallFuncNTexts, name, 0,
                            [node](lua_State* L)
                            {
                                luaPushObject(L, node, "engine2d::CCNode");
                                return 1;
                            });
}

bool CCLuaScriptModule::executeCallFuncND(const std::string& name, engine2d::CCNode* node, void* data)
{
    return callNamedHandler(*this, kCallFuncNDTexts, name, 0,
                            [node, data](lua_State* L)
                            {
                                luaPushObject(L, node, "engine2d::CCNode");
                                luaPushObject(L, data, "void*");
                                return 2;
                            });
}

bool CCLuaScriptModule::executeCallFuncNTDT(const std::string& name, void* node, const std::string& nodeType,
                                            void* data, const std::string& dataType)
{
    // callNamedHandler knows nothing of the type name, so it is tested here. With an empty name
    // this test is skipped and callNamedHandler logs the empty name, so one call gives one
    // message.
    if (!name.empty() && dataType.empty())
    {
        CCLogMessage("%s  %d", "(executeCallFuncNTDT): dataType == NULL\n", __LINE__);
        return false;
    }
    // Capturing by reference is sound because the callback runs before callNamedHandler returns,
    // while the parameters still exist.
    return callNamedHandler(*this, kCallFuncNTDTTexts, name, 0,
                            [&](lua_State* L)
                            {
                                luaPushObject(L, node, nodeType.c_str());
                                luaPushObject(L, data, dataType.c_str());
                                return 2;
                            });
}

bool CCLuaScriptModule::executeCallFuncO(const std::string& name, engine2d::CCObject* object)
{
    return callNamedHandler(*this, kCallFuncOTexts, name, 0,
                            [object](lua_State* L)
                            {
                                luaPushObject(L, object, "engine2d::CCObject");
                                return 1;
                            });
}

bool CCLuaScriptModule::executeKeypadHandler(const std::string& name, unsigned keyEvent)
{
    return callNamedHandler(*this, kModuleTexts, name, 0,
                            [keyEvent](lua_State* L)
                            {
                                engine2d::luaPushDecimalText(L, keyEvent);
                                return 1;
                            });
}

bool CCLuaScriptModule::executeScheduleHandler(const std::string& name, float elapsed)
{
    return callNamedHandler(*this, kScheduleTexts, name, 0,
                            [elapsed](lua_State* L)
                            {
                                // Passed as a Lua number, the float widened to lua_Number, unlike
                                // the key event above, which goes through luaPushDecimalText.
                                lua_pushnumber(L, elapsed);
                                return 1;
                            });
}

bool CCLuaScriptModule::executeTouchBeganHandler(const std::string& name, engine2d::CCTouch* touch,
                                                 bool& claimed)
{
    // Asks for one result, so a handler that returns nothing gives nil and does not claim the
    // touch.
    const bool ran = callNamedHandler(*this, kTouchTexts, name, 1,
                                      [touch](lua_State* L)
                                      {
                                          luaPushObject(L, touch, "engine2d::CCTouch");
                                          return 1;
                                      });
    // claimed is written only after a successful call; with an empty name, a missing handler or an
    // error the caller's value stands.
    if (ran)
    {
        // Lua's own rule of truth applies: nil and false do not claim the touch, any other value
        // does, the number 0 included.
        claimed = lua_toboolean(m_pLuaState, -1) != 0;
        lua_pop(m_pLuaState, 1);
    }
    return ran;
}

bool CCLuaScriptModule::executeButtonTouchHandler(const std::string& name, RkCxControl::Button* button,
                                                  engine2d::CCTouch* touch)
{
    // The script's function receives the button first and then the touch.
    return callNamedHandler(*this, kButtonTexts, name, 0,
                            [button, touch](lua_State* L)
                            {
                                luaPushObject(L, button, "RkCxControl::Button");
                                luaPushObject(L, touch, "engine2d::CCTouch");
                                return 2;
                            });
}

bool CCLuaScriptModule::executeCallFuncUintData(const std::string& name, unsigned value, void* data)
{
    // Message box results arrive here through callMessageBoxHandler: the result as the value,
    // followed by the box's data pointer.
    return callNamedHandler(*this, kUintDataTexts, name, 0,
                            [value, data](lua_State* L)
                            {
                                engine2d::luaPushDecimalText(L, value);
                                luaPushObject(L, data, "void*");
                                return 2;
                            });
}

bool CCLuaScriptModule::executeCallFuncUint(const std::string& name, unsigned value)
{
    return callNamedHandler(*this, kModuleTexts, name, 0,
                            [value](lua_State* L)
                            {
                                engine2d::luaPushDecimalText(L, value);
                                return 1;
                            });
}

bool CCLuaScriptModule::executeCallFuncUintNode(const std::string& name, unsigned value,
                                                engine2d::CCNode* node)
{
    return callNamedHandler(*this, kModuleTexts, name, 0,
                            [value, node](lua_State* L)
                            {
                                engine2d::luaPushDecimalText(L, value);
                                luaPushObject(L, node, "engine2d::CCNode");
                                return 2;
                            });
}

bool CCLuaScriptModule::executeObjectHandler(const std::string& name, engine2d::CCObject* object)
{
    return callNamedHandler(*this, kObjectTexts, name, 0,
                            [object](lua_State* L)
                            {
                                luaPushObject(L, object, "engine2d::CCObject");
                                return 1;
                            });
}

bool CCLuaScriptModule::executeEventHandler(const std::string& name, engine2d::CCEvent* event)
{
    return callNamedHandler(*this, kEventTexts, name, 0,
                            [event](lua_State* L)
                            {
                                luaPushObject(L, event, "engine2d::CCEvent");
                                return 1;
                            });
}

int CCLuaScriptModule::executeFunctionByName(const std::string& name)
{
    // The answer 0 has several meanings: a missing function, a failed call, a result that is no
    // number, or a true 0. The log tells the first three from the last.
    if (!pushFunctionByName(name))
        return 0;
    // Exactly one result is asked for: extra ones are dropped, and a function that returns nothing
    // gives nil, which ends in the "not a number" message below.
    if (lua_pcall(m_pLuaState, 0, 1, 0) != 0)
    {
        const char* error = lua_tostring(m_pLuaState, -1);
        // Copied before the pop, after which Lua may free the string.
        const std::string text = error ? error : "";
        lua_pop(m_pLuaState, 1);
        CCLogMessage("%s", text.c_str());
        lua_settop(m_pLuaState, 0);
        return 0;
    }
    // lua_isnumber also accepts a string that reads as a number, so "12" gives 12, and 2.9 is cut
    // to 2. A boolean is not accepted here, while executeHandlerByRefId does take one.
    if (lua_isnumber(m_pLuaState, -1))
    {
        const int result = truncateToInt(lua_tonumber(m_pLuaState, -1));
        lua_pop(m_pLuaState, 1);
        return result;
    }
    CCLogMessage("return value is not a number %s", name.c_str());
    lua_settop(m_pLuaState, 0);
    return 0;
}

// ---- handlers by reference id ----

int CCLuaScriptModule::executeHandlerByRefId(int refid, int nargs)
{
    // The caller has pushed nargs arguments, the last on top. Each way out of this method takes
    // them off again, so callers have nothing to clean up.
    lua_State* L = m_pLuaState;
    lua_pushstring(L, TOLUA_REFID_FUNC_MAPPING);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_rawgeti(L, -1, refid);
    // An id without a function gives nil here. The pop below removes the arguments, the mapping
    // table and this value, hence nargs + 2.
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, nargs + 2);
        return 0;
    }
    // The arguments, the table, the message handler, the function.
    lua_pushcfunction(L, engine2d::luaErrorWithTraceback);
    // The message handler was pushed above the function; this moves it below, because lua_pcall
    // needs the function directly under its arguments.
    lua_insert(L, -2);
    // Taken as an absolute index, since the argument copies pushed next would shift a relative
    // one.
    const int messageHandler = lua_gettop(L) - 1;
    // With two arguments the stack is first, second, table, message handler, function, so the
    // first is at -5. Once it is copied to the top, the second is at -5 in turn: the fixed offset
    // copies them in order.
    for (int i = 0; i < nargs; ++i)
        lua_pushvalue(L, -(nargs + 3));
    if (lua_pcall(L, nargs, 1, messageHandler) != 0)
    {
        // Logged before the pop because the text still belongs to the value on the stack. The
        // message handler has already added the traceback to it.
        logRefIdFailure(refid, lua_tostring(L, -1));
        // The call replaced the function and the copies with one value, so what remains is the
        // original arguments, the table, the message handler and the error. The successful path
        // pops the same number.
        lua_pop(L, nargs + 3);
        return 0;
    }
    // A number is truncated, true gives 1 and false 0; anything else, nil from a handler without a
    // return included, stays 0.
    int result = 0;
    if (lua_isnumber(L, -1))
        result = truncateToInt(lua_tonumber(L, -1));
    else if (lua_isboolean(L, -1))
        result = lua_toboolean(L, -1) ? 1 : 0;
    lua_pop(L, nargs + 3);
    return result;
}

int CCLuaScriptModule::executeHandlerWithInt(int refid, int value)
{
    // The wrappers from here on push their values and pass on how many there are;
    // executeHandlerByRefId relies on that number both to copy and to pop them.
    lua_pushinteger(m_pLuaState, value);
    return executeHandlerByRefId(refid, 1);
}

int CCLuaScriptModule::executeHandlerWithFloat(int refid, float value)
{
    lua_pushnumber(m_pLuaState, value);
    return executeHandlerByRefId(refid, 1);
}

int CCLuaScriptModule::executeHandlerWithBool(int refid, bool value)
{
    lua_pushboolean(m_pLuaState, value);
    return executeHandlerByRefId(refid, 1);
}

int CCLuaScriptModule::executeScheduleByRefId(int refid, float elapsed)
{
    lua_pushnumber(m_pLuaState, elapsed);
    return executeHandlerByRefId(refid, 1);
}

int CCLuaScriptModule::executeTouchHandlerByRefId(int refid, int eventType, engine2d::CCTouch* touch)
{
    // Left before anything is pushed, so the early return cannot leave stray arguments on the
    // stack.
    if (touch == nullptr)
        return 0;
    const engine2d::CCPoint location = glLocation(touch);
    // The handler gets three plain values, the event type, x and y, where the named touch handler
    // gets the touch object itself.
    lua_pushinteger(m_pLuaState, eventType);
    lua_pushnumber(m_pLuaState, location.x);
    lua_pushnumber(m_pLuaState, location.y);
    return executeHandlerByRefId(refid, 3);
}

int CCLuaScriptModule::executeTouchesHandlerByRefId(int refid, int eventType, engine2d::CCSet* touches)
{
    lua_State* L = m_pLuaState;
    lua_pushinteger(L, eventType);
    // The coordinates go flat into one table, two entries for each touch: touches at (10, 20) and
    // (30, 40) give {10, 20, 30, 40}, so a script steps through it by two.
    lua_newtable(L);
    int index = 1;
    forEachTouch(touches,
                 [L, &index](engine2d::CCTouch* touch)
                 {
                     const engine2d::CCPoint location = glLocation(touch);
                     lua_pushnumber(L, location.x);
                     lua_rawseti(L, -2, index++);
                     lua_pushnumber(L, location.y);
                     lua_rawseti(L, -2, index++);
                 });
    // Two arguments, the event type and the table. A null set still calls the handler, with an
    // empty table.
    return executeHandlerByRefId(refid, 2);
}

void CCLuaScriptModule::releaseHandlerRefId(int refid)
{
    tolua_refid_remove_function(m_pLuaState, refid);
}

int CCLuaScriptModule::releaseObjectRefId(int refid)
{
    return tolua_refid_remove_ccobject(m_pLuaState, refid);
}

// ---- script runs ----

bool CCLuaScriptModule::executeScriptFile(const std::string& path)
{
    // Loading leaves the compiled chunk or an error message on top, and the call replaces the
    // chunk with its results or an error. Both failures thus end with one message on top, which
    // the lines below read and pop.
    if (luaL_loadfile(m_pLuaState, path.c_str()) == 0 && lua_pcall(m_pLuaState, 0, LUA_MULTRET, 0) == 0)
        return true;
    const char* error = lua_tostring(m_pLuaState, -1);
    CCLogMessage("executeScriptFile Error nRet = %d", 1);
    CCLogMessage("%s", error ? error : "");
    // Popped after logging, since the pointer read above is valid only while the value is on the
    // stack.
    lua_pop(m_pLuaState, 1);
    return false;
}

bool CCLuaScriptModule::executeString(const std::string& code)
{
    // luaL_loadstring reads up to the first zero byte, so code behind an embedded zero is not
    // compiled. A syntax error stops before the call, and as in executeScriptFile either failure
    // leaves one value to pop.
    if (luaL_loadstring(m_pLuaState, code.c_str()) == 0 && lua_pcall(m_pLuaState, 0, LUA_MULTRET, 0) == 0)
        return true;
    CCLogMessage("executeString %d", 1);
    lua_pop(m_pLuaState, 1);
    return false;
}
