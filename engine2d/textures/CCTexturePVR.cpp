// PVR version 2 files: header checks, the level table and the upload of every level.
#include "CCTexturePVR.h"

#include "CCCommon.h"
#include "CCConfiguration.h"
#include "CCFileUtils.h"
#include "ccMacros.h"
#include "support/ccUtils.h"
#include "ZipUtils.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine2d
{

namespace
{

// Turns a PVR file, inflated first when its name says so, into one GL texture. initWithFile drives
// it: readPVRFile fills a buffer, unpackPVRData checks the header and notes format, size and the
// place of each level, and uploadPVRLevels passes the levels to GL. The noted addresses point into
// the file buffer, which initWithFile frees before it returns, so unpacking and uploading must
// happen in that one call. After a failed load the object has released itself.
const unsigned int kHeaderLength = 52;
const unsigned char kTag[4] = {'P', 'V', 'R', '!'};

struct PVRFormat
{
    unsigned int pixelType;
    GLenum glFormat;
    GLenum glType;
    unsigned int bitsPerPixel;
    CCTexture2DPixelFormat pixelFormat;
};

// Compressed types are not listed: this platform uploads no compressed texture.
const PVRFormat kPVRFormats[] = {
    {0x10, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, kCCTexture2DPixelFormat_RGBA4444},
    {0x11, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, kCCTexture2DPixelFormat_RGB5A1},
    {0x12, GL_RGBA, GL_UNSIGNED_BYTE, 32, kCCTexture2DPixelFormat_RGBA8888},
    {0x13, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, kCCTexture2DPixelFormat_RGB565},
    {0x1B, GL_ALPHA, GL_UNSIGNED_BYTE, 8, kCCTexture2DPixelFormat_A8},
    {0x16, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, kCCTexture2DPixelFormat_I8},
    {0x17, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, kCCTexture2DPixelFormat_AI88},
};

// Built byte by byte, so the host's byte order and the alignment of p do not matter: bytes 34 00
// 00 00 in hex give 52.
uint32_t readLE32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The whole file in a malloc'd buffer (inflated for .ccz and .gz names); -1 on failure.
int readPVRFile(const char* path, unsigned char** out)
{
    const std::string lower = ccLowerCase(path);
    if (ccContains(lower, ".ccz"))
        return ccInflateCCZFile(path, out);
    if (ccContains(lower, ".gz"))
        return ccInflateGZipFile(path, out);
    return ccLoadFileIntoMemory(path, out);
}

} // namespace

CCTexturePVR::CCTexturePVR()
    : m_uName(0), m_uWidth(0), m_uHeight(0), m_eFormat(kCCTexture2DPixelFormat_Automatic), m_bHasAlpha(false),
      m_bRetainName(false), m_uTableFormatIndex(0), m_uNumberOfMipmaps(0), m_asMipmaps()
{
}

CCTexturePVR::~CCTexturePVR()
{
    // With m_bRetainName set the GL texture outlives this object, and whoever set it must delete
    // the name.
    if (m_uName && !m_bRetainName)
        glDeleteTextures(1, &m_uName);
}

bool CCTexturePVR::initWithFile(const char* path)
{
    unsigned char* data = nullptr;
    const int length = path ? readPVRFile(path, &data) : -1;
    bool loaded = false;
    if (length >= 0 && data)
    {
        m_uNumberOfMipmaps = 0;
        m_uName = 0;
        m_uWidth = m_uHeight = 0;
        m_bHasAlpha = false;
        m_bRetainName = false;
        loaded = unpackPVRData(data, static_cast<unsigned int>(length)) && uploadPVRLevels();
    }
    free(data);
    if (!loaded)
    {
        CCLogMessage("CCTexturePVR: cannot load %s", path ? path : "(null)");
        // This drops the creator's reference, so the object may be gone: a caller that gets false
        // must not use or release it, which is why pvrWithFile just returns null.
        release();
    }
    return loaded;
}

CCTexturePVR* CCTexturePVR::pvrWithFile(const char* path)
{
    CCTexturePVR* pvr = new CCTexturePVR();
    if (!pvr->initWithFile(path))
        return nullptr;
    pvr->autorelease();
    return pvr;
}

bool CCTexturePVR::unpackPVRData(const unsigned char* data, unsigned int length)
{
    m_uNumberOfMipmaps = 0;
    // The length check stands first so that the tag at byte 44 and the header fields are inside
    // the buffer.
    if (!data || length < kHeaderLength || std::memcmp(data + 44, kTag, sizeof(kTag)) != 0)
        return false;
    const uint32_t height = readLE32(data + 4);
    const uint32_t width = readLE32(data + 8);
    const uint32_t pixelType = readLE32(data + 16) & 0xff;
    // Held in 64 bits because the sum below could wrap: 0xffffffff plus 52 would become 51 in 32
    // bits and pass the check.
    const uint64_t dataLength = readLE32(data + 20);
    if (kHeaderLength + dataLength > length || dataLength == 0)
        return false;
    if (!ccIsPowerOfTwo(width) || !ccIsPowerOfTwo(height))
        return false;
    const PVRFormat* format = nullptr;
    for (const PVRFormat& row : kPVRFormats)
        if (row.pixelType == pixelType)
            format = &row;
    if (!format)
        return false;

    m_uTableFormatIndex = static_cast<unsigned int>(format - kPVRFormats);
    m_eFormat = format->pixelFormat;
    m_uWidth = width;
    m_uHeight = height;
    m_bHasAlpha = readLE32(data + 40) != 0;

    // Sizes in 64 bits: a 32768 x 32768 RGBA level alone is 4 GiB. A level counts only when the bytes that
    // GL reads for it are all there.
    uint64_t offset = 0;
    uint64_t w = width, h = height;
    // For 4 x 4 RGBA8888 with 84 data bytes, the levels take 64, 16 and 4 bytes: the 1 x 1 level
    // would step by 2 x 2 pixels, 16 bytes, but is cut to the 4 left. Data that ends inside a
    // level stops the loop and keeps the levels before it.
    while (offset < dataLength)
    {
        const uint64_t left = dataLength - offset;
        // Every format has whole bytes per pixel, so more pixels than bytes left cannot fit (and w * h
        // times the bytes per pixel cannot overflow past this check).
        if (w * h > left || w * h * format->bitsPerPixel / 8 > left)
            break;
        const uint64_t size =
            std::min(std::max<uint64_t>(w, 2) * std::max<uint64_t>(h, 2) * format->bitsPerPixel / 8, left);
        // At most CC_PVRMIPMAP_MAX - 1 levels are stored; the count is cleared on refusal so that
        // uploadPVRLevels cannot use a partial table.
        if (m_uNumberOfMipmaps + 1 >= CC_PVRMIPMAP_MAX)
        {
            m_uNumberOfMipmaps = 0;
            return false;
        }
        m_asMipmaps[m_uNumberOfMipmaps++] = {data + kHeaderLength + offset, static_cast<unsigned int>(size)};
        w = std::max<uint64_t>(w / 2, 1);
        h = std::max<uint64_t>(h / 2, 1);
        offset += size;
    }
    return m_uNumberOfMipmaps > 0;
}

bool CCTexturePVR::uploadPVRLevels()
{
    if (m_uNumberOfMipmaps == 0)
        return false;
    const unsigned int maxSize =
        static_cast<unsigned int>(CCConfiguration::sharedConfiguration()->getMaxTextureSize());
    if (m_uWidth > maxSize || m_uHeight > maxSize)
    {
        CCLogMessage("CCTexturePVR: %u x %u is above the maximum texture size %u", m_uWidth, m_uHeight,
                     maxSize);
        return false;
    }
    const PVRFormat& format = kPVRFormats[m_uTableFormatIndex];
    if (m_uName)
        glDeleteTextures(1, &m_uName);
    glGenTextures(1, &m_uName);
    glBindTexture(GL_TEXTURE_2D, m_uName);
    // Rows are packed without padding: a 2 pixel A8 row is 2 bytes, where GL's default alignment
    // would step by 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Older errors are drained so that an error seen in the loop belongs to the level just
    // uploaded.
    while (glGetError() != GL_NO_ERROR)
    {
    }

    GLsizei w = m_uWidth, h = m_uHeight;
    for (unsigned int level = 0; level < m_uNumberOfMipmaps; ++level)
    {
        glTexImage2D(GL_TEXTURE_2D, level, format.glFormat, w, h, 0, format.glFormat, format.glType,
                     m_asMipmaps[level].address);
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR)
        {
            CCLogMessage("CCTexturePVR: GL error 0x%x uploading level %u", error, level);
            return false;
        }
        // Halved as in unpackPVRData, so sizes and addresses stay paired; a side never falls below
        // 1.
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    return true;
}

} // namespace engine2d
