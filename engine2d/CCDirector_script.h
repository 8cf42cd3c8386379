// Hand-written rows of the director bindings: the operations that draw a frame or start the director
// again are refused while a frame is being drawn (a script run by that frame's tick or draw).
#ifndef ENGINE2D_CCDIRECTOR_SCRIPT_H
#define ENGINE2D_CCDIRECTOR_SCRIPT_H

#include "CCDirector.h"
#include "CCEGLView.h"
#include "CCScene.h"
#include "ScriptApiSupport.h"

// The type under which scripts hold the director's view: only what getOpenGLView gave can go back.
typedef engine2d::CCEGLView CC_GLVIEW;

namespace engine2d_script
{

inline void refuseDuringFrame(lua_State* L, engine2d::CCDirector* self, const char* row)
{
    if (self->isDrawingFrame())
        luaL_error(L, "refused '%s': a frame is being drawn", row);
}

inline bool directorInit(engine2d::CCDirector* self, lua_State* L)
{
    refuseDuringFrame(L, self, "init");
    return self->init();
}

inline void directorDrawScene(engine2d::CCDirector* self, lua_State* L)
{
    refuseDuringFrame(L, self, "drawScene");
    self->drawScene();
}

inline void directorMainLoop(engine2d::CCDirector* self, lua_State* L)
{
    refuseDuringFrame(L, self, "mainLoop");
    self->mainLoop();
}

} // namespace engine2d_script

#endif
