// The texture atlas: quad storage, index and vertex buffers, the single-call draw.
#include "CCTextureAtlas.h"

#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "ccMacros.h"
#include "support/LargeBlock.h"
#include "support/FrameDraws.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace engine2d
{

namespace
{

// Keeps an array of textured quads in memory and draws the first n of them with one indexed GL
// call. An init sets the texture, a zeroed quad array and two buffer names; edits then touch the
// array alone, and drawNumberOfQuads copies the part it draws into the vertex buffer.
// m_uTotalQuads counts the used front of the array, and m_uCapacity is the size of the block and
// must match it at release. A new or resized block marks the buffers stale, so the next draw
// allocates them at full capacity.
const size_t kQuadBytes = sizeof(ccV3F_C4B_T2F_Quad);
const size_t kIndicesPerQuad = 6;
const size_t kIndexBytes = kIndicesPerQuad * sizeof(GLuint);

CCTextureAtlas::QuadsMovedObserver s_pfnQuadsMoved = nullptr;

void quadsMoved(const ccV3F_C4B_T2F_Quad* quads)
{
    if (quads && s_pfnQuadsMoved)
        s_pfnQuadsMoved(quads);
}

// Resizes the quads from oldCount to count; new quads are zero. False (block freed) when that fails.
bool resizeQuads(ccV3F_C4B_T2F_Quad*& quads, size_t oldCount, size_t count)
{
    void* resized = LargeBlock::resizeZeroed(quads, oldCount * kQuadBytes, count * kQuadBytes);
    // The old block goes here on failure and the caller's pointer becomes null below, so nobody is
    // left holding a freed address.
    if (!resized)
        LargeBlock::release(quads, oldCount * kQuadBytes);
    quads = static_cast<ccV3F_C4B_T2F_Quad*>(resized);
    return resized != nullptr;
}

// Both factories end here: init is a member pointer, a failed atlas is deleted and gives null, and
// a good one is autoreleased, so a caller that keeps it must retain it.
template <class T>
CCTextureAtlas* newAtlas(T source, unsigned int capacity, bool (CCTextureAtlas::*init)(T, unsigned int))
{
    CCTextureAtlas* atlas = new CCTextureAtlas();
    if (!(atlas->*init)(source, capacity))
    {
        delete atlas;
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

} // namespace

CCTextureAtlas::CCTextureAtlas()
    : m_pBuffersVBO{0, 0}, m_uTotalQuads(0), m_uCapacity(0), m_pTexture(nullptr), m_pQuads(nullptr)
{
}

CCTextureAtlas::~CCTextureAtlas()
{
    freeStorage();
    if (m_pBuffersVBO[0] || m_pBuffersVBO[1])
        glDeleteBuffers(2, m_pBuffersVBO);
    CC_SAFE_RELEASE(m_pTexture);
}

void CCTextureAtlas::setQuadsMovedObserver(QuadsMovedObserver observer)
{
    s_pfnQuadsMoved = observer;
}

void CCTextureAtlas::freeStorage()
{
    quadsMoved(m_pQuads);
    LargeBlock::release(m_pQuads, m_uCapacity * kQuadBytes);
    m_pQuads = nullptr;
}

void CCTextureAtlas::setTexture(CCTexture2D* texture)
{
    // Retaining first keeps the texture alive when the atlas is given the one it already holds and
    // owns the last reference to.
    CC_SAFE_RETAIN(texture);
    CC_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
}

CCTextureAtlas* CCTextureAtlas::textureAtlasWithFile(const char* file, unsigned int capacity)
{
    return newAtlas<const char*>(file, capacity, &CCTextureAtlas::initWithFile);
}

CCTextureAtlas* CCTextureAtlas::textureAtlasWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    return newAtlas<CCTexture2D*>(texture, capacity, &CCTextureAtlas::initWithTexture);
}

bool CCTextureAtlas::initWithFile(const char* file, unsigned int capacity)
{
    CCTexture2D* texture = file ? CCTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    return texture && initWithTexture(texture, capacity);
}

bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, unsigned int capacity)
{
    if (!CC_CHECK(texture && capacity <= kMaxCapacity))
        return false;
    // This comes before the new capacity is stored, because the old block is released by its old
    // size.
    freeStorage();
    setTexture(texture);
    m_uCapacity = capacity;
    m_uTotalQuads = 0;
    if (!resizeQuads(m_pQuads, 0, capacity))
    {
        freeStorage();
        m_uCapacity = 0;
        CC_SAFE_RELEASE_NULL(m_pTexture);
        return false;
    }
    if (!m_pBuffersVBO[0])
        glGenBuffers(2, m_pBuffersVBO);
    // Uploaded at the next draw: a batch that grows many times in one frame uploads once.
    m_bBuffersStale = true;
    return true;
}

bool CCTextureAtlas::uploadBuffers()
{
    // With no memory for the indices this returns false; the draw is then skipped and the stale
    // flag stays set, so the next draw tries again.
    std::unique_ptr<GLuint[]> indices(new (std::nothrow) GLuint[m_uCapacity * kIndicesPerQuad]);
    if (!indices)
        return false;
    for (size_t i = 0; i < m_uCapacity; ++i)
    {
        GLuint* quad = &indices[i * kIndicesPerQuad];
        const GLuint first = static_cast<GLuint>(i * 4);
        // Two triangles share the edge between the second and third corner: quad 2 owns vertices 8
        // to 11 and gets 8, 9, 10, 11, 10, 9.
        const GLuint corners[kIndicesPerQuad] = {first,     first + 1, first + 2,
                                                 first + 3, first + 2, first + 1};
        std::copy(corners, corners + kIndicesPerQuad, quad);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // The full capacity is allocated so that the glBufferSubData of a later draw fits for every
    // allowed count.
    glBufferData(GL_ARRAY_BUFFER, m_uCapacity * kQuadBytes, m_pQuads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, m_uCapacity * kIndexBytes, indices.get(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

void CCTextureAtlas::updateQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    if (!CC_CHECK(quad && index < m_uCapacity && m_pQuads))
        return;
    m_pQuads[index] = *quad;
    // Writing beyond the count extends it over the gap: with 3 quads, index 5 makes the count 6,
    // and quads 3 and 4 are drawn with whatever they hold.
    if (index + 1 > m_uTotalQuads)
        m_uTotalQuads = index + 1;
}

void CCTextureAtlas::insertQuad(const ccV3F_C4B_T2F_Quad* quad, unsigned int index)
{
    if (!CC_CHECK(quad && m_pQuads && index < m_uCapacity && index <= m_uTotalQuads &&
                  m_uTotalQuads < m_uCapacity))
        return;
    // The quad may lie inside the part that moves; a quad added last moves nothing.
    const ccV3F_C4B_T2F_Quad copy = *quad;
    // With 5 quads and index 2, quads 2 to 4 move to 3 to 5 and the count becomes 6.
    if (index < m_uTotalQuads)
        memmove(m_pQuads + index + 1, m_pQuads + index, (m_uTotalQuads - index) * kQuadBytes);
    m_pQuads[index] = copy;
    ++m_uTotalQuads;
}

void CCTextureAtlas::insertQuadFromIndex(unsigned int oldIndex, unsigned int newIndex)
{
    if (!CC_CHECK(oldIndex < m_uTotalQuads && newIndex < m_uTotalQuads) || oldIndex == newIndex)
        return;
    const ccV3F_C4B_T2F_Quad saved = m_pQuads[oldIndex];
    // The quads between the two places close the gap: from 4 to 1, quads 1 to 3 move up by one;
    // from 1 to 4, quads 2 to 4 move down.
    if (newIndex < oldIndex)
        memmove(m_pQuads + newIndex + 1, m_pQuads + newIndex, (oldIndex - newIndex) * kQuadBytes);
    else
        memmove(m_pQuads + oldIndex, m_pQuads + oldIndex + 1, (newIndex - oldIndex) * kQuadBytes);
    m_pQuads[newIndex] = saved;
}

void CCTextureAtlas::removeQuadAtIndex(unsigned int index)
{
    if (!CC_CHECK(index < m_uTotalQuads))
        return;
    memmove(m_pQuads + index, m_pQuads + index + 1, (m_uTotalQuads - index - 1) * kQuadBytes);
    --m_uTotalQuads;
}

// Compacts the array in one pass, which needs indexes in ascending order without duplicates: an
// entry that never equals i blocks those after it. With 6 quads and indexes 1 and 3, quad 2 moves
// to 1, 4 to 2 and 5 to 3, leaving 4.
void CCTextureAtlas::removeQuadsAtIndexes(const std::vector<unsigned int>& indexes)
{
    if (indexes.empty() || indexes.front() >= m_uTotalQuads)
        return;
    unsigned int uKept = indexes.front();
    std::size_t uNext = 0;
    for (unsigned int i = uKept; i < m_uTotalQuads; ++i)
    {
        if (uNext < indexes.size() && indexes[uNext] == i)
            ++uNext;
        else
            m_pQuads[uKept++] = m_pQuads[i];
    }
    m_uTotalQuads = uKept;
}

bool CCTextureAtlas::resizeCapacity(unsigned int newCapacity)
{
    if (newCapacity == m_uCapacity)
        return true;
    if (!CC_CHECK(newCapacity <= kMaxCapacity && m_pBuffersVBO[0]))
        return false;
    const unsigned int oldCapacity = m_uCapacity;
    m_uTotalQuads = m_uTotalQuads < newCapacity ? m_uTotalQuads : newCapacity;
    m_uCapacity = newCapacity;
    // Told before the resize, since afterwards the old address may already be freed.
    quadsMoved(m_pQuads);
    if (!resizeQuads(m_pQuads, oldCapacity, newCapacity))
    {
        freeStorage();
        m_uTotalQuads = m_uCapacity = 0;
        return false;
    }
    m_bBuffersStale = true;
    return true;
}

void CCTextureAtlas::drawNumberOfQuads(unsigned int n)
{
    if (n > m_uTotalQuads)
        n = m_uTotalQuads;
    if (!m_pTexture || !m_pBuffersVBO[0] || !m_pQuads)
        return;
    if (m_bBuffersStale)
    {
        if (!uploadBuffers())
            return;
        m_bBuffersStale = false;
    }
    glBindTexture(GL_TEXTURE_2D, m_pTexture->getName());
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // The drawn quads are sent on each draw, so edits in memory need no flag of their own.
    glBufferSubData(GL_ARRAY_BUFFER, 0, n * kQuadBytes, m_pQuads);
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const GLvoid*>(offsetof(ccV3F_C4B_T2F, vertices)));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride,
                   reinterpret_cast<const GLvoid*>(offsetof(ccV3F_C4B_T2F, colors)));
    glTexCoordPointer(2, GL_FLOAT, stride,
                      reinterpret_cast<const GLvoid*>(offsetof(ccV3F_C4B_T2F, texCoords)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    FrameDraws::drawElements(GL_TRIANGLES, static_cast<GLsizei>(n * kIndicesPerQuad), GL_UNSIGNED_INT,
                             nullptr);
    // Left bound, the buffers would turn the client memory pointers of later draw code into
    // offsets.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

char* CCTextureAtlas::description()
{
    char* text = new char[100];
    snprintf(text, 100, "<CCTextureAtlas | totalQuads = %u>", m_uTotalQuads);
    return text;
}

} // namespace engine2d
