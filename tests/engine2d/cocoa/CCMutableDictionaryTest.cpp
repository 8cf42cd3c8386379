// The key-ordered dictionary and its one walk, the string-to-string dictionary and CCString.
#include <gtest/gtest.h>

#include "CCMutableDictionary.h"
#include "CCString.h"
#include "CountedObject.h"

using namespace engine2d;

namespace
{

// Exercises a dictionary that keeps its entries in key order and retains its values, then the
// string objects and the string dictionary built for them. The walk's cursor lives inside the
// dictionary, so there is one walk at a time: begin() starts it, next() steps it and returns null
// once it is over. Removing an entry, calling endToLua or copying the dictionary ends a running
// walk, so none of these belongs inside a loop over next().
typedef CCMutableDictionary<std::string, CCObject*> ObjectDictionary;

// Runs the dictionary's own walk to its end and returns the keys in the order visited; a walk
// already running is lost. A null from next() can serve as the end mark because setObject refuses
// null values.
std::vector<std::string> walkKeys(ObjectDictionary* dict)
{
    std::vector<std::string> keys;
    std::string key;
    if (!dict->begin())
        return keys;
    while (dict->next(&key))
        keys.push_back(key);
    return keys;
}

} // namespace

TEST(MutableDictionary, SetObjectKeepsTheFirstValueOfAKey)
{
    std::vector<std::string> deaths;
    CCObject* a = new CountedObject(&deaths, "a");
    CCObject* b = new CountedObject(&deaths, "b");
    ObjectDictionary* dict = new ObjectDictionary();
    EXPECT_TRUE(dict->setObject(a, "k"));
    EXPECT_EQ(a->retainCount(), 2u);
    // A key that is present keeps its value: b is refused and not retained. Replacing a value
    // takes a removal first.
    EXPECT_FALSE(dict->setObject(b, "k"));
    EXPECT_EQ(dict->objectForKey("k"), a);
    EXPECT_EQ(b->retainCount(), 1u);
    // A null value creates no entry, so the count stays at 1.
    EXPECT_FALSE(dict->setObject(nullptr, "n"));
    EXPECT_EQ(dict->count(), 1u);
    EXPECT_EQ(dict->objectForKey("missing"), nullptr);

    dict->removeObjectForKey("missing");
    dict->removeObjectForKey("k");
    EXPECT_EQ(a->retainCount(), 1u);
    EXPECT_EQ(dict->count(), 0u);
    dict->release();
    a->release();
    b->release();
    EXPECT_EQ(deaths.size(), 2u);
}

