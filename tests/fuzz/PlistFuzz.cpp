// Fuzz target: XML property lists (sprite-frame plists) read into the engine's containers.
#include "FuzzSupport.h"

#include "CCAutoreleasePool.h"
#include "CCFileUtils.h"
#include "CCMutableArray.h"
#include "CCMutableDictionary.h"
#include "CCString.h"

using namespace engine2d;

namespace
{

// Loads the input as a property list and walks the whole tree of containers. visitDictionary and
// visit call each other down to the strings, adding up sizes so that each object is really read.
// The total is not used; what counts is that the walk meets only known classes and live memory.
// The objects are released after the walk.
typedef CCMutableDictionary<std::string, CCObject*> PlistDictionary;
typedef CCMutableArray<CCObject*> PlistArray;

// Leaves the plist element open, so each seed has to close it.
const char* const kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";

// With x = 32 the frame reads {{32,0},{32,32}}: origin first, then size.
std::string frame(const std::string& name, int x)
{
    return "<key>" + name +
           "</key><dict>"
           "<key>frame</key><string>{{" +
           std::to_string(x) +
           ",0},{32,32}}</string>"
           "<key>offset</key><string>{0,0}</string>"
           "<key>rotated</key><false/>"
           "<key>sourceSize</key><string>{32,32}</string></dict>\n";
}

// Every value is looked at, so a dangling or mistyped object shows up.
size_t visit(CCObject* object);

size_t visitDictionary(PlistDictionary* dictionary)
{
    size_t seen = 0;
    for (const std::string& key : dictionary->allKeys())
        seen += key.size() + visit(dictionary->objectForKey(key));
    return seen;
}

// Leaves must arrive as CCString, whatever their tag was: a number or date object of another class
// ends in fail, and so does a null pointer, since it passes none of the casts. No return follows,
// as fail does not come back.
size_t visit(CCObject* object)
{
    if (auto* text = dynamic_cast<CCString*>(object))
        return text->m_sString.size();
    if (auto* dictionary = dynamic_cast<PlistDictionary*>(object))
        return visitDictionary(dictionary);
    if (auto* array = dynamic_cast<PlistArray*>(object))
    {
        size_t seen = 0;
        for (unsigned int i = 0; i < array->count(); ++i)
            seen += visit(array->getObjectAtIndex(i));
        return seen;
    }
    fuzz::fail("a plist value of an unexpected class");
}

} // namespace

void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("frames.plist",
              std::string(kHead) + "<dict><key>frames</key><dict>\n" + frame("a.png", 0) +
                  frame("b.png", 32) +
                  "</dict><key>metadata</key><dict>"
                  "<key>format</key><integer>2</integer>"
                  "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>\n");
    // Covers what sprite sheets seldom hold: an escaped character, an exponent, empty containers
    // inside an array, data and a date.
    seeds.add("values.plist",
              std::string(kHead) +
                  "<dict><key>list</key><array><string>x &amp; y</string>"
                  "<real>-1.5e3</real><true/><integer>-7</integer><array/><dict/></array>"
                  "<key>blob</key><data>AAEC</data><key>when</key><date>2012-01-01T00:00:00Z</date>"
                  "</dict></plist>\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::writeScratchFile("input.plist", data, size);
    visitDictionary(CCFileUtils::loadPlistDictionary(path.c_str()));
    // Drains the autorelease pool after each input, so that objects do not pile up over the runs.
    // It has to follow the walk, which could otherwise touch freed objects.
    CCPoolManager::getInstance()->pop();
    return 0;
}
