#pragma once

#include "platform/Seam.h"

namespace chainly {

// Whether the device believes it has a network at all. Callers ask before sending, so that an
// offline device answers at once instead of waiting for a time-out.
class Reachability : public Seam<Reachability> {
public:
    virtual ~Reachability() = default;
    virtual bool IsNetworkReachable() const = 0;

    // A program or test that installed no reachability has no network to offer.
    static bool Reachable() { return IsInstalled() && Get().IsNetworkReachable(); }
};

// Desktop: always on line unless the player or a test switches it off; a failed connection is
// the transport's business, not a reachability question.
class DesktopReachability final : public Reachability {
public:
    bool IsNetworkReachable() const override { return !m_offline; }
    void SetOffline(bool offline) { m_offline = offline; }

private:
    bool m_offline { false };
};

}