TEST(MutableDictionary, WalkGoesInKeyOrderAndEnds)
{
    std::vector<std::string> deaths;
    ObjectDictionary* dict = new ObjectDictionary();
    EXPECT_FALSE(dict->begin());
    EXPECT_EQ(dict->next(), nullptr);
    // Inserted out of order, so the sorted result below comes from the keys and not from the order
    // of insertion.
    for (const char* key : {"b", "a", "c"})
    {
        CCObject* value = new CountedObject(&deaths, key);
        dict->setObject(value, key);
        // The dictionary is now the sole owner, so the deaths log shows when each entry is
        // dropped.
        value->release();
    }
    EXPECT_EQ(walkKeys(dict), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(dict->next(), nullptr) << "the walk is over";

    std::string key = "untouched";
    ASSERT_TRUE(dict->begin());
    EXPECT_NE(dict->next(&key), nullptr);
    EXPECT_EQ(key, "a");
    dict->endToLua();
    key = "untouched";
    EXPECT_EQ(dict->next(&key), nullptr);
    // The key is written only together with a returned value; at the end of a walk the caller's
    // variable keeps what it had.
    EXPECT_EQ(key, "untouched");

    // Removing an entry ends a running walk rather than leaving the cursor on a freed entry.
    ASSERT_TRUE(dict->begin());
    dict->removeObjectForKey("a");
    EXPECT_EQ(dict->next(), nullptr);

    EXPECT_EQ(dict->allKeys(), (std::vector<std::string>{"b", "c"}));
    dict->release();
    // a died when its key was removed above; b and c die here with the dictionary.
    EXPECT_EQ(deaths, (std::vector<std::string>{"a", "b", "c"})) << "values die in key order";
}

TEST(MutableDictionary, AllKeysForObjectAndIntegerKeys)
{
    std::vector<std::string> deaths;
    CCObject* shared = new CountedObject(&deaths, "shared");
    CCMutableDictionary<int, CCObject*>* byId = new CCMutableDictionary<int, CCObject*>();
    byId->setObject(shared, 10);
    byId->setObject(shared, 2);
    byId->setObject(shared, -5);
    // Integer keys sort by value: compared as text, 10 would come before 2.
    EXPECT_EQ(byId->allKeysForObject(shared), (std::vector<int>{-5, 2, 10}));
    // One reference per entry, three in all, plus the test's own.
    EXPECT_EQ(shared->retainCount(), 4u);
    int key = 0;
    ASSERT_TRUE(byId->begin());
    byId->next(&key);
    EXPECT_EQ(key, -5);
    byId->release();
    EXPECT_EQ(shared->retainCount(), 1u);
    shared->release();
}

TEST(MutableDictionary, DictionaryWithDictionaryCopiesAndEndsTheSourceWalk)
{
    std::vector<std::string> deaths;
    CCObject* a = new CountedObject(&deaths, "a");
    ObjectDictionary* source = new ObjectDictionary();
    source->setObject(a, "k");
    source->setObject(a, "l");
    // Starts a walk for the copy to end; without it the null from next() below would prove
    // nothing.
    ASSERT_TRUE(source->begin());

    ObjectDictionary* copied = ObjectDictionary::dictionaryWithDictionary(source);
    EXPECT_EQ(copied->retainCount(), 1u);
    EXPECT_FALSE(copied->isPoolManaged());
    EXPECT_EQ(copied->count(), 2u);
    // The test's own reference plus two entries in each of two dictionaries: 1 + 2 + 2 = 5.
    EXPECT_EQ(a->retainCount(), 5u);
    EXPECT_EQ(source->next(), nullptr);

    ObjectDictionary* empty = ObjectDictionary::dictionaryWithDictionary(nullptr);
    EXPECT_EQ(empty->count(), 0u);

    for (ObjectDictionary* dict : {source, copied, empty})
        dict->release();
    EXPECT_EQ(a->retainCount(), 1u);
    a->release();
}

TEST(StringObject, ReadsNumbersLikeTheCLibrary)
{
    struct Case
    {
        const char* text;
        int asInt;
        unsigned int asUInt;
        float asFloat;
    };
    // Leading blanks are skipped and reading stops at the first character that does not fit, so "
    // -7xyz" gives -7. As unsigned that wraps to 4294967296 - 7 = 4294967289. Text without a
    // number gives 0.
    const Case cases[] = {
        {"42", 42, 42u, 42.0f}, {"  -7xyz", -7, 4294967289u, -7.0f},
        {"3.75", 3, 3u, 3.75f}, {"abc", 0, 0u, 0.0f},
        {"", 0, 0u, 0.0f},
    };
    for (const Case& c : cases)
    {
        CCString* text = new CCString(c.text);
        EXPECT_EQ(text->toInt(), c.asInt) << c.text;
        EXPECT_EQ(text->toUInt(), c.asUInt) << c.text;
        EXPECT_EQ(text->toFloat(), c.asFloat) << c.text;
        EXPECT_EQ(text->toStdString(), c.text);
        EXPECT_EQ(text->isEmpty(), c.text[0] == '\0');
        text->release();
    }
    // A null pointer makes an empty string, so callers need not check before constructing one.
    CCString* fromNull = new CCString(nullptr);
    EXPECT_TRUE(fromNull->isEmpty());
    fromNull->release();
}

TEST(StringDictionary, HoldsRetainedStrings)
{
    CCStringToStringDictionary* properties = new CCStringToStringDictionary();
    CCString* value = new CCString("12");
    properties->setObject(value, "width");
    // From here the dictionary's reference alone keeps the value alive, so the lookup below would
    // fail or read freed memory had it not been retained.
    value->release();
    ASSERT_NE(properties->objectForKey("width"), nullptr);
    EXPECT_EQ(properties->objectForKey("width")->toInt(), 12);
    properties->release();
}
