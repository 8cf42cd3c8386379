// The retaining object array; every operation goes through the ccArray functions.
#include "CCArray.h"

#include <cstdlib>

#include "ccMacros.h"

namespace engine2d
{

namespace
{

// A new autoreleased array initialised by init, or null.
template <class Init> CCArray* makeArray(Init init)
{
    // The new array starts with one reference. On success the pool takes it over, so the caller
    // must retain the array to keep it; on failure the release deletes the array.
    CCArray* pArray = new CCArray();
    if (init(pArray))
        return static_cast<CCArray*>(pArray->autorelease());
    pArray->release();
    return nullptr;
}

} // namespace

// There is no storage until one of the init methods succeeds.
CCArray::CCArray() : data(nullptr) {}

CCArray::~CCArray()
{
    ccArrayDestroy(data);
}

CCArray* CCArray::array()
{
    return makeArray([](CCArray* a) { return a->init(); });
}

CCArray* CCArray::arrayWithCapacity(unsigned int capacity)
{
    return makeArray([capacity](CCArray* a) { return a->initWithCapacity(capacity); });
}

CCArray* CCArray::arrayWithArray(CCArray* otherArray)
{
    return makeArray([otherArray](CCArray* a) { return a->initWithArray(otherArray); });
}

// Takes ownership of storage. A null, from a failed create, leaves the present contents in place.
bool CCArray::replaceStorage(ccArray* storage)
{
    if (!storage)
        return false;
    ccArray* old = data;
    // The new storage goes in before the old is destroyed, so code run by that destroy finds valid
    // storage in data.
    data = storage;
    ccArrayDestroy(old);
    return true;
}

bool CCArray::init()
{
    return initWithCapacity(1);
}

bool CCArray::initWithCapacity(unsigned int capacity)
{
    return replaceStorage(ccArrayCreate(capacity));
}

bool CCArray::initWithArray(CCArray* otherArray)
{
    if (!CC_CHECK(otherArray && otherArray->data))
        return false;
    ccArray* storage = ccArrayCreate(otherArray->count());
    if (!storage)
        return false;
    // The copy is finished before this array's own storage is replaced, so a failed create loses
    // nothing and otherArray may even be this array.
    ccArrayAppendAll(storage, otherArray->data);
    return replaceStorage(storage);
}

unsigned int CCArray::indexOfObject(CCObject* object) const
{
    // An absent object gives kCCArrayNotFound, which must be ruled out before the result is used
    // as an index.
    return ccArrayIndexOf(data, object);
}

// Returns null for an empty array; otherwise the object comes without an extra reference for the
// caller.
CCObject* CCArray::randomObject() const
{
    const unsigned int num = count();
    if (num == 0)
        return nullptr;
    const float r = static_cast<float>(rand()) * 4.6566128730773926e-10f; // 2^-31
    unsigned int index = static_cast<unsigned int>(static_cast<float>(num) * r);
    // Where rand() reaches 2147483647, the cast to float rounds it up to 2^31, so r can be exactly
    // 1. With num = 3 the index would then be 3, one past the end, and is pulled back to 2.
    if (index >= num)
        index = num - 1;
    return data->items[index];
}

bool CCArray::containsObject(CCObject* object) const
{
    return ccArrayContainsObject(data, object);
}

void CCArray::addObject(CCObject* object)
{
    ccArrayAppend(data, object);
}

void CCArray::addObjectsFromArray(CCArray* otherArray)
{
    if (CC_CHECK(otherArray))
        ccArrayAppendAll(data, otherArray->data);
}

void CCArray::insertObject(CCObject* object, unsigned int index)
{
    ccArrayInsertObjectAtIndex(data, object, index);
}

void CCArray::removeLastObject()
{
    // In an empty array num - 1 would wrap around to the largest unsigned value.
    if (CC_CHECK(count() > 0))
        ccArrayRemoveAt(data, data->num - 1);
}

void CCArray::removeObject(CCObject* object)
{
    ccArrayRemove(data, object);
}

void CCArray::removeObjectAtIndex(unsigned int index)
{
    ccArrayRemoveAt(data, index);
}

void CCArray::removeObjectsInArray(CCArray* otherArray)
{
    if (CC_CHECK(otherArray))
        ccArrayRemoveEach(data, otherArray->data);
}

void CCArray::removeAllObjects()
{
    ccArrayClear(data);
}

void CCArray::fastRemoveObject(CCObject* object)
{
    unsigned int index = ccArrayIndexOf(data, object);
    // An object that is not in the array is ignored; without this test the not-found marker would
    // be passed on as an index.
    if (index != kCCArrayNotFound)
        ccArrayFastRemoveAt(data, index);
}

void CCArray::fastRemoveObjectAtIndex(unsigned int index)
{
    ccArrayFastRemoveAt(data, index);
}

} // namespace engine2d
