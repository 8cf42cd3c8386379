// The slot array: null slots, counting, searching, padding on insert and reference ownership.
#include <gtest/gtest.h>

#include <iterator>

#include "CCMutableArray.h"
#include "CountedObject.h"

using namespace engine2d;

namespace
{

// Drives the slot array through its public calls and compares three views of it: the slots it
// holds, the count it reports and the references it takes. The fixture owns one reference to each
// of four named objects, so an object held in one slot reads a retain count of 2 and falls back to
// 1 once the array lets go. The count ends at the first null slot while the search looks past it,
// and much of what is tested follows from that difference. Arrays are released inside the test
// that made them, before TearDown gives up the fixture's references.
class MutableArrayTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The reference from new stays with the fixture, so the objects outlive the arrays and
        // their retain counts can still be read after an array is gone.
        for (const char* name : {"a", "b", "c", "d"})
            objects.push_back(new CountedObject(&deaths, name));
        a = objects[0];
        b = objects[1];
        c = objects[2];
        d = objects[3];
    }
    void TearDown() override
    {
        // Gives up the fixture's own reference. A test that took a reference over from an array
        // must have released it by now, or the object outlives the test.
        for (CCObject* object : objects)
            object->release();
    }

    static long slots(CCMutableArray<CCObject*>* array)
    {
        // Measures the whole storage, null slots included, where count() ends at the first null.
        // With the slots a, null, c this gives 3 and count() gives 1.
        return std::distance(array->begin(), array->endToLua());
    }

    // The objects keep a pointer to this log and write to it when they die, so it has to outlive
    // them; TearDown releases them while it still exists.
    std::vector<std::string> deaths;
    std::vector<CCObject*> objects;
    CCObject *a, *b, *c, *d;
};

} // namespace

TEST_F(MutableArrayTest, CapacityMakesNullSlotsThatAddFillsFirst)
{
    CCMutableArray<CCObject*>* array = new CCMutableArray<CCObject*>(3);
    EXPECT_EQ(array->count(), 0u);
    // A capacity of 3 is three real null slots, not reserved room, so the count is 0 while the
    // storage already holds 3.
    EXPECT_EQ(slots(array), 3);
    array->addObject(a);
    array->addObject(b);
    array->addObject(c);
    // The three adds went into the null slots and the storage did not grow. The fourth add finds
    // no hole and appends, which makes 4.
    EXPECT_EQ(slots(array), 3);
    array->addObject(d);
    EXPECT_EQ(slots(array), 4);
    EXPECT_EQ(array->count(), 4u);
    EXPECT_EQ(array->getObjectAtIndex(3), d);
    EXPECT_EQ(a->retainCount(), 2u);
    array->release();
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_TRUE(deaths.empty());
}

TEST_F(MutableArrayTest, NullSlotHidesLaterSlotsFromCountButNotFromSearch)
{
    CCMutableArray<CCObject*>* array = new CCMutableArray<CCObject*>();
    array->addObject(a);
    array->addObject(b);
    array->addObject(c);
    // Storing null gives up the array's reference to b but keeps the slot, which leaves a, null,
    // c.
    array->replaceObjectAtIndex(1, nullptr);
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_EQ(array->count(), 1u);
    // Reads are bounded by the count, which is 1 here, so index 2 gives null although c is still
    // stored there.
    EXPECT_EQ(array->getObjectAtIndex(2), nullptr);
    EXPECT_EQ(array->getLastObject(), a);
    EXPECT_TRUE(array->containsObject(c));
    // The search reports the real slot number, so it can return an index that getObjectAtIndex
    // answers with null.
    EXPECT_EQ(array->getIndexOfObject(c), 2u);

    array->addObject(d); // fills the hole
    // With d in slot 1 the row is a, d, c without a hole, so c is counted again: 3, not 2.
    EXPECT_EQ(array->count(), 3u);
    EXPECT_EQ(array->getObjectAtIndex(1), d);

    array->replaceObjectAtIndex(1, nullptr);
    array->removeLastObject(); // the last counted element, not c
    EXPECT_EQ(array->count(), 0u);
    EXPECT_TRUE(array->containsObject(c));
    EXPECT_FALSE(array->containsObject(a));
    array->release();
    EXPECT_EQ(c->retainCount(), 1u);
}

