/*
 * Pictures the screen once the current frame is drawn and passes the file to the native share
 * sheet. Share raises m_isProcessing and queues CaptureAndShare through the frame-end waiter; that
 * step captures PNG bytes, writes them out, hands the path on and lowers the flag, on failure too.
 * The waiter and the writer are passed in, and the FrameClock constructors supply the ones built
 * on the clock and FileSystem.
 */
#include "app/ScreenshotShare.h"

#include "app/LmNative.h"
#include "data/Define.h"
#include "engine/FrameClock.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/ScreenCapture.h"

namespace chainly {

ScreenshotShare::ScreenshotShare(LmNative& native, std::string downLink, FrameEndWaiter waitFrameEnd, DataFileWriter writeFile)
    : m_native(native)
    , m_downLink(std::move(downLink))
    , m_waitFrameEnd(std::move(waitFrameEnd))
    , m_writeFile(std::move(writeFile))
{
}

ScreenshotShare::ScreenshotShare(LmNative& native, std::string downLink, FrameClock& clock)
    : ScreenshotShare(native, std::move(downLink), NextFrameOf(clock), &ScreenshotShare::WriteToDataFolder)
{
}

ScreenshotShare::ScreenshotShare(LmNative& native, FrameClock& clock)
    : ScreenshotShare(native, std::string(Define::DownLink), clock)
{
}

ScreenshotShare::FrameEndWaiter ScreenshotShare::NextFrameOf(FrameClock& clock)
{
    return [&clock](std::function<void()> action) { clock.CallLater(0.0, std::move(action), TimeKind::Real); };
}

std::optional<std::string> ScreenshotShare::WriteToDataFolder(const std::string& fileName,
    const std::vector<std::uint8_t>& bytes)
{
    if (!FileSystem::IsInstalled())
        return std::nullopt;
    auto& files = FileSystem::Get();
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!files.WriteFileAtomic(fileName, data))
        return std::nullopt;
    return files.DataFolder() + "/" + fileName;
}

bool ScreenshotShare::Share(std::function<void()> done)
{
    if (!Share()) {
        if (done)
            done();
        return false;
    }
    // Stored only after the share was accepted, so a refused call cannot replace the callback of
    // the one under way. The waiter must therefore call back later, not from inside Share.
    m_done = std::move(done);
    return true;
}

bool ScreenshotShare::Share()
{
    if (m_isProcessing)
        return false;
    m_isProcessing = true;
    // The callback holds only a weak reference: once this object is destroyed the lock fails and
    // the capture is skipped.
    std::weak_ptr<ScreenshotShare*> alive = m_alive;
    m_waitFrameEnd([alive] {
        if (auto self = alive.lock())
            (*self)->CaptureAndShare();
    });
    return true;
}

void ScreenshotShare::CaptureAndShare()
{
    // Whatever the outcome, the share is over when this returns.
    struct Done {
        ScreenshotShare& self;
        ~Done()
        {
            // Moved out and cleared before the call, with m_isProcessing already false, so the
            // callback may start another share with its own callback.
            if (auto done = std::move(self.m_done)) {
                self.m_done = nullptr;
                done();
            }
        }
    } finished { *this };
    std::optional<std::vector<std::uint8_t>> png;
    if (ScreenCapture::IsInstalled())
        png = ScreenCapture::Get().CapturePng();
    if (!png || png->empty()) {
        Log::Error("Screen capture failed");
        m_isProcessing = false;
        return;
    }
    auto path = m_writeFile ? m_writeFile(FILE_NAME, *png) : std::nullopt;
    if (!path) {
        Log::Error("share.png could not be written");
        m_isProcessing = false;
        return;
    }
    m_native.ShareImageNative(ShareText(m_downLink), *path);
    m_isProcessing = false;
}

}
