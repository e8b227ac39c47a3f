#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace chainly {

class FrameClock;
class LmNative;

// The share button of the share, game-over and high-block popups: once the frame with the
// popup has been drawn, capture the screen, write it to "share.png" in the persistent data
// folder and hand it to the share sheet with the download link. A tap while a share is
// under way is ignored.
class ScreenshotShare {
public:
    // Runs the callback after the current frame has been drawn and presented.
    using FrameEndWaiter = std::function<void(std::function<void()>)>;
    // Writes (replacing) a file in the persistent data folder; gives its full path, or nothing on failure.
    using DataFileWriter
        = std::function<std::optional<std::string>(const std::string& fileName, const std::vector<std::uint8_t>& bytes)>;

    static constexpr const char* FILE_NAME { "share.png" };

    // Hands the picture to `native`'s share sheet.
    ScreenshotShare(LmNative& native, std::string downLink, FrameEndWaiter waitFrameEnd, DataFileWriter writeFile);
    // The game's own: waits on the stage clock, writes through the FileSystem seam.
    ScreenshotShare(LmNative& native, std::string downLink, FrameClock& clock);
    // As above, sharing the app's download link `Define.DownLink`.
    ScreenshotShare(LmNative& native, FrameClock& clock);
    ScreenshotShare(const ScreenshotShare&) = delete;
    ScreenshotShare& operator=(const ScreenshotShare&) = delete;

    // True when a share was started; false when one is already under way.
    bool Share();
    // As Share, and `done` runs once the picture has been handed on or could not be; at once when refused.
    bool Share(std::function<void()> done);
    bool isProcessing() const { return m_isProcessing; }

    // A call on the clock's next step runs after this frame has been drawn and presented.
    static FrameEndWaiter NextFrameOf(FrameClock& clock);
    // Replaces the file in the persistent data folder through the FileSystem seam.
    static std::optional<std::string> WriteToDataFolder(const std::string& fileName,
        const std::vector<std::uint8_t>& bytes);

    // "Down Link : {0}" with the download link.
    static std::string ShareText(const std::string& downLink) { return "Down Link : " + downLink; }

private:
    void CaptureAndShare();

    LmNative& m_native;
    std::string m_downLink;
    FrameEndWaiter m_waitFrameEnd;
    DataFileWriter m_writeFile;
    bool m_isProcessing { false };
    std::function<void()> m_done;
    // The popup may close before the frame ends; the waiting callback checks this first.
    std::shared_ptr<ScreenshotShare*> m_alive { std::make_shared<ScreenshotShare*>(this) };
};

}
