// The texture cache: routing by file name, shared entries, nine-patch names and the removal rules.
#include <gtest/gtest.h>

#include "CCAutoreleasePool.h"
#include "CCDirector.h"
#include "CCImage.h"
#include "CCNinePatchInfo.h"
#include "CCTexture2D.h"
#include "CCTextureCache.h"
#include "EngineDoubles.h"
#include "GlTest.h"
#include "TextureFixtures.h"

namespace engine2d
{
namespace
{

using testing::DirectorState;
using testing::GlTest;
using testing::Rgba;
using testing::TempDir;

class TextureCacheTest : public GlTest
{
  protected:
    // The cache and the pool let go of their textures while GL still exists. The director state is
    // reset because one test raises the content scale, which would otherwise reach later tests.
    void TearDown() override
    {
        CCTextureCache::purgeSharedTextureCache();
        CCPoolManager::getInstance()->pop();
        DirectorState::reset();
        GlTest::TearDown();
    }
    void SetUp() override
    {
        GlTest::SetUp();
        CCPoolManager::getInstance()->push();
    }

    // The shared instance is looked up on each call, so tests get a valid cache even after a
    // purge.
    CCTextureCache* cache() { return CCTextureCache::sharedTextureCache(); }
    // The content is a PNG whatever the name says, which lets the tests vary the name alone.
    std::string png(const std::string& name)
    {
        return testing::writeSolidPng(m_dir, name, 8, 8, {9, 8, 7, 255});
    }
    std::string jpeg(const std::string& name)
    {
        const imagefixture::Bytes file = imagefixture::jpeg(8, 8, imagefixture::Bytes(8 * 8 * 3, 128));
        return testing::writeBytes(m_dir, name, file);
    }

