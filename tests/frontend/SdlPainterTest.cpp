/*
 * Draws a real stage with SdlPainter into a surface in memory and checks the pixels, and is built
 * only where SDL is available. The fixture owns the surface, renderer, fonts, picture cache and
 * painter, which depend on each other in that order. Tests add views, call Draw() and read colours
 * back with At() in canvas units. The last test needs no renderer and checks the letterbox
 * arithmetic alone.
 */
#if CHAINLY_HAS_SDL

#include "engine/ImageView.h"
#include "engine/Stage.h"
#include "engine/TextView.h"
#include "engine/TextWrap.h"
#include "frontend/sdl/FontLibrary.h"
#include "frontend/sdl/Letterbox.h"
#include "frontend/sdl/PictureCache.h"
#include "frontend/sdl/PngEncoder.h"
#include "frontend/sdl/SdlPainter.h"
#include "frontend/sdl/SdlScreenCapture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

namespace chainly {

namespace {

// A 360 x 640 software target: the canvas at half scale, no window needed.
struct SoftwareTarget : ::testing::Test {
    // Plain SDL handles, owned by the fixture and released in TearDown().
    SDL_Surface* surface { nullptr };
    SDL_Renderer* renderer { nullptr };
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<PictureCache> pictures;
    std::unique_ptr<SdlPainter> painter;
    Stage stage;

