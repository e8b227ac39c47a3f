/*
 * Checks that Hangul is taken from a fallback font while Latin stays with DejaVu, and that
 * measured widths agree with drawn ones. The fixture puts a font library, a painter and a stage
 * over one in-memory surface. A test calls Open first, then either asks the library for glyphs and
 * widths, or places labels, draws, and reads the pixels back. Stage and painter share the one
 * library, so layout and drawing work from the same metrics.
 */
#if CHAINLY_HAS_SDL

#include "frontend/sdl/FontLibrary.h"

#include "engine/Stage.h"
#include "engine/TextView.h"
#include "engine/Utf8.h"
#include "frontend/sdl/Letterbox.h"
#include "frontend/sdl/PictureCache.h"
#include "frontend/sdl/SdlPainter.h"
#include "platform/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace chainly {

namespace {

// A software target the size of the canvas: a layout unit is a pixel, so the painter sets text at the
// pixel size Measure uses.
class FontFallback : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override
    {
        // The painter is built over fonts and pictures, and all three over the renderer, so they
        // go in the reverse order. This also runs after a skip or a failed SetUp, when some of
        // them may still be null.
        painter.reset();
        pictures.reset();
        fonts.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    // False (and the test skipped) when this machine lacks the fonts.
    bool Open(std::string fallbackRegular = FontLibrary::FALLBACK_REGULAR_PATH,
        std::string fallbackBold = FontLibrary::FALLBACK_BOLD_PATH)
    {
        fonts = std::make_unique<FontLibrary>(renderer, FontLibrary::REGULAR_PATH, FontLibrary::BOLD_PATH,
            std::move(fallbackRegular), std::move(fallbackBold));
        pictures = std::make_unique<PictureCache>(renderer, "/nonexistent");
        painter = std::make_unique<SdlPainter>(renderer, *fonts, *pictures);
        stage.SetTextMetrics(fonts.get());
        return fonts->IsUsable();
    }
    // Left alignment starts the text at the box's left edge, 320 units left of the position, so
    // moving a label by a measured width moves its first glyph by just that much. The size of 48
    // has to match the one given to Measure.
    TextView* Label(const std::string& text, Vec2 position)
    {
        auto* label = stage.Root().Add<TextView>("Label", text);
        label->SetPosition(position);
        label->SetSize({ 640, 80 });
        label->SetFontSize(48);
        label->SetAlignment(HAlign::Left);
        return label;
    }
    void Draw()
    {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        painter->BeginFrame(Letterbox::Fit(720, 1280));
        stage.Draw(*painter);
        painter->EndFrame();
        // Presenting flushes the renderer's queued commands into the surface, which RightmostInk
        // reads directly.
        SDL_RenderPresent(renderer);
    }
    // The rightmost column with ink between two rows, or -1.
    int RightmostInk(int top, int bottom) const
    {
        int right = -1;
        for (int y = top; y < bottom; ++y) {
            // The pitch counts bytes, so the row is found on a byte pointer before the cast to
            // 32-bit pixels.
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w; ++x) {
                Uint8 r, g, b;
                SDL_GetRGB(row[x], surface->format, &r, &g, &b);
                if (r > 128)
                    right = std::max(right, x);
            }
        }
        return right;
    }

    SDL_Surface* surface { nullptr };
    SDL_Renderer* renderer { nullptr };
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<PictureCache> pictures;
    std::unique_ptr<SdlPainter> painter;
    Stage stage;
};

// The last entry is a lone letter, not a syllable, and so comes from another Unicode block than
// the rest.
const char* const KOREAN_GLYPHS[] = { "최", "고", "점", "수", "한", "글", "ㅋ" };

}

TEST_F(FontFallback, HangulGetsItsOwnGlyphsAboutAnEmWide)
{
    if (!Open())
        GTEST_SKIP() << "DejaVu fonts are not installed";
    for (bool bold : { false, true }) {
        FontLibrary::Face* face = fonts->GetFace(40, bold);
        ASSERT_NE(face, nullptr);
        // A character without a glyph shows as '?', so its measures tell a real Hangul glyph from
        // a replacement.
        const FontLibrary::Glyph question = fonts->GetGlyph(*face, '?');
        EXPECT_FALSE(fonts->GetGlyph(*face, 'A').fromFallback) << "Latin stays with DejaVu";
        for (const char* text : KOREAN_GLYPHS) {
            SCOPED_TRACE(std::string(text) + (bold ? " bold" : " regular"));
            std::size_t pos = 0;
            const FontLibrary::Glyph glyph = fonts->GetGlyph(*face, Utf8::Next(text, pos));
            EXPECT_TRUE(glyph.fromFallback);
            ASSERT_NE(glyph.texture, nullptr);
            EXPECT_NE(glyph.advance, question.advance) << "not the '?' glyph";
            EXPECT_GT(glyph.source.w, question.source.w);
            // At 40 pixels to the em, 32 to 44 is 0.8 to 1.1 em.
            EXPECT_GE(glyph.advance, 32);
            EXPECT_LE(glyph.advance, 44);
        }
    }
}

