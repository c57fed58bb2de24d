#include "RenderFixture.h"

#include "engine/core/Error.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "support/TestFolder.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <unistd.h>

using namespace tess;
using namespace tess::test;

namespace {

constexpr glm::u8vec4 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kClear{0, 0, 0, 0};

// Four quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
Bitmap Quadrants()
{
    Bitmap b(2, 2);
    std::memcpy(b.At(0, 0), &kRed[0], 4);
    std::memcpy(b.At(1, 0), &kGreen[0], 4);
    std::memcpy(b.At(0, 1), &kBlue[0], 4);
    std::memcpy(b.At(1, 1), &kWhite[0], 4);
    return b;
}

}  // namespace

TEST(WindowTest, NoUsableGlIsOneClearRenderError)
{
    // Video is loaded once a run, by the first window: a driver chosen now would not be used.
    if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "video is already loaded in this process";
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // a video driver with no GL at all
    try {
        Window window(WindowOptions{.hidden = true});
        FAIL() << "a window opened without GL";
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Render);
        EXPECT_NE(e.Message().find("OpenGL ES 3"), std::string::npos) << e.Message();
    }
}

TEST(WindowTest, NoDisplayIsOneClearErrorNotAnUnseenWindow)
{
    // As a desktop without a session: SDL falls back on a driver that shows nothing.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_RUNTIME_DIR");
    try {
        Window window(WindowOptions{.size = {16, 16}, .vsync = false});
        std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (driver != "offscreen" && driver != "dummy") GTEST_SKIP() << "this machine shows windows on " << driver;
        FAIL() << "a window opened where nobody sees it";
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Render);
        EXPECT_NE(e.Message().find("No display"), std::string::npos) << e.Message();
    }
}

TEST(WindowTest, LetterboxesTheLogicalScreenAndMapsPointsToIt)
{
    Window window(WindowOptions{.logicalSize = {100, 200}, .size = {300, 200}, .hidden = true, .vsync = false});
    Viewport v = window.View();
    EXPECT_EQ(v.size, glm::ivec2(100, 200));
    EXPECT_EQ(v.origin, glm::ivec2(100, 0));
    EXPECT_FLOAT_EQ(v.scale, 1);
    // Window points run down from the top-left; logical ones up from the screen's bottom-left.
    EXPECT_EQ(window.WindowToLogical({100, 200}), glm::vec2(0, 0));
    EXPECT_EQ(window.WindowToLogical({150, 50}), glm::vec2(50, 150));
    EXPECT_LT(window.WindowToLogical({20, 100}).x, 0);  // in the bar
}

TEST(WindowTest, OpensWithinTheDesktopKeepingTheAspect)
{
    Window window(WindowOptions{.logicalSize = {1080, 1920}, .hidden = true, .vsync = false});
    glm::ivec2 size = window.PixelSize();
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    EXPECT_LE(size.y, int(mode.h * 0.9f) + 1);
    EXPECT_NEAR(float(size.x) / float(size.y), 1080.0f / 1920.0f, 0.01f);
}

