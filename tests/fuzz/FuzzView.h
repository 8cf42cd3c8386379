// A hidden view under the real director for the targets that draw: offscreen when there is no display.
#ifndef TESTS_FUZZ_FUZZVIEW_H
#define TESTS_FUZZ_FUZZVIEW_H

namespace fuzz
{

// Opens the view once, gives it to the director and runs an empty scene; false when no view could be made
// (the calls then run without a GL context).
bool openHiddenView();

// One frame of the director's main loop (with a hand-moved clock), or one scheduler step without a view.
void runFrame();

} // namespace fuzz

#endif
