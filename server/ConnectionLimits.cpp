/*
 * Counts open connections in total and per address under one mutex. Admit raises both counts or
 * neither, and Release lowers both, so it needs the same address text.
 */
#include "ConnectionLimits.h"

namespace chainly {

// The quarter is rounded down: a total of 10 gives a mark of 8, so pressure begins at 9 open.
ConnectionLimits::ConnectionLimits(int perAddress, int total)
    : m_perAddress(perAddress)
    , m_total(total)
    , m_highWater(total - total / 4)
{
}

ConnectionLimits::Admission ConnectionLimits::Admit(const std::string& address)
{
    std::lock_guard lock(m_mutex);
    if (m_open >= m_total)
        return Admission::OverTotal;
    int& mine = m_byAddress[address];
    if (m_perAddress > 0 && mine >= m_perAddress)
        return Admission::OverAddress;
    ++mine;
    ++m_open;
    return Admission::Admitted;
}

void ConnectionLimits::Release(const std::string& address)
{
    std::lock_guard lock(m_mutex);
    auto it = m_byAddress.find(address);
    if (it == m_byAddress.end())
        return;
    --m_open;
    // Dropping an address at zero keeps the map from growing with every address ever seen.
    if (--it->second <= 0)
        m_byAddress.erase(it);
}

int ConnectionLimits::Open() const
{
    std::lock_guard lock(m_mutex);
    return m_open;
}

bool ConnectionLimits::UnderPressure() const
{
    std::lock_guard lock(m_mutex);
    return m_open > m_highWater;
}

}
