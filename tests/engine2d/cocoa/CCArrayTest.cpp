// The ccArray-backed CCArray, the raw ccCArray and the object set.
#include <gtest/gtest.h>

#include <cstdint>

#include "CCArray.h"
#include "CCAutoreleasePool.h"
#include "CCSet.h"
#include "CountedObject.h"
#include "support/data_support/ccCArray.h"

using namespace engine2d;

namespace
{

// Gives each test three objects and keeps one reference of its own to each. A retain count of 1
// therefore means that no array holds the object, and each array slot adds one.
class ArrayTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        for (const char* name : {"a", "b", "c"})
            objects.push_back(new CountedObject(&deaths, name));
        a = objects[0];
        b = objects[1];
        c = objects[2];
    }
    void TearDown() override
    {
        // Popping the pool gives up the arrays that came from the factory functions, and with them
        // their references to the objects. The loop then drops the fixture's own references.
        CCPoolManager::getInstance()->pop();
        for (CCObject* object : objects)
            object->release();
    }

    // Builds a new pool-managed array at each call, so the caller must not release it, and each
    // call raises the three retain counts by one.
    CCArray* abc()
    {
        CCArray* array = CCArray::array();
        for (CCObject* object : objects)
            array->addObject(object);
        return array;
    }

    // Reads the raw storage up to count(), so the order is compared as stored and spare capacity
    // is left out.
    static std::vector<CCObject*> items(CCArray* array)
    {
        return std::vector<CCObject*>(array->data->items, array->data->items + array->count());
    }

    std::vector<std::string> deaths;
    std::vector<CCObject*> objects;
    CCObject *a, *b, *c;
};

} // namespace

TEST_F(ArrayTest, CapacityStartsAtOneAndDoubles)
{
    // A requested capacity of 0 is raised to 1, so that doubling has something to start from: 1, 2
    // for the second object, 4 for the third.
    CCArray* array = CCArray::arrayWithCapacity(0);
    EXPECT_TRUE(array->isPoolManaged());
    EXPECT_EQ(array->capacity(), 1u);
    array->addObject(a);
    array->addObject(b);
    EXPECT_EQ(array->capacity(), 2u);
    array->addObject(c);
    EXPECT_EQ(array->capacity(), 4u);
    array->removeAllObjects();
    EXPECT_EQ(array->capacity(), 4u) << "storage never shrinks";
    EXPECT_EQ(a->retainCount(), 1u);
}

TEST_F(ArrayTest, RemovalsKeepOrderOrMoveTheLastIntoTheGap)
{
    CCArray* ordered = abc();
    ordered->removeObjectAtIndex(0);
    EXPECT_EQ(items(ordered), (std::vector<CCObject*>{b, c}));
    CCArray* fast = abc();
    // The last object, c, fills slot 0, giving {c, b}; the ordered removal above shifts the rest
    // down and gives {b, c}.
    fast->fastRemoveObjectAtIndex(0);
    EXPECT_EQ(items(fast), (std::vector<CCObject*>{c, b}));
    fast->fastRemoveObject(b);
    EXPECT_EQ(items(fast), (std::vector<CCObject*>{c}));
    // Removing an object that is not in the array must neither change the count nor release the
    // object, whichever of the two removals is used.
    fast->fastRemoveObject(a); // absent
    fast->removeObject(a);
    EXPECT_EQ(fast->count(), 1u);
    EXPECT_EQ(a->retainCount(), 1u) << "neither array holds a";
    EXPECT_EQ(b->retainCount(), 2u) << "the ordered array still holds b";
}

TEST_F(ArrayTest, SearchInsertAndBulkOperations)
{
    CCArray* array = abc();
    EXPECT_EQ(array->indexOfObject(b), 1u);
    CCObject* stranger = new CCObject();
    // The largest 32-bit unsigned value stands for "not found", so an index has to be checked
    // before it is used.
    EXPECT_EQ(array->indexOfObject(stranger), 4294967295u);
    EXPECT_FALSE(array->containsObject(nullptr));
    EXPECT_EQ(array->lastObject(), c);

    array->insertObject(stranger, array->count()); // at the count: appends
    EXPECT_EQ(array->lastObject(), stranger);
    array->insertObject(stranger, 0);
    EXPECT_EQ(array->objectAtIndex(0), stranger);
    // One reference from its creation and one for each of its two slots: an array may hold the
    // same object more than once.
    EXPECT_EQ(stranger->retainCount(), 3u);

    // Lists stranger twice to match its two places, at the front and the end of the array.
    // Afterwards both are gone and the original order remains.
    CCArray* twice = CCArray::array();
    twice->addObject(stranger);
    twice->addObject(stranger);
    array->removeObjectsInArray(twice);
    EXPECT_EQ(items(array), (std::vector<CCObject*>{a, b, c}));

    CCArray* copy = CCArray::arrayWithArray(array);
    // The copy is sized by the number of objects, 3, and not by the source's storage, which has
    // already held five.
    EXPECT_EQ(copy->capacity(), 3u);
    // Appending an array to itself must stop at the count it had at the start; following the
    // growing end would never finish.
    copy->addObjectsFromArray(copy);
    EXPECT_EQ(items(copy), (std::vector<CCObject*>{a, b, c, a, b, c}));
    // The fixture holds one reference, array one and copy two, as a now fills two of its slots.
    EXPECT_EQ(a->retainCount(), 4u);
    stranger->release();
}

