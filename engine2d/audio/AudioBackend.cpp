/*
 * Owns the process's single playback backend and picks its kind on first use. Callers borrow a
 * reference that holds only until the next end or install, so it should be fetched anew for each
 * call.
 */
#include "audio/AudioBackend.h"

#include "CCCommon.h"
#include "audio/null/NullAudioBackend.h"
#include "audio/sdl_mixer/SdlMixerAudioBackend.h"

#include <utility>

namespace engine2d
{
namespace audio
{

namespace
{

std::unique_ptr<AudioBackend> g_backend;

} // namespace

AudioBackend& sharedAudioBackend()
{
    if (!g_backend)
    {
        g_backend = openSdlMixerAudioBackend();
        if (!g_backend)
        {
            CCLogMessage("SimpleAudioEngine: sound is off");
            // Storing the silent backend also stops further attempts to open a device until the
            // backend is released.
            g_backend = std::make_unique<NullAudioBackend>();
        }
    }
    return *g_backend;
}

void endAudioBackend()
{
    g_backend.reset();
}

void installAudioBackend(std::unique_ptr<AudioBackend> backend)
{
    g_backend = std::move(backend);
}

} // namespace audio
} // namespace engine2d
