#pragma once

#include <memory>

namespace chainly {

class Device;
class DesktopFileSystem;
struct FrontendOptions;

// What differs between the desktop and the browser under the same front end: the HTTP client,
// the device and its reachability (installed as seams for the platform's life), and what the
// platform does with the data folder once a frame. Each build links exactly one Make.
class HostPlatform {
public:
    virtual ~HostPlatform() = default;

    virtual Device& GetDevice() = 0;
    // Scripted runs and --offline keep the game off the network.
    virtual void SetOffline(bool offline) = 0;
    // Whether the data folder's fsyncs may run on a thread of their own.
    virtual bool FlushOnWorker() const = 0;
    // Once a frame, after the data folder's writes were handed to the disk.
    virtual void AfterFlush(const DesktopFileSystem& files) = 0;

    static std::unique_ptr<HostPlatform> Make(const FrontendOptions& options);
};

}
