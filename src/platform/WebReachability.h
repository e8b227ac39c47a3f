#pragma once

#include "platform/Reachability.h"

namespace chainly {

// The browser's own idea of being on line (navigator.onLine), unless the player switched it off.
class WebReachability final : public Reachability {
public:
    bool IsNetworkReachable() const override;
    void SetOffline(bool offline) { m_offline = offline; }

private:
    bool m_offline { false };
};

}
