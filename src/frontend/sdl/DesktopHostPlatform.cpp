/*
 * Sets up the desktop host with the CA file from the options for HTTP, and collects finished child
 * processes after a flush.
 */
#include "frontend/sdl/DesktopHostPlatform.h"

#include "frontend/sdl/FrontendOptions.h"

namespace chainly {

DesktopHostPlatform::DesktopHostPlatform(const FrontendOptions& options)
    : m_http(CurlHttpSettings { options.serverCaFile })
{
}

void DesktopHostPlatform::AfterFlush(const DesktopFileSystem&)
{
    if (!m_launcher.children().empty())
        m_launcher.ReapFinished();
}

std::unique_ptr<HostPlatform> HostPlatform::Make(const FrontendOptions& options)
{
    return std::make_unique<DesktopHostPlatform>(options);
}

}
