// The growable C arrays. Both kinds share one storage template; only ccArray retains.
#include "support/data_support/ccCArray.h"

#include <cstdlib>
#include <cstring>

#include "ccMacros.h"
#include "support/LargeBlock.h"

namespace engine2d
{

namespace
{

// The largest capacity a record may reach: its byte size must fit in memory arithmetic.
constexpr unsigned int kMaxCapacity = 1u << 28;

// Works for both array kinds: decltype picks CCObject** or void** for the items. The caller gets
// an empty array or null, never a record without storage.
template <class Record> Record* createRecord(unsigned int capacity)
{
    if (capacity == 0)
        capacity = 1;
    // Bounding the count first keeps the byte size computed below in range: with 8-byte pointers
    // the limit gives 2^28 * 8 = 2^31 bytes.
    if (!CC_CHECK(capacity <= kMaxCapacity))
        return nullptr;
    Record* arr = static_cast<Record*>(malloc(sizeof(Record)));
    if (!arr)
        return nullptr;
    arr->num = 0;
    arr->capacity = capacity;
    arr->items = static_cast<decltype(arr->items)>(
        LargeBlock::resizeZeroed(nullptr, 0, capacity * sizeof(*arr->items)));
    if (!arr->items)
    {
        free(arr);
        return nullptr;
    }
    return arr;
}

// Makes room for extra elements past num and leaves num alone. The storage may move, so callers
// must read arr->items again after the call.
template <class Record> bool growRecord(Record* arr, unsigned int extra)
{
    if (!CC_CHECK(arr))
        return false;
    // Summed in size_t so that, where that is 64 bits wide, a huge extra cannot wrap round and
    // seem to fit.
    const size_t needed = size_t(arr->num) + extra;
    if (needed <= arr->capacity)
        return true;
    if (!CC_CHECK(needed <= kMaxCapacity))
        return false;
    // With capacity 4, num 4 and extra 5, needed is 9 and the capacity goes 4, 8, 16. As needed is
    // at most 2^28, the result stays below 2^29 and fits the cast to unsigned int.
    size_t capacity = arr->capacity ? arr->capacity : 1;
    while (capacity < needed)
        capacity *= 2;
    void* items = LargeBlock::resizeZeroed(arr->items, arr->capacity * sizeof(*arr->items),
                                           capacity * sizeof(*arr->items));
    // The record is written only after this test, so a failure leaves its items and capacity as
    // they were.
    if (!items)
        return false;
    arr->items = static_cast<decltype(arr->items)>(items);
    arr->capacity = static_cast<unsigned int>(capacity);
    return true;
}

// Compares pointers, not contents, from the front. A null array counts as empty, without a failed
// check.
template <class Record, class Value> unsigned int indexOf(const Record* arr, const Value* value)
{
    if (!arr)
        return kCCArrayNotFound;
    for (unsigned int i = 0; i < arr->num; ++i)
    {
        if (arr->items[i] == value)
            return i;
    }
    return kCCArrayNotFound;
}

// Room is made before anything moves, so false means that no element changed place. Nothing is
// retained here; that is left to the caller. With 5 elements and index 2, those in places 2 to 4
// move to 3 to 5.
template <class Record, class Value> bool insertAt(Record* arr, Value value, unsigned int index)
{
    if (!CC_CHECK(arr) || !CC_CHECK(index <= arr->num) || !growRecord(arr, 1))
        return false;
    // Most inserts are at the end (a child of the highest z-order): nothing moves.
    if (index < arr->num)
        memmove(arr->items + index + 1, arr->items + index, (arr->num - index) * sizeof(*arr->items));
    arr->items[index] = value;
    ++arr->num;
    return true;
}

// Takes element index out of the array (order kept or not) and hands it back.
template <class Record> auto takeOut(Record* arr, unsigned int index, bool keepOrder)
{
    // num drops first, so num - index counts the elements behind the gap: taking index 1 of 5
    // leaves num 4 and moves 3 elements, and taking the last one moves none. The array's reference
    // passes to the caller, which must release it where the array retains.
    auto value = arr->items[index];
    --arr->num;
    if (keepOrder)
        memmove(arr->items + index, arr->items + index + 1, (arr->num - index) * sizeof(*arr->items));
    else
        arr->items[index] = arr->items[arr->num];
    return value;
}

// Each element leaves the array before it is released, so a destructor never sees it inside.
void releaseAll(ccArray* arr)
{
    // num is read afresh in each round, so the loop still ends on an empty array if a release adds
    // or removes elements.
    while (arr->num > 0)
        arr->items[--arr->num]->release();
}

} // namespace

ccArray* ccArrayCreate(unsigned int capacity)
{
    return createRecord<ccArray>(capacity);
}

void ccArrayDestroy(ccArray* arr)
{
    if (!arr)
        return;
    // The elements go while the record and its storage still exist, since a destructor may look at
    // the array. The capacity must still match the block, because its byte size is handed back
    // with it.
    releaseAll(arr);
    LargeBlock::release(arr->items, arr->capacity * sizeof(*arr->items));
    free(arr);
}

bool ccArrayGrow(ccArray* arr, unsigned int extra)
{
    return growRecord(arr, extra);
}

unsigned int ccArrayIndexOf(const ccArray* arr, const CCObject* object)
{
    return indexOf(arr, object);
}

bool ccArrayContainsObject(const ccArray* arr, const CCObject* object)
{
    return ccArrayIndexOf(arr, object) != kCCArrayNotFound;
}

void ccArrayAppend(ccArray* arr, CCObject* object)
{
    if (!CC_CHECK(object) || !growRecord(arr, 1))
        return;
    // Retained only once there is room, so a failed append leaves the object's count untouched.
    object->retain();
    arr->items[arr->num++] = object;
}

void ccArrayAppendAll(ccArray* arr, const ccArray* plusArr)
{
    // The room for all elements is made in one step, so either all of them are appended or none.
    if (!CC_CHECK(plusArr) || !growRecord(arr, plusArr->num))
        return;
    // Bounded by the count before the first append, in case both are the same array.
    const unsigned int count = plusArr->num;
    for (unsigned int i = 0; i < count; ++i)
    {
        plusArr->items[i]->retain();
        arr->items[arr->num++] = plusArr->items[i];
    }
}

void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index)
{
    if (CC_CHECK(object) && insertAt(arr, object, index))
        object->retain();
}

