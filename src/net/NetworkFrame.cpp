#include "net/NetworkFrame.h"

#include "net/LmWWW.h"
#include "platform/Http.h"

namespace chainly {

NetworkFrame::Outcome NetworkFrame::Pump(LmWWW& www)
{
    const bool http = Http::IsInstalled();
    const std::uint64_t deliveredBefore = http ? Http::Get().DeliveredCount() : 0;
    const std::size_t watchdogsBefore = www.PendingCount();
    if (http)
        Http::Get().Pump();
    const bool answered = http && Http::Get().DeliveredCount() != deliveredBefore;
    // An exchange that ended in this frame wins over its watchdog. A watchdog that fires reports
    // too; a handler may post again, so the count of watchdogs is only a sign when it fell.
    www.Update();
    Outcome outcome;
    outcome.delivered = answered || www.PendingCount() < watchdogsBefore;
    outcome.waiting = (http && Http::Get().PendingCount() > 0) || www.PendingCount() > 0;
    return outcome;
}

}