    TempDir m_dir;
};

// The JPEG route decodes with kFmtJpg, which leaves the premultiplied flag clear; the PNG route sets it.
TEST_F(TextureCacheTest, RoutesByTheLowerCasedName)
{
    struct Case
    {
        std::string path;
        bool jpegRoute;
    };
    // The name decides the route, not the content. "odd.jpg.png" holds a PNG and ends in .png, yet
    // it takes the JPEG route because .jpg occurs inside the name. A name without an extension
    // takes the PNG route.
    const Case cases[] = {
        {png("plain.png"), false},   {jpeg("photo.JPG"), true},  {jpeg("photo.jpeg"), true},
        {jpeg("packed.rkj"), true},  {png("odd.jpg.png"), true}, {png("packed.rkp"), false},
        {png("noextension"), false},
    };
    for (const Case& c : cases)
    {
        CCTexture2D* texture = cache()->addImage(c.path.c_str());
        ASSERT_NE(texture, nullptr) << c.path;
        // The flag is the visible trace of the route taken, so it must be the opposite of
        // jpegRoute.
        EXPECT_EQ(texture->getHasPremultipliedAlpha(), !c.jpegRoute) << c.path;
        EXPECT_EQ(texture->getNinePatchInfo(), nullptr) << c.path;
    }
    // An 8 x 8 level at 4 bytes per pixel fills the 256 bytes exactly. The name ends in .ccz, so
    // the PVR route must also be found for a packed file.
    const std::string pvr =
        testing::writeBytes(m_dir, "tiles.pvr.ccz", testing::cczOf(testing::pvrFile(8, 8, 0x12, 256)));
    CCTexture2D* texture = cache()->addImage(pvr.c_str());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 8u);
    EXPECT_FLOAT_EQ(texture->getMaxS(), 1.0f);
}

TEST_F(TextureCacheTest, NinePatchNamesAreCaseSensitiveOnTheFullPath)
{
    // Both .9.png and .9.rkp count, with or without @2x before the extension.
    for (const char* name : {"a.9.png", "b.9@2x.png", "c.9.rkp", "d.9@2x.rkp"})
    {
        CCTexture2D* texture = cache()->addImage(png(name).c_str());
        ASSERT_NE(texture, nullptr) << name;
        ASSERT_NE(texture->getNinePatchInfo(), nullptr) << name;
    }
    // Each name misses in one way: upper-case extension, no .9 part, or a JPEG extension.
    // "e.9.PNG" still loads, because routing ignores case while the nine-patch check does not.
    for (const char* name : {"e.9.PNG", "f.rkp", "g.9.jpg"})
    {
        const std::string path = std::string(name).find("jpg") != std::string::npos ? jpeg(name) : png(name);
        CCTexture2D* texture = cache()->addImage(path.c_str());
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_EQ(texture->getNinePatchInfo(), nullptr) << name;
    }
}

TEST_F(TextureCacheTest, OneEntryPerFullPathAndAtContentScaleTwoPerPlainName)
{
    const std::string path = png("once.png");
    CCTexture2D* first = cache()->addImage(path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache()->addImage(path.c_str()), first);
    EXPECT_EQ(cache()->textureForKey(path.c_str()), first);

    // Once removed, the path is a miss again, and the next addImage has to load the file anew.
    cache()->removeTextureForKey(path.c_str());
    EXPECT_EQ(cache()->textureForKey(path.c_str()), nullptr);
    EXPECT_NE(cache()->addImage(path.c_str()), nullptr);

    DirectorState::current().contentScaleFactor = 2.0f;
    // Both files exist, so the plain name could load by itself. Getting the @2x texture back shows
    // that the two names share one entry at scale 2.
    png("hd.png");
    const std::string retina = png("hd@2x.png");
    CCTexture2D* shared = cache()->addImage(retina.c_str());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(cache()->addImage(m_dir.pathOf("hd.png").c_str()), shared);
}

TEST_F(TextureCacheTest, FailuresCacheNothing)
{
    EXPECT_EQ(cache()->addImage(nullptr), nullptr);
    EXPECT_EQ(cache()->addImage(m_dir.pathOf("missing.png").c_str()), nullptr);
    const std::string broken = m_dir.writeFile("broken.png", "not an image");
    EXPECT_EQ(cache()->addImage(broken.c_str()), nullptr);
    // The data length fits 30 x 16 pixels at 4 bytes, 1920, so the width that is not a power of
    // two is the only reason to refuse it.
    const std::string badPvr = testing::writeBytes(m_dir, "bad.pvr", testing::pvrFile(30, 16, 0x12, 1920));
    EXPECT_EQ(cache()->addImage(badPvr.c_str()), nullptr);
    EXPECT_EQ(cache()->addUIImage(nullptr, "key"), nullptr);
    char* text = cache()->description();
    // A count of 0 after all the failures shows that no entry was left behind, not even an empty
    // one.
    EXPECT_STREQ(text, "<CCTextureCache | Number of textures = 0>");
    delete[] text;
}

TEST_F(TextureCacheTest, UIImagesKeepTheirFirstTexture)
{
    CCImage red, blue;
    ASSERT_TRUE(
        red.initWithImageFile(testing::writeSolidPng(m_dir, "red.png", 2, 2, {255, 0, 0, 255}).c_str()));
    ASSERT_TRUE(
        blue.initWithImageFile(testing::writeSolidPng(m_dir, "blue.png", 2, 2, {0, 0, 255, 255}).c_str()));
    CCTexture2D* first = cache()->addUIImage(&red, "button_gray_key");
    ASSERT_NE(first, nullptr);
    // The key alone decides. The blue image is ignored because the key already has a texture, and
    // the texel read back below is still red.
    EXPECT_EQ(cache()->addUIImage(&blue, "button_gray_key"), first);
    EXPECT_EQ(testing::texelAt(testing::readTexels(first->getName()), 2, 0, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(cache()->textureForKey("button_gray_key"), first);
}

// The reference counts carry this test: a texture is unused when the cache holds the only
// reference to it.
TEST_F(TextureCacheTest, RemovalRules)
{
    CCTexture2D* kept = cache()->addImage(png("kept.png").c_str());
    CCTexture2D* dropped = cache()->addImage(png("dropped.png").c_str());
    CCTexture2D* third = cache()->addImage(png("third.png").c_str());
    char* text = cache()->description();
    EXPECT_STREQ(text, "<CCTextureCache | Number of textures = 3>");
    delete[] text;

    kept->retain();                      // as a sprite holds its texture
    // After this pop, kept has two references, the cache's and the test's, while the other two
    // textures have the cache's alone. The push that follows gives TearDown a pool to pop.
    CCPoolManager::getInstance()->pop(); // the autoreleased references go
    CCPoolManager::getInstance()->push();
    cache()->removeUnusedTextures();
    EXPECT_EQ(cache()->textureForKey(m_dir.pathOf("kept.png").c_str()), kept);
    EXPECT_EQ(cache()->textureForKey(m_dir.pathOf("dropped.png").c_str()), nullptr);
    EXPECT_EQ(cache()->textureForKey(m_dir.pathOf("third.png").c_str()), nullptr);
    (void)dropped;
    (void)third;

    // The snapshot holds its own reference to each texture, so kept stands at 3: cache, test and
    // snapshot. The caller must release the snapshot.
    CCMutableDictionary<std::string, CCTexture2D*>* snapshot = cache()->snapshotTextures();
    EXPECT_EQ(snapshot->count(), 1u);
    EXPECT_EQ(kept->retainCount(), 3u);
    snapshot->release();

    // Removing by object drops the cache's reference, and null is ignored. The count falls to 1,
    // the test's own, which the last line gives up.
    cache()->removeTexture(kept);
    cache()->removeTexture(nullptr);
    EXPECT_EQ(cache()->textureForKey(m_dir.pathOf("kept.png").c_str()), nullptr);
    EXPECT_EQ(kept->retainCount(), 1u);
    kept->release();
}

TEST_F(TextureCacheTest, DirectorPurgeEmptiesTheSharedCache)
{
    CCTextureCache* before = cache();
    ASSERT_NE(before->addImage(png("purged.png").c_str()), nullptr);
    CCDirector::sharedDirector()->purgeCachedData();
    // The cache is fetched again because the purge may have destroyed the object behind before.
    // The pointers are not compared, since a new cache could get the same address.
    CCTextureCache* after = cache();
    EXPECT_EQ(after->textureForKey(m_dir.pathOf("purged.png").c_str()), nullptr);
}

} // namespace
} // namespace engine2d
