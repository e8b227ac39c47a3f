#pragma once

namespace chainly {

// Keeps frames at least one display refresh apart. A renderer may claim vsync and still present at
// once (software OpenGL does), so the loop measures instead of trusting the flag: a frame that starts
// sooner than one refresh after the previous one waits for the rest. With a present that really
// waits for the display, frames are a refresh apart already and nothing waits.
class FramePacer {
public:
    static constexpr double FALLBACK_HZ = 60.0;

    // The display's refresh rate; 0 or less when it is not known.
    void SetRefreshRate(double hz) { m_refreshSeconds = 1.0 / (hz > 0.0 ? hz : FALLBACK_HZ); }
    double RefreshSeconds() const { return m_refreshSeconds; }

    // How long to wait before starting a frame `sincePreviousStart` seconds after the previous frame
    // started; negative means there was no previous frame.
    double WaitBeforeFrame(double sincePreviousStart) const
    {
        if (sincePreviousStart < 0.0 || sincePreviousStart >= m_refreshSeconds)
            return 0.0;
        return m_refreshSeconds - sincePreviousStart;
    }

private:
    double m_refreshSeconds { 1.0 / FALLBACK_HZ };
};

}
