// Plain growable C arrays: ccArray retains its objects, ccCArray holds raw values and retains nothing.
#ifndef ENGINE2D_CC_C_ARRAY_H
#define ENGINE2D_CC_C_ARRAY_H

#include "CCObject.h"

namespace engine2d
{

// Index answered for an absent element.
constexpr unsigned int kCCArrayNotFound = 0xffffffffu;

// Elements in places 0 to num - 1, each non-null and retained. The storage only grows, by doubling.
typedef struct _ccArray
{
    unsigned int num;
    unsigned int capacity;
    CCObject** items;
} ccArray;

// A capacity of 0 is taken as 1. Null when the storage cannot be allocated.
ccArray* ccArrayCreate(unsigned int capacity);
// Releases the elements from the last to the first, then frees the record; nothing for null.
void ccArrayDestroy(ccArray* arr);
// Doubles the capacity until extra more elements fit; false (nothing changed) when they cannot.
bool ccArrayGrow(ccArray* arr, unsigned int extra);
unsigned int ccArrayIndexOf(const ccArray* arr, const CCObject* object);
bool ccArrayContainsObject(const ccArray* arr, const CCObject* object);
// Null is not stored.
void ccArrayAppend(ccArray* arr, CCObject* object);
void ccArrayAppendAll(ccArray* arr, const ccArray* plusArr);
// Requires index <= num; later elements move up.
void ccArrayInsertObjectAtIndex(ccArray* arr, CCObject* object, unsigned int index);
// Releases the elements from the last to the first; the storage stays.
void ccArrayClear(ccArray* arr);
// Requires index < num; later elements move down, order kept.
void ccArrayRemoveAt(ccArray* arr, unsigned int index);
// Requires index < num; the last element moves into the gap.
void ccArrayFastRemoveAt(ccArray* arr, unsigned int index);
// Removes the first occurrence; nothing when absent.
void ccArrayRemove(ccArray* arr, CCObject* object);
// ccArrayRemove of each element of the other array, in order.
void ccArrayRemoveEach(ccArray* arr, const ccArray* minusArr);

// Pointer-sized raw values; nothing is retained.
typedef struct _ccCArray
{
    unsigned int num;
    unsigned int capacity;
    void** items;
} ccCArray;

ccCArray* ccCArrayCreate(unsigned int capacity);
void ccCArrayDestroy(ccCArray* arr);
bool ccCArrayGrow(ccCArray* arr, unsigned int extra);
unsigned int ccCArrayIndexOf(const ccCArray* arr, const void* value);
// Requires index <= num; the capacity doubles first when num + 1 reaches it.
void ccCArrayInsertValueAtIndex(ccCArray* arr, void* value, unsigned int index);
void ccCArrayRemoveAt(ccCArray* arr, unsigned int index);

} // namespace engine2d

#endif
