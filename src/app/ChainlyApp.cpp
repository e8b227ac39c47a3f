#include "app/ChainlyApp.h"

#include "engine/Canvas.h"
#include "engine/ImageView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"

namespace chainly {

ChainlyApp::ChainlyApp(Stage& stage, const AppOptions& options)
    : m_stage(stage)
    , m_options(options)
{
}

ChainlyApp::~ChainlyApp() = default;

void ChainlyApp::Start()
{
    BuildBackground();
}

void ChainlyApp::BuildBackground()
{
    View& root = m_stage.Root();
    m_stage.SetClearColor(Color::Hex(0x0b0f1a));

    auto* backdrop = root.Add<ImageView>("Backdrop");
    backdrop->SetSize({ Canvas::WIDTH, Canvas::HEIGHT });
    backdrop->SetColor(Color::Hex(0x141a2e));
    backdrop->SetTouchable(false);

    m_title = root.Add<TextView>("TextTitle", "Chainly");
    m_title->SetAnchor({ 0.5f, 1.0f });
    m_title->SetPosition({ 0.0f, -44.0f });
    m_title->SetSize({ 600.0f, 72.0f });
    m_title->SetFontSize(60.0f);
    m_title->Style().bold = true;
    m_title->SetColor(Color::Hex(0xf2f4ff));

    // The frame around the 5 x 8 grid: rows from y -403 to 493, so the grid's centre is at y 45.
    const float centreY = ENTRY_Y - BLOCK_SIZE * 8.0f + BLOCK_SIZE * 3.5f;
    m_boardFrame = root.Add<ImageView>("BoardFrame");
    m_boardFrame->SetPosition({ 0.0f, centreY });
    m_boardFrame->SetSize({ BLOCK_SIZE * 5.0f + 24.0f, BLOCK_SIZE * 8.0f + 24.0f });
    m_boardFrame->SetCornerRadius(28.0f);
    m_boardFrame->SetColor(Color::Hex(0x222a44));

    auto* well = m_boardFrame->Add<ImageView>("BoardWell");
    well->SetSize({ BLOCK_SIZE * 5.0f + 8.0f, BLOCK_SIZE * 8.0f + 8.0f });
    well->SetCornerRadius(22.0f);
    well->SetColor(Color::Hex(0x1a2036));
    well->SetTouchable(false);

    // Empty cells, so the grid reads before any block is placed.
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 5; ++col) {
            auto* cell = well->Add<ImageView>("Cell" + std::to_string(col + 5 * row));
            cell->SetPosition({ BLOCK_SIZE * (col - 2), ENTRY_Y - BLOCK_SIZE * (8 - row) - centreY });
            cell->SetSize({ BLOCK_SIZE - 12.0f, BLOCK_SIZE - 12.0f });
            cell->SetCornerRadius(20.0f);
            cell->SetColor(Color::Hex(0x262e4a));
            cell->SetTouchable(false);
        }
    }
}

void ChainlyApp::OnBackKey()
{
    // No popup exists yet to ask first; the exit question comes with the popup controller.
    m_wantsQuit = true;
}

}
