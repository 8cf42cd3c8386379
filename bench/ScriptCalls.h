// The script-call micro-benchmark: a million calls of a few bound node methods and of a plain Lua method,
// through the real script host.
#ifndef BENCH_SCRIPT_CALLS_H
#define BENCH_SCRIPT_CALLS_H

namespace bench
{

// Prints one line per call form: "call=<name> ns=<nanoseconds per call>"; 1 when the script fails.
int runScriptCalls();

} // namespace bench

#endif