    void SetUp() override
    {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr);
        fonts = std::make_unique<FontLibrary>(renderer);
        // There is no assets folder behind the cache, so tests that draw a picture supply its
        // bytes themselves.
        pictures = std::make_unique<PictureCache>(renderer, "/nonexistent");
        painter = std::make_unique<SdlPainter>(renderer, *fonts, *pictures);
        // Layout measures text with the same fonts the painter draws with, so sizes and pixels can
        // be compared.
        stage.SetTextMetrics(fonts.get());
        stage.SetClearColor(Color::Rgba8(10, 20, 30));
    }
    void TearDown() override
    {
        // Released in reverse order of creation: the painter refers to fonts and pictures, those
        // were given the renderer, and the renderer draws into the surface.
        painter.reset();
        pictures.reset();
        fonts.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    void Draw()
    {
        SDL_SetRenderDrawColor(renderer, 10, 20, 30, 255);
        SDL_RenderClear(renderer);
        painter->BeginFrame(Letterbox::Fit(360, 640));
        stage.Draw(*painter);
        painter->EndFrame();
        // SDL may queue drawing commands; presenting carries them out, so the surface is ready for
        // At() afterwards.
        SDL_RenderPresent(renderer);
    }
    // The pixel at canvas coordinates (half scale on this target).
    SDL_Color At(float canvasX, float canvasY) const
    {
        // Halving maps canvas to target, so (180, 340) is pixel (90, 170). The pitch is in bytes
        // and a pixel takes four, hence the division in the row offset.
        int x = static_cast<int>(canvasX / 2), y = static_cast<int>(canvasY / 2);
        Uint32 p = static_cast<Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x];
        SDL_Color c;
        SDL_GetRGBA(p, surface->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    // The tolerance absorbs rounding in blending; alpha is not compared.
    static bool Near(SDL_Color c, int r, int g, int b, int tolerance = 3)
    {
        return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
    }
    // Layout positions count from the canvas centre with y upwards, so (x, y) lands at canvas (360
    // + x, 640 - y).
    ImageView* Tile(const std::string& name, Vec2 layout, Color color)
    {
        auto* tile = stage.Root().Add<ImageView>(name);
        tile->SetPosition(layout);
        tile->SetSize({ 200, 200 });
        tile->SetCornerRadius(40);
        tile->SetColor(color);
        return tile;
    }
};

}

TEST_F(SoftwareTarget, DrawsTilesWhereTheLayoutPutsThem)
{
    Tile("Red", { -180, 300 }, Color::Rgba8(220, 40, 40));       // canvas centre (180, 340)
    auto* hidden = Tile("Hidden", { 180, 300 }, Color::Rgba8(40, 40, 220));
    hidden->SetVisible(false);
    auto* faded = Tile("Faded", { -180, -300 }, Color::Rgba8(255, 255, 255)); // canvas (180, 940)
    faded->SetAlpha(0.5f);
    auto* turned = Tile("Turned", { 180, -300 }, Color::Rgba8(40, 200, 40)); // canvas (540, 940)
    turned->SetRotation(45.0f);
    Draw();

    EXPECT_TRUE(Near(At(180, 340), 220, 40, 40));
    EXPECT_TRUE(Near(At(540, 340), 10, 20, 30)) << "a hidden view draws nothing";
    // Halfway between white and the background (10, 20, 30) is 132.5, 137.5, 142.5; the wider
    // tolerance allows for rounding.
    EXPECT_TRUE(Near(At(180, 940), 132, 137, 142, 4)) << "half white over the background";
    // Rounded corner: the very corner of the red tile's box stays background.
    EXPECT_TRUE(Near(At(82, 242), 10, 20, 30));
    // Turned by 45 degrees, the square reaches past its half width straight up, and not along the diagonal.
    EXPECT_TRUE(Near(At(540, 940 - 115), 40, 200, 40));
    EXPECT_TRUE(Near(At(540 + 95, 940 - 95), 10, 20, 30));
}

TEST_F(SoftwareTarget, TurnedEdgesAreBlendedAndUprightOnesSnapToPixels)
{
    auto* upright = Tile("Upright", { 0, 300 }, Color::Rgba8(255, 255, 255));
    upright->SetSize({ 301, 101 }); // edges fall mid-pixel at half scale
    upright->SetCornerRadius(0);
    auto* turned = Tile("Turned", { 0, -300 }, Color::Rgba8(255, 255, 255));
    turned->SetSize({ 301, 101 });
    turned->SetCornerRadius(0);
    turned->SetRotation(20.0f);
    Draw();
    // Counts the pixels in one row that are neither background nor full white. A step of 2 canvas
    // units is one pixel, and the range is wider than either rectangle.
    auto partial = [this](float y) {
        int count = 0;
        for (float x = 100; x < 620; x += 2) {
            SDL_Color c = At(x, y);
            if (c.r > 20 && c.r < 245)
                ++count;
        }
        return count;
    };
    EXPECT_EQ(partial(340), 0) << "an upright rectangle is snapped: no half-covered pixels";
    // The row through the centre crosses one edge on each side, so at least two blended pixels
    // must appear.
    EXPECT_GE(partial(940), 2) << "a turned rectangle's edges are feathered";
}

TEST_F(SoftwareTarget, DrawsTextInItsColour)
{
    if (!fonts->IsUsable())
        GTEST_SKIP() << "DejaVu fonts are not installed";
    auto* label = stage.Root().Add<TextView>("Label", "8888");
    label->SetSize({ 600, 200 });
    label->SetFontSize(160);
    label->SetColor(Color::Rgba8(255, 230, 0));
    Draw();
    int yellow = 0;
    for (int y = 540; y < 740; y += 2) {
        for (int x = 60; x < 660; x += 2) {
            if (Near(At(x, y), 255, 230, 0, 10))
                ++yellow;
        }
    }
    EXPECT_GT(yellow, 500);
    EXPECT_TRUE(Near(At(20, 640), 10, 20, 30)) << "text stays inside its rectangle's neighbourhood";
    // The glyphs are cached: drawing again renders nothing new.
    std::size_t cached = fonts->CachedGlyphCount();
    Draw();
    EXPECT_EQ(fonts->CachedGlyphCount(), cached);
}

TEST_F(SoftwareTarget, LongTextShrinksIntoItsBoxOrWrapsOntoMoreLines)
{
    if (!fonts->IsUsable())
        GTEST_SKIP() << "DejaVu fonts are not installed";
    // Returns how many sampled rows contain ink and sets left and right to its outermost columns
    // in canvas units. With no ink, left stays at 100000 and right at -1, which fails the bounds
    // checks.
    auto inkRows = [this](float x0, float x1, float y0, float y1, int& left, int& right) {
        int rows = 0;
        left = 100000;
        right = -1;
        for (float y = y0; y < y1; y += 2) {
            bool any = false;
            for (float x = x0; x < x1; x += 2) {
                if (At(x, y).r > 200) {
                    any = true;
                    left = std::min(left, static_cast<int>(x));
                    right = std::max(right, static_cast<int>(x));
                }
            }
            rows += any;
        }
        return rows;
    };
    // A long number on a tile: shrunk to the tile's width, not spilling over.
    auto* number = stage.Root().Add<TextView>("Number", "1,099,511,627,776");
    number->SetPosition({ 0, 300 });
    number->SetSize({ 120, 60 });
    number->SetFontSize(48);
    number->Style().shrinkToFit = true;
    // A sentence in a narrow box: several lines.
    auto* message = stage.Root().Add<TextView>("Message", "Not enough coins for this item yet");
    message->SetPosition({ 0, -200 });
    message->SetSize({ 300, 300 });
    message->SetFontSize(40);
    message->Style().wrap = true;
    Draw();
    int left = 0, right = 0;
    inkRows(0, 720, 300, 380, left, right);
    // The box is 120 wide round x = 360, so 300 to 420, with one pixel (2 units) allowed on each
    // side.
    EXPECT_GE(left, 298);
    EXPECT_LE(right, 422);
    int rows = inkRows(200, 520, 690, 990, left, right);
    // Rows are sampled every 2 units, so a line of 40 spans about 20 of them; half of that over
    // three lines is 30.
    EXPECT_GT(rows, 3 * 20 / 2) << "at least three lines of 40-unit text";
    EXPECT_GE(left, 208);
    EXPECT_LE(right, 512);
}

TEST_F(SoftwareTarget, WrappedTextFillsTheHeightTheEngineMeasuredForIt)
{
    if (!fonts->IsUsable())
        GTEST_SKIP() << "DejaVu fonts are not installed";
    // A popup sizes its message box headless; the painter must then draw just as many lines into it.
    struct Case {
        const char* text;
        float width;
    };
    for (Case c : { Case { "Not enough coins for this item yet", 300.0f }, Case { "One line", 600.0f },
             Case { "A longer message that the server sent back, in a box of middling width", 420.0f } }) {
        SCOPED_TRACE(c.text);
        const float size = 40.0f;
        // The height comes from the engine's wrapping and becomes the box height, so a painter
        // that broke lines elsewhere would miss the bounds below.
        Vec2 block = MeasureWrapped(c.text, c.width, *fonts, size, false);
        float line = fonts->Measure("x", size, false).y;
        auto* message = stage.Root().Add<TextView>("Message", c.text);
        message->SetSize({ c.width, block.y });
        message->SetFontSize(size);
        message->Style().wrap = true;
        Draw();
        // Ink rows in canvas coordinates; the box spans 640 +- block.y / 2.
        float top = 100000.0f, bottom = -1.0f;
        // Scans the whole canvas, so no other view with bright pixels may be on the stage. One
        // bright pixel settles a row, as only top and bottom matter.
        for (float y = 0; y < 1280; y += 2) {
            for (float x = 0; x < 720; x += 2) {
                if (At(x, y).r > 200) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    break;
                }
            }
        }
        ASSERT_GE(bottom, top);
        EXPECT_GE(top, 640.0f - block.y / 2 - 4);
        EXPECT_LE(bottom, 640.0f + block.y / 2 + 4);
        // For three lines the ink must be taller than two, which a painter that drew one line too
        // few could not reach.
        EXPECT_GT(bottom - top, block.y - line) << "as many lines as measured";
        // The old message has to be gone before the next case, or its ink would be measured along
        // with the new text.
        message->Destroy();
        stage.CollectDestroyed();
    }
}

TEST_F(SoftwareTarget, TurnedTextIsDrawnToo)
{
    if (!fonts->IsUsable())
        GTEST_SKIP() << "DejaVu fonts are not installed";
    auto* label = stage.Root().Add<TextView>("Combo", "Combo x6");
    label->SetSize({ 400, 80 });
    label->SetFontSize(60);
    label->SetColor(Color::Rgba8(255, 230, 0));
    label->SetRotation(90.0f); // reads bottom to top, in a column round the centre
    Draw();
    // Turned by 90 degrees, the 400 x 80 box covers x 320 to 400 and y 440 to 840. The first strip
    // contains that column, and the second lies clear to its left.
    int inColumn = 0, outside = 0;
    for (int y = 430; y < 850; y += 2) {
        for (int x = 300; x < 420; x += 2)
            inColumn += Near(At(x, y), 255, 230, 0, 40);
        for (int x = 100; x < 200; x += 2)
            outside += Near(At(x, y), 255, 230, 0, 40);
    }
    EXPECT_GT(inColumn, 300);
    EXPECT_EQ(outside, 0);
}

TEST_F(SoftwareTarget, MeasuresWithTheRealFont)
{
    if (!fonts->IsUsable())
        GTEST_SKIP() << "DejaVu fonts are not installed";
    Vec2 one = fonts->Measure("8", 100, false);
    Vec2 four = fonts->Measure("8888", 100, false);
    // Four equal digits must measure four times one digit, with 2 units left for rounding.
    EXPECT_NEAR(four.x, 4 * one.x, 2.0f);
    EXPECT_GT(one.x, 40.0f);
    EXPECT_LT(one.x, 80.0f);
    EXPECT_GT(fonts->Measure("8\n8", 100, false).y, one.y * 1.8f);
}

TEST_F(SoftwareTarget, ScreenCaptureGivesAPngOfTheCanvas)
{
    Tile("Red", { 0, 0 }, Color::Rgba8(220, 40, 40));
    // The capture calls back to have a frame drawn and learns from the returned rectangle which
    // part of the target to read.
    SdlScreenCapture capture(renderer, [this] {
        Draw();
        return SDL_Rect { 0, 0, 360, 640 };
    });
    auto png = capture.CapturePng();
    ASSERT_TRUE(png.has_value());
    ASSERT_GT(png->size(), 8u);
    // A PNG starts with an 8-byte signature whose second to fourth bytes spell PNG.
    EXPECT_EQ((*png)[1], 'P');
    // The final 1 makes SDL_image close the stream. The stream reads png's memory in place, so png
    // must outlive the call.
    SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(png->data(), static_cast<int>(png->size())), 1);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->w, 360);
    EXPECT_EQ(decoded->h, 640);
    SDL_FreeSurface(decoded);
}