// Appends skip the search while no slot is null; a null stored through an iterator must still be found.
TEST_F(MutableArrayTest, NullStoredThroughAnIteratorIsFilledAndEndsTheCount)
{
    CCMutableArray<CCObject*>* array = new CCMutableArray<CCObject*>();
    array->addObject(a);
    array->addObject(b);
    EXPECT_EQ(array->count(), 2u);
    // The iterator yields the slot itself, so assigning through this reference changes the array
    // without its knowledge.
    CCObject*& first = *array->begin();
    // Writing to the slot bypasses the array's own release, so its reference to a is given back by
    // hand; otherwise a would keep a count of 2.
    first->release();
    first = nullptr;
    EXPECT_EQ(array->count(), 0u);
    array->addObject(c);
    // Still 2: c went into the emptied slot 0 instead of being appended, and b behind it is
    // counted again.
    EXPECT_EQ(slots(array), 2);
    EXPECT_EQ(array->getObjectAtIndex(0), c);
    EXPECT_EQ(array->count(), 2u);
    array->addObject(d);
    EXPECT_EQ(array->getObjectAtIndex(2), d);
    array->release();
    EXPECT_EQ(c->retainCount(), 1u);
}

TEST_F(MutableArrayTest, IndexOfIsZeroForAbsentNullAndFirstSlot)
{
    CCMutableArray<CCObject*>* array = new CCMutableArray<CCObject*>();
    // Zero means both absent and first slot, so a caller has to ask containsObject to tell the two
    // apart.
    EXPECT_EQ(array->getIndexOfObject(a), 0u);
    array->addObject(a);
    array->addObject(b);
    EXPECT_EQ(array->getIndexOfObject(a), 0u);
    EXPECT_EQ(array->getIndexOfObject(c), 0u);
    EXPECT_EQ(array->getIndexOfObject(nullptr), 0u);
    EXPECT_EQ(array->getIndexOfObject(b), 1u);
    EXPECT_FALSE(array->containsObject(nullptr));
    // The largest unsigned index, which is what -1 converts to, reads as null like other indices
    // past the count.
    EXPECT_EQ(array->getObjectAtIndex(0xffffffffu), nullptr);
    array->addObject(nullptr);
    EXPECT_EQ(array->count(), 2u);
    array->release();
}

TEST_F(MutableArrayTest, InsertPadsWithNullSlots)
{
    CCMutableArray<CCObject*>* array = new CCMutableArray<CCObject*>();
    array->insertObjectAtIndex(a, 10);
    // The storage is first padded to index + 4 slots and the insertion adds one more: 10 + 4 + 1 =
    // 15. The smaller case below gives 2 + 4 + 1 = 7.
    EXPECT_EQ(slots(array), 15);
    // Slot 0 is padding, so the count is 0 although a is stored, retained and found at index 10.
    EXPECT_EQ(array->count(), 0u);
    EXPECT_TRUE(array->containsObject(a));
    EXPECT_EQ(array->getIndexOfObject(a), 10u);
    EXPECT_EQ(a->retainCount(), 2u);

    CCMutableArray<CCObject*>* small = new CCMutableArray<CCObject*>();
    small->insertObjectAtIndex(b, 2);
    EXPECT_EQ(slots(small), 7);
    EXPECT_EQ(small->getObjectAtIndex(2), nullptr);

    CCMutableArray<CCObject*>* ordered = new CCMutableArray<CCObject*>();
    ordered->addObject(a);
    ordered->addObject(c);
    // Index 1 is already occupied here, so the insertion moves c up to index 2 instead of
    // overwriting it.
    ordered->insertObjectAtIndex(b, 1);
    EXPECT_EQ(ordered->getObjectAtIndex(1), b);
    EXPECT_EQ(ordered->getObjectAtIndex(2), c);
    for (auto* arr : {array, small, ordered})
        arr->release();
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(b->retainCount(), 1u);
}

TEST_F(MutableArrayTest, OutOfRangeIndicesAreRefusedAndChangeNothing)
{
    CCMutableArray<CCObject*>* array = new CCMutableArray<CCObject*>();
    array->addObject(a);
    std::string out = captureStdout(
        [&]
        {
            array->insertObjectAtIndex(b, 0xffffffffu); // a script's -1: would wrap and ask for 32 GB
            // Adding 4 to this index still fits in 32 unsigned bits, so it is the upper limit on
            // slots that refuses it, not a wrapped sum.
            array->insertObjectAtIndex(b, 0x7fffffffu);
            array->replaceObjectAtIndex(5, c);
            // The array has one slot, so index 1 is the first one out of range.
            array->removeObjectAtIndex(1);
        });
    EXPECT_EQ(slots(array), 1);
    // A refused call must not have retained its argument, or b and c would leak a reference.
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_EQ(c->retainCount(), 1u);
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_NE(out.find("check failed: index + 4 <= kCCMutableArrayMaxSlots"), std::string::npos) << out;
    EXPECT_NE(out.find("check failed: uIndex < m_array.size()"), std::string::npos) << out;
    array->release();
}

