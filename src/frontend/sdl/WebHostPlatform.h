#pragma once

#include "frontend/sdl/HostPlatform.h"
#include "platform/WebDevice.h"
#include "platform/WebHttp.h"
#include "platform/WebReachability.h"

namespace chainly {

// The browser: fetch for HTTP, the page for links and shares, and a data folder in IndexedDB
// that is written back after every frame that changed it.
class WebHostPlatform final : public HostPlatform {
public:
    Device& GetDevice() override { return m_device; }
    void SetOffline(bool offline) override { m_reachability.SetOffline(offline); }
    // No threads in the page: the flush is a plain call (and fsync a no-op in memory).
    bool FlushOnWorker() const override { return false; }
    void AfterFlush(const DesktopFileSystem& files) override;

private:
    WebDevice m_device;
    ScopedSeam<Device> m_deviceSeam { m_device };
    WebHttp m_http;
    ScopedSeam<Http> m_httpSeam { m_http };
    WebReachability m_reachability;
    ScopedSeam<Reachability> m_reachabilitySeam { m_reachability };
    long m_syncedChanges { 0 };
};

}
