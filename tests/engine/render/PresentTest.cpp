// What a frame sends to the screen, in a real window on an X server (run under Xvfb by
// window/gtest-under-xvfb.sh; skipped elsewhere): a kept frame that changed a box sends that box
// alone, where the driver can present a part of the window; the first frame and one after an
// expose send it all; a resized window shows its frame whole and in place.
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <string_view>

// Last: Xlib's macros clash with the names above.
#include "support/XScreen.h"

namespace tess {
namespace {

using test::XScreenPixel;

// On an X server of its own: DISPLAY names it and no other video driver is asked for.
bool OnAnXServer()
{
    const char* video = SDL_getenv("SDL_VIDEODRIVER");
    return SDL_getenv("DISPLAY") && (!video || std::string_view(video) == "x11");
}

// Clears a box of the drawable (pixels from the bottom-left) straight on the window, unseen by
// the renderer: what a present sends shows it, what it does not keeps the screen as it was.
void Paint(glm::ivec4 box, float r, float g, float b)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x, box.y, box.z, box.w);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

void PumpFor(int milliseconds)
{
    for (int waited = 0; waited < milliseconds; waited += 10) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
}

TEST(PresentTest, AKeptFrameSendsTheScreenOnlyTheBoxItChanged)
{
    if (!OnAnXServer()) GTEST_SKIP() << "needs an X server of its own";
    Window window(WindowOptions{.logicalSize = {64, 64}, .size = {64, 64}, .vsync = false});
    if (window.Partial() == Window::PartialPresent::WholeOnly)
        GTEST_SKIP() << "this driver presents only the whole window (" << window.GlVersion() << ")";
    ASSERT_TRUE(window.PreservesPixels());
    Renderer renderer;
    PumpFor(200);  // the window maps
    auto frame = [&](const Rect& changed, glm::vec4 color) {
        window.FollowSize();
        renderer.BeginKeptFrame(window, color);
        renderer.RedrawOnly(changed);
        renderer.EndFrame();
        return renderer.Damage();
    };

    // The first frame is all new: all of it goes.
    window.Present(frame({}, {1, 0, 0, 1}));
    EXPECT_EQ(window.LastPresentedPixels(), 64 * 64);
    EXPECT_EQ(XScreenPixel(window, 60, 4), 0xff0000ul);

    // A box changes (blue) while, behind the renderer's back, the window's back buffer turns
    // green outside it: the screen shows the blue box and keeps its red elsewhere.
    FrameDamage changed = frame({8, 8, 16, 16}, {0, 0, 1, 1});
    ASSERT_FALSE(changed.whole);
    ASSERT_EQ(changed.boxes.size(), 1u);
    EXPECT_LE(changed.Pixels(), 20 * 20);
    Paint({40, 40, 24, 24}, 0, 1, 0);
    window.Present(changed);
    EXPECT_EQ(window.LastPresentedPixels(), changed.Pixels());
    EXPECT_EQ(XScreenPixel(window, 16, 64 - 16), 0x0000fful);
    EXPECT_EQ(XScreenPixel(window, 52, 64 - 52), 0xff0000ul) << "a pixel outside the box was sent";

    // Nothing changed: nothing is sent.
    window.Present(frame({}, {0, 0, 1, 1}));
    EXPECT_EQ(window.LastPresentedPixels(), 0);

    // Exposed, the window may have lost what the screen showed: the next present sends it all.
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window.Native());
    SDL_PushEvent(&exposed);
    window.Present(frame({}, {0, 0, 1, 1}));
    EXPECT_EQ(window.LastPresentedPixels(), 64 * 64);
    EXPECT_EQ(XScreenPixel(window, 52, 64 - 52), 0x00ff00ul);
}

