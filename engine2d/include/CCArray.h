// A retaining array of objects over a plain ccArray record (node children, batch descendants).
#ifndef ENGINE2D_CC_ARRAY_H
#define ENGINE2D_CC_ARRAY_H

#include "CCObject.h"
#include "ccMacros.h"
#include "support/data_support/ccCArray.h"

namespace engine2d
{

class CCArray : public CCObject
{
  public:
    CCArray();
    ~CCArray() override;

    // Autoreleased arrays; a capacity of 0 is taken as 1.
    static CCArray* array();
    static CCArray* arrayWithCapacity(unsigned int capacity);
    static CCArray* arrayWithArray(CCArray* otherArray);

    // Each init replaces the storage; elements held before are released.
    bool init();
    bool initWithCapacity(unsigned int capacity);
    bool initWithArray(CCArray* otherArray);

    unsigned int count() const { return data ? data->num : 0; }
    unsigned int capacity() const { return data ? data->capacity : 0; }
    // kCCArrayNotFound (4294967295) when absent.
    unsigned int indexOfObject(CCObject* object) const;
    // Null, after a logged check, for an index at or beyond the count.
    CCObject* objectAtIndex(unsigned int index) const
    {
        return CC_CHECK(index < count()) ? data->items[index] : nullptr;
    }
    CCObject* lastObject() const { return count() > 0 ? data->items[data->num - 1] : nullptr; }
    CCObject* randomObject() const;
    bool containsObject(CCObject* object) const;

    void addObject(CCObject* object);
    void addObjectsFromArray(CCArray* otherArray);
    void insertObject(CCObject* object, unsigned int index);

    void removeLastObject();
    void removeObject(CCObject* object);
    void removeObjectAtIndex(unsigned int index);
    void removeObjectsInArray(CCArray* otherArray);
    void removeAllObjects();
    void fastRemoveObject(CCObject* object);
    void fastRemoveObjectAtIndex(unsigned int index);

    ccArray* data;

  private:
    bool replaceStorage(ccArray* storage);
};

} // namespace engine2d

#endif
