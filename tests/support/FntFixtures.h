// Bitmap font descriptions written the way BMFont writes them: its XML form (the engine reads the text
// form) and a text form of two pages.
#ifndef ENGINE2D_TESTS_FNT_FIXTURES_H
#define ENGINE2D_TESTS_FNT_FIXTURES_H

#include <string>

namespace fntfixture
{

// Four 16 x 16 glyphs A, B, C, V side by side in a 64 x 16 image, A V kerned by -2, in BMFont 1.14's XML
// form: two-space indents, the character attributes padded into columns.
inline std::string xmlFont(const std::string& image)
{
    return "<?xml version=\"1.0\"?>\n"
           "<font>\n"
           "  <info face=\"Cells\" size=\"16\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" "
           "stretchH=\"100\" "
           "smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\" outline=\"0\"/>\n"
           "  <common lineHeight=\"16\" base=\"12\" scaleW=\"64\" scaleH=\"16\" pages=\"1\" packed=\"0\" "
           "alphaChnl=\"1\" redChnl=\"0\" greenChnl=\"0\" blueChnl=\"0\"/>\n"
           "  <pages>\n"
           "    <page id=\"0\" file=\"" +
           image +
           "\" />\n"
           "  </pages>\n"
           "  <chars count=\"4\">\n"
           "    <char id=\"65\"   x=\"0\"     y=\"0\"     width=\"16\"    height=\"16\"    xoffset=\"0\"     "
           "yoffset=\"0\"     xadvance=\"16\"    page=\"0\"  chnl=\"15\" />\n"
           "    <char id=\"66\"   x=\"16\"    y=\"0\"     width=\"16\"    height=\"16\"    xoffset=\"0\"     "
           "yoffset=\"0\"     xadvance=\"16\"    page=\"0\"  chnl=\"15\" />\n"
           "    <char id=\"67\"   x=\"32\"    y=\"0\"     width=\"16\"    height=\"16\"    xoffset=\"0\"     "
           "yoffset=\"0\"     xadvance=\"16\"    page=\"0\"  chnl=\"15\" />\n"
           "    <char id=\"86\"   x=\"48\"    y=\"0\"     width=\"16\"    height=\"16\"    xoffset=\"0\"     "
           "yoffset=\"0\"     xadvance=\"16\"    page=\"0\"  chnl=\"15\" />\n"
           "  </chars>\n"
           "  <kernings count=\"1\">\n"
           "    <kerning first=\"65\"  second=\"86\"  amount=\"-2\" />\n"
           "  </kernings>\n"
           "</font>\n";
}

// A font of 48 x 48 glyphs A and B, each on a page of its own, in BMFont 1.14's text form as a large
// character set leaves it: two pages, CRLF line ends, the character attributes padded into columns.
inline std::string twoPageFont(const std::string& name)
{
    return "info face=\"Cells\" size=48 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
           "padding=0,0,0,0 spacing=1,1 outline=0\r\n"
           "common lineHeight=48 base=38 scaleW=64 scaleH=64 pages=2 packed=0 alphaChnl=1 redChnl=0 "
           "greenChnl=0 blueChnl=0\r\n"
           "page id=0 file=\"" +
           name + "_0.png\"\r\npage id=1 file=\"" + name +
           "_1.png\"\r\n"
           "chars count=2\r\n"
           "char id=65   x=0     y=0     width=48    height=48    xoffset=0     yoffset=0     xadvance=48    "
           "page=0  chnl=15\r\n"
           "char id=66   x=0     y=0     width=48    height=48    xoffset=0     yoffset=0     xadvance=48    "
           "page=1  chnl=15\r\n";
}

} // namespace fntfixture

#endif
