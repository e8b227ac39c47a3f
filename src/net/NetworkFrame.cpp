#include "net/NetworkFrame.h"

#include "net/LmWWW.h"
#include "platform/Http.h"

namespace chainly {

void NetworkFrame::Pump()
{
    if (Http::IsInstalled())
        Http::Get().Pump();
    // An exchange that ended in this frame wins over its watchdog.
    LmWWW::Instance().Update();
}

}
