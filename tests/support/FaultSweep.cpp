// The fault sweep: one clean run counts the calls, then each is failed in turn.
#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace testfiles
{

namespace
{

// Each call position is run once per error, so 3 counted calls give up to 6 failed runs.
const int kErrors[] = {ENOSPC, EIO};

// True when the failure fired.
bool failOne(const FaultSweep& sweep, FileCall call, int nth, int error)
{
    SCOPED_TRACE(std::string(fileCallName(call)) + " #" + std::to_string(nth) + " " + strerror(error));
    // Done before arming, so that the file calls of reset() are not the ones failed.
    sweep.reset();
    ::testing::internal::CaptureStdout();
    armFileFault(sweep.folder, call, nth, error);
    sweep.run();
    const bool fired = fileFaultFired();
    // Disarmed before recover(), which has to work with files that behave normally.
    disarmFileFaults();
    const std::string log = ::testing::internal::GetCapturedStdout();
    // A run whose fault never fired has no failure to log. An empty cleanOutcome counts as no
    // clean outcome, so the log line is then required.
    if (fired && !(sweep.cleanOutcome && sweep.cleanOutcome()))
    {
        EXPECT_NE(std::string::npos, log.find(strerror(error))) << "no line names the failure:\n" << log;
    }
    sweep.recover();
    return fired;
}

} // namespace

void sweepFileFaults(const FaultSweep& sweep, std::initializer_list<FileCall> calls, int& failures)
{
    sweep.reset();
    countFileCalls(sweep.folder);
    sweep.run();
    int counts[kFileCallKinds];
    for (int call = 0; call < kFileCallKinds; ++call)
        counts[call] = countedFileCalls(static_cast<FileCall>(call));
    disarmFileFaults();
    sweep.recover();
    for (FileCall call : calls)
    {
        int failed = 0;  // runs whose failure fired
        int reached = 0; // calls failed in at least one run
        for (int nth = 1; nth <= counts[call]; ++nth)
        {
            int firedHere = 0;
            for (int error : kErrors)
                firedHere += failOne(sweep, call, nth, error) ? 1 : 0;
            failed += firedHere;
            // If both errors fire on calls 1 and 2 of 3 and neither on call 3, failed is 4 and
            // reached is 2.
            reached += firedHere > 0 ? 1 : 0;
        }
        printf("FaultSweep: %d of %d %s calls failed, in %d runs\n", reached, counts[call],
               fileCallName(call), failed);
        EXPECT_GT(failed, 0) << "the sweep failed no " << fileCallName(call) << " call: the step made "
                             << counts[call] << " below " << sweep.folder;
        // Added to, not set, so a caller can total several sweeps; it must start the number
        // itself.
        failures += failed;
    }
}

void sweepFileFaults(const FaultSweep& sweep, int& failures)
{
    sweepFileFaults(sweep,
                    {kCallOpen, kCallRead, kCallWrite, kCallFsync, kCallRename, kCallUnlink, kCallMkdir},
                    failures);
}

} // namespace testfiles
