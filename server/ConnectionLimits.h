#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace chainly {

// How many connections are open, in all and per client address. A connection costs the server
// only a buffer while it waits, but not nothing: one address that opens thousands (a script, a
// slow-sending flood) is held to its share, and past a high-water mark the service closes idle
// keep-alive connections first to make room.
class ConnectionLimits {
public:
    enum class Admission {
        Admitted,
        OverAddress, // that address has its share open already
        OverTotal,   // the server has as many open as it takes
    };

    // perAddress 0: no cap per address (behind a load balancer every connection has its address).
    ConnectionLimits(int perAddress, int total);

    Admission Admit(const std::string& address);
    // Once for every admitted connection, when it closes.
    void Release(const std::string& address);

    int Open() const;
    // More open than three quarters of the total: idle connections should make way.
    bool UnderPressure() const;

private:
    int m_perAddress { 0 };
    int m_total { 0 };
    int m_highWater { 0 };
    mutable std::mutex m_mutex;
    int m_open { 0 };
    std::unordered_map<std::string, int> m_byAddress;
};

}