TEST_F(MutableArrayTest, RemovalsReleaseUnlessAskedNot)
{
    CCMutableArray<CCObject*>* array = new CCMutableArray<CCObject*>();
    array->addObject(a);
    array->addObject(a);
    array->addObject(b);
    EXPECT_EQ(a->retainCount(), 3u);
    // Passing false hands the array's reference to the caller: a stays at 3, for the fixture, the
    // second slot and the caller, until the release below.
    array->removeObject(a, false);
    EXPECT_EQ(a->retainCount(), 3u) << "the caller took over the reference";
    EXPECT_EQ(array->getObjectAtIndex(0), a) << "only the first slot goes";
    a->release();
    array->removeObject(a);
    EXPECT_EQ(a->retainCount(), 1u);
    array->removeObject(c); // absent: nothing
    // After both removals of a, b has moved to index 0. Its reference goes to the caller again and
    // is released by hand.
    array->removeObjectAtIndex(0, false);
    EXPECT_EQ(b->retainCount(), 2u);
    b->release();
    EXPECT_EQ(array->count(), 0u);

    CCMutableArray<CCObject*>* doomed = new CCMutableArray<CCObject*>();
    doomed->addObject(a);
    doomed->addObject(b);
    doomed->addObject(c);
    CCMutableArray<CCObject*>* victims = new CCMutableArray<CCObject*>();
    // The victims are listed in another order than in doomed, so removal has to go by object and
    // not by position.
    victims->addObject(c);
    victims->addObject(a);
    doomed->removeObjectsInArray(victims); // always releases
    EXPECT_EQ(doomed->count(), 1u);
    EXPECT_EQ(doomed->getObjectAtIndex(0), b);
    victims->release();
    doomed->release();
    array->release();
    for (CCObject* object : {a, b, c})
        EXPECT_EQ(object->retainCount(), 1u);
}

TEST_F(MutableArrayTest, RemoveAllReleasesFirstToLastAndLastObjectDiesThen)
{
    CCMutableArray<CCObject*>* array = new CCMutableArray<CCObject*>();
    std::vector<std::string> order;
    for (const char* name : {"x", "y", "z"})
    {
        CCObject* object = new CountedObject(&order, name);
        array->addObject(object);
        // Leaves the array as sole owner, so the moment an object's slot is cleared shows up in
        // the order log.
        object->release();
    }
    array->replaceObjectAtIndex(1, nullptr); // y dies here
    array->removeAllObjects();
    // y died at the replacement; x and z follow in slot order, and the null between them is passed
    // over.
    EXPECT_EQ(order, (std::vector<std::string>{"y", "x", "z"}));
    EXPECT_EQ(slots(array), 0);
    array->release();
}

TEST_F(MutableArrayTest, CopyKeepsNullSlotsAndRetainsOnlyRealOnes)
{
    CCMutableArray<CCObject*>* array = new CCMutableArray<CCObject*>();
    array->addObject(a);
    array->addObject(b);
    array->addObject(c);
    array->replaceObjectAtIndex(1, nullptr);
    // The copy comes with one reference that belongs to the caller and sits in no pool, so the
    // test releases it itself.
    CCMutableArray<CCObject*>* copied = array->copy();
    EXPECT_EQ(copied->retainCount(), 1u);
    EXPECT_FALSE(copied->isPoolManaged());
    EXPECT_EQ(slots(copied), 3);
    EXPECT_EQ(copied->count(), 1u);
    // One reference each for the fixture, the source and the copy. b lost its slot before the copy
    // was made and stays at 1.
    EXPECT_EQ(a->retainCount(), 3u);
    EXPECT_EQ(b->retainCount(), 1u);
    EXPECT_EQ(c->retainCount(), 3u);

    // A null source gives an empty array, not a null pointer.
    CCMutableArray<CCObject*>* fromNull = CCMutableArray<CCObject*>::arrayWithArray(nullptr);
    EXPECT_EQ(slots(fromNull), 0);
    CCMutableArray<CCObject*>* fromArray = CCMutableArray<CCObject*>::arrayWithArray(array);
    EXPECT_EQ(slots(fromArray), 3);

    // Appending takes every real slot of the other array, behind this array's own null slots.
    CCMutableArray<CCObject*>* padded = new CCMutableArray<CCObject*>(2);
    padded->addObjectsFromArray(array); // count of array is 1, so it is not empty
    // Two own null slots plus a and c make 4: the source's null is skipped, and the own null slots
    // are not filled as addObject would fill them.
    EXPECT_EQ(slots(padded), 4);
    EXPECT_EQ(padded->count(), 0u);
    padded->addObjectsFromArray(fromNull);
    EXPECT_EQ(slots(padded), 4);

    for (auto* arr : {array, copied, fromNull, fromArray, padded})
        arr->release();
    for (CCObject* object : {a, b, c})
        EXPECT_EQ(object->retainCount(), 1u);
}
