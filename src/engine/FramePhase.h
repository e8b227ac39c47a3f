#pragma once

namespace chainly {

// Where a frame hook runs within Stage::Frame:
//   input -> AfterInput -> clock (delayed calls, tweens) -> AfterClock -> BeforeDraw -> (front end draws)
// The network pump belongs in AfterClock, store flushing in BeforeDraw.
enum class FramePhase { AfterInput, AfterClock, BeforeDraw };

}
