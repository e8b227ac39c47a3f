#pragma once

namespace chainly {

class LmWWW;

// The network's share of a frame: deliver finished exchanges, then fire the request watchdogs.
// The frame loop calls Pump once per frame; it never blocks.
class NetworkFrame {
public:
    struct Outcome {
        // A completion or a watchdog ran: its handler may have changed what is on screen.
        bool delivered { false };
        // Exchanges or watchdogs still wait: the loop must keep pumping, even with nothing to draw.
        bool waiting { false };
    };
    static Outcome Pump(LmWWW& www);
};

}
