// The engine's retaining array of object pointers over a vector of slots, some of which may be null.
#ifndef ENGINE2D_CC_MUTABLE_ARRAY_H
#define ENGINE2D_CC_MUTABLE_ARRAY_H

#include <cstddef>
#include <utility>
#include <vector>

#include "CCObject.h"
#include "ccMacros.h"

namespace engine2d
{

// Slots beyond this many are refused: an index from a script must not ask for absurd memory.
constexpr size_t kCCMutableArrayMaxSlots = size_t(1) << 24;

// The elements are the leading run of non-null slots; count() is its length. Every non-null slot
// holds one reference. Searches look at all slots, also those behind a null one.
template <class T = CCObject*> class CCMutableArray : public CCObject
{
  public:
    typedef std::vector<T> CCObjectArray;
    typedef typename CCObjectArray::iterator CCMutableArrayIterator;
    typedef typename CCObjectArray::reverse_iterator CCMutableArrayRevIterator;

    // Creates that many null slots (count() stays 0).
    explicit CCMutableArray(unsigned int uSize = 0)
    {
        if (uSize > 0 && CC_CHECK(uSize <= kCCMutableArrayMaxSlots))
        {
            m_array.resize(uSize);
            m_bMayHoldNull = true;
        }
    }

    ~CCMutableArray() override { removeAllObjects(true); }

    unsigned int count() const
    {
        if (!m_bMayHoldNull)
            return static_cast<unsigned int>(m_array.size());
        unsigned int uCount = 0;
        while (uCount < m_array.size() && m_array[uCount])
            ++uCount;
        return uCount;
    }

    bool containsObject(T pObject) const
    {
        if (!pObject)
            return false;
        for (T slot : m_array)
        {
            if (slot == pObject)
                return true;
        }
        return false;
    }

    // Index of the first slot holding the object; 0 also when it is absent or null.
    unsigned int getIndexOfObject(T pObject) const
    {
        if (!pObject)
            return 0;
        for (size_t i = 0; i < m_array.size(); ++i)
        {
            if (m_array[i] == pObject)
                return static_cast<unsigned int>(i);
        }
        return 0;
    }

    T getObjectAtIndex(unsigned int uIndex) const { return uIndex < count() ? m_array[uIndex] : nullptr; }

    T getLastObject() const
    {
        unsigned int uCount = count();
        return uCount > 0 ? m_array[uCount - 1] : nullptr;
    }

    // Fills the first null slot, or appends when there is none.
    void addObject(T pObject)
    {
        if (!pObject)
            return;
        pObject->retain();
        if (m_bMayHoldNull)
        {
            for (T& slot : m_array)
            {
                if (!slot)
                {
                    slot = pObject;
                    return;
                }
            }
            m_bMayHoldNull = false;
        }
        m_array.push_back(pObject);
    }

    // Appends every non-null slot of the other array behind all slots of this one.
    void addObjectsFromArray(CCMutableArray<T>* pArray)
    {
        if (!pArray || pArray->count() == 0)
            return;
        std::vector<T> others = pArray->m_array;
        for (T slot : others)
        {
            if (slot)
            {
                slot->retain();
                m_array.push_back(slot);
            }
        }
    }

    // An index at or past the slot storage first grows the slots to index + 4, the new ones null.
    void insertObjectAtIndex(T pObject, unsigned int uIndex)
    {
        if (!pObject)
            return;
        size_t index = uIndex;
        if (index >= m_array.capacity() || index > m_array.size())
        {
            if (!CC_CHECK(index + 4 <= kCCMutableArrayMaxSlots))
                return;
            m_array.resize(index + 4);
            m_bMayHoldNull = true;
        }
        pObject->retain();
        m_array.insert(m_array.begin() + static_cast<std::ptrdiff_t>(index), pObject);
    }

    // Stores the object (null allowed, which ends count() at this slot) in place of the slot's object.
    void replaceObjectAtIndex(unsigned int uIndex, T pObject, bool bReleaseObject = true)
    {
        if (!CC_CHECK(uIndex < m_array.size()))
            return;
        if (pObject)
            pObject->retain();
        T old = m_array[uIndex];
        m_array[uIndex] = pObject;
        m_bMayHoldNull = m_bMayHoldNull || !pObject;
        if (bReleaseObject && old)
            old->release();
    }

    void removeObject(T pObject, bool bReleaseObject = true)
    {
        if (m_array.empty() || !pObject)
            return;
        for (auto it = m_array.begin(); it != m_array.end(); ++it)
        {
            if (*it == pObject)
            {
                m_array.erase(it);
                if (bReleaseObject)
                    pObject->release();
                return;
            }
        }
    }

    void removeObjectAtIndex(unsigned int uIndex, bool bReleaseObject = true)
    {
        if (m_array.empty() || !CC_CHECK(uIndex < m_array.size()))
            return;
        T old = m_array[uIndex];
        m_array.erase(m_array.begin() + uIndex);
        if (bReleaseObject && old)
            old->release();
    }

    void removeLastObject(bool bReleaseObject = true)
    {
        unsigned int uCount = count();
        if (uCount > 0)
            removeObjectAtIndex(uCount - 1, bReleaseObject);
    }

    // Removes (and releases) the first slot holding each element of the other array, in slot order.
    void removeObjectsInArray(CCMutableArray<T>* pArray)
    {
        if (!pArray || pArray->count() == 0)
            return;
        std::vector<T> others = pArray->m_array;
        for (T slot : others)
            removeObject(slot, true);
    }

    // Releases every non-null slot, first to last, then removes all slots. The slots leave the
    // array before the releases, so a destructor that runs here sees it empty.
    void removeAllObjects(bool bReleaseObject = true)
    {
        std::vector<T> slots = takeAllSlots();
        if (!bReleaseObject)
            return;
        for (T slot : slots)
        {
            if (slot)
                slot->release();
        }
    }

    // Every slot, null ones included, with the references they hold; the array is left empty.
    std::vector<T> takeAllSlots()
    {
        std::vector<T> slots;
        slots.swap(m_array);
        m_bMayHoldNull = false;
        return slots;
    }

    // The same slots, null ones included, each non-null one retained again. The caller owns the copy.
    CCMutableArray<T>* copy()
    {
        CCMutableArray<T>* pCopy = new CCMutableArray<T>();
        pCopy->m_array = m_array;
        pCopy->m_bMayHoldNull = m_bMayHoldNull;
        for (T slot : m_array)
        {
            if (slot)
                slot->retain();
        }
        return pCopy;
    }

    // A copy of the other array, or a new array without slots for null; owned by the caller.
    static CCMutableArray<T>* arrayWithArray(CCMutableArray<T>* pArray)
    {
        return pArray ? pArray->copy() : new CCMutableArray<T>();
    }

    // The iterators can store null into a slot.
    CCMutableArrayIterator begin()
    {
        m_bMayHoldNull = true;
        return m_array.begin();
    }
    CCMutableArrayIterator end() { return m_array.end(); }
    CCMutableArrayIterator endToLua() { return m_array.end(); }
    CCMutableArrayRevIterator rbegin()
    {
        m_bMayHoldNull = true;
        return m_array.rbegin();
    }
    CCMutableArrayRevIterator rend() { return m_array.rend(); }

  private:
    std::vector<T> m_array;
    // False only while no slot is null: appends and count() then need no walk over the slots.
    bool m_bMayHoldNull = false;
};

} // namespace engine2d

#endif
