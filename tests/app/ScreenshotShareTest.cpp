/*
 * Checks the path from a tap on share to the device's share call: Share only books work for the
 * end of the frame, and that work captures the screen, writes share.png and passes text and path
 * to the device. Until it has run, isProcessing is true and further taps are refused. Most tests
 * supply their own frame-end queue and file writer to control when the work runs and whether it
 * fails; the last two use the constructors that take a FrameClock and write through the FileSystem
 * seam.
 */
#include "app/ScreenshotShare.h"

#include "app/LmNative.h"

#include "data/Define.h"
#include "engine/FrameClock.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/Log.h"
#include "platform/ScreenCapture.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace chainly {

namespace {

// The count shows when a capture happened and how often, and an empty frame stands for a capture
// that failed.
class FakeCapture final : public ScreenCapture {
public:
    std::optional<std::vector<std::uint8_t>> CapturePng() override
    {
        ++captures;
        return frame;
    }
    std::optional<std::vector<std::uint8_t>> frame { std::vector<std::uint8_t> { 0x89, 'P', 'N', 'G', 1, 2, 3 } };
    int captures { 0 };
};

}

class ScreenshotShareTest : public ::testing::Test {
protected:
    // The queue is moved aside before anything runs, so a callback that books more work adds it to
    // the next frame and does not disturb this loop. The clear is there because a moved-from
    // vector has no guaranteed content.
    void EndFrame()
    {
        auto waiting = std::move(frameEnd);
        frameEnd.clear();
        for (auto& f : waiting)
            f();
    }

    std::vector<std::uint8_t> ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }

    FakeCapture capture;
    ScopedSeam<ScreenCapture> captureSeam { capture };
    RecordingDevice device;
    ScopedSeam<Device> deviceSeam { device };
    MemoryLog log;
    ScopedSeam<Log> logSeam { log };
    LmNative native;

    test::TempDir tempDir;
    std::string dataDir { tempDir.String() };
    std::vector<std::function<void()>> frameEnd;
    bool writeFails { false };
    // The two lambdas stand in for the frame loop and the disk. The first only queues the work
    // until EndFrame. The second returns the full path it wrote, or nullopt when writeFails is
    // set.
    ScreenshotShare share { native, "https://chainly.example/get", [this](std::function<void()> f) { frameEnd.push_back(std::move(f)); },
        [this](const std::string& name, const std::vector<std::uint8_t>& bytes) -> std::optional<std::string> {
            if (writeFails)
                return std::nullopt;
            std::string path = dataDir + "/" + name;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            return path;
        } };
};

TEST_F(ScreenshotShareTest, CapturesAfterTheFrameWritesSharePngAndShares)
{
    ASSERT_TRUE(share.Share());
    EXPECT_EQ(capture.captures, 0) << "the popup must be drawn before the capture";
    EXPECT_TRUE(share.isProcessing());

    EndFrame();
    EXPECT_EQ(capture.captures, 1);
    EXPECT_EQ(ReadFile(dataDir + "/share.png"), *capture.frame);
    ASSERT_EQ(device.shares.size(), 1u);
    EXPECT_EQ(device.shares[0].text, "Down Link : https://chainly.example/get");
    EXPECT_EQ(device.shares[0].path, dataDir + "/share.png");
    EXPECT_FALSE(share.isProcessing());
}

TEST_F(ScreenshotShareTest, SecondTapWhileProcessingStartsNoSecondCapture)
{
    ASSERT_TRUE(share.Share());
    // The refused tap books nothing, so a single EndFrame leads to one capture and one share.
    EXPECT_FALSE(share.Share());
    EndFrame();
    EXPECT_EQ(capture.captures, 1);
    EXPECT_EQ(device.shares.size(), 1u);

    // Once done, the button works again and the file is replaced.
    capture.frame = std::vector<std::uint8_t> { 9, 9 };
    ASSERT_TRUE(share.Share());
    EndFrame();
    EXPECT_EQ(capture.captures, 2);
    EXPECT_EQ(ReadFile(dataDir + "/share.png"), (std::vector<std::uint8_t> { 9, 9 }));
}

TEST_F(ScreenshotShareTest, FailedCaptureOrWriteSharesNothingAndFreesTheButton)
{
    capture.frame = std::nullopt;
    // Both failures, first of the capture and then of the write, must clear the processing flag.
    // Otherwise the second Share here would be refused and the button would stay dead.
    share.Share();
    EndFrame();
    EXPECT_TRUE(device.shares.empty());
    EXPECT_FALSE(share.isProcessing());
    EXPECT_TRUE(log.Contains("Screen capture failed"));

    capture.frame = std::vector<std::uint8_t> { 1 };
    writeFails = true;
    share.Share();
    EndFrame();
    EXPECT_TRUE(device.shares.empty());
    EXPECT_FALSE(share.isProcessing());
}

TEST_F(ScreenshotShareTest, PopupClosedBeforeTheFrameEndsCapturesNothing)
{
    {
        ScreenshotShare shortLived { native, "x", [this](std::function<void()> f) { frameEnd.push_back(std::move(f)); },
            [](const std::string&, const std::vector<std::uint8_t>&) { return std::optional<std::string>("p"); } };
        // The object is destroyed while its callback is still queued. Running the queue afterwards
        // must neither capture nor touch the destroyed object.
        shortLived.Share();
    }
    EndFrame();
    EXPECT_EQ(capture.captures, 0);
}

TEST_F(ScreenshotShareTest, GameWiringWritesThroughTheFileSeamOnTheNextFrame)
{
    MemoryFileSystem files;
    ScopedSeam<FileSystem> filesSeam { files };
    FrameClock clock;
    ScreenshotShare gameShare { native, "https://chainly.example/get", clock };

    ASSERT_TRUE(gameShare.Share());
    EXPECT_EQ(capture.captures, 0);
    // One clock step stands for the next frame, and the booked work runs within it.
    clock.Step(1.0 / 60.0);
    EXPECT_EQ(capture.captures, 1);
    ASSERT_TRUE(files.files.contains("share.png"));
    EXPECT_EQ(files.files["share.png"], std::string(capture.frame->begin(), capture.frame->end()));
    ASSERT_EQ(device.shares.size(), 1u);
    // The file is written under its bare name, but the device gets the full path that the file
    // system reports for it.
    EXPECT_EQ(device.shares[0].path, "/memory/share.png");
    EXPECT_FALSE(gameShare.isProcessing());
}

TEST_F(ScreenshotShareTest, SharesTheAppsDownloadLinkByDefault)
{
    MemoryFileSystem files;
    ScopedSeam<FileSystem> filesSeam { files };
    FrameClock clock;
    ScreenshotShare gameShare { native, clock };
    gameShare.Share();
    clock.Step(1.0 / 60.0);
    ASSERT_EQ(device.shares.size(), 1u);
    EXPECT_EQ(device.shares[0].text, "Down Link : " + std::string(Define::DownLink));
}

}