TEST(WindowTest, FrameClearsBarsBlackAndTheScreenToItsColour)
{
    // A 64 x 64 screen with 32-pixel bars left and right.
    auto window = std::make_unique<Window>(
        WindowOptions{.logicalSize = {64, 64}, .size = {128, 64}, .hidden = true, .vsync = false});
    auto renderer = std::make_unique<Renderer>();
    renderer->BeginFrame(*window, {0, 0, 1, 1});
    renderer->DrawRect(nullptr, {0, 0, 32, 64}, {}, {1, 0, 0, 1});
    renderer->DrawRect(nullptr, {-100, 0, 50, 64}, {}, {0, 1, 0, 1});  // off screen: never in the bars
    renderer->EndFrame();
    uint8_t px[4];
    auto read = [&](int x, int y) {
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return glm::u8vec4(px[0], px[1], px[2], px[3]);
    };
    EXPECT_TRUE(Near(read(5, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(read(40, 10), kRed));
    EXPECT_TRUE(Near(read(80, 10), kBlue));
    EXPECT_TRUE(Near(read(120, 10), {0, 0, 0, 255}));
}

TEST(WindowTest, KeptFrameRedrawsOnlyWhereToldAndKeepsTheRest)
{
    // A 64 x 64 screen with 32-pixel bars left and right, so the canvas lands off the origin.
    auto window = std::make_unique<Window>(
        WindowOptions{.logicalSize = {64, 64}, .size = {128, 64}, .hidden = true, .vsync = false});
    auto renderer = std::make_unique<Renderer>();
    uint8_t px[4];
    auto read = [&](int x, int y) {
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return glm::u8vec4(px[0], px[1], px[2], px[3]);
    };
    // The first frame has nothing to keep, whatever it is told.
    renderer->BeginKeptFrame(*window, {0, 0, 1, 1});
    EXPECT_TRUE(renderer->InKeptFrame());
    EXPECT_TRUE(renderer->KeptPixelsLost());
    renderer->RedrawOnly({0, 0, 4, 4});
    renderer->DrawRect(nullptr, {0, 0, 32, 64}, {}, {1, 0, 0, 1});
    renderer->EndFrame();
    EXPECT_FALSE(renderer->InKeptFrame());
    EXPECT_TRUE(Near(read(5, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(read(40, 10), kRed));
    EXPECT_TRUE(Near(read(80, 10), kBlue));
    EXPECT_EQ(renderer->Stats().redrawnPixels, 64 * 64);

    // Green everywhere, but only the lower-left corner is redrawn.
    renderer->BeginKeptFrame(*window, {0, 0, 1, 1});
    EXPECT_FALSE(renderer->KeptPixelsLost());
    renderer->RedrawOnly({0, 0, 8, 8});
    renderer->DrawRect(nullptr, {0, 0, 64, 64}, {}, {0, 1, 0, 1});
    renderer->EndFrame();
    EXPECT_TRUE(Near(read(5, 10), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(read(34, 2), kGreen));
    EXPECT_TRUE(Near(read(34, 20), kRed));
    EXPECT_TRUE(Near(read(80, 10), kBlue));
    EXPECT_LT(renderer->Stats().redrawnPixels, 12 * 12);

    // Nothing changed: every pixel stays.
    renderer->BeginKeptFrame(*window, {0, 0, 1, 1});
    renderer->RedrawOnly({});
    renderer->DrawRect(nullptr, {0, 0, 64, 64}, {}, {1, 1, 1, 1});
    renderer->EndFrame();
    EXPECT_TRUE(Near(read(34, 2), kGreen));
    EXPECT_TRUE(Near(read(80, 10), kBlue));

    // Not told: all of it.
    renderer->BeginKeptFrame(*window, {0, 0, 1, 1});
    renderer->EndFrame();
    EXPECT_TRUE(Near(read(34, 2), kBlue));
    EXPECT_TRUE(Near(read(40, 40), kBlue));
    EXPECT_TRUE(Near(read(120, 10), {0, 0, 0, 255}));

    // Told that what is drawn next covers it, the part is not cleared first: a translucent red
    // lands on the blue it kept, not on the frame's green. Without it, on the green.
    for (bool covered : {true, false}) {
        renderer->BeginKeptFrame(*window, {0, 1, 0, 1});
        renderer->RedrawOnly({0, 0, 8, 8}, covered);
        renderer->DrawRect(nullptr, {0, 0, 64, 64}, {}, {1, 0, 0, 0.5f});
        renderer->EndFrame();
        EXPECT_TRUE(Near(read(34, 2), covered ? glm::u8vec4{128, 0, 128, 255} : glm::u8vec4{128, 128, 0, 255}))
            << (covered ? "covered" : "cleared");
        EXPECT_TRUE(Near(read(40, 40), kBlue));
        // The next one starts from blue again.
        renderer->BeginKeptFrame(*window, {0, 0, 1, 1});
        renderer->RedrawOnly({0, 0, 8, 8});
        renderer->EndFrame();
    }
}

TEST_F(RenderTest, QuadsShowTextureColourUvAndVertexColour)
{
    auto tex = Texture::Create(Quadrants(), "quadrants");
    tex->SetFilter(TextureFilter::Nearest);
    Bitmap out = Draw([&](Renderer& r) {
        r.DrawRect(tex.get(), {0, 32, 32, 32});                                    // whole image, top-left
        r.DrawRect(tex.get(), {32, 32, 32, 32}, {0.5f, 0, 1, 0.5f});               // its green quarter
        r.DrawRect(nullptr, {0, 0, 32, 32}, {}, {1, 1, 1, 0.5f});                  // half-transparent white
        r.DrawRect(tex.get(), {32, 0, 32, 32}, {0.5f, 0.5f, 1, 1}, {1, 0, 0, 1});  // white tinted red
    });
    EXPECT_TRUE(Near(At(out, 4, 60), kRed));
    EXPECT_TRUE(Near(At(out, 28, 60), kGreen));
    EXPECT_TRUE(Near(At(out, 4, 36), kBlue));
    EXPECT_TRUE(Near(At(out, 28, 36), kWhite));
    EXPECT_TRUE(Near(At(out, 48, 48), kGreen));
    EXPECT_TRUE(Near(At(out, 16, 16), {255, 255, 255, 128}));
    EXPECT_TRUE(Near(At(out, 48, 16), kRed));
}

TEST_F(RenderTest, ArtShownSmallIsAveragedNotAliased)
{
    // One-pixel stripes of red and blue, shown at a seventh of their size: purple, not stripes.
    Bitmap stripes(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) std::memcpy(stripes.At(x, y), x % 2 ? &kRed[0] : &kBlue[0], 4);
    auto tex = Texture::Create(stripes, "stripes");
    Bitmap out = Draw([&](Renderer& r) { r.DrawRect(tex.get(), {0, 0, 9, 9}); });
    for (int x = 0; x < 9; ++x) EXPECT_TRUE(Near(At(out, float(x), 4), {128, 0, 128, 255}, 16)) << x;
}

// A picture drawn a texel to a pixel shows its texels as they are, mirrored too; one half a pixel
// off or enlarged is still filtered, in a batch of its own or beside one drawn texel for texel.
TEST_F(RenderTest, APictureShownTexelForTexelIsExactAndOneScaledStaysFiltered)
{
    Bitmap stripes(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) std::memcpy(stripes.At(x, y), x % 2 ? &kRed[0] : &kBlue[0], 4);
    auto tex = Texture::Create(stripes, "stripes", false);
    const glm::u8vec4 quarterBlue{191, 0, 64, 255}, purple{128, 0, 128, 255};
    for (bool apart : {true, false}) {
        Bitmap out = Draw([&](Renderer& r) {
            r.DrawRect(tex.get(), {0, 48, 64, 16}, {0, 0, 1, 0.25f});
            r.DrawRect(tex.get(), {0, 32, 64, 16}, {1, 0, 0, 0.25f});  // mirrored
            if (apart) r.Flush();
            r.DrawRect(tex.get(), {0.5f, 16, 64, 16}, {0, 0, 1, 0.25f});
            r.DrawRect(tex.get(), {0, 0, 128, 16}, {0, 0, 1, 0.25f});
        });
        for (int x : {0, 1, 10, 63}) {
            EXPECT_EQ(At(out, float(x), 56), x % 2 ? kRed : kBlue) << x << (apart ? " apart" : "");
            EXPECT_EQ(At(out, float(x), 40), x % 2 ? kBlue : kRed) << x << (apart ? " apart" : "");
        }
        // Half a pixel on, each pixel lies between two texels; twice the size, a quarter of the way.
        EXPECT_TRUE(Near(At(out, 10, 24), purple, 2)) << (apart ? " apart" : "");
        EXPECT_TRUE(Near(At(out, 2, 8), quarterBlue, 4)) << (apart ? " apart" : "");
    }
}

// An opaque picture drawn at an alpha by the blending shows what it shows drawn at that alpha as a
// vertex's colour, over what lies under it, and leaves what comes after it drawn as ever.
TEST_F(RenderTest, AnOpaquePictureAtAnAlphaShowsWhatItShowsAtThatColour)
{
    auto tex = Texture::Create(Quadrants(), "quadrants", false);
    for (float alpha : {0.0f, 0.02f, 0.5f, 0.87f, 1.0f}) {
        auto draw = [&](bool opaqueAt) {
            return Draw(
                [&](Renderer& r) {
                    r.Fill({0.9f, 0.6f, 0.3f, 1});
                    if (opaqueAt)
                        r.DrawOpaqueAt(*tex, {0, 0, 64, 64}, alpha);
                    else
                        r.DrawRect(tex.get(), {0, 0, 64, 64}, {}, {1, 1, 1, alpha});
                    r.DrawRect(nullptr, {24, 24, 16, 16}, {}, {0, 0, 0, 0.5f});
                },
                {0, 0, 0, 0});
        };
        Bitmap at = draw(true), drawn = draw(false);
        for (glm::vec2 p : {glm::vec2{4, 60}, {60, 60}, {4, 4}, {60, 4}, {32, 32}})
            EXPECT_TRUE(Near(At(at, p.x, p.y), At(drawn, p.x, p.y), 1)) << alpha << " at " << p.x << "," << p.y;
    }
}

TEST_F(RenderTest, RotatedQuadAndPerCornerColours)
{
    Bitmap out = Draw([&](Renderer& r) {
        // A diamond round the centre.
        r.DrawQuad(nullptr, {{{32, 8}, {56, 32}, {32, 56}, {8, 32}}}, {}, {0, 1, 0, 1});
        r.DrawQuad(nullptr, CornersOf({0, 0, 8, 8}), {},
                   std::array<glm::vec4, 4>{glm::vec4{1, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}});
    });
    EXPECT_TRUE(Near(At(out, 32, 32), kGreen));
    EXPECT_TRUE(Near(At(out, 12, 12), kClear));  // outside the diamond's edge
    EXPECT_TRUE(Near(At(out, 4, 0), kRed, 40));
    EXPECT_TRUE(Near(At(out, 4, 7), kBlue, 40));
}

TEST_F(RenderTest, BatchesAcrossTexturesUntilTheUnitsRunOut)
{
    std::vector<std::shared_ptr<Texture>> textures;
    for (int i = 0; i < Renderer::kTextureUnits + 1; ++i)
        textures.push_back(Texture::Create(Solid(1, 1, {uint8_t(i * 20), 0, 0, 255})));
    struct Case {
        const char* what;
        int textureCount;
        int quads;
        int drawCalls;
    } cases[] = {{"two textures, 400 quads", 2, 400, 1},
                 {"every unit", Renderer::kTextureUnits, 64, 1},
                 {"one texture more than the units", Renderer::kTextureUnits + 1, 64, 2}};
    for (const Case& c : cases) {
        renderer->ResetStats();
        Draw([&](Renderer& r) {
            for (int i = 0; i < c.quads; ++i)
                r.DrawRect(textures[size_t(i * c.textureCount / c.quads)].get(), {float(i % 64), 0, 1, 1});
        });
        EXPECT_EQ(renderer->Stats().drawCalls, c.drawCalls) << c.what;
        EXPECT_EQ(renderer->Stats().quads, c.quads) << c.what;
    }
    // Each texture's quads sample their own texture within the one call.
    Bitmap out = Draw([&](Renderer& r) {
        for (int i = 0; i < Renderer::kTextureUnits; ++i)
            r.DrawRect(textures[size_t(i)].get(), {float(i * 8), 0, 8, 8});
    });
    for (int i = 0; i < Renderer::kTextureUnits; ++i)
        EXPECT_TRUE(Near(At(out, float(i * 8 + 4), 4), {uint8_t(i * 20), 0, 0, 255})) << i;
}

// A large quad is shaded with its own texture alone, not with every texture of the small ones
// around it; the small ones after it start a batch of their own. The order stays the order given.
TEST_F(RenderTest, ALargeQuadTakesABatchOfItsOwnTextures)
{
    std::vector<std::shared_ptr<Texture>> textures;
    for (glm::u8vec4 c : {kRed, kGreen, kBlue, kWhite}) textures.push_back(Texture::Create(Solid(1, 1, c)));
    struct Case {
        const char* what;
        Rect large;
        int drawCalls;
    } cases[] = {{"a quad over the whole target", {0, 0, 64, 64}, 3},
                 {"over a quarter of it", {0, 0, 32, 32}, 3},
                 {"over a sixty-fourth, small", {0, 0, 8, 8}, 1}};
    for (const Case& c : cases) {
        renderer->ResetStats();
        Bitmap out = Draw([&](Renderer& r) {
            r.DrawRect(textures[0].get(), {40, 40, 2, 2});
            r.DrawRect(textures[1].get(), {44, 40, 2, 2});
            r.DrawRect(textures[2].get(), c.large);
            r.DrawRect(textures[3].get(), {1, 1, 2, 2});
            r.DrawRect(textures[0].get(), {4, 1, 2, 2});
        });
        EXPECT_EQ(renderer->Stats().drawCalls, c.drawCalls) << c.what;
        EXPECT_TRUE(Near(At(out, 41, 41), c.large.width == 64 ? kBlue : kRed)) << c.what;
        EXPECT_TRUE(Near(At(out, 45, 41), c.large.width == 64 ? kBlue : kGreen)) << c.what;
        EXPECT_TRUE(Near(At(out, 2, 2), kWhite)) << c.what;
        EXPECT_TRUE(Near(At(out, 5, 2), kRed)) << c.what;
        EXPECT_TRUE(Near(At(out, 7, 7), kBlue)) << c.what;
    }
}

TEST_F(RenderTest, DrawOrderIsSubmissionOrderAcrossBatches)
{
    auto red = Texture::Create(Solid(1, 1, kRed));
    Material gray("Grayscale");
    Bitmap out = Draw([&](Renderer& r) {
        r.DrawRect(red.get(), {0, 0, 64, 64});
        r.DrawRect(red.get(), {0, 0, 32, 64}, {}, {1, 1, 1, 1}, &gray);  // another batch, on top
        r.DrawRect(nullptr, {0, 0, 16, 16}, {}, {0, 0, 1, 1});           // back to the default, on top again
    });
    EXPECT_TRUE(Near(At(out, 48, 48), kRed));
    uint8_t g = uint8_t(std::lround(0.299 * 255));
    EXPECT_TRUE(Near(At(out, 24, 48), {g, g, g, 255}));
    EXPECT_TRUE(Near(At(out, 8, 8), kBlue));
    EXPECT_EQ(renderer->Stats().drawCalls, 3);
}

TEST_F(RenderTest, MaterialsTakeParametersAndBlendModes)
{
    auto red = Texture::Create(Solid(1, 1, kRed));
    Material half("Grayscale");
    half.SetFloat("amount", 0.5f);
    Material glow("Glow");
    glow.SetFloat("intensity", 0.5f);
    Material::RegisterShader("Tint", {"uniform vec4 tint;", "return texel * tint * color;"});
    Material tint("Tint");
    tint.SetVector("tint", {0, 1, 0, 1});
    Bitmap out = Draw(
        [&](Renderer& r) {
            r.DrawRect(red.get(), {0, 0, 16, 16}, {}, {1, 1, 1, 1}, &half);
            r.DrawRect(red.get(), {16, 0, 16, 16}, {}, {1, 1, 1, 1}, &glow);  // adds onto the blue clear
            r.DrawRect(nullptr, {32, 0, 16, 16}, {}, {1, 1, 1, 1}, &tint);
        },
        {0, 0, 1, 1});
    uint8_t g = uint8_t(std::lround(0.299 * 255));
    EXPECT_TRUE(Near(At(out, 8, 8), {uint8_t((255 + g) / 2), uint8_t(g / 2), uint8_t(g / 2), 255}));
    EXPECT_TRUE(Near(At(out, 24, 8), {128, 0, 255, 255}));
    EXPECT_TRUE(Near(At(out, 40, 8), kGreen));
}

// The renderer keeps its buffers and each program's uniforms from one draw to the next: whatever
// changed between two draws of the same batches shows, and what stayed is drawn as before.
TEST_F(RenderTest, BatchesDrawnAgainShowWhatChangedSince)
{
    auto red = Texture::Create(Solid(1, 1, kRed));
    Material gray("Grayscale");
    gray.SetFloat("amount", 0);
    // Two materials of one shader that differ only in which textures they give: the units these
    // go to follow.
    Material::RegisterShader("Second",
                             {"uniform sampler2D first;\nuniform sampler2D second;",
                              // `first` is read, so that it takes a unit, but never shows.
                              "return mix(texture(second, uv), texture(first, uv), step(2.0, uv.x)) * color;"});
    Material both("Second"), one("Second");
    both.SetTexture("first", Texture::Create(Solid(1, 1, kGreen)));
    both.SetTexture("second", Texture::Create(Solid(1, 1, kBlue)));
    one.SetTexture("second", Texture::Create(Solid(1, 1, kWhite)));
    Material* picked = &both;
    Rect place{0, 0, 16, 16}, world{0, 0, 64, 64};
    auto draw = [&] {
        renderer->BeginTarget(*target, world);
        renderer->DrawRect(red.get(), place, {}, {1, 1, 1, 1}, &gray);
        renderer->DrawRect(red.get(), {48, 48, 16, 16});  // a batch of its own, in the default material
        renderer->DrawRect(nullptr, {0, 48, 16, 16}, {}, {1, 1, 1, 1}, picked);
        renderer->EndTarget();
        return target->ReadPixels();
    };
    const uint8_t g = uint8_t(std::lround(0.299 * 255));
    const glm::u8vec4 grey{g, g, g, 255};
    struct Step {
        const char* what;
        std::function<void()> change;
        std::vector<std::pair<glm::vec2, glm::u8vec4>> pixels;
    } steps[] = {
        {"the first draw", [] {}, {{{8, 8}, kRed}, {{56, 56}, kRed}, {{8, 56}, kBlue}}},
        {"the same again", [] {}, {{{8, 8}, kRed}, {{56, 56}, kRed}, {{8, 56}, kBlue}}},
        {"its material's parameter", [&] { gray.SetFloat("amount", 1); }, {{{8, 8}, grey}, {{56, 56}, kRed}}},
        {"its place", [&] { place = {16, 0, 16, 16}; }, {{{8, 8}, kClear}, {{24, 8}, grey}, {{56, 56}, kRed}}},
        {"the parameter back", [&] { gray.SetFloat("amount", 0); }, {{{24, 8}, kRed}}},
        {"fewer textures", [&] { picked = &one; }, {{{8, 56}, kWhite}}},
        {"more again", [&] { picked = &both; }, {{{8, 56}, kBlue}}},
        {"the pass's world", [&] { world = {0, 0, 32, 32}; }, {{{48, 16}, kRed}, {{24, 8}, kClear}}},
    };
    for (const Step& step : steps) {
        step.change();
        Bitmap out = draw();
        for (auto& [at, colour] : step.pixels)
            EXPECT_TRUE(Near(At(out, at.x, at.y), colour)) << step.what << " at " << at.x << "," << at.y;
    }
}

// What a batch was drawn with is not kept alive by the renderer once drawn: a texture given to a
// material goes with the material.
TEST_F(RenderTest, ATextureDrawnThroughAMaterialGoesWithIt)
{
    std::weak_ptr<Texture> gone;
    {
        Material tinted("Grayscale");
        auto texture = Texture::Create(Solid(1, 1, kRed));
        tinted.SetTexture("unused", texture);
        gone = texture;
        texture.reset();
        Bitmap out = Draw([&](Renderer& r) { r.DrawRect(nullptr, {0, 0, 16, 16}, {}, {1, 1, 1, 1}, &tinted); });
        EXPECT_TRUE(Near(At(out, 8, 8), kWhite));
    }
    EXPECT_TRUE(gone.expired());
}

TEST(MaterialTest, AShaderRegisteredOverABuiltInOneStaysAndItsSourceStaysPut)
{
    Material::RegisterShader("Burst", {"", "return texel * color;", BlendMode::Additive});
    const ShaderSource& source = Material::GetShader("Burst");
    const char* body = source.shadeBody.c_str();
    EXPECT_TRUE(Material::HasShader("Glow"));  // another look-up leaves the first one's source alone
    EXPECT_EQ(std::string(body), "return texel * color;");
    EXPECT_EQ(Material::GetShader("Burst").blend, BlendMode::Additive);
}

TEST_F(RenderTest, BurstLightsARingRoundItsCentre)
{
    auto gray = Texture::Create(Solid(1, 1, {100, 100, 100, 255}));
    Material burst("Burst");
    auto draw = [&] {
        return Draw([&](Renderer& r) { r.DrawRect(gray.get(), {0, 0, 64, 64}, {}, {1, 1, 1, 1}, &burst); });
    };
    EXPECT_TRUE(Near(At(draw(), 10, 10), {100, 100, 100, 255}));  // at rest: the picture as it is
    burst.SetVector("_EffectCenter", {0, 0, 0, 0});
    burst.SetFloat("_Progress", 0.0f);
    Bitmap lit = draw();
    EXPECT_GT(At(lit, 1, 1).r, 200);                               // the ring starts at the centre
    EXPECT_TRUE(Near(At(lit, 63, 63), {100, 100, 100, 255}, 60));  // and has not reached the far corner
}

TEST_F(RenderTest, BadShadersAreClearErrors)
{
    try {
        Material m("NoSuchShader");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Argument);
    }
    Material::RegisterShader("Broken", {"", "return undefinedThing;"});
    Material broken("Broken");
    renderer->BeginTarget(*target, {0, 0, 64, 64});
    renderer->DrawRect(nullptr, {0, 0, 8, 8}, {}, {1, 1, 1, 1}, &broken);
    try {
        renderer->EndTarget();
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.Kind(), ErrorKind::Render);
        EXPECT_NE(e.Message().find("Broken"), std::string::npos);
    }
    // The failed frame does not poison the next one.
    renderer->BeginFrame(*window);
    renderer->DrawRect(nullptr, {0, 0, 8, 8});
    EXPECT_NO_THROW(renderer->EndFrame());
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
}

TEST_F(RenderTest, RectangleMasksClipAndNest)
{
    Bitmap out = Draw([&](Renderer& r) {
        r.PushClipRect({8, 8, 32, 32});
        r.PushClipRect({24, 24, 32, 32});  // the intersection is 24..40
        r.DrawRect(nullptr, {0, 0, 64, 64}, {}, {1, 0, 0, 1});
        r.PopMask();
        EXPECT_EQ(r.MaskDepth(), 1);
        r.DrawRect(nullptr, {0, 0, 16, 16}, {}, {0, 1, 0, 1});  // only the outer mask: 8..16
        r.PopMask();
        r.DrawRect(nullptr, {60, 60, 4, 4}, {}, {0, 0, 1, 1});  // no mask
    });
    EXPECT_TRUE(Near(At(out, 30, 30), kRed));
    EXPECT_TRUE(Near(At(out, 20, 30), kClear));
    EXPECT_TRUE(Near(At(out, 42, 42), kClear));
    EXPECT_TRUE(Near(At(out, 12, 12), kGreen));
    EXPECT_TRUE(Near(At(out, 4, 4), kClear));
    EXPECT_TRUE(Near(At(out, 62, 62), kBlue));
}

// A rectangle that clips nothing more than the scissor already does (one round the whole pass,
// or the same as the mask it lies in) changes nothing: the batch goes on through it and its pop.
// One that clips sends the batch before it and after its pop.
TEST_F(RenderTest, ARectangleMaskThatClipsNothingMoreKeepsTheBatch)
{
    struct Case {
        const char* what;
        Rect outer, inner;
        int drawCalls;
    } cases[] = {
        {"round the whole pass", {-8, -8, 80, 80}, {0, 0, 64, 64}, 1},
        {"the same as the one it lies in", {8, 8, 32, 32}, {8, 8, 32, 32}, 1},
        {"one that clips", {-8, -8, 80, 80}, {8, 8, 32, 32}, 3},
    };
    for (const Case& c : cases) {
        renderer->ResetStats();
        Bitmap out = Draw([&](Renderer& r) {
            r.PushClipRect(c.outer);
            r.DrawRect(nullptr, {0, 0, 64, 64}, {}, {1, 0, 0, 1});
            r.PushClipRect(c.inner);
            r.DrawRect(nullptr, {20, 20, 4, 4}, {}, {0, 1, 0, 1});
            r.PopMask();
            r.DrawRect(nullptr, {60, 60, 4, 4}, {}, {0, 0, 1, 1});
            r.PopMask();
        });
        EXPECT_EQ(renderer->Stats().drawCalls, c.drawCalls) << c.what;
        EXPECT_TRUE(Near(At(out, 22, 22), kGreen)) << c.what;
        EXPECT_TRUE(Near(At(out, 30, 30), kRed)) << c.what;
        // What lies outside the outer rectangle stays clear; the last quad is clipped only by it.
        bool outerClips = c.outer.width < 64;
        EXPECT_TRUE(Near(At(out, 62, 62), outerClips ? kClear : kBlue)) << c.what;
        EXPECT_TRUE(Near(At(out, 2, 2), outerClips ? kClear : kRed)) << c.what;
    }
}

TEST_F(RenderTest, RotatedAndShapeMasksUseTheStencil)
{
    // A shape: opaque left half, transparent right half.
    Bitmap shape(2, 1);
    shape.At(0, 0)[3] = 255;
    auto shapeTex = Texture::Create(shape, "shape");
    shapeTex->SetFilter(TextureFilter::Nearest);
    Bitmap out = Draw([&](Renderer& r) {
        r.PushClipQuad({{{32, 0}, {64, 32}, {32, 64}, {0, 32}}});    // a diamond
        r.PushShapeMask(shapeTex.get(), CornersOf({0, 0, 64, 64}));  // the left half
        r.DrawRect(nullptr, {0, 0, 64, 64}, {}, {1, 0, 0, 1});
        r.PopMask();
        r.DrawRect(nullptr, {32, 28, 32, 8}, {}, {0, 1, 0, 1});  // diamond only
        r.PopMask();
        r.DrawRect(nullptr, {0, 60, 4, 4}, {}, {0, 0, 1, 1});
    });
    EXPECT_TRUE(Near(At(out, 20, 32), kRed));    // in both
    EXPECT_TRUE(Near(At(out, 2, 62), kBlue));    // after both popped
    EXPECT_TRUE(Near(At(out, 4, 4), kClear));    // left half, outside the diamond
    EXPECT_TRUE(Near(At(out, 44, 32), kGreen));  // right half, inside the diamond
    EXPECT_TRUE(Near(At(out, 62, 29), kClear));  // right of the diamond
    EXPECT_TRUE(Near(At(out, 40, 20), kClear));  // diamond, right half, before the green bar
}

// Two masks of two texels read at the nearest: the left one opaque on its left, the right one on
// its right.
static std::pair<std::shared_ptr<Texture>, std::shared_ptr<Texture>> HalfMasks()
{
    Bitmap halves(2, 1);
    halves.At(0, 0)[3] = 255;
    auto left = Texture::Create(halves, "left");
    left->SetFilter(TextureFilter::Nearest);
    std::swap(halves.At(0, 0)[3], halves.At(1, 0)[3]);
    auto right = Texture::Create(halves, "right");
    right->SetFilter(TextureFilter::Nearest);
    return {left, right};
}

// One shape after another over the same pixels, each alone and each within another, in a target
// showing a world away from its origin and in a kept frame: every one clips to its shape alone,
// and once each is popped nothing clips. A pass drawn before its first mask keeps what it drew.
TEST_F(RenderTest, ShapeMasksOneAfterAnotherEachClipToTheirOwnShape)
{
    auto masks = HalfMasks();
    const std::shared_ptr<Texture>& left = masks.first;
    const std::shared_ptr<Texture>& right = masks.second;
    // Drawn in a world whose bottom-left is `o`.
    auto scene = [&](Renderer& r, glm::vec2 o) {
        auto at = [&](float x, float y, float w, float h) { return Rect{o.x + x, o.y + y, w, h}; };
        r.DrawRect(nullptr, at(0, 0, 64, 64), {}, {0, 0, 1, 1});
        r.PushShapeMask(left.get(), CornersOf(at(0, 0, 64, 64)));
        r.DrawRect(nullptr, at(0, 0, 64, 64), {}, {1, 0, 0, 1});
        r.PopMask();
        r.PushShapeMask(right.get(), CornersOf(at(0, 0, 64, 64)));
        r.DrawRect(nullptr, at(0, 32, 64, 32), {}, {0, 1, 0, 1});  // the top right quarter
        r.PopMask();
        // The right half within the top half, twice: the inner one popped, then drawn again.
        r.PushClipQuad({{{o.x, o.y + 32}, {o.x + 64, o.y + 33}, {o.x + 64, o.y + 64}, {o.x, o.y + 64}}});
        for (int twice = 0; twice < 2; ++twice) {
            r.PushShapeMask(right.get(), CornersOf(at(0, 0, 64, 64)));
            r.DrawRect(nullptr, at(0, 0, 64, 64), {}, {1, 1, 1, 1});
            r.PopMask();
        }
        r.DrawRect(nullptr, at(0, 48, 8, 8), {}, {0, 0, 0, 1});  // the top half alone
        r.PopMask();
        r.DrawRect(nullptr, at(56, 4, 8, 8), {}, {0, 1, 0, 1});  // nothing clips
    };
    auto check = [&](const std::function<glm::u8vec4(int, int)>& at, const char* where) {
        EXPECT_TRUE(Near(at(10, 10), kRed)) << where;
        EXPECT_TRUE(Near(at(40, 10), kBlue)) << where;
        EXPECT_TRUE(Near(at(10, 40), kRed)) << where;
        EXPECT_TRUE(Near(at(50, 50), kWhite)) << where;
        EXPECT_TRUE(Near(at(4, 52), {0, 0, 0, 255})) << where;
        EXPECT_TRUE(Near(at(60, 8), kGreen)) << where;
    };
    const glm::vec2 away{300, -200};
    renderer->BeginTarget(*target, {away.x, away.y, 64, 64});
    scene(*renderer, away);
    renderer->EndTarget();
    Bitmap out = target->ReadPixels();
    check([&](int x, int y) { return At(out, float(x), float(y)); }, "target");

    uint8_t px[4];
    auto read = [&](int x, int y) {
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return glm::u8vec4(px[0], px[1], px[2], px[3]);
    };
    for (int frame = 0; frame < 2; ++frame) {
        renderer->BeginKeptFrame(*window, {0, 0, 0, 1});
        renderer->RedrawOnly({0, 0, 64, 64});
        scene(*renderer, {0, 0});
        renderer->EndFrame();
    }
    check(read, "kept frame");
}

// An opaque colour sets its very bytes over whatever lies under it, in a target and on the window.
TEST_F(RenderTest, AnOpaqueColourCoversWhatLiesUnder)
{
    const glm::u8vec4 colour{51, 153, 204, 255};
    const glm::vec4 c = glm::vec4(colour) / 255.0f;
    Bitmap out = Draw(
        [&](Renderer& r) {
            r.DrawRect(nullptr, {0, 0, 32, 64}, {}, {1, 0, 0, 0.5f});
            r.DrawRect(nullptr, {0, 0, 64, 64}, {}, c);
        },
        {0, 0, 1, 0.25f});
    EXPECT_EQ(At(out, 10, 10), colour);
    EXPECT_EQ(At(out, 50, 50), colour);
    renderer->BeginFrame(*window, {1, 1, 0, 1});
    renderer->DrawRect(nullptr, {0, 0, 32, 64}, {}, {1, 0, 0, 0.5f});
    renderer->DrawRect(nullptr, {0, 0, 64, 64}, {}, c);
    // A translucent colour after it still blends.
    renderer->DrawRect(nullptr, {0, 0, 8, 8}, {}, {0, 0, 0, 0.5f});
    renderer->EndFrame();
    uint8_t px[4];
    glReadPixels(20, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(glm::u8vec4(px[0], px[1], px[2], px[3]), colour);
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_TRUE(Near(glm::u8vec4(px[0], px[1], px[2], px[3]), {26, 77, 102, 255}, 1));
}

// A rounded tile's mask reads its texture only in the rows where the texture can drop a
// fragment, and marks the rest by a plain fill: the same pixels as a mask that reads it all, nested
// or not, on whole pixels or not, and every mark undone by the pops.
TEST_F(RenderTest, ARoundedMaskReadsItsTextureOnlyWhereItIsNotOpaque)
{
    // Opaque but for its corners, cut round with a soft edge, and with its smaller copies.
    auto tile = [](bool everywhereRead) {
        Bitmap b(48, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                float dx = std::max(0.0f, std::abs(float(x) + 0.5f - 24) - 14),
                      dy = std::max(0.0f, std::abs(float(y) + 0.5f - 24) - 14);
                float alpha = std::clamp(10.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                b.At(x, y)[0] = b.At(x, y)[1] = b.At(x, y)[2] = 255;
                b.At(x, y)[3] = uint8_t(alpha * 255);
            }
        // Its middle a shade short of opaque: still inside the shape, but read like its corners.
        if (everywhereRead) b.At(24, 24)[3] = 254;
        return Texture::Create(b, everywhereRead ? "tile, read everywhere" : "tile");
    };
    Bitmap picture(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = picture.At(x, y);
            p[0] = uint8_t(x * 16), p[1] = uint8_t(y * 16), p[2] = uint8_t((x ^ y) * 16), p[3] = 255;
        }
    auto art = Texture::Create(picture, "art");
    struct Case {
        const char* what;
        Rect outer, inner;
        bool cornersCut;  // its corner's pixel lies wholly outside the shape
    } cases[] = {
        {"on whole pixels", {4, 2, 56, 60}, {20, 12, 32, 32}, true},
        {"on parts of pixels", {3.3f, 2.6f, 50.2f, 58.7f}, {20.5f, 10.25f, 30.4f, 33.1f}, true},
        {"drawn small", {10.4f, 12.6f, 40.3f, 30.2f}, {14, 24, 20, 12}, false},
    };
    for (const Case& c : cases) {
        int calls[2] = {};
        Bitmap out[2];
        for (int read = 0; read < 2; ++read) {
            auto shape = tile(read == 1);
            int before = renderer->Stats().drawCalls;
            out[read] = Draw([&](Renderer& r) {
                r.PushShapeMask(shape.get(), CornersOf(c.outer));
                r.DrawRect(art.get(), {0, 0, 64, 64});
                r.PushShapeMask(shape.get(), CornersOf(c.inner));
                r.DrawRect(nullptr, {0, 0, 64, 64}, {}, {0, 1, 0, 0.5f});
                r.PopMask();
                // Clipped by the outer mask alone, in the inner one's place too.
                r.DrawRect(nullptr, {0, 0, 64, 64}, {}, {1, 0, 0, 0.5f});
                r.PopMask();
                // Clipped by neither: the stencil is as it was before the masks.
                r.DrawRect(nullptr, {0, 0, 64, 64}, {}, {0, 0, 1, 0.25f});
            });
            calls[read] = renderer->Stats().drawCalls - before;
        }
        EXPECT_GT(calls[0], calls[1]) << c.what << ": the opaque rows were filled apart";
        int differ = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) differ += PixelAt(out[0], x, y) != PixelAt(out[1], x, y);
        EXPECT_EQ(differ, 0) << c.what;
        // The corners are cut, the middle shows the inner mask's green under the outer one's red,
        // and the last layer lies over everything.
        glm::vec2 middle{c.inner.x + c.inner.width / 2, c.inner.y + c.inner.height / 2};
        glm::u8vec4 outside = At(out[0], 63, 63);
        EXPECT_GT(outside.a, 0) << c.what;
        if (c.cornersCut) EXPECT_EQ(At(out[0], c.outer.x + 0.5f, c.outer.y + 0.5f), outside) << c.what;
        EXPECT_GT(At(out[0], middle.x, middle.y).g, 60) << c.what;
        EXPECT_GT(At(out[0], middle.x, middle.y).r, 100) << c.what;
    }
}

// A shape mask left pushed when its pass ends leaves its mark in the stencil; the next pass's
// first mask starts from a clear stencil all the same, in a target and in a kept frame alike.
TEST_F(RenderTest, AMaskLeftOpenLeavesNothingForTheNextPass)
{
    auto masks = HalfMasks();
    const std::shared_ptr<Texture>& left = masks.first;
    const std::shared_ptr<Texture>& right = masks.second;
    auto leaveLeftOpen = [&](Renderer& r) {
        r.PushShapeMask(left.get(), CornersOf({0, 0, 64, 64}));
        r.DrawRect(nullptr, {0, 0, 64, 64}, {}, {1, 0, 0, 1});
    };
    auto rightGreen = [&](Renderer& r) {
        r.PushShapeMask(right.get(), CornersOf({0, 0, 64, 64}));
        r.DrawRect(nullptr, {0, 0, 64, 64}, {}, {0, 1, 0, 1});
        r.PopMask();
    };
    Draw(leaveLeftOpen);
    Bitmap out = Draw(rightGreen);
    EXPECT_TRUE(Near(At(out, 10, 32), kClear));
    EXPECT_TRUE(Near(At(out, 50, 32), kGreen));

    uint8_t px[4];
    auto read = [&](int x, int y) {
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return glm::u8vec4(px[0], px[1], px[2], px[3]);
    };
    for (int frame = 0; frame < 2; ++frame) {
        renderer->BeginKeptFrame(*window, {0, 0, 1, 1});
        renderer->RedrawOnly({0, 0, 64, 64});
        if (frame == 0)
            leaveLeftOpen(*renderer);
        else
            rightGreen(*renderer);
        renderer->EndFrame();
    }
    EXPECT_TRUE(Near(read(10, 32), kBlue));
    EXPECT_TRUE(Near(read(50, 32), kGreen));
}

// A pass lets go of its target's stencil as it ends: a pass within another, masked too, leaves
// the outer pass's mask clipping what it draws after, and the next pass into the inner target
// masks as the first did.
TEST_F(RenderTest, AStencilLetGoAtItsPassEndLeavesTheOuterPassMasked)
{
    auto masks = HalfMasks();
    const std::shared_ptr<Texture>& left = masks.first;
    const std::shared_ptr<Texture>& right = masks.second;
    RenderTarget inner(32, 32, "inner");
    auto innerPass = [&] {
        renderer->BeginTarget(inner, {0, 0, 32, 32});
        renderer->PushShapeMask(right.get(), CornersOf({0, 0, 32, 32}));
        renderer->DrawRect(nullptr, {0, 0, 32, 32}, {}, {0, 1, 0, 1});
        renderer->PopMask();
        renderer->EndTarget();
    };
    Bitmap out = Draw([&](Renderer& r) {
        r.PushShapeMask(left.get(), CornersOf({0, 0, 64, 64}));
        innerPass();
        r.DrawRect(nullptr, {0, 0, 64, 64}, {}, {1, 0, 0, 1});
        r.PopMask();
    });
    EXPECT_TRUE(Near(At(out, 10, 32), kRed));
    EXPECT_TRUE(Near(At(out, 50, 32), kClear));
    for (int pass = 0; pass < 2; ++pass) {
        Bitmap drawn = inner.ReadPixels();
        EXPECT_TRUE(Near(PixelAt(drawn, 4, 16), kClear)) << pass;
        EXPECT_TRUE(Near(PixelAt(drawn, 28, 16), kGreen)) << pass;
        innerPass();
    }
}

// A program left unused for half a minute is let go at a frame's start and made again when a
// drawing needs it, drawing what it drew.
TEST_F(RenderTest, AProgramLetGoWhileUnusedIsMadeAgainWhenNeeded)
{
    auto red = Texture::Create(Solid(1, 1, kRed)), green = Texture::Create(Solid(1, 1, kGreen));
    // Two textures in one batch: a program of its own, which the plain frame below never uses.
    auto both = [&](Renderer& r) {
        r.DrawRect(red.get(), {0, 0, 32, 64});
        r.DrawRect(green.get(), {32, 0, 32, 64});
    };
    Bitmap before = Draw(both);
    for (double seconds : {10.0, 31.0}) {
        Time::BeginFrame(seconds);
        renderer->BeginFrame(*window, {0, 0, 1, 1});
        renderer->DrawRect(nullptr, {0, 0, 8, 8}, {}, {1, 1, 1, 1});
        renderer->EndFrame();
    }
    Bitmap after = Draw(both);
    EXPECT_TRUE(Near(At(after, 10, 32), kRed));
    EXPECT_TRUE(Near(At(after, 50, 32), kGreen));
    EXPECT_EQ(after.pixels, before.pixels);
}

TEST_F(RenderTest, MeshesDrawCallerVertices)
{
    Vertex v[3] = {{{0, 0}, {0, 0}, {1, 0, 0, 1}}, {{64, 0}, {0, 0}, {1, 0, 0, 1}}, {{0, 64}, {0, 0}, {1, 0, 0, 1}}};
    uint16_t indices[3] = {0, 1, 2};
    Bitmap out = Draw([&](Renderer& r) { r.DrawMesh(nullptr, v, indices); });
    EXPECT_TRUE(Near(At(out, 8, 8), kRed));
    EXPECT_TRUE(Near(At(out, 56, 56), kClear));
    uint16_t bad[3] = {0, 1, 3};
    renderer->BeginTarget(*target, {0, 0, 64, 64});
    EXPECT_THROW(renderer->DrawMesh(nullptr, v, bad), Error);
    renderer->EndTarget();
}

TEST_F(RenderTest, OverwrittenTextureShowsInItsUsers)
{
    auto tex = Texture::Create(Solid(4, 4, kRed), "live");
    uint64_t changes = Texture::ChangeCount();
    Bitmap before = Draw([&](Renderer& r) { r.DrawRect(tex.get(), {0, 0, 64, 64}); });
    tex->Overwrite(Solid(8, 8, kGreen));
    EXPECT_EQ(tex->Size(), glm::ivec2(8, 8));
    Bitmap after = Draw([&](Renderer& r) { r.DrawRect(tex.get(), {0, 0, 64, 64}); });
    tex->Update(0, 0, Solid(4, 8, kBlue));  // the left half
    Bitmap patched = Draw([&](Renderer& r) { r.DrawRect(tex.get(), {0, 0, 64, 64}); });
    EXPECT_TRUE(Near(At(before, 32, 32), kRed));
    EXPECT_TRUE(Near(At(after, 32, 32), kGreen));
    EXPECT_TRUE(Near(At(patched, 8, 32), kBlue));
    EXPECT_TRUE(Near(At(patched, 56, 32), kGreen));
    EXPECT_EQ(Texture::ChangeCount(), changes + 2);
    EXPECT_THROW(tex->Update(6, 0, Solid(4, 4, kBlue)), Error);
}

TEST_F(RenderTest, OffscreenPassesNestAndTheirTexturesDrawUpright)
{
    RenderTarget inner(32, 32, "inner");
    renderer->BeginTarget(*target, {0, 0, 64, 64});
    renderer->DrawRect(nullptr, {0, 0, 64, 64}, {}, {0, 0, 1, 1});
    // A subtree drawn elsewhere: world (100,100)-(132,132), red on its top half.
    renderer->BeginTarget(inner, {100, 100, 32, 32});
    renderer->DrawRect(nullptr, {100, 116, 32, 16}, {}, {1, 0, 0, 1});
    renderer->EndTarget();
    renderer->DrawRect(inner.ColorTexture().get(), {0, 0, 32, 32});
    renderer->EndTarget();
    Bitmap out = target->ReadPixels();
    EXPECT_TRUE(Near(At(out, 16, 24), kRed));
    EXPECT_TRUE(Near(At(out, 16, 8), kBlue));  // transparent half shows what is under
    EXPECT_TRUE(Near(At(out, 48, 48), kBlue));
    Bitmap innerPixels = inner.ReadPixels();
    EXPECT_TRUE(Near(PixelAt(innerPixels, 16, 2), kRed));  // rows top first
    EXPECT_TRUE(Near(PixelAt(innerPixels, 16, 30), kClear));
    // The colour texture reads back the same, and so does an uploaded one.
    EXPECT_EQ(inner.ColorTexture()->ReadPixels().pixels, innerPixels.pixels);
    // A part written into a target's colour lands as given, in its channels' order.
    inner.ColorTexture()->Update(0, 0, Solid(4, 2, {10, 20, 30, 255}));
    EXPECT_EQ(PixelAt(inner.ReadPixels(), 3, 1), glm::u8vec4(10, 20, 30, 255));
    EXPECT_TRUE(Near(PixelAt(inner.ReadPixels(), 16, 2), kRed));
    Bitmap quadrants = Quadrants();
    quadrants.At(1, 1)[3] = 128;
    EXPECT_EQ(Texture::Create(quadrants)->ReadPixels().pixels, quadrants.pixels);
}

TEST_F(RenderTest, ReadBackIsStraightAlphaAndSavesAsPng)
{
    Bitmap out = Draw([&](Renderer& r) { r.DrawRect(nullptr, {0, 0, 64, 64}, {}, {1, 0.5f, 0, 0.5f}); });
    EXPECT_TRUE(Near(At(out, 10, 10), {255, 128, 0, 128}));
    std::string path = TestFolder("shot.png").string();
    target->SavePng(path);
    Bitmap loaded = LoadImage(path);
    ASSERT_EQ(loaded.width, kSize);
    EXPECT_TRUE(Near(PixelAt(loaded, 10, 10), {255, 128, 0, 128}));
}

TEST_F(RenderTest, MisuseIsAnError)
{
    EXPECT_THROW(renderer->DrawRect(nullptr, {0, 0, 1, 1}), Error);  // no pass open
    EXPECT_THROW(renderer->EndTarget(), Error);
    EXPECT_THROW(renderer->PopMask(), Error);
    EXPECT_THROW(RenderTarget(0, 10), Error);
}