TEST_F(SoftwareTarget, DrawsVectorPicturesTintedAtTheirDrawnSize)
{
    // A white square with a transparent right half, 10 x 10 units: drawn 200 units wide it must be rasterised
    // large, not scaled up from 10 pixels.
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
                            "<rect x='0' y='0' width='5' height='10' fill='#ffffff'/></svg>";
    auto* icon = stage.Root().Add<ImageView>("Icon");
    icon->SetSize({ 200, 200 });
    icon->SetPicture(Picture::FromBytes("test-half.svg", std::vector<std::uint8_t>(svg.begin(), svg.end())));
    // The tint multiplies the picture's colour, so the white half comes out as exactly this
    // colour.
    icon->SetColor(Color::Rgba8(0, 200, 100));
    auto* turned = stage.Root().Add<ImageView>("Turned");
    turned->SetPosition({ 0, -400 });
    turned->SetSize({ 200, 200 });
    turned->SetRotation(180.0f); // the filled half is now on the right
    turned->SetPicture(icon->GetPicture());
    turned->SetColor(icon->GetColor());
    Draw();
    // The icon spans x 260 to 460, with the halves meeting at 360. The samples at 354 and 366 are
    // three pixels to either side, inside the blur that scaling up would leave.
    EXPECT_TRUE(Near(At(300, 640), 0, 200, 100)) << "left half, tinted";
    EXPECT_TRUE(Near(At(420, 640), 10, 20, 30)) << "right half, transparent";
    // The edge between the halves is sharp: one pixel, not a blur of 20 canvas units.
    EXPECT_TRUE(Near(At(354, 640), 0, 200, 100));
    EXPECT_TRUE(Near(At(366, 640), 10, 20, 30));
    EXPECT_TRUE(Near(At(420, 1040), 0, 200, 100));
    EXPECT_TRUE(Near(At(300, 1040), 10, 20, 30));
}

