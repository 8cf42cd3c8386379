// Test helper: the text renderer's layout and drawn ink beside hb-shape's for the same font file, size and
// text, in the renderer's units (1/64 pixel).
#ifndef ENGINE2D_TESTS_SHAPED_TEXT_H
#define ENGINE2D_TESTS_SHAPED_TEXT_H

#include "CCImage.h"
#include "CommandOutput.h"
#include "TempDir.h"
#include "TextLayout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

namespace shapedtext
{

typedef std::tuple<std::string, unsigned int, int, int, int> Glyph; // file, id, advance, x and y offsets

inline std::string fileOfPattern(const std::string& pattern)
{
    return engine2d::testing::commandOutput("fc-match -f '%{file}' '" + pattern + "'");
}

// hb-shape's JSON for the text at a scale of 64 units per pixel; `options` go to hb-shape (for example
// "--font-funcs=ft").
inline std::string hbShapeJson(const std::string& file, int pixelSize, const std::string& text,
                               const std::string& options = "")
{
    engine2d::testing::TempDir dir;
    const std::string textFile = dir.writeFile("text.txt", text);
    return engine2d::testing::commandOutput("hb-shape --no-glyph-names -O json " + options +
                                            " --font-size=" + std::to_string(pixelSize * 64) +
                                            " --text-file='" + textFile + "' '" + file + "'");
}

inline std::vector<Glyph> hbShape(const std::string& file, int pixelSize, const std::string& text,
                                  const std::string& options = "")
{
    const std::string json = hbShapeJson(file, pixelSize, text, options);
    const std::regex entry("\\{\"g\":(\\d+),\"cl\":\\d+,\"dx\":(-?\\d+),\"dy\":(-?\\d+),\"ax\":(-?\\d+)");
    std::vector<Glyph> glyphs;
    for (std::sregex_iterator it(json.begin(), json.end(), entry), end; it != end; ++it)
        glyphs.emplace_back(file, std::stoul((*it)[1]), std::stoi((*it)[4]), std::stoi((*it)[2]),
                            std::stoi((*it)[3]));
    EXPECT_FALSE(glyphs.empty()) << json;
    return glyphs;
}

inline std::vector<Glyph> laidOut(const char* text, const char* family, int pixelSize)
{
    std::vector<Glyph> glyphs;
    for (const engine2d::platform::LaidOutGlyph& g : engine2d::platform::layOutLine(text, family, pixelSize))
        glyphs.emplace_back(g.fontFile, g.glyph, g.xAdvance, g.xOffset, g.yOffset);
    return glyphs;
}

// Columns [left, right) of a glyph's ink.
struct Span
{
    double left, right;
};

inline bool operator==(const Span& a, const Span& b)
{
    return a.left == b.left && a.right == b.right;
}

inline std::ostream& operator<<(std::ostream& out, const Span& span)
{
    return out << "[" << span.left << ", " << span.right << ")";
}

// Where hb-shape puts each glyph's ink in a line that starts at 0: its pen position, offset and extents.
inline std::vector<Span> hbInkSpans(const std::string& file, int pixelSize, const std::string& text,
                                    const std::string& options = "")
{
    const std::string json = hbShapeJson(file, pixelSize, text, "--show-extents " + options);
    const std::regex entry("\"dx\":(-?\\d+),\"dy\":-?\\d+,\"ax\":(-?\\d+),\"ay\":-?\\d+,\"xb\":(-?\\d+),"
                           "\"yb\":-?\\d+,\"w\":(-?\\d+)");
    std::vector<Span> spans;
    long pen = 0;
    for (std::sregex_iterator it(json.begin(), json.end(), entry), end; it != end; ++it)
    {
        const double left = (pen + std::stoi((*it)[1]) + std::stoi((*it)[3])) / 64.0;
        spans.push_back(Span{left, left + std::stoi((*it)[4]) / 64.0});
        pen += std::stoi((*it)[2]);
    }
    EXPECT_FALSE(spans.empty()) << json;
    return spans;
}

// The runs of inked columns of the image, left to right.
inline std::vector<Span> inkedColumnRuns(engine2d::CCImage& image)
{
    std::vector<Span> runs;
    bool inRun = false;
    for (int x = 0; x <= image.getWidth(); ++x)
    {
        bool inked = false;
        for (int y = 0; y < image.getHeight() && x < image.getWidth() && !inked; ++y)
            inked = image.getData()[(y * image.getWidth() + x) * 4 + 3] != 0;
        if (inked && !inRun)
            runs.push_back(Span{static_cast<double>(x), 0});
        if (!inked && inRun)
            runs.back().right = x;
        inRun = inked;
    }
    return runs;
}

// The line of the log that names `name`; empty when no line or more than one names it.
inline std::string onlyLineNaming(const std::string& log, const std::string& name)
{
    const size_t at = log.find(name);
    if (at == std::string::npos || log.find(name, at + 1) != std::string::npos)
        return "";
    const size_t begin = log.rfind('\n', at) + 1; // npos + 1: the first line
    return log.substr(begin, log.find('\n', at) - begin);
}

} // namespace shapedtext

#endif
