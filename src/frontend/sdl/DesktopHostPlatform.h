#pragma once

#include "frontend/sdl/HostPlatform.h"
#include "platform/CurlHttp.h"
#include "platform/DesktopDevice.h"
#include "platform/ProcessLauncher.h"
#include "platform/Reachability.h"

namespace chainly {

// The desktop: curl for HTTP, the desktop's opener (xdg-open) for links, mail and shares.
class DesktopHostPlatform final : public HostPlatform {
public:
    explicit DesktopHostPlatform(const FrontendOptions& options);

    Device& GetDevice() override { return m_device; }
    void SetOffline(bool offline) override { m_reachability.SetOffline(offline); }
    bool FlushOnWorker() const override { return true; }
    // An opener that has exited is reaped within a frame instead of lingering until the next launch.
    void AfterFlush(const DesktopFileSystem&) override;

private:
    PosixProcessLauncher m_launcher;
    ScopedSeam<ProcessLauncher> m_launcherSeam { m_launcher };
    DesktopDevice m_device;
    ScopedSeam<Device> m_deviceSeam { m_device };
    CurlHttp m_http;
    ScopedSeam<Http> m_httpSeam { m_http };
    DesktopReachability m_reachability;
    ScopedSeam<Reachability> m_reachabilitySeam { m_reachability };
};

}
