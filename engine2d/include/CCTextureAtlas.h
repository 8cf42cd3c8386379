// Textured quads of one texture in GL buffer objects, any prefix of them drawn with one indexed call.
#ifndef ENGINE2D_CCTEXTUREATLAS_H
#define ENGINE2D_CCTEXTUREATLAS_H

#include <vector>

#include <GL/gl.h>

#include "CCObject.h"
#include "ccTypes.h"

namespace engine2d
{

class CCTexture2D;

class CCTextureAtlas : public CCObject
{
  public:
    // Capacities above this many quads (384 MiB of quads) are refused.
    static const unsigned int kMaxCapacity = 1u << 22;

    CCTextureAtlas();
    ~CCTextureAtlas() override;

    virtual unsigned int getTotalQuads() { return m_uTotalQuads; }
    virtual unsigned int getCapacity() { return m_uCapacity; }
    virtual CCTexture2D* getTexture() { return m_pTexture; }
    virtual void setTexture(CCTexture2D* texture);
    virtual ccV3F_C4B_T2F_Quad* getQuads() { return m_pQuads; }
    // Stores the pointer only; the atlas then copies into, resizes and frees it (a block of capacity quads
    // made as the atlas makes its own: LargeBlock::resizeZeroed).
    virtual void setQuads(ccV3F_C4B_T2F_Quad* quads) { m_pQuads = quads; }

    static CCTextureAtlas* textureAtlasWithFile(const char* file, unsigned int capacity);
    static CCTextureAtlas* textureAtlasWithTexture(CCTexture2D* texture, unsigned int capacity);
    // False for a null texture, a capacity above kMaxCapacity or failed allocations; the atlas stays its
    // owner's to release either way.
    bool initWithTexture(CCTexture2D* texture, unsigned int capacity);
    // The texture comes from the shared texture cache.
    bool initWithFile(const char* file, unsigned int capacity);

    // Every quad operation refuses out-of-range indexes without change.
    void updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    void insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index);
    void insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex);
    void removeQuadAtIndex(unsigned int index);
    // The quads at these indexes (ascending, each once), in one pass; indexes out of range are skipped.
    void removeQuadsAtIndexes(const std::vector<unsigned int>& indexes);
    void removeAllQuads() { m_uTotalQuads = 0; }
    // Clips the quads in use to the new capacity. A failed allocation empties the atlas and gives false.
    bool resizeCapacity(unsigned int newCapacity);

    // Draws the first n quads (at most the quads in use) with one glDrawElements call.
    void drawNumberOfQuads(unsigned int n);
    void drawQuads() { drawNumberOfQuads(m_uTotalQuads); }

    // A new[] text of 100 bytes that the caller frees.
    char* description();

    // The atlas calls this when its quad buffer moves or goes (the script API forgets its references into
    // it).
    typedef void (*QuadsMovedObserver)(const ccV3F_C4B_T2F_Quad* oldQuads);
    static void setQuadsMovedObserver(QuadsMovedObserver observer);

  private:
    // False when the indices cannot be made: nothing is drawn then.
    bool uploadBuffers();
    void freeStorage();

    // The indices live only in their GL buffer: made for the capacity at each upload.
    GLuint m_pBuffersVBO[2]; // vertices, indices
    // The buffers' sizes or indices changed since they were last uploaded.
    bool m_bBuffersStale = true;
    unsigned int m_uTotalQuads;
    unsigned int m_uCapacity;
    CCTexture2D* m_pTexture;
    ccV3F_C4B_T2F_Quad* m_pQuads;
};

} // namespace engine2d

#endif