// A kept frame that draws a shape mask shows on the screen what a frame without one shows around
// it, and the shape within it: the first frame, all new, and one that changes a box with a
// rectangle mask open over the shape; then a box elsewhere changes and the shape stays.
TEST(PresentTest, AKeptFrameWithAShapeMaskShowsItAndWhatLiesAround)
{
    if (!OnAnXServer()) GTEST_SKIP() << "needs an X server of its own";
    Window window(WindowOptions{.logicalSize = {64, 64}, .size = {64, 64}, .vsync = false});
    Renderer renderer;
    PumpFor(200);  // the window maps
    Bitmap halves(1, 2);
    halves.At(0, 0)[3] = 255;  // the top half opaque
    auto top = Texture::Create(halves, "top");
    top->SetFilter(TextureFilter::Nearest);
    // World points, y up, to the screen's pixels, y down.
    auto screen = [&](int x, int y) { return XScreenPixel(window, x, 63 - y); };

    // All new: blue over red through the top half of the window.
    window.FollowSize();
    renderer.BeginKeptFrame(window, {1, 0, 0, 1});
    renderer.PushShapeMask(top.get(), CornersOf({0, 0, 64, 64}));
    renderer.DrawRect(nullptr, {0, 0, 64, 64}, {}, {0, 0, 1, 1});
    renderer.PopMask();
    renderer.DrawRect(nullptr, {0, 0, 8, 8}, {}, {0, 1, 0, 1});
    renderer.EndFrame();
    window.Present(renderer.Damage());
    EXPECT_EQ(screen(20, 50), 0x0000fful);
    EXPECT_EQ(screen(20, 20), 0xff0000ul);
    EXPECT_EQ(screen(4, 4), 0x00ff00ul);

    // The lower part of the right half redrawn yellow, white through the shape and a rectangle
    // mask over its far right, then a green square after both are popped.
    window.FollowSize();
    renderer.BeginKeptFrame(window, {1, 1, 0, 1});
    renderer.RedrawOnly({32, 0, 32, 40});
    renderer.PushClipRect({48, 0, 16, 64});
    renderer.PushShapeMask(top.get(), CornersOf({0, 0, 64, 64}));
    renderer.DrawRect(nullptr, {0, 0, 64, 64}, {}, {1, 1, 1, 1});
    renderer.PopMask();
    renderer.DrawRect(nullptr, {48, 8, 16, 8}, {}, {0, 0, 0, 1});
    renderer.PopMask();
    renderer.DrawRect(nullptr, {36, 4, 8, 8}, {}, {0, 1, 0, 1});
    renderer.EndFrame();
    FrameDamage changed = renderer.Damage();
    EXPECT_FALSE(changed.whole);
    window.Present(changed);
    EXPECT_EQ(screen(56, 36), 0xfffffful);  // the shape within the rectangle
    EXPECT_EQ(screen(40, 36), 0xffff00ul);  // the shape outside it
    EXPECT_EQ(screen(56, 20), 0xffff00ul);  // the rectangle outside the shape
    EXPECT_EQ(screen(56, 12), 0x000000ul);
    EXPECT_EQ(screen(40, 8), 0x00ff00ul);
    EXPECT_EQ(screen(56, 50), 0x0000fful);  // the rest as it was
    EXPECT_EQ(screen(20, 20), 0xff0000ul);

    // A box of the left half changes, with no mask: the right half stays as the frame before left
    // it, on the window and once the window is sent whole.
    window.FollowSize();
    renderer.BeginKeptFrame(window, {0, 1, 1, 1});
    renderer.RedrawOnly({8, 24, 8, 8});
    renderer.EndFrame();
    window.Present(renderer.Damage());
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    exposed.window.windowID = SDL_GetWindowID(window.Native());
    SDL_PushEvent(&exposed);
    window.FollowSize();
    renderer.BeginKeptFrame(window, {0, 1, 1, 1});
    renderer.RedrawOnly({});
    renderer.EndFrame();
    window.Present(renderer.Damage());
    EXPECT_EQ(screen(12, 28), 0x00fffful);
    EXPECT_EQ(screen(56, 36), 0xfffffful);
    EXPECT_EQ(screen(40, 8), 0x00ff00ul);
    EXPECT_EQ(screen(56, 50), 0x0000fful);
}

// Resized, shorter and wider, then taller and narrower: the frame fills the letterboxed square of
// the new shape, from its top row to its bottom one, with black bars beside it, and all of it
// goes. A window that is never swapped kept its first back buffer: the frame came out shifted by
// the change in height, the rest of the window showed what it had, and a wider one ended the game
// with an X error.
TEST(PresentTest, AResizedWindowShowsItsFrameWholeAndInPlace)
{
    if (!OnAnXServer()) GTEST_SKIP() << "needs an X server of its own";
    Window window(WindowOptions{.logicalSize = {64, 64}, .size = {64, 64}, .vsync = false});
    Renderer renderer;
    PumpFor(200);  // the window maps
    auto frame = [&](glm::vec4 color) {
        window.FollowSize();
        renderer.BeginKeptFrame(window, color);
        renderer.RedrawOnly({});
        renderer.EndFrame();
        return renderer.Damage();
    };
    window.Present(frame({1, 0, 0, 1}));
    struct Shape {
        int width, height;
    };
    for (Shape s : {Shape{96, 48}, Shape{48, 96}}) {
        SCOPED_TRACE(testing::Message() << s.width << "x" << s.height);
        SDL_SetWindowSize(window.Native(), s.width, s.height);
        for (int i = 0; i < 100 && window.PixelSize() != glm::ivec2(s.width, s.height); ++i) PumpFor(10);
        ASSERT_EQ(window.PixelSize(), glm::ivec2(s.width, s.height));
        window.Present(frame({1, 1, 0, 1}));
        EXPECT_EQ(window.LastPresentedPixels(), s.width * s.height);
        int side = std::min(s.width, s.height), left = (s.width - side) / 2, top = (s.height - side) / 2;
        for (glm::ivec2 p : {glm::ivec2{left + 2, top + 1}, glm::ivec2{left + side / 2, top + side / 2},
                             glm::ivec2{left + side - 3, top + side - 2}})
            EXPECT_EQ(XScreenPixel(window, p.x, p.y), 0xffff00ul) << "at " << p.x << ", " << p.y;
        glm::ivec2 bar = s.width > s.height ? glm::ivec2{1, s.height / 2} : glm::ivec2{s.width / 2, 1};
        EXPECT_EQ(XScreenPixel(window, bar.x, bar.y), 0x000000ul) << "a bar";
    }
}

}  // namespace
}  // namespace tess
