#include "app/ScreenshotShare.h"

#include "app/LmNative.h"
#include "platform/Log.h"
#include "platform/ScreenCapture.h"

namespace chainly {

ScreenshotShare::ScreenshotShare(std::string downLink, FrameEndWaiter waitFrameEnd, DataFileWriter writeFile)
    : m_downLink(std::move(downLink))
    , m_waitFrameEnd(std::move(waitFrameEnd))
    , m_writeFile(std::move(writeFile))
{
}

bool ScreenshotShare::Share()
{
    if (m_isProcessing)
        return false;
    m_isProcessing = true;
    std::weak_ptr<ScreenshotShare*> alive = m_alive;
    m_waitFrameEnd([alive] {
        if (auto self = alive.lock())
            (*self)->CaptureAndShare();
    });
    return true;
}

void ScreenshotShare::CaptureAndShare()
{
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
    LmNative::Instance().ShareImageNative(ShareText(m_downLink), *path);
    m_isProcessing = false;
}

}
