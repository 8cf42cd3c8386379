// Make and drop in one process: a long session of screens (scenes of sprites with actions, labels, a text
// field, menus, a script's records, list cells) switched as a game switches them, its object memory sampled;
// and the clearing of a node's children at two counts.
#ifndef BENCH_SESSION_BENCH_H
#define BENCH_SESSION_BENCH_H

namespace bench
{

// Prints a "sample screen=... chunks=... blocks=... most=... rss=..." line twenty times on the way (the
// arena's chunk and block bytes, the most block bytes so far, the resident set in kB), then "session ...".
int runSession(int screens);

// Clears a running node of count children (each running an action, or plain nodes) with their clean-up, as
// many children in all at every count; prints "clear count=... ms=..." with the median clear.
int runClear(int count, bool withActions);

} // namespace bench

#endif
