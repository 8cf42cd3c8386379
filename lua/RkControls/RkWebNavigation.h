// The kinds and modifier keys of a page's navigation, as the web page window and its helper program pass
// them.
#ifndef RKCONTROLS_RKWEBNAVIGATION_H
#define RKCONTROLS_RKWEBNAVIGATION_H

namespace RkCxControl
{

// Navigation kinds of a page's request; only a clicked link with the command key goes to the browser.
enum class RkWebNavigation
{
    LinkClicked,
    FormSubmitted,
    BackForward,
    Reload,
    FormResubmitted,
    Other,
};

// Bits of the modifier keys held with a navigation; Ctrl stands for the command key.
enum RkWebModifier : unsigned
{
    RkWebModifierShift = 0x1,
    RkWebModifierCommand = 0x8,
};

} // namespace RkCxControl

#endif
