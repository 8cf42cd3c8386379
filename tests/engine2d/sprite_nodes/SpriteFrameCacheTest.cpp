// Sprite frames and the frame cache: the plist formats, aliases, texture discovery and removals, with real
// files on disk.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "CCSprite.h"
#include "CCSpriteFrame.h"
#include "CCSpriteFrameCache.h"
#include "ReaderTestFiles.h"
#include "SpriteFixtures.h"
#include "TempDir.h"

namespace engine2d
{
namespace
{

using testing::SpriteGlTest;
using testing::TempDir;

// Feeds small plist sheets and copies of the sample image to the shared frame cache through a
// temporary folder, then checks which names it finds, with what rectangles, textures and log
// lines. The text helpers nest: format() and frame() give entries, plist() wraps them, and load()
// writes plist and image before adding the sheet. Tests that need a missing or oddly named image
// write the files themselves. The cache keeps its names through a test, so the order of loads
// matters within one; the base fixture empties it between tests.
std::string sheetBytes()
{
    // Binary mode keeps the PNG bytes from newline translation. A file that does not open gives an
    // empty string, not an error.
    std::ifstream in(testing::kSheetFile, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A plist with the given "frames" entries and "metadata" entries (each a run of <key>/<value> text).
std::string plist(const std::string& frames, const std::string& metadata = "")
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    // Empty frames leave the key out altogether, so a sheet can be made with no frames dictionary
    // at all.
    if (!frames.empty())
        text += "<key>frames</key><dict>" + frames + "</dict>";
    if (!metadata.empty())
        text += "<key>metadata</key><dict>" + metadata + "</dict>";
    return text + "</dict></plist>\n";
}

// Name and body go in unescaped, so they must already be valid XML text.
std::string frame(const std::string& name, const std::string& body)
{
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

// Belongs in plist()'s metadata argument; more metadata entries can be appended to it, as the
// texture name tests do.
std::string format(int n)
{
    return "<key>format</key><integer>" + std::to_string(n) + "</integer>";
}

class FrameCache : public SpriteGlTest
{
  protected:
    // Asks for the shared cache at each call and stores no pointer, so it still works after a
    // purge has destroyed the old one.
    CCSpriteFrameCache* cache() { return CCSpriteFrameCache::sharedSpriteFrameCache(); }

    // Writes the plist beside a copy of the sheet image named after it, and loads it.
    void load(const std::string& name, const std::string& text)
    {
        const std::string path = dir.writeFile(name, text);
        // The name is cut at its last dot: "sheet.plist" gets "sheet.png". The image has to be on
        // disk before the next line, because the cache looks for the texture while it adds the
        // sheet.
        dir.writeFile(name.substr(0, name.rfind('.')) + ".png", sheetBytes());
        cache()->addSpriteFramesWithFile(path.c_str());
    }

    TempDir dir;
};

// One frame description and what must come out of it. The name ends up in the test's name, so it
// has to be unique and made of letters, digits or underscores.
struct FormatCase
{
    const char* name;
    int format;
    const char* body;
    CCRect rect;
    bool rotated;
    CCPoint offset;
    CCSize original;
};

class FrameFormats : public FrameCache, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(FrameFormats, BuildFramesInTexturePixels)
{
    const FormatCase& c = GetParam();
    load("sheet.plist", plist(frame("f", c.body), format(c.format)));
    CCSpriteFrame* f = cache()->spriteFrameByName("f");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(CCRect::CCRectEqualToRect(f->getRectInPixels(), c.rect));
    EXPECT_EQ(f->isRotated(), c.rotated);
    EXPECT_TRUE(CCPoint::CCPointEqualToPoint(f->getOffsetInPixels(), c.offset));
    EXPECT_TRUE(CCSize::CCSizeEqualToSize(f->getOriginalSizeInPixels(), c.original));
    // The metadata names no texture, so a width of 32 shows that the image beside the plist was
    // found by the sheet's own name.
    EXPECT_EQ(f->getTexture()->getPixelsWide(), 32u);
}

// Format 0 has a key per number, and its original width of -64 comes back as 64. Formats 1 and 2
// get the same body and differ in whether "rotated" counts. Format 3 takes its size from
// spriteSize, 3x4, not from the 30x40 in textureRect. The unclosed "{{1,2}" still makes a frame,
// with every value zero.
INSTANTIATE_TEST_SUITE_P(
    Plist, FrameFormats,
    ::testing::Values(
        FormatCase{"format0", 0,
                   "<key>x</key><real>2</real><key>y</key><real>4</real><key>width</key><real>10</real>"
                   "<key>height</key><real>12</real><key>offsetX</key><real>1.5</real>"
                   "<key>offsetY</key><real>-1</real><key>originalWidth</key><integer>-64</integer>"
                   "<key>originalHeight</key><integer>30</integer>",
                   CCRect(2, 4, 10, 12), false, CCPoint(1.5f, -1), CCSize(64, 30)},
        FormatCase{"format1IgnoresRotated", 1,
                   "<key>frame</key><string>{{1,2},{3,4}}</string><key>offset</key><string>{5,6}</string>"
                   "<key>sourceSize</key><string>{7,8}</string><key>rotated</key><true/>",
                   CCRect(1, 2, 3, 4), false, CCPoint(5, 6), CCSize(7, 8)},
        FormatCase{"format2", 2,
                   "<key>frame</key><string>{{1,2},{3,4}}</string><key>offset</key><string>{5,6}</string>"
                   "<key>sourceSize</key><string>{7,8}</string><key>rotated</key><true/>",
                   CCRect(1, 2, 3, 4), true, CCPoint(5, 6), CCSize(7, 8)},
        FormatCase{"format3", 3,
                   "<key>textureRect</key><string>{{1,2},{30,40}}</string>"
                   "<key>spriteSize</key><string>{3,4}</string><key>spriteOffset</key><string>{5,6}</string>"
                   "<key>spriteSourceSize</key><string>{7,8}</string><key>textureRotated</key><true/>",
                   CCRect(1, 2, 3, 4), true, CCPoint(5, 6), CCSize(7, 8)},
        FormatCase{"malformedReadsAsZero", 1, "<key>frame</key><string>{{1,2}</string>", CCRect(0, 0, 0, 0),
                   false, CCPoint(0, 0), CCSize(0, 0)}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST_F(FrameCache, AliasesFindTheFrameButDoNotMakeSprites)
{
    const std::string aliased = "<key>textureRect</key><string>{{0,0},{16,16}}</string>"
                                "<key>spriteSize</key><string>{16,16}</string>"
                                "<key>aliases</key><array><string>A</string><string>B</string></array>";
    load("sheet.plist", plist(frame("hero", aliased), format(3)));
    CCSpriteFrame* hero = cache()->spriteFrameByName("hero");
    ASSERT_NE(hero, nullptr);
    // An alias leads to the very same object, not to a copy.
    EXPECT_EQ(cache()->spriteFrameByName("A"), hero);
    EXPECT_EQ(cache()->spriteFrameByName("B"), hero);
    // Creating a sprite looks up real frame names and does not follow aliases, though
    // spriteFrameByName does.
    EXPECT_EQ(cache()->createSpriteWithFrameName("A"), nullptr);
    CCSprite* sprite = cache()->createSpriteWithFrameName("hero");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(hero));

    // Removal does follow aliases: taking out "A" drops the frame "hero" itself, and with it the
    // other alias "B".
    cache()->removeSpriteFrameByName("A");
    EXPECT_EQ(cache()->spriteFrameByName("hero"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("A"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("B"), nullptr);
}

TEST_F(FrameCache, CachedNamesKeepTheirFirstFrame)
{
    const std::string body = "<key>frame</key><string>{{0,0},{16,16}}</string>";
    load("one.plist", plist(frame("cell", body), format(1)));
    CCSpriteFrame* first = cache()->spriteFrameByName("cell");
    // Loading the same file again must not replace the frame, since sprites or callers may hold
    // the first one.
    load("one.plist", plist(frame("cell", body), format(1)));
    load("two.plist", plist(frame("cell", "<key>frame</key><string>{{16,0},{16,16}}</string>"), format(1)));
    EXPECT_EQ(cache()->spriteFrameByName("cell"), first);
    // The x origin tells the two sheets apart: 0 comes from one.plist, 16 would come from
    // two.plist.
    EXPECT_EQ(first->getRectInPixels().origin.x, 0);

    // Frames added directly follow the same rule as sheets: a taken name keeps its frame, and a
    // null frame is not stored under a new name.
    cache()->addSpriteFrame(CCSpriteFrame::frameWithTexture(nullptr, CCRect(1, 1, 1, 1)), "cell");
    cache()->addSpriteFrame(nullptr, "other");
    EXPECT_EQ(cache()->spriteFrameByName("cell"), first);
    EXPECT_EQ(cache()->spriteFrameByName("other"), nullptr);
}

TEST_F(FrameCache, SheetsWithoutFramesOrOfOtherFormatsAddNothing)
{
    load("empty.plist", plist("", format(1)));
    // Formats 0 to 3 are read; 4 is not, so its frame stays out although its body would do for
    // format 1.
    load("future.plist", plist(frame("f", "<key>frame</key><string>{{0,0},{1,1}}</string>"), format(4)));
    // The text ends inside the dictionary. This call and the ones with missing or null arguments
    // have no check of their own: they only have to return.
    load("broken.plist", "<plist><dict><key>frames</key>");
    cache()->addSpriteFramesWithFile(dir.pathOf("missing.plist").c_str());
    cache()->addSpriteFramesWithFile(nullptr);
    cache()->removeSpriteFramesFromFile(dir.pathOf("missing.plist").c_str());
    cache()->removeSpriteFramesFromDictionary(nullptr);
    // "f" appears in future.plist alone, so this check is about the unknown format.
    EXPECT_EQ(cache()->spriteFrameByName("f"), nullptr);
}

// Sheets as packers write them: a template that writes its frames as strings, the UIKit exporter's keys, and
// frames past the texture's edges (one of them by being rotated) each give one line naming the sheet; a
// sheet whose frames all fit says nothing.
TEST_F(FrameCache, FramesThatCannotDrawAreCountedInOneLinePerSheet)
{
    // The cases share one cache, so their order counts: "red.png" must be absent after
    // strings.plist but present after sheet.plist, which therefore comes last.
    const struct
    {
        const char* file;
        const char* line; // "" for none
        const char* frame;
        bool cached;
        CCSize size;
    } cases[] = {
        {"sheets/strings.plist", "2 frames skipped (not dictionaries)", "red.png", false, CCSize()},
        {"sheets/uikit.plist", "3 frames cached as 0x0 (without format 0's width and height keys)", "red",
         true, CCSize(0, 0)},
        {"sheets/edges.plist", "2 frames reaching past the 32x32 texture (cached as given)", "banner.png",
         true, CCSize(32, 16)},
        {"sprites/sheet.plist", "", "red.png", true, CCSize(16, 16)},
    };
    for (const auto& c : cases)
    {
        // Drops the folder, "sheets/edges.plist" to "edges.plist", so that load() puts the plist
        // and its image straight into the temporary folder.
        const std::string name = std::string(c.file).substr(std::string(c.file).find('/') + 1);
        // A new capture for each case, opened before the load, so its text holds the lines of that
        // sheet alone.
        readertest::LogCapture log;
        load(name, readertest::readText(std::string(TEST_DATA_DIR "/") + c.file));
        const std::string expected =
            *c.line ? "Engine2d: CCSpriteFrameCache: " + dir.pathOf(name) + ": " + c.line + "\n" : "";
        // The whole log is compared, so a second line for the same sheet would fail, as would any
        // line for a sheet that fits.
        EXPECT_EQ(log.text(), expected) << c.file;
        CCSpriteFrame* f = cache()->spriteFrameByName(c.frame);
        ASSERT_EQ(f != nullptr, c.cached) << c.file;
        if (f)
        {
            EXPECT_TRUE(CCSize::CCSizeEqualToSize(f->getRectInPixels().size, c.size)) << c.file;
        }
    }
}

// The line a missing sheet image logs names the sheet that asked for it.
TEST_F(FrameCache, AMissingSheetImageNamesTheSheet)
{
    // Written without load(), which would put an image beside it.
    const std::string path = dir.writeFile(
        "ui/sheet.plist", plist(frame("f", "<key>frame</key><string>{{0,0},{1,1}}</string>"), format(1)));
    readertest::LogCapture log;
    cache()->addSpriteFramesWithFile(path.c_str());
    // An explicit texture path takes the place of the name derived from the plist, so this call
    // must complain about named.png instead.
    cache()->addSpriteFramesWithFile(path.c_str(), dir.pathOf("ui/named.png").c_str());
    const std::string text = log.text();
    // The first call tries sheet.png and then sheet.rkp, the second the path it was given; each
    // line also tells the @2x name that was looked for.
    for (const auto& image : {std::make_pair("ui/sheet.png", "ui/sheet@2x.png"),
                              std::make_pair("ui/sheet.rkp", "ui/sheet@2x.rkp"),
                              std::make_pair("ui/named.png", "ui/named@2x.png")})
    {
        // Three characters are the length of "ui/": the line starts with the bare file name and
        // gives the full path later.
        const std::string name = std::string(image.first).substr(3);
        const std::string line = "Engine2d: CCImage: cannot read the image " + name +
                                 ", asked for by the sprite sheet " + path + ": " + dir.pathOf(image.first) +
                                 " (looked for " + dir.pathOf(image.second) + ")\n";
        // Searches for the line instead of comparing the whole log, so other lines may stand
        // around it.
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    EXPECT_EQ(cache()->spriteFrameByName("f"), nullptr);
}

TEST_F(FrameCache, TextureNamedByTheSheetLiesBesideThePlist)
{
    // Named sheet_0, not sheet, so the name derived from the plist would find nothing and the
    // metadata has to be used.
    dir.writeFile("ui/sheet_0.png", sheetBytes());
    const std::string path = dir.writeFile(
        "ui/sheet.plist", plist(frame("f", "<key>frame</key><string>{{0,0},{1,1}}</string>"),
                                format(1) + "<key>textureFileName</key><string>sheet_0.png</string>"));
    cache()->addSpriteFramesWithFile(path.c_str());
    ASSERT_NE(cache()->spriteFrameByName("f"), nullptr);
    // The texture cache files the image under its full path, with the sheet's folder put before
    // the bare name from the metadata.
    EXPECT_EQ(cache()->spriteFrameByName("f")->getTexture(),
              CCTextureCache::sharedTextureCache()->textureForKey(dir.pathOf("ui/sheet_0.png").c_str()));
}

TEST_F(FrameCache, TextureFallsBackFromPngToRkp)
{
    // There is no ui/sheet.png, so the first try fails. The bytes are still a PNG, so the image
    // loads by its content despite the extension.
    dir.writeFile("ui/sheet.rkp", sheetBytes());
    const std::string path = dir.writeFile(
        "ui/sheet.plist", plist(frame("f", "<key>frame</key><string>{{0,0},{1,1}}</string>"), format(1)));
    cache()->addSpriteFramesWithFile(path.c_str());
    ASSERT_NE(cache()->spriteFrameByName("f"), nullptr);
    EXPECT_NE(CCTextureCache::sharedTextureCache()->textureForKey(dir.pathOf("ui/sheet.rkp").c_str()),
              nullptr);
}

TEST_F(FrameCache, TextureNamesLeavingTheSheetsFoldersAreRefused)
{
    // The image does exist, so a missing frame comes from refusing the path and not from a file
    // that cannot be found.
    dir.writeFile("outside.png", sheetBytes());
    // Two ways out of the sheet's folder: climbing with "..", and an absolute path.
    for (const std::string& name : {std::string("../outside.png"), dir.pathOf("outside.png")})
    {
        const std::string path = dir.writeFile(
            "ui/evil.plist", plist(frame("f", "<key>frame</key><string>{{0,0},{1,1}}</string>"),
                                   format(1) + "<key>textureFileName</key><string>" + name + "</string>"));
        cache()->addSpriteFramesWithFile(path.c_str());
        EXPECT_EQ(cache()->spriteFrameByName("f"), nullptr) << name;
    }
}

TEST_F(FrameCache, RemovalsByFileTextureAndUse)
{
    load("sheet.plist", plist(frame("a", "<key>frame</key><string>{{0,0},{1,1}}</string>") +
                                  frame("b", "<key>frame</key><string>{{1,1},{1,1}}</string>"),
                              format(1)));
    // A second texture, so that removal by texture has frames to take and frames to leave.
    CCTexture2D* other = testing::plainTexture(4, 4, ccc4(0, 0, 0, 255));
    cache()->addSpriteFrame(CCSpriteFrame::frameWithTexture(other, CCRect(0, 0, 4, 4)), "c");
    cache()->addSpriteFrame(CCSpriteFrame::frameWithTexture(other, CCRect(0, 0, 2, 2)), "d");

    cache()->removeSpriteFramesFromTexture(other);
    EXPECT_EQ(cache()->spriteFrameByName("c"), nullptr);
    EXPECT_NE(cache()->spriteFrameByName("a"), nullptr);

    CCSpriteFrame* kept = cache()->spriteFrameByName("a");
    // The extra reference marks the frame as in use. Without it "a" would go the way of "b", which
    // the cache alone holds.
    kept->retain();
    cache()->removeUnusedSpriteFrames();
    EXPECT_EQ(cache()->spriteFrameByName("a"), kept);
    EXPECT_EQ(cache()->spriteFrameByName("b"), nullptr);
    // Gives back the reference from above; the cache's own keeps "a" alive until the removal by
    // file.
    kept->release();

    // The file also lists "b", which is already gone; that must not keep "a" from being removed.
    cache()->removeSpriteFramesFromFile(dir.pathOf("sheet.plist").c_str());
    EXPECT_EQ(cache()->spriteFrameByName("a"), nullptr);
}

TEST_F(FrameCache, PurgeLeavesANewEmptyCache)
{
    load("sheet.plist", plist(frame("a", "<key>frame</key><string>{{0,0},{1,1}}</string>"), format(1)));
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    // cache() makes a new instance here, and nothing of the old one may show in it.
    EXPECT_EQ(cache()->spriteFrameByName("a"), nullptr);
}

class SpriteFrames : public SpriteGlTest
{
};

TEST_F(SpriteFrames, RectInPointsBecomesPixelsByTheContentScale)
{
    // Set before the frame is made, because the points are turned into pixels then: 10 x 2 = 20.
    testing::DirectorState::current().contentScaleFactor = 2;
    CCSpriteFrame* f = CCSpriteFrame::frameWithTexture(nullptr, CCRect(0, 0, 10, 10));
    EXPECT_TRUE(CCRect::CCRectEqualToRect(f->getRectInPixels(), CCRect(0, 0, 20, 20)));
    // With no original size given, the frame takes that of its rectangle, also in pixels.
    EXPECT_TRUE(CCSize::CCSizeEqualToSize(f->getOriginalSizeInPixels(), CCSize(20, 20)));

    // Each setter changes its own rectangle; a copy derives the points from the pixels again.
    f->setRect(CCRect(1, 1, 1, 1));
    // The pixel width stays 20 although the rectangle in points is now 1x1.
    EXPECT_EQ(f->getRectInPixels().size.width, 20);
    CCSpriteFrame* copy = static_cast<CCSpriteFrame*>(f->copy());
    // The copy starts from the 20 pixels and divides by 2, which gives 10 points; the 1x1 set
    // above is lost.
    EXPECT_TRUE(CCRect::CCRectEqualToRect(copy->getRect(), CCRect(0, 0, 10, 10)));
    // A copy belongs to the caller and not to the autorelease pool, hence the release that
    // follows.
    EXPECT_FALSE(copy->isPoolManaged());
    copy->release();
}

} // namespace
} // namespace engine2d
