// Property lists into engine containers: value conversion, nesting and damaged files.
#include "CCFileUtils.h"

#include "CCAutoreleasePool.h"
#include "CCMutableArray.h"
#include "CCString.h"
#include "ReaderTestFiles.h"

using namespace engine2d;

namespace
{

// The reader's containers are found again with dynamic_cast, which matches just this
// instantiation; a container with other template arguments would come out as null.
typedef CCMutableDictionary<std::string, CCObject*> Dictionary;
typedef CCMutableArray<CCObject*> Array;

// "<missing>" stands for a key that is absent or whose value is no string. That keeps it apart
// from a string that is present but empty, which the "empty" key below relies on.
std::string textAt(Dictionary* dictionary, const char* key)
{
    CCString* text = dynamic_cast<CCString*>(dictionary->objectForKey(key));
    return text ? text->m_sString : "<missing>";
}

// Null when the key is absent or holds something other than a dictionary.
Dictionary* dictionaryAt(Dictionary* dictionary, const char* key)
{
    return dynamic_cast<Dictionary*>(dictionary->objectForKey(key));
}

class PlistReaderTest : public ::testing::Test
{
  protected:
    // The loaded roots are pool managed, so popping the pool lets go of them, and with them of all
    // they contain.
    void TearDown() override { CCPoolManager::getInstance()->pop(); }

    // Writes over the same file on each call. The returned dictionary belongs to the pool: it
    // stays valid until TearDown and must not be released by the test.
    Dictionary* loadText(const std::string& text)
    {
        std::string path = m_dir / "list.plist";
        readertest::writeText(path, text);
        return CCFileUtils::loadPlistDictionary(path.c_str());
    }

    readertest::TempDir m_dir;
};

TEST_F(PlistReaderTest, ConvertsEveryValueKind)
{
    Dictionary* root = CCFileUtils::loadPlistDictionary(TEST_DATA_DIR "/readers/sheet.plist");
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(2u, root->count());

    Dictionary* metadata = dictionaryAt(root, "metadata");
    ASSERT_NE(nullptr, metadata);
    // Numbers arrive as CCString objects too, so the expected values are text, sign and fraction
    // included.
    EXPECT_EQ("3", textAt(metadata, "format"));
    EXPECT_EQ("-12", textAt(metadata, "negative"));
    EXPECT_EQ("0.5", textAt(metadata, "scale"));
    EXPECT_EQ("100", textAt(metadata, "ratio"));
    EXPECT_EQ("hero & friends.png", textAt(metadata, "textureFileName"));
    // Written as UTF-8 bytes, so the check does not depend on the encoding of this source file.
    EXPECT_EQ("\xe8\x8b\xb1\xe9\x9b\x84", textAt(metadata, "name"));
    EXPECT_EQ("", textAt(metadata, "empty"));
    EXPECT_EQ(nullptr, metadata->objectForKey("thumbnail")); // data and dates are left out
    EXPECT_EQ(nullptr, metadata->objectForKey("created"));

    Dictionary* frame = dictionaryAt(dictionaryAt(root, "frames"), "hero_1.png");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ("{{2,4},{30,40}}", textAt(frame, "frame"));
    // Flags also become text, "1" or "0".
    EXPECT_EQ("1", textAt(frame, "rotated"));
    EXPECT_EQ("0", textAt(frame, "trimmed"));

    Array* aliases = dynamic_cast<Array*>(frame->objectForKey("aliases"));
    ASSERT_NE(nullptr, aliases);
    ASSERT_EQ(3u, aliases->count());
    EXPECT_EQ("hero", static_cast<CCString*>(aliases->getObjectAtIndex(0))->m_sString);
    EXPECT_EQ("7", static_cast<CCString*>(aliases->getObjectAtIndex(1))->m_sString);
    // An array inside an array, with nothing in it, is still an object and not left out.
    EXPECT_EQ(0u, dynamic_cast<Array*>(aliases->getObjectAtIndex(2))->count());

    // The parent holds the only reference of what it contains; only the root sits in the pool.
    EXPECT_EQ(1u, frame->retainCount());
    EXPECT_EQ(1u, aliases->retainCount());
    EXPECT_FALSE(aliases->isPoolManaged());
    EXPECT_TRUE(root->isPoolManaged());
}

// A file is taken whole or not at all: several rows hold a complete key and value before the
// damage, and even these must not show up in the result.
TEST_F(PlistReaderTest, DamagedOrMissingFilesGiveAnEmptyDictionary)
{
    const std::string head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"cut off", head + "<dict><key>a</key><string>b</str"},
        {"root is an array", head + "<array><string>a</string></array></plist>"},
        {"not a plist", "<?xml version=\"1.0\"?><dict><key>a</key><string>b</string></dict>"},
        {"key without a value", head + "<dict><key>a</key><string>b</string><key>c</key></dict></plist>"},
        {"value without a key", head + "<dict><string>b</string><string>c</string></dict></plist>"},
        {"unknown element", head + "<dict><key>a</key><blob>b</blob></dict></plist>"},
        {"nested damage", head + "<dict><key>a</key><dict><key>b</key></dict></dict></plist>"},
        {"binary plist", std::string("bplist00\xd1\x01\x02", 11)},
        {"empty", ""},
    };
    for (const auto& c : cases)
    {
        Dictionary* result = loadText(c.text);
        // The result is an empty dictionary and not null, so a caller may look up keys without
        // testing the pointer first.
        ASSERT_NE(nullptr, result) << c.name;
        EXPECT_EQ(0u, result->count()) << c.name;
    }
    EXPECT_EQ(0u, CCFileUtils::loadPlistDictionary((m_dir / "missing.plist").c_str())->count());
    // A null path ends the same way as a missing file.
    EXPECT_EQ(0u, CCFileUtils::loadPlistDictionary(nullptr)->count());
}

TEST_F(PlistReaderTest, ExternalEntitiesAreNeverLoaded)
{
    // The entity points at a file that really exists and can be read; with a missing one the test
    // would pass for the wrong reason.
    std::string secret = m_dir / "secret.txt";
    readertest::writeText(secret, "TOP-SECRET");
    Dictionary* result =
        loadText("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY leak SYSTEM \"file://" + secret +
                 "\">]><plist version=\"1.0\"><dict><key>a</key><string>&leak;</string>"
                 "</dict></plist>");
    ASSERT_NE(nullptr, result);
    CCString* value = dynamic_cast<CCString*>(result->objectForKey("a"));
    // The reader may drop the value or keep it without the entity. Both pass, as long as the
    // file's text is not in it.
    EXPECT_TRUE(!value || value->m_sString.find("TOP-SECRET") == std::string::npos);
}

} // namespace
