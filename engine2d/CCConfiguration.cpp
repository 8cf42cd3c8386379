// The OpenGL driver's limits and extensions.
#include "CCConfiguration.h"

#include "CCImagePlatform.h"

#include <cstdlib>
#include <cstring>

namespace engine2d
{

// Asks the OpenGL driver once for its limits and extensions and keeps the answers for the life of
// the process. The first call of sharedConfiguration() runs the queries, so a GL context must be
// current by then; later calls return the same object without asking again. The GL version is not
// kept but read and classified at each request.
CCConfiguration::CCConfiguration()
    : m_nMaxTextureSize(0), m_nMaxModelviewStackDepth(0), m_bSupportsPVRTC(false), m_bSupportsNPOT(false),
      m_bSupportsBGRA8888(false), m_bSupportsDiscardFramebuffer(false), m_bInited(false), m_uOSVersion(0),
      m_nMaxSamplesAllowed(0), m_pGlExtensions(nullptr)
{
}

CCConfiguration* CCConfiguration::sharedConfiguration()
{
    static CCConfiguration s_configuration;
    if (!s_configuration.m_bInited)
        s_configuration.init();
    return &s_configuration;
}

bool CCConfiguration::init()
{
    // The string belongs to GL and is not to be freed; hasGLExtension() searches it, so it has to
    // be fetched before the checks below.
    m_pGlExtensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_nMaxTextureSize);
    // Images larger than a texture can be are refused before they are decoded.
    platform::setMaxTextureSide(m_nMaxTextureSize > 0 ? static_cast<unsigned int>(m_nMaxTextureSize) : 0);
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &m_nMaxModelviewStackDepth);
    m_bSupportsPVRTC = hasGLExtension("GL_IMG_texture_compression_pvrtc");
    m_bSupportsNPOT = hasGLExtension("GL_APPLE_texture_2D_limited_npot");
    m_bSupportsBGRA8888 = hasGLExtension("GL_IMG_texture_format_BGRA888");
    m_bSupportsDiscardFramebuffer = hasGLExtension("GL_EXT_discard_framebuffer");
    m_bInited = true;
    return true;
}

bool CCConfiguration::hasGLExtension(const char* pszExtensionName)
{
    return m_pGlExtensions && pszExtensionName && strstr(m_pGlExtensions, pszExtensionName) != nullptr;
}

int CCConfiguration::getGLVersion()
{
    return glVersionClass(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

int CCConfiguration::glVersionClass(const char* pszVersion)
{
    // By the leading "major.minor": texts such as "4.5 (Compatibility Profile) Mesa 22.3.6" contain
    // none of "1.0", "1.1" or "2.0", yet have framebuffer objects.
    if (!pszVersion || *pszVersion < '0' || *pszVersion > '9')
        return 0;
    char* pszRest = nullptr;
    long major = strtol(pszVersion, &pszRest, 10);
    // The character after the dot is read only once the dot is found, so the check cannot run past
    // the end of the text.
    if (*pszRest != '.' || pszRest[1] < '0' || pszRest[1] > '9')
        return 0;
    long minor = strtol(pszRest + 1, nullptr, 10);
    if (major >= 2)
        return 3;
    if (major == 1)
        return minor == 0 ? 1 : 2;
    return 0;
}

} // namespace engine2d
