// Fonts without OpenType tables as fontconfig hands them out where bitmap fonts are allowed: PCF files made
// by bdftopcf, shaped through FreeType's character map as hb-shape shapes them with FreeType's functions,
// and one whose encoding is not Unicode, which gives way to the stand-in face with a line.
#include "CCImage.h"
#include "CommandOutput.h"
#include "ReaderTestFiles.h"
#include "ScopedEnvironment.h"
#include "ShapedText.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine2d;
using namespace shapedtext;

namespace
{

const int kStrike = 10; // the fixture fonts' one strike, in pixels
const char* const kUnicodeFamily = "Pcf Cells";
const char* const kKoiFamily = "Koi Cells";

// A BDF font of one 10 px strike: a solid "?" (the default character), a 4-column "A" and a 2-column "B",
// in the charset given.
std::string bdfFont(const std::string& family, const std::string& registry, const std::string& encoding)
{
    struct Cell
    {
        const char* name;
        int code, advance, width;
        const char* rows; // six rows of hex bytes
    };
    const Cell cells[] = {
        {"question", 63, 6, 5, "F8 F8 F8 F8 F8 F8"},
        {"A", 65, 6, 4, "F0 90 F0 90 90 90"},
        {"B", 66, 4, 2, "C0 40 C0 40 C0 C0"},
    };
    std::string bdf = "STARTFONT 2.1\nFONT -test-" + family + "-medium-r-normal--10-100-75-75-c-60-" +
                      registry + "-" + encoding +
                      "\nSIZE 10 75 75\nFONTBOUNDINGBOX 5 6 1 0\nSTARTPROPERTIES 8\nFAMILY_NAME \"" + family +
                      "\"\nWEIGHT_NAME \"Medium\"\nSLANT \"R\"\nCHARSET_REGISTRY \"" + registry +
                      "\"\nCHARSET_ENCODING \"" + encoding +
                      "\"\nDEFAULT_CHAR 63\nFONT_ASCENT 8\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 3\n";
    for (const Cell& cell : cells)
    {
        std::string rows = cell.rows;
        for (char& c : rows)
            c = c == ' ' ? '\n' : c;
        bdf += std::string("STARTCHAR ") + cell.name + "\nENCODING " + std::to_string(cell.code) +
               "\nSWIDTH 600 0\nDWIDTH " + std::to_string(cell.advance) + " 0\nBBX " +
               std::to_string(cell.width) + " 6 1 0\nBITMAP\n" + rows + "\nENDCHAR\n";
    }
    return bdf + "ENDFONT\n";
}

// fontconfig reads its configuration once per process: the suite's fonts and configuration are set up
// once, before any text is drawn, and this program holds no other suite.
class BitmapFontFileTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        const std::string standIn = fileOfPattern("DejaVu Sans");
        s_dir.reset(new engine2d::testing::TempDir);
        s_unicodeFile = compiledFont("cells", bdfFont(kUnicodeFamily, "ISO10646", "1"));
        s_koiFile = compiledFont("koi", bdfFont(kKoiFamily, "KOI8", "R"));
        // No rule of the system's configuration rejects bitmap fonts here.
        const std::string config = s_dir->writeFile(
            "fonts.conf", "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" + s_dir->pathOf("fonts") +
                              "</dir>\n  <dir>" + standIn.substr(0, standIn.rfind('/')) +
                              "</dir>\n  <cachedir>" + s_dir->pathOf("cache") +
                              "</cachedir>\n</fontconfig>\n");
        s_environment.reset(new nettest::ScopedEnvironment);
        s_environment->set("FONTCONFIG_FILE", config);
        s_standInFile = standIn;
    }
    static void TearDownTestSuite()
    {
        s_environment.reset();
        s_dir.reset();
    }

    // The BDF source compiled by bdftopcf and compressed, as fonts are installed.
    static std::string compiledFont(const std::string& name, const std::string& bdf)
    {
        const std::string source = s_dir->writeFile("sources/" + name + ".bdf", bdf);
        const std::string file = s_dir->pathOf("fonts/" + name + ".pcf");
        int status = -1;
        engine2d::testing::commandOutput("mkdir -p '" + s_dir->pathOf("fonts") + "' && bdftopcf -o '" + file +
                                             "' '" + source + "' && gzip -n '" + file + "'",
                                         &status);
        EXPECT_EQ(0, status) << "bdftopcf " << source;
        return file + ".gz";
    }

    static std::unique_ptr<engine2d::testing::TempDir> s_dir;
    static std::unique_ptr<nettest::ScopedEnvironment> s_environment;
    static std::string s_unicodeFile, s_koiFile, s_standInFile;
};

std::unique_ptr<engine2d::testing::TempDir> BitmapFontFileTest::s_dir;
std::unique_ptr<nettest::ScopedEnvironment> BitmapFontFileTest::s_environment;
std::string BitmapFontFileTest::s_unicodeFile, BitmapFontFileTest::s_koiFile,
    BitmapFontFileTest::s_standInFile;

// hb-shape's glyphs and ink (with FreeType's functions, at the strike's size) at `factor` times that size.
std::vector<Glyph> scaledGlyphs(std::vector<Glyph> glyphs, int factor)
{
    for (Glyph& glyph : glyphs)
        for (int* position : {&std::get<2>(glyph), &std::get<3>(glyph), &std::get<4>(glyph)})
            *position *= factor;
    return glyphs;
}

std::vector<Span> scaledSpans(std::vector<Span> spans, int factor)
{
    for (Span& span : spans)
        span = Span{span.left * factor, span.right * factor};
    return spans;
}

// Each character of the text is its own glyph, where it is and as wide as hb-shape says, at the strike's
// size and at twice it (the strike scaled); back at the strike's size after that, advances are the strike's.
TEST_F(BitmapFontFileTest, PcfFontDrawsTheGlyphsOfFreeTypesCharacterMap)
{
    const char* const text = "ABBA";
    const std::vector<Glyph> expected = hbShape(s_unicodeFile, kStrike, text, "--font-funcs=ft");
    const std::vector<Span> ink = hbInkSpans(s_unicodeFile, kStrike, text, "--font-funcs=ft");
    for (int size : {kStrike, 2 * kStrike, kStrike})
    {
        const int factor = size / kStrike;
        EXPECT_EQ(scaledGlyphs(expected, factor), laidOut(text, kUnicodeFamily, size)) << "at " << size;
        CCImage image;
        ASSERT_TRUE(image.initWithString(text, 0, 0, CCImage::kAlignLeft, kUnicodeFamily, size)) << size;
        EXPECT_EQ(scaledSpans(ink, factor), inkedColumnRuns(image)) << "at " << size;
        EXPECT_EQ(size, image.getHeight());
    }
}

// A face whose character map is not Unicode cannot be shaped: the stand-in face draws the text, and one line
// names the font and the face used.
TEST_F(BitmapFontFileTest, FontWithoutUnicodeMapGivesWayToTheStandInWithOneLine)
{
    readertest::LogCapture log;
    for (int i = 0; i < 3; ++i)
    {
        CCImage image;
        EXPECT_TRUE(image.initWithString("AB", 0, 0, CCImage::kAlignLeft, kKoiFamily, kStrike));
        for (const Glyph& glyph : laidOut("AB", kKoiFamily, kStrike))
            EXPECT_EQ(s_standInFile, std::get<0>(glyph));
    }
    const std::string text = log.text();
    const std::string line = onlyLineNaming(text, kKoiFamily);
    EXPECT_NE(std::string::npos, line.find("DejaVu Sans")) << text;
    EXPECT_NE(std::string::npos, line.find(s_koiFile)) << text;
}

} // namespace
