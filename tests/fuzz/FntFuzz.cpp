// Fuzz target: bitmap font description files (the reader works on an exact-size buffer, no GL needed).
#include "FntFixtures.h"
#include "FuzzSupport.h"

#include "CCBMFontConfiguration.h"

using namespace engine2d;

// Seeds cover a complete text font, a cut-short one and an XML one. Each input is parsed into a
// new configuration, which is then queried the way a label would: every character code, one
// kerning pair and the description.
void fuzz::writeSeeds(SeedWriter& seeds)
{
    seeds.add("font.fnt", "info face=\"Seed\" size=32 padding=0,0,0,0\n"
                          "common lineHeight=32 base=26 scaleW=256 scaleH=256 pages=1 packed=0\n"
                          "page id=0 file=\"seed.png\"\n"
                          "chars count=2\n"
                          "char id=65 x=0 y=0 width=20 height=24 xoffset=0 yoffset=4 xadvance=21 page=0\n"
                          "char id=2047 x=20 y=0 width=10 height=24 xoffset=-2 yoffset=4 xadvance=9 page=0\n"
                          "kernings count=1\n"
                          "kerning first=65 second=2047 amount=-3\n");
    // Ends in the middle of a line with no line break, so the parser has to stop at the size it is
    // given.
    seeds.add("crlf-unterminated.fnt",
              "common lineHeight=18 scaleW=64 scaleH=64 pages=1\r\n"
              "char id=4000 x=1 y=1 width=1 height=1 xoffset=0 yoffset=0 xadvance=1");
    seeds.add("bmfont-xml.fnt", fntfixture::xmlFont("seed.png"));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so a read past the end is an overflow.
    fuzz::Bytes file(data, data + size);
    CCBMFontConfiguration* font = new CCBMFontConfiguration();
    font->parseConfigData(reinterpret_cast<const char*>(file.data()), file.size(), "fonts/input.fnt", 2048);
    // Goes two codes past the table, so lookups outside its range are tried as well.
    for (unsigned int code = 0; code < kCCBMFontMaxChars + 2; ++code)
        if (font->definitionOf(code).charID >= kCCBMFontMaxChars)
            fuzz::fail("a definition holds a code beyond the table");
    font->kerningAmountForFirst(65, 86);
    // The description is an array that the caller owns.
    delete[] font->description();
    font->release();
    return 0;
}
