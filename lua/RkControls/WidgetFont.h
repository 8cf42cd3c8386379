// The font that the widgets name by default: two characters in GB2312 bytes, which the text renderer maps
// to the installed CJK family.
#ifndef RKCONTROLS_WIDGETFONT_H
#define RKCONTROLS_WIDGETFONT_H

namespace RkCxControl
{

constexpr const char* kWidgetFontName = "\xCB\xCE\xCC\xE5";

} // namespace RkCxControl

#endif
