// Fuzz target: the brace texts {x,y}, {w,h} and {{x,y},{w,h}} of sprite-frame plists.
#include "FuzzSupport.h"

#include "CCGeometry.h"

using namespace engine2d;

// Gives each input to all three parsers, whatever shape it has, and ignores the results, so only a
// crash or a sanitizer report counts as a failure.
void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("point", "{12,-34}");
    seeds.add("point-spaced", "{ 1.5 , 2e3 }");
    seeds.add("size", "{64,32}");
    seeds.add("rect", "{{0,0},{128,64}}");
    seeds.add("rect-spaced", "{ {-1.25, 3}, {1e2, 0.5} }");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Adds the terminating null that the raw input lacks.
    const std::string text(reinterpret_cast<const char*>(data), size);
    CCPointFromBraceString(text.c_str());
    CCSizeFromBraceString(text.c_str());
    CCRectFromBraceString(text.c_str());
    return 0;
}
