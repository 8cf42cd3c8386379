// The fault sweep: one clean run counts the calls, then each is failed in turn.
#include "FaultSweep.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace testfiles
{

namespace
{

const int kErrors[] = {ENOSPC, EIO};

void failOne(const FaultSweep& sweep, FileCall call, int nth, int error, int& failures)
{
    SCOPED_TRACE(std::string(fileCallName(call)) + " #" + std::to_string(nth) + " " + strerror(error));
    sweep.reset();
    ::testing::internal::CaptureStdout();
    armFileFault(sweep.folder, call, nth, error);
    sweep.run();
    const bool fired = fileFaultFired();
    disarmFileFaults();
    const std::string log = ::testing::internal::GetCapturedStdout();
    failures += fired ? 1 : 0;
    if (fired && !(sweep.cleanOutcome && sweep.cleanOutcome()))
    {
        EXPECT_NE(std::string::npos, log.find(strerror(error))) << "no line names the failure:\n" << log;
    }
    sweep.recover();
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
        for (int nth = 1; nth <= counts[call]; ++nth)
            for (int error : kErrors)
                failOne(sweep, call, nth, error, failures);
}

void sweepFileFaults(const FaultSweep& sweep, int& failures)
{
    sweepFileFaults(sweep,
                    {kCallOpen, kCallRead, kCallWrite, kCallFsync, kCallRename, kCallUnlink, kCallMkdir},
                    failures);
}

} // namespace testfiles