TEST_F(ArrayTest, BrokenPreconditionsAreRefused)
{
    CCArray* array = abc();
    CCArray* empty = CCArray::array();
    std::string out = captureStdout(
        [&]
        {
            EXPECT_EQ(array->objectAtIndex(3), nullptr);
            array->insertObject(a, 5);
            array->removeObjectAtIndex(3);
            // The largest index is a case of its own: adding 1 to it wraps to 0, so a check
            // written that way would let it pass.
            array->fastRemoveObjectAtIndex(0xffffffffu);
            array->addObject(nullptr);
            array->insertObject(nullptr, 0);
            array->addObjectsFromArray(nullptr);
            array->removeObjectsInArray(nullptr);
            empty->removeLastObject();
            EXPECT_EQ(CCArray::arrayWithArray(nullptr), nullptr);
        });
    // None of the refused calls may leave a trace: the order is the same, and a still has two
    // references, the fixture's and the array's.
    EXPECT_EQ(items(array), (std::vector<CCObject*>{a, b, c}));
    EXPECT_EQ(a->retainCount(), 2u);
    for (const char* check :
         {"index < count()", "index <= arr->num", "index < arr->num", "check failed: object", "count() > 0"})
        EXPECT_NE(out.find(check), std::string::npos) << check << "\n" << out;
}

TEST_F(ArrayTest, ReinitReleasesTheOldStorageAndClearGoesLastToFirst)
{
    std::vector<std::string> order;
    CCArray* array = CCArray::array();
    for (const char* name : {"x", "y"})
    {
        CCObject* object = new CountedObject(&order, name);
        array->addObject(object);
        // Leaves the array as the only owner, so the object is destroyed as soon as the array lets
        // go and its name shows the order.
        object->release();
    }
    // Initialises an array that already holds objects. They are released from the last to the
    // first, hence y before x, and the new storage starts empty with room for 8.
    EXPECT_TRUE(array->initWithCapacity(8));
    EXPECT_EQ(order, (std::vector<std::string>{"y", "x"}));
    EXPECT_EQ(array->count(), 0u);
    EXPECT_EQ(array->capacity(), 8u);
}

TEST_F(ArrayTest, RandomObjectStaysInsideTheArray)
{
    EXPECT_EQ(CCArray::array()->randomObject(), nullptr);
    CCArray* array = abc();
    // A fixed seed makes the hundred draws repeatable with the same C library.
    srand(1);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(array->containsObject(array->randomObject()));
}

TEST(CArray, RawValuesGrowByDoublingOnInsert)
{
    ccCArray* arr = ccCArrayCreate(2);
    // Turns small numbers into pointer-sized values. The raw array stores them as they are and
    // must not retain or follow them, since they point to no object.
    auto value = [](uintptr_t v) { return reinterpret_cast<void*>(v); };
    ccCArrayInsertValueAtIndex(arr, value(30), 0);
    EXPECT_EQ(arr->capacity, 2u);
    ccCArrayInsertValueAtIndex(arr, value(10), 0);
    EXPECT_EQ(arr->capacity, 4u) << "count + 1 reached the capacity";
    ccCArrayInsertValueAtIndex(arr, value(20), 1);
    // Index 3 equals the count at this point, so the value is appended. The contents grew from
    // {30} through {10, 30} and {10, 20, 30} to {10, 20, 30, 40}.
    ccCArrayInsertValueAtIndex(arr, value(40), 3);
    ASSERT_EQ(arr->num, 4u);
    for (unsigned int i = 0; i < arr->num; ++i)
        EXPECT_EQ(arr->items[i], value(10 * (i + 1)));
    EXPECT_EQ(ccCArrayIndexOf(arr, value(30)), 2u);
    EXPECT_EQ(ccCArrayIndexOf(arr, value(99)), kCCArrayNotFound);
    ccCArrayRemoveAt(arr, ccCArrayIndexOf(arr, value(20)));
    ccCArrayRemoveAt(arr, 0);
    EXPECT_EQ(arr->items[0], value(30)) << "removal keeps the order";
    EXPECT_EQ(arr->items[1], value(40));
    // Index 9 lies beyond the count of 2, so the value is refused and the array keeps its two
    // entries.
    captureStdout([&] { ccCArrayInsertValueAtIndex(arr, value(1), 9); });
    EXPECT_EQ(arr->num, 2u);
    ccCArrayDestroy(arr);
}

TEST(ObjectSet, MembersAreRetainedOnceAndReleasedOnRemoval)
{
    std::vector<std::string> deaths;
    CCObject* a = new CountedObject(&deaths, "a");
    CCObject* b = new CountedObject(&deaths, "b");
    CCSet* set = new CCSet();
    EXPECT_EQ(set->anyObject(), nullptr);
    set->addObject(a);
    // A second add of the same member and an add of null both change nothing, so the count is 1
    // and a has the test's reference plus the set's.
    set->addObject(a);
    set->addObject(nullptr);
    EXPECT_EQ(set->count(), 1);
    EXPECT_EQ(a->retainCount(), 2u);
    set->removeObject(b); // not a member: nothing released
    EXPECT_EQ(b->retainCount(), 1u);
    set->addObject(b);
    // The set is ordered by address, so which object comes first depends on the allocation and the
    // expected one has to be worked out here.
    EXPECT_EQ(set->anyObject(), a < b ? a : b);
    EXPECT_TRUE(set->containsObject(b));

    // The copy retains the members for itself, bringing a to three references: the test's, the
    // set's and the copy's. The caller owns the copy and releases it below.
    CCSet* copied = set->mutableCopy();
    EXPECT_EQ(copied->count(), 2);
    EXPECT_EQ(a->retainCount(), 3u);
    // Removal from the original leaves the copy alone: a keeps the copy's reference, and the walk
    // below still finds two members.
    set->removeObject(a);
    EXPECT_EQ(a->retainCount(), 2u);
    int walked = 0;
    for (CCSetIterator it = copied->begin(); it != copied->end(); ++it)
        ++walked;
    EXPECT_EQ(walked, 2);
    copied->release();
    set->release();
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
    a->release();
    b->release();
}
