#pragma once

#include "app/AppOptions.h"

namespace chainly {

class Stage;
class TextView;
class ImageView;

// The game's content on a stage: builds the scene and answers the back key.
// The front end creates it after the seams are installed, calls Start once, forwards the back key, and
// stops when WantsQuit turns true.
class ChainlyApp {
public:
    ChainlyApp(Stage& stage, const AppOptions& options);
    ~ChainlyApp();
    ChainlyApp(const ChainlyApp&) = delete;
    ChainlyApp& operator=(const ChainlyApp&) = delete;

    void Start();
    void OnBackKey();
    bool WantsQuit() const { return m_wantsQuit; }

    // Board geometry in layout units: row r at y 621 - 128 * (8 - r), column c at x 128 * (c - 2).
    static constexpr float BLOCK_SIZE = 128.0f;
    static constexpr float ENTRY_Y = 621.0f;

private:
    void BuildBackground();

    Stage& m_stage;
    AppOptions m_options;
    bool m_wantsQuit { false };
    ImageView* m_boardFrame { nullptr };
    TextView* m_title { nullptr };
};

}
