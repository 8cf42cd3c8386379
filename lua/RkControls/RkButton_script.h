// Hand-written rows of the menu button: scripts give the font name before the font size.
#ifndef RKCONTROLS_RKBUTTON_SCRIPT_H
#define RKCONTROLS_RKBUTTON_SCRIPT_H

#include "RkButton.h"

using engine2d::SEL_MenuHandler;

namespace engine2d_script
{

// Only the last three arguments change places: scripts pass font name, font size, size, while the
// class takes font size, size, font name. The result is autoreleased, so a script must add it to a
// parent or retain it, and check for null first.
inline RkCxControl::CRkButton* rkButtonWithString(const char* normal, const char* selected,
                                                  const char* disabled, const char* text, int alignment,
                                                  const char* fontName, float fontSize, engine2d::CCSize size)
{
    return RkCxControl::CRkButton::buttonWithString(normal, selected, disabled, text, alignment, fontSize,
                                                    size, fontName);
}

// The object comes first as self and must not be null. A false result on a second init leaves the
// existing item and label in place.
inline bool rkButtonInitWithString(RkCxControl::CRkButton* self, const char* normal, const char* selected,
                                   const char* disabled, const char* text, int alignment,
                                   const char* fontName, float fontSize, engine2d::CCSize size)
{
    return self->initWithString(normal, selected, disabled, text, alignment, fontSize, size, fontName);
}

} // namespace engine2d_script

#endif
