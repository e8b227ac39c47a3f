// One frame of a board-like scene: the engine's update plus drawing the whole view tree with the software
// renderer into an off-screen surface, without vsync.

#if CHAINLY_HAS_SDL

#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "frontend/sdl/FontLibrary.h"
#include "frontend/sdl/Letterbox.h"
#include "frontend/sdl/PictureCache.h"
#include "frontend/sdl/SdlPainter.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace chainly {

namespace {

// BuildBoardScene picks from this table with power % 8, so a change in its length has to be
// matched there.
const Color TILE_COLORS[] = { Color::Hex(0xe8566c), Color::Hex(0xf29b38), Color::Hex(0xf2d13a), Color::Hex(0x6cc551),
    Color::Hex(0x3fb8c9), Color::Hex(0x4a7fe0), Color::Hex(0x9b5de5), Color::Hex(0xf15bb5) };

// Builds the fixed view tree that BM_BoardFrame draws. The name "Blocks" and its 40 direct
// children are relied on there: the benchmark finds the view by name and picks children modulo 40.
void BuildBoardScene(Stage& stage)
{
    View& root = stage.Root();
    auto* backdrop = root.Add<ImageView>("Backdrop");
    backdrop->SetSize({ 720, 1280 });
    backdrop->SetColor(Color::Hex(0x141a2e));

    auto* score = root.Add<TextView>("TextScore", "123,456");
    score->SetAnchor({ 0.5f, 1.0f });
    score->SetPosition({ 0, -40 });
    score->SetFontSize(48);

    auto* frame = root.Add<ImageView>("BoardFrame");
    frame->SetPosition({ 0, 45 });
    frame->SetSize({ 664, 1048 });
    frame->SetCornerRadius(28);
    frame->SetColor(Color::Hex(0x222a44));

    auto* blocks = root.Add<View>("Blocks");
    for (int i = 0; i < 40; ++i) {
        // Five columns by eight rows, filled row by row: i = 7 gives col 2, row 1.
        int col = i % 5, row = i / 5;
        auto* tile = blocks->Add<ImageView>("Block" + std::to_string(i));
        // Column 2 is centred at x = 0 and row 0 is the lowest, at y = 621 - 1024 = -403. The
        // pitch of 128 against a tile size of 116 leaves a gap of 12.
        tile->SetPosition({ 128.0f * (col - 2), 621.0f - 128.0f * (8 - row) });
        tile->SetSize({ 116, 116 });
        tile->SetCornerRadius(22);
        // Spreads powers 1 to 17 over the tiles without a random source, so every run draws the
        // same scene. For i = 3 the power is 1 + 21 % 17 = 5, which takes colour 5 and the label
        // 32.
        int power = 1 + (i * 7) % 17;
        tile->SetColor(TILE_COLORS[power % 8]);
        // The modulo keeps the shift between 0 and 13, so labels run from 1 to 8192; power 14
        // wraps round to the label 1.
        auto* number = tile->Add<TextView>("TextNumber", std::to_string(1 << (power % 14)));
        number->SetSize({ 104, 80 });
        number->SetFontSize(44);
        number->Style().bold = true;
        number->Style().shrinkToFit = true;
    }

    for (int i = 0; i < 3; ++i) {
        auto* button = root.Add<Button>("ButtonItem" + std::to_string(i));
        button->SetPosition({ -220.0f + 220.0f * i, -560 });
        button->SetSize({ 180, 90 });
        button->SetColor(Color::Hex(0x2f3a60));
        button->Label()->SetText(std::to_string(100 + 20 * i));
        button->Label()->SetFontSize(36);
    }
}

// Sets up renderer, painter and scene once, then times whole frames: update, clear, draw and
// flush. The argument is the surface width in pixels.
void BM_BoardFrame(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    // Multiplying first keeps the integer division exact for the widths used: 450 gives 800 and
    // 720 gives 1280.
    const int height = width * 16 / 9;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    {
        // This inner scope destroys the fonts, pictures and painter, which all hold on to the
        // renderer, before SDL_DestroyRenderer runs below.
        FontLibrary fonts(renderer);
        PictureCache pictures(renderer, "/nonexistent");
        SdlPainter painter(renderer, fonts, pictures);
        Stage stage;
        // The stage is given a pointer to the fonts, which are declared earlier and therefore
        // outlive it.
        stage.SetTextMetrics(&fonts);
        BuildBoardScene(stage);
        View* blocks = stage.Root().Find("Blocks");
        Letterbox box = Letterbox::Fit(width, height);

        std::size_t triangles = 0;
        int frame = 0;
        for (auto _ : state) {
            // Keep a few animations going, as during a move.
            if (frame++ % 30 == 0) {
                // frame was already incremented by the test above, so the first batch punches
                // tiles 1, 8, 15, 22 and 29, and the next, at frame 31, tiles 31, 38, 5, 12 and
                // 19.
                for (int i = 0; i < 5; ++i)
                    stage.Tweens().PunchScale(*blocks->ChildAt((frame + i * 7) % 40), { 0.2f, 0.2f }, 0.5f, 1, 1.0f);
            }
            stage.Frame(1.0 / 60.0);
            SDL_SetRenderDrawColor(renderer, 11, 15, 26, 255);
            SDL_RenderClear(renderer);
            painter.BeginFrame(box);
            stage.Draw(painter);
            painter.EndFrame();
            // SDL may queue draw commands; flushing here makes the rasterising happen inside the
            // timed frame.
            SDL_RenderFlush(renderer);
            // Overwritten each frame, so the counter reports the last frame and not a sum.
            triangles = painter.TriangleCount();
        }
        state.counters["triangles"] = static_cast<double>(triangles);
        state.counters["glyphs"] = static_cast<double>(fonts.CachedGlyphCount());
    }
    // The renderer draws into the surface, so it has to go first.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}

BENCHMARK(BM_BoardFrame)->Arg(450)->Arg(720)->Unit(benchmark::kMillisecond);

}

#endif