void ccArrayClear(ccArray* arr)
{
    if (CC_CHECK(arr))
        releaseAll(arr);
}

// By the time release runs, the element is out and the later ones have closed up, so a destructor
// that uses the array finds it consistent.
void ccArrayRemoveAt(ccArray* arr, unsigned int index)
{
    if (CC_CHECK(arr) && CC_CHECK(index < arr->num))
        takeOut(arr, index, true)->release();
}

void ccArrayFastRemoveAt(ccArray* arr, unsigned int index)
{
    if (CC_CHECK(arr) && CC_CHECK(index < arr->num))
        takeOut(arr, index, false)->release();
}

void ccArrayRemove(ccArray* arr, CCObject* object)
{
    unsigned int index = ccArrayIndexOf(arr, object);
    if (index != kCCArrayNotFound)
        ccArrayRemoveAt(arr, index);
}

// Each entry takes out one occurrence: an object held twice and listed once stays in the array
// once.
void ccArrayRemoveEach(ccArray* arr, const ccArray* minusArr)
{
    if (!CC_CHECK(minusArr))
        return;
    for (unsigned int i = 0; i < minusArr->num; ++i)
        ccArrayRemove(arr, minusArr->items[i]);
}

ccCArray* ccCArrayCreate(unsigned int capacity)
{
    return createRecord<ccCArray>(capacity);
}

// Frees the storage and the record only; what the values point at stays with its owner.
void ccCArrayDestroy(ccCArray* arr)
{
    if (!arr)
        return;
    LargeBlock::release(arr->items, arr->capacity * sizeof(*arr->items));
    free(arr);
}

bool ccCArrayGrow(ccCArray* arr, unsigned int extra)
{
    return growRecord(arr, extra);
}

unsigned int ccCArrayIndexOf(const ccCArray* arr, const void* value)
{
    return indexOf(arr, value);
}

void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index)
{
    if (!CC_CHECK(arr) || !CC_CHECK(index <= arr->num))
        return;
    // With capacity 4 and num 3, num + 1 reaches the capacity, so extra is 4 + 1 - 3 = 2, needed
    // is 5 and the capacity becomes 8. The index is checked before this, so a bad one does not
    // grow the storage.
    if (arr->num + 1 >= arr->capacity && !growRecord(arr, arr->capacity + 1 - arr->num))
        return;
    insertAt(arr, value, index);
}

void ccCArrayRemoveAt(ccCArray* arr, unsigned int index)
{
    if (CC_CHECK(arr) && CC_CHECK(index < arr->num))
        takeOut(arr, index, true);
}

} // namespace engine2d
