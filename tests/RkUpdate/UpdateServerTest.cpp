// The shared engine test fixture's event record.
#include "UpdateServerTest.h"

namespace updatetest
{

std::vector<Event> UpdateServerTest::s_events;
int UpdateServerTest::s_tick = 0;

void UpdateServerTest::recordEvent(int kind, int, int count, RkUpdate::DownLoadInfo* package)
{
    s_events.push_back(Event{kind, count, package ? package->fileName : std::string(), s_tick});
}

std::vector<int> UpdateServerTest::kinds()
{
    std::vector<int> found;
    // Progress is skipped before the comparison, so it does not break a run: kinds A, progress, A,
    // B, A come out as A, B, A. A kind that returns later is listed again.
    for (const Event& event : s_events)
        if (event.kind != RkUpdate::kUpdateProgress && (found.empty() || found.back() != event.kind))
            found.push_back(event.kind);
    return found;
}

} // namespace updatetest
