#include "net/NetworkFrame.h"

#include "net/LmWWW.h"
#include "platform/Http.h"

namespace chainly {

void NetworkFrame::Pump(LmWWW& www)
{
    if (Http::IsInstalled())
        Http::Get().Pump();
    // An exchange that ended in this frame wins over its watchdog.
    www.Update();
}

}
