/*
 * Reports the network as reachable unless the offline switch is set or the browser says it is off
 * line; a missing onLine value counts as on line.
 */
#include "platform/WebReachability.h"

#include <emscripten.h>

namespace chainly {

namespace {

    // clang-format off
    EM_JS(int, chainly_browser_online, (), {
        return navigator.onLine === false ? 0 : 1;
    });
    // clang-format on

}

bool WebReachability::IsNetworkReachable() const { return !m_offline && chainly_browser_online() != 0; }

}