TEST_F(SoftwareTarget, PicturesOutsideTheAssetsFolderAreRefused)
{
    // One key climbs at once, one is an absolute path, and the last goes down one folder and then
    // up two, so it ends outside without starting with dots.
    for (const char* key : { "../secret.png", "/etc/passwd", "icons/../../x.png" })
        EXPECT_EQ(pictures->Get(Picture::FromFile(key)), nullptr) << key;
}

// The scale is the smaller of width / 720 and height / 1280, and the space left over is split
// evenly. A 1000 x 800 window gives 0.625, so the canvas is 450 wide with (1000 - 450) / 2 = 275
// on each side.
TEST(Letterbox, KeepsNineBySixteenAndMapsBothWays)
{
    const struct {
        int w, h;
        float scale, offsetX, offsetY;
    } cases[] = { { 450, 800, 0.625f, 0, 0 }, { 1000, 800, 0.625f, 275, 0 }, { 450, 1000, 0.625f, 0, 100 },
        { 1440, 2560, 2.0f, 0, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Letterbox box = Letterbox::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_FLOAT_EQ(box.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(box.offsetY, c.offsetY);
        // In that window x = 123 goes to 123 * 0.625 + 275 = 351.875 and must come back as 123, so
        // both directions have to use the same scale and offsets.
        Vec2 p = box.ToCanvas(box.ToDevice({ 123, 456 }));
        EXPECT_NEAR(p.x, 123, 1e-3);
        EXPECT_NEAR(p.y, 456, 1e-3);
    }
}

}

#endif
