// Test helper: a run of a program step with each of its file-system calls below a folder failed in turn.
#ifndef TESTS_SUPPORT_FAULTSWEEP_H
#define TESTS_SUPPORT_FAULTSWEEP_H

#include <functional>
#include <string>

#include "FileFaults.h"

namespace testfiles
{

struct FaultSweep
{
    std::string folder;            // the calls below it are counted and failed
    std::function<void()> reset;   // the files as before the step
    std::function<void()> run;     // the step whose calls fail
    std::function<void()> recover; // what follows a failure: a clean start, say, then the checks of it
    // Optional: true when a failed run still did what a clean one does (a caller retried the call), which
    // needs no log line.
    std::function<bool()> cleanOutcome;
};

// Runs the step once to count its calls, then, for every kind of call but the listings' reads (swept where
// asked for, below), every N up to the count of the clean run and each of ENOSPC and EIO: reset, the step
// with its Nth call of that kind failed, recover. A failed run must log a line with the failure's text
// (strerror), unless its outcome is the clean one. The failures made are counted in failures, and each
// kind's are printed; a kind that no run failed (the step made no such call) fails the test, naming the
// kind.
void sweepFileFaults(const FaultSweep& sweep, int& failures);

// Only the kinds of call given: those the step makes, or a share of them for a sweep split across tests.
void sweepFileFaults(const FaultSweep& sweep, std::initializer_list<FileCall> calls, int& failures);

} // namespace testfiles

#endif