TEST_F(FontFallback, MeasureIsWhereThePainterPutsTheNextGlyph)
{
    if (!Open())
        GTEST_SKIP() << "DejaVu fonts are not installed";
    // "text|" drawn from a left edge and "|" alone drawn Measure(text) further right: the bars must land on
    // the same column. The texts end in Hangul, so no kerning joins them to the DejaVu bar.
    for (const char* text : { "최고", "Best 최고", "AV 한글", "점수를 새로 세웠어요" }) {
        SCOPED_TRACE(text);
        float width = fonts->Measure(text, 48, false).x;
        auto* whole = Label(std::string(text) + "|", { 0, 200 });
        auto* bar = Label("|", { width, -200 });
        Draw();
        // The origin is the canvas centre and y points up: the label at 200 is centred on row 640
        // - 200 = 440, the one at -200 on row 840. Each band reaches 80 rows either way and so
        // holds one label only.
        int wholeBar = RightmostInk(360, 520);
        int aloneBar = RightmostInk(760, 920);
        // Two blank bands would both give -1 and compare equal, so ink has to be found first.
        ASSERT_GT(aloneBar, 0);
        EXPECT_EQ(wholeBar, aloneBar);
        // A label left over from a wider text would supply the rightmost ink in the next round.
        whole->Destroy();
        bar->Destroy();
        stage.CollectDestroyed();
    }
}

TEST_F(FontFallback, MixedTextMeasuresAsTheSumOfItsParts)
{
    if (!Open())
        GTEST_SKIP() << "DejaVu fonts are not installed";
    const float size = 100.0f;
    // One font pixel in layout units, as the face is opened at a quantised size: were that 96,
    // this would be 100 / 96, about 1.04. The sum may be off by that much, since parts measured
    // alone have no kerning across their joins.
    const float pixel = size / static_cast<float>(FontLibrary::QuantisePixelSize(size));
    for (bool bold : { false, true }) {
        SCOPED_TRACE(bold ? "bold" : "regular");
        float parts = 0.0f;
        for (const char* part : { "Best", " ", "최고", " ", "2048" })
            parts += fonts->Measure(part, size, bold).x;
        EXPECT_NEAR(fonts->Measure("Best 최고 2048", size, bold).x, parts, pixel);
        float korean = fonts->Measure("최고", size, bold).x;
        EXPECT_GT(korean, 1.6f * size) << "two syllables are about two em";
        EXPECT_LT(korean, 2.2f * size);
    }
}

TEST_F(FontFallback, WithoutTheFallbackFileHangulShowsAsQuestionMarksAndIsReportedOnce)
{
    MemoryLog log;
    // Installed before Open, so that whatever the library logs from its construction on is caught.
    ScopedSeam<Log> installed(log);
    if (!Open("/nonexistent/NanumGothic.ttf", "/nonexistent/NanumGothicBold.ttf"))
        GTEST_SKIP() << "DejaVu fonts are not installed";
    fonts->Measure("Best 2048", 40, false);
    EXPECT_TRUE(log.lines.empty()) << "Latin text never looks for the fallback";

    // Three sizes ask for three faces, which would give three lines if the report were kept per
    // face.
    for (float size : { 40.0f, 60.0f, 90.0f })
        EXPECT_EQ(fonts->Measure("최고", size, false).x, fonts->Measure("??", size, false).x) << size;
    FontLibrary::Face* face = fonts->GetFace(40, false);
    ASSERT_NE(face, nullptr);
    std::size_t pos = 0;
    FontLibrary::Glyph glyph = fonts->GetGlyph(*face, Utf8::Next("최", pos));
    FontLibrary::Glyph question = fonts->GetGlyph(*face, '?');
    EXPECT_FALSE(glyph.fromFallback);
    EXPECT_EQ(glyph.advance, question.advance);
    EXPECT_EQ(glyph.source.w, question.source.w);
    ASSERT_EQ(log.lines.size(), 1u) << "once, not once per size";
    EXPECT_TRUE(log.Contains("/nonexistent/NanumGothic.ttf"));

    // The bold file is its own: reported once too. Drawing goes on.
    Label("최고 2048", { 0, 0 })->Style().bold = true;
    Draw();
    Draw();
    // One line for the regular file and one for the bold. The second Draw meets the same Hangul
    // again and adds none.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.Contains("/nonexistent/NanumGothicBold.ttf"));
}

}

#endif
