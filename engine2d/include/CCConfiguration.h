// The OpenGL driver's limits and extensions, read once.
#ifndef ENGINE2D_CCCONFIGURATION_H
#define ENGINE2D_CCCONFIGURATION_H

#include <GL/gl.h>

#include "CCObject.h"

namespace engine2d
{

class CCConfiguration : public CCObject
{
  public:
    CCConfiguration();

    // The first call reads the driver, so it needs a current GL context.
    static CCConfiguration* sharedConfiguration();

    // Reads the driver's limits and extensions into this object.
    bool init();

    // 0 unknown, 1 for GL 1.0, 2 for GL 1.1 to 1.5, 3 for GL 2.0 and later. Read anew on every call.
    int getGLVersion();
    // The same class for a version text that starts "major.minor"; 0 for null or any other text.
    static int glVersionClass(const char* pszVersion);

    bool hasGLExtension(const char* pszExtensionName);

    GLint getMaxTextureSize() { return m_nMaxTextureSize; }
    GLint getMaxModelviewStackDepth() { return m_nMaxModelviewStackDepth; }
    bool isSupportsPVRTC() { return m_bSupportsPVRTC; }
    bool isSupportsNPOT() { return m_bSupportsNPOT; }
    bool isSupportsBGRA8888() { return m_bSupportsBGRA8888; }
    bool isSupportsDiscardFramebuffer() { return m_bSupportsDiscardFramebuffer; }
    bool isInitialized() { return m_bInited; }
    unsigned int getOSVersion() { return m_uOSVersion; }
    GLint getMaxSamplesAllowed() { return m_nMaxSamplesAllowed; }

  protected:
    GLint m_nMaxTextureSize;
    GLint m_nMaxModelviewStackDepth;
    bool m_bSupportsPVRTC;
    bool m_bSupportsNPOT;
    bool m_bSupportsBGRA8888;
    bool m_bSupportsDiscardFramebuffer;
    bool m_bInited;
    // Not known on this platform; always 0.
    unsigned int m_uOSVersion;
    GLint m_nMaxSamplesAllowed;
    // The driver's own text; not owned.
    const char* m_pGlExtensions;
};

} // namespace engine2d

#endif
