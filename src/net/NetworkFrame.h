#pragma once

namespace chainly {

// The network's share of a frame: deliver finished exchanges, then fire the request watchdogs.
// The frame loop calls Pump once per frame; it never blocks.
class LmWWW;

class NetworkFrame {
public:
    static void Pump(LmWWW& www);
};

}
