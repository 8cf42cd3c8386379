/*
 * Opens the SDL2_mixer shared library at run time and fills a table of function pointers from it
 * by name. The first mixerLibrary call does the loading through loadLibrary, and later calls reuse
 * its outcome, failure included. Callers get the table only when every listed function was found.
 */
#include "audio/sdl_mixer/SdlMixerLibrary.h"

#include "CCCommon.h"

#include <dlfcn.h>

namespace engine2d
{
namespace audio
{

namespace
{

const char* const kMixerLibraryName = "libSDL2_mixer-2.0.so.0";

void* loadFunction(void* pLibrary, const char* name)
{
    void* pFunction = dlsym(pLibrary, name);
    if (!pFunction)
        CCLogMessage("SimpleAudioEngine: %s lacks %s", kMixerLibraryName, name);
    return pFunction;
}

bool loadLibrary(MixerLibrary* pMixer)
{
    void* pLibrary = dlopen(kMixerLibraryName, RTLD_NOW | RTLD_LOCAL);
    if (!pLibrary)
    {
        CCLogMessage("SimpleAudioEngine: no sound library: %s", dlerror());
        return false;
    }
    bool complete = true;
// The lookup comes before "&& complete", so one missing name does not stop the rest from being
// looked up and logged.
#define ENGINE_MIXER_LOAD(name)                                                                              \
    pMixer->name = reinterpret_cast<decltype(pMixer->name)>(loadFunction(pLibrary, #name));                  \
    complete = pMixer->name != nullptr && complete;
    ENGINE_MIXER_FUNCTIONS(ENGINE_MIXER_LOAD)
#undef ENGINE_MIXER_LOAD
    return complete;
}

} // namespace

const MixerLibrary* mixerLibrary()
{
    static MixerLibrary s_mixer;
    static const bool s_loaded = loadLibrary(&s_mixer);
    return s_loaded ? &s_mixer : nullptr;
}

} // namespace audio
} // namespace engine2d
