// Fuzz target: sprite-sheet plists through the sprite-frame cache (frames, aliases, removals).
#include "FuzzSupport.h"

#include "CCAutoreleasePool.h"
#include "CCFileUtils.h"
#include "CCMutableDictionary.h"
#include "CCSpriteFrame.h"
#include "CCSpriteFrameCache.h"

using namespace engine2d;

namespace
{

// Reads the input as a sprite-sheet plist into the shared sprite-frame cache, looks up the names
// it contains, then takes the frames out again by several routes. The plist is loaded a second
// time as a plain dictionary, so the names come from the file itself and not from what the cache
// kept. Lookups come before the removals, while the frames are still there. The purge and the pool
// pop at the end keep one input's frames from reaching the next.
const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>";

// The frames text is one or more entry() results joined together; it goes in unescaped, so it must
// already be well-formed XML.
std::string sheet(int format, const std::string& frames)
{
    return std::string(kHead) + "<key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>sheet.png</string></dict></dict></plist>\n";
}

std::string entry(const std::string& name, const std::string& body)
{
    return "<key>" + name + "</key><dict>" + body + "</dict>";
}

// Every key of the sheet's "frames" and of every frame's "aliases" is looked up, so that a frame or an alias
// left dangling by the reader shows up.
void lookUpEveryName(CCSpriteFrameCache* cache, CCMutableDictionary<std::string, CCObject*>* sheet)
{
    // The input decides what sits under each key, so each value is cast with a check: a missing
    // "frames" or one of another type gives null, and there is nothing to look up.
    auto* frames = dynamic_cast<CCMutableDictionary<std::string, CCObject*>*>(sheet->objectForKey("frames"));
    if (!frames)
        return;
    for (const std::string& name : frames->allKeys())
    {
        CCSpriteFrame* frame = cache->spriteFrameByName(name.c_str());
        // A name without a frame is accepted, as the reader may have turned it down. A frame that
        // exists must have no texture, because the sheet was added with a null one.
        if (frame && frame->getTexture())
            fuzz::fail("a frame read without a texture has one", name);
        auto* body = dynamic_cast<CCMutableDictionary<std::string, CCObject*>*>(frames->objectForKey(name));
        auto* aliases =
            body ? dynamic_cast<CCMutableArray<CCObject*>*>(body->objectForKey("aliases")) : nullptr;
        // The null test in the condition makes a frame without an alias list take no turns.
        for (unsigned int i = 0; aliases && i < aliases->count(); ++i)
        {
            if (auto* alias = dynamic_cast<CCString*>(aliases->getObjectAtIndex(i)))
                cache->spriteFrameByName(alias->m_sString.c_str());
        }
    }
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    // Separate number keys per frame, with a negative originalWidth of -8 beside a positive
    // height.
    seeds.add("format0.plist",
              sheet(0, entry("a.png",
                             "<key>x</key><real>1</real><key>y</key><real>2</real><key>width</key>"
                             "<real>3</real><key>height</key><real>4</real><key>offsetX</key><real>0.5</real>"
                             "<key>offsetY</key><real>-1</real><key>originalWidth</key><integer>-8</integer>"
                             "<key>originalHeight</key><integer>9</integer>")));
    // The second frame gives just its rectangle, which exercises the missing offset, rotation and
    // source size.
    seeds.add("format2.plist",
              sheet(2, entry("a.png", "<key>frame</key><string>{{0,0},{32,32}}</string><key>offset</key>"
                                      "<string>{1,-1}</string><key>rotated</key><true/><key>sourceSize</key>"
                                      "<string>{34,34}</string>") +
                           entry("b.png", "<key>frame</key><string>{{32,0},{16,16}}</string>")));
    // Both frames claim the alias A, and the second has no rectangle at all and mixes an integer
    // and a dictionary into its alias list.
    seeds.add(
        "format3.plist",
        sheet(3, entry("a.png", "<key>textureRect</key><string>{{0,0},{32,32}}</string><key>spriteSize</key>"
                                "<string>{30,30}</string><key>spriteOffset</key><string>{1,1}</string>"
                                "<key>spriteSourceSize</key><string>{32,32}</string><key>textureRotated</key>"
                                "<false/><key>aliases</key><array><string>A</string><string>B</string>"
                                "</array>") +
                     entry("b.png", "<key>aliases</key><array><string>A</string><integer>3</integer>"
                                    "<dict/></array>")));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.plist", data, size);
    CCSpriteFrameCache* cache = CCSpriteFrameCache::sharedSpriteFrameCache();
    // Frames without a texture: the reader is what is under test, not the image decoder.
    cache->addSpriteFramesWithFile(path.c_str(), static_cast<CCTexture2D*>(nullptr));
    lookUpEveryName(cache, CCFileUtils::loadPlistDictionary(path.c_str()));
    // A is the alias that both frames of the format3 seed claim; for other inputs this may remove
    // a name that is not there.
    cache->removeSpriteFrameByName("A");
    cache->removeUnusedSpriteFrames();
    // Runs after the sweep of unused frames, so it may meet names that are already gone.
    cache->removeSpriteFramesFromFile(path.c_str());
    CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    CCPoolManager::getInstance()->pop();
    return 0;
}
