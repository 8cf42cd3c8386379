// Make and drop in one process: a long session of screens (scenes of sprites with actions, labels, a text
// field, menus, a script's records, list cells) switched as a game switches them, its object memory sampled;
// and the clearing of a node's children at two counts.
#ifndef BENCH_SESSION_BENCH_H
#define BENCH_SESSION_BENCH_H

#include <string>

namespace bench
{

// Prints a "sample screen=... chunks=... blocks=... most=... rss=..." line twenty times on the way (the
// arena's chunk and block bytes, the most block bytes so far, the resident set in kB), then "session ...".
int runSession(int screens);

// Clears a running node of count children with their clean-up, as many children in all at every count;
// prints "clear count=... ms=..." with the median clear. The kinds (modes): "clear" (plain nodes),
// "clear-host" (plain nodes with the script host open), "clear-actions" (each running an action),
// "clear-batch" (sprites of a batch node), "clear-batch-sprite" (sprites of a sprite in a batch node),
// "clear-menu" (menu items), "clear-layer" (nodes of a layer) and "clear-parallax" (nodes of a parallax
// node).
bool isClearMode(const std::string& mode);
int runClear(int count, const std::string& kind);

} // namespace bench

#endif
