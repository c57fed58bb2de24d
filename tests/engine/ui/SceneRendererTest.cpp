#include "engine/ui/SceneRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Sprite.h"

#include <GLES3/gl3.h>
#include <cstring>
#include <functional>
#include <random>
#include <stdexcept>

namespace tess {
namespace {

using test::Near;
using test::PixelAt;

class SceneRendererTest : public test::RenderTest {
protected:
    Scene scene{"test", {64, 64}};

    // A plain-coloured image at world (x, y) of size w x h, origin bottom-left.
    // A page (its back and a small box on it) under a splash of a fading group over an opaque
    // backdrop; the splash.
    Node* PageUnderSplash(Node& root)
    {
        Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
        Box(root, "Under", {4, 4, 8, 8}, {1, 0, 0, 1});
        Node* splash = Box(root, "Splash", {0, 0, 64, 64}, {1, 1, 1, 0});
        splash->AddComponent<CanvasGroup>();
        Box(*splash, "Backdrop", {0, 0, 64, 64}, {0.9f, 0.8f, 0.7f, 1});
        return splash;
    }
    Node* Box(Node& parent, const char* name, glm::vec4 rect, glm::vec4 color)
    {
        Node* n = parent.CreateChild(name);
        n->EditRect().anchorMin = n->EditRect().anchorMax = n->EditRect().pivot = {0, 0};
        n->EditRect().anchoredPosition = {rect.x, rect.y};
        n->EditRect().sizeDelta = {rect.z, rect.w};
        n->AddComponent<Image>()->SetColor(color);
        return n;
    }
};

TEST_F(SceneRendererTest, SiblingOrderCanvasOrderMasksAndGroupAlpha)
{
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {1, 1, 1, 1});
    Node* top = Box(root, "Top", {4, 36, 8, 8}, {0, 0, 0, 1});
    top->AddComponent<Canvas>()->SetSortOrder(1);  // first among the boxes, drawn last
    Node* red = Box(root, "Red", {0, 32, 32, 32}, {1, 0, 0, 1});
    red->AddComponent<RectMask>();
    Node* green = Box(*red, "Green", {-16, -16, 64, 64}, {0, 1, 0, 1});
    (void)green;
    Node* faded = Box(root, "Faded", {32, 0, 32, 32}, {0, 0, 1, 1});
    faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    Box(root, "Gone", {0, 0, 64, 64}, {1, 0, 0, 1})->EditRect().scale = {0, 0};
    Box(root, "Off", {0, 0, 64, 64}, {1, 0, 0, 1})->SetActive(false);
    Box(root, "Clear", {0, 0, 64, 64}, {1, 0, 0, 0});  // alpha 0 draws nothing

    SceneRenderer drawer(*renderer);
    Bitmap shot = drawer.Capture(root);
    ASSERT_EQ(shot.width, 64);
    // Row 0 is the top of the world.
    EXPECT_TRUE(Near(PixelAt(shot, 20, 8), {0, 255, 0, 255}));      // green, inside its mask
    EXPECT_TRUE(Near(PixelAt(shot, 40, 8), {255, 255, 255, 255}));  // green clipped away
    EXPECT_TRUE(Near(PixelAt(shot, 8, 24), {0, 0, 0, 255}));        // the sorted canvas on top
    EXPECT_TRUE(Near(PixelAt(shot, 48, 48), {128, 128, 255, 255}, 4));
    EXPECT_TRUE(Near(PixelAt(shot, 8, 48), {255, 255, 255, 255}));
    EXPECT_EQ(drawer.GraphicsDrawn(), 5);
    EXPECT_LE(renderer->Stats().drawCalls, 6);

    renderer->BeginTarget(*target, {0, 0, 64, 64});
    drawer.Draw(scene);
    renderer->EndTarget();
    EXPECT_FALSE(scene.VisualDirty());
}

TEST_F(SceneRendererTest, ShapeMaskClipsChildrenAndCanHideItsGraphic)
{
    Node& root = scene.Root();
    Node* mask = Box(root, "Mask", {16, 16, 32, 32}, {1, 0, 0, 1});
    mask->AddComponent<Mask>()->SetShowMaskGraphic(false);
    mask->EditRect().pivot = {0.5f, 0.5f};
    mask->EditRect().anchoredPosition = {32, 32};
    mask->EditRect().rotation = 45;  // not axis-aligned: the stencil path
    Box(*mask, "Child", {-32, -32, 96, 96}, {0, 0, 1, 1});
    SceneRenderer drawer(*renderer);
    Bitmap shot = drawer.Capture(root, 1, {1, 1, 1, 1});
    EXPECT_TRUE(Near(PixelAt(shot, 32, 32), {0, 0, 255, 255}));      // the centre
    EXPECT_TRUE(Near(PixelAt(shot, 17, 17), {255, 255, 255, 255}));  // a corner the diamond leaves out
    EXPECT_TRUE(Near(PixelAt(shot, 2, 2), {255, 255, 255, 255}));
}

// The window's pixels after a kept frame, row 0 the top, as a capture lays them out.
Bitmap KeptFrame(Renderer& renderer, Window& window, SceneRenderer& drawer, Scene& scene)
{
    renderer.BeginKeptFrame(window, {1, 1, 1, 1});
    drawer.Draw(scene);
    renderer.EndFrame();
    glm::ivec2 size = window.PixelSize();
    Bitmap shot(size.x, size.y);
    std::vector<uint8_t> rows(size_t(size.x) * size.y * 4);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    for (int y = 0; y < size.y; ++y)
        std::memcpy(shot.At(0, size.y - 1 - y), &rows[size_t(y) * size.x * 4], size_t(size.x) * 4);
    return shot;
}

::testing::AssertionResult SamePixels(const Bitmap& a, const Bitmap& b, int tolerance = 3)
{
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (auto r = Near(PixelAt(a, x, y), PixelAt(b, x, y), tolerance); !r) return r << " at " << x << "," << y;
    return ::testing::AssertionSuccess();
}

bool Within(const Rect& inner, const Rect& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.XMax() <= outer.XMax() && inner.YMax() <= outer.YMax();
}

TEST_F(SceneRendererTest, KeptFramesRedrawWhatChangedAndShowWhatAFullDrawingShows)
{
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
    Node* a = Box(root, "A", {4, 4, 8, 8}, {1, 0, 0, 1});
    Node* b = Box(root, "B", {40, 40, 8, 8}, {0, 0, 1, 1});
    Node* clip = Box(root, "Clip", {32, 0, 16, 16}, {1, 1, 0, 1});
    clip->AddComponent<RectMask>();
    Node* inside = Box(*clip, "Inside", {-8, -8, 24, 24}, {0, 1, 1, 1});
    SceneRenderer drawer(*renderer);
    auto full = [&] { return drawer.Capture(root, 1, {1, 1, 1, 1}); };

    // The first kept frame draws all; the same scene again, nothing.
    KeptFrame(*renderer, *window, drawer, scene);
    EXPECT_GE(drawer.LastRedrawn().width, 64);
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
    EXPECT_EQ(drawer.LastRedrawn().width, 0);

    // A box moves: its old and new places, and not the other box.
    a->EditRect().anchoredPosition = {12, 4};
    Bitmap moved = KeptFrame(*renderer, *window, drawer, scene);
    EXPECT_TRUE(Within(drawer.LastRedrawn(), {4, 4, 16, 8})) << drawer.LastRedrawn().x;
    EXPECT_GE(drawer.LastRedrawn().width, 16);
    EXPECT_FALSE(drawer.LastRedrawn().Overlaps(b->WorldRect()));
    EXPECT_TRUE(SamePixels(moved, full()));

    // A colour inside a mask: as far as the mask lets it show, and no further.
    inside->GetComponent<Image>()->SetColor({1, 0, 1, 1});
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
    EXPECT_TRUE(Within(drawer.LastRedrawn(), {24, -8, 24, 24}));

    // The mask itself moves, a box hides, two swap their order: each shows as a full drawing would.
    clip->EditRect().anchoredPosition = {30, 2};
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
    b->SetActive(false);
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
    b->SetActive(true);
    b->EditRect().anchoredPosition = {6, 6};
    a->SetAsLastSibling();
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
    b->SetAsLastSibling();
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
}

// What moves under a mask is redrawn where the mask lets it show, and what cannot reach the
// pixels drawn again is not sent: a page sliding in a carousel, the others standing outside it.
TEST_F(SceneRendererTest, KeptFramesRedrawWithinMasksAndSendOnlyWhatReachesTheRedrawing)
{
    for (bool stencil : {false, true}) {
        SCOPED_TRACE(stencil ? "a rotated mask, in the stencil" : "a rectangle mask");
        Scene sliding{"test", {64, 64}};
        Node& root = sliding.Root();
        Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
        Node* corner = Box(root, "Corner", {0, 0, 8, 8}, {1, 0, 0, 1});
        Node* view = Box(root, "View", {16, 16, 32, 32}, {1, 1, 0, 1});
        if (stencil) {
            view->AddComponent<Mask>();
            view->EditRect().rotation = 1;
        } else {
            view->AddComponent<RectMask>();
        }
        Node* page = Box(*view, "Page", {-16, 0, 64, 32}, {0, 1, 1, 1});
        Node* beside = Box(*view, "Beside", {96, 0, 32, 32}, {0, 0, 1, 1});
        SceneRenderer drawer(*renderer);
        auto full = [&] { return drawer.Capture(root, 1, {1, 1, 1, 1}); };
        KeptFrame(*renderer, *window, drawer, sliding);

        page->EditRect().anchoredPosition = {-12, 0};
        EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, sliding), full()));
        EXPECT_TRUE(Within(drawer.LastRedrawn(), {15, 15, 34, 34})) << drawer.LastRedrawn().width;
        EXPECT_GE(drawer.LastRedrawn().width, 31);

        // Wholly outside the mask, it moves without a pixel drawn.
        beside->EditRect().anchoredPosition = {80, 0};
        KeptFrame(*renderer, *window, drawer, sliding);
        EXPECT_EQ(drawer.LastRedrawn().width, 0);
        EXPECT_EQ(drawer.GraphicsDrawn(), 0);

        // A change beside the mask sends only what lies under it.
        corner->GetComponent<Image>()->SetColor({0, 0, 0, 1});
        Bitmap shot = KeptFrame(*renderer, *window, drawer, sliding);
        EXPECT_EQ(drawer.GraphicsDrawn(), 2) << "the back and the corner";
        EXPECT_TRUE(SamePixels(shot, full()));
    }
}

// A rectangle mask that holds the whole of what a kept frame draws again clips nothing there: it is
// not sent, and what lies under it, in it and over it goes in one draw. Where the change reaches
// past the mask's edge the mask clips as before; every frame shows what a full drawing shows.
TEST_F(SceneRendererTest, ARectangleMaskRoundAllThatIsDrawnAgainIsNotSent)
{
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
    Node* list = Box(root, "List", {4, 4, 56, 56}, {0.2f, 0.2f, 0.6f, 1});
    list->AddComponent<RectMask>();
    Node* tile = Box(*list, "Tile", {20, 20, 8, 8}, {1, 0, 0, 1});
    Node* over = Box(*list, "Overhang", {40, 10, 30, 6}, {0, 1, 0, 1});
    Box(root, "Bar", {22, 0, 4, 64}, {1, 1, 1, 0.5f});
    SceneRenderer drawer(*renderer);
    auto full = [&] { return drawer.Capture(root, 1, {1, 1, 1, 1}); };
    KeptFrame(*renderer, *window, drawer, scene);

    tile->GetComponent<Image>()->SetColor({1, 1, 0, 1});
    Bitmap shot = KeptFrame(*renderer, *window, drawer, scene);
    EXPECT_EQ(drawer.GraphicsDrawn(), 4) << "the back, the list, the tile and the bar";
    EXPECT_EQ(renderer->Stats().drawCalls, 1);
    EXPECT_TRUE(SamePixels(shot, full(), 0));

    // A change along the mask's edge is drawn again up to it, and the mask cuts what it holds there.
    over->EditRect().sizeDelta = {34, 8};
    shot = KeptFrame(*renderer, *window, drawer, scene);
    EXPECT_GT(renderer->Stats().drawCalls, 1) << "the mask was sent";
    EXPECT_TRUE(SamePixels(shot, full(), 0));
}

// A change inside one node's rectangle redraws that rectangle and nothing outside it: there the
// kept frame shows what it kept, even a picture changed behind the renderer's back (which a full
// drawing shows). A still screen draws nothing.
TEST_F(SceneRendererTest, AChangeInsideOneNodesRectangleRedrawsThatRectangleAndNothingOutside)
{
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
    Node* box = Box(root, "Box", {8, 8, 16, 16}, {1, 0, 0, 1});
    Node* picture = root.CreateChild("Picture");
    picture->EditRect().anchorMin = picture->EditRect().anchorMax = picture->EditRect().pivot = {0, 0};
    picture->EditRect().anchoredPosition = {36, 36};
    picture->EditRect().sizeDelta = {20, 20};
    std::shared_ptr<Texture> texture = Texture::Create(test::Solid(2, 2, {0, 0, 255, 255}), "Picture");
    picture->AddComponent<RawImage>()->SetTexture(texture);
    SceneRenderer drawer(*renderer);
    Bitmap before = KeptFrame(*renderer, *window, drawer, scene);

    Bitmap green = test::Solid(2, 2, {0, 255, 0, 255});
    glBindTexture(GL_TEXTURE_2D, texture->Handle());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, green.At(0, 0));
    box->GetComponent<Image>()->SetColor({1, 1, 0, 1});
    Bitmap after = KeptFrame(*renderer, *window, drawer, scene);
    const Rect changed = box->WorldRect();
    EXPECT_TRUE(Within(drawer.LastRedrawn(), {changed.x - 1, changed.y - 1, changed.width + 2, changed.height + 2}))
        << drawer.LastRedrawn().x << "," << drawer.LastRedrawn().y << " " << drawer.LastRedrawn().width;
    EXPECT_TRUE(Near(PixelAt(after, 16, 48), {255, 255, 0, 255}));
    // Rows from the top: the box covers rows 40 to 55 and columns 8 to 23, and a pixel round it may
    // be drawn again; every other pixel is the one kept.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (x >= 7 && x <= 24 && y >= 39 && y <= 56) continue;
            ASSERT_TRUE(Near(PixelAt(after, x, y), PixelAt(before, x, y))) << "at " << x << "," << y;
        }

    // Nothing changed: nothing is drawn, and the frame is the one kept.
    Bitmap again = KeptFrame(*renderer, *window, drawer, scene);
    EXPECT_EQ(drawer.LastRedrawn().width, 0);
    EXPECT_TRUE(SamePixels(again, after));
    EXPECT_TRUE(Near(PixelAt(drawer.Capture(root, 1, {1, 1, 1, 1}), 46, 18), {0, 255, 0, 255}))
        << "a full drawing shows the changed picture";
}

// Two changes far apart are drawn again as two areas, not as the rectangle between them, and the
// frame still shows what a full drawing shows.
TEST_F(SceneRendererTest, ChangesFarApartRedrawTwoAreasNotTheRectangleBetween)
{
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
    Node* low = Box(root, "Low", {2, 2, 6, 6}, {1, 0, 0, 1});
    Node* high = Box(root, "High", {54, 54, 6, 6}, {0, 0, 1, 1});
    Box(root, "Between", {28, 28, 8, 8}, {0, 1, 0, 1});
    SceneRenderer drawer(*renderer);
    Bitmap before = KeptFrame(*renderer, *window, drawer, scene);

    low->GetComponent<Image>()->SetColor({1, 1, 0, 1});
    high->GetComponent<Image>()->SetColor({0, 1, 1, 1});
    Bitmap after = KeptFrame(*renderer, *window, drawer, scene);
    ASSERT_EQ(drawer.LastRedrawnAreas().size(), 2u);
    for (const Rect& area : drawer.LastRedrawnAreas())
        EXPECT_TRUE(Within(area, {1, 1, 8, 8}) || Within(area, {53, 53, 8, 8})) << area.x << "," << area.y;
    EXPECT_GT(renderer->Stats().redrawnPixels, 0);
    EXPECT_LT(renderer->Stats().redrawnPixels, 2 * 10 * 10);
    EXPECT_TRUE(SamePixels(after, drawer.Capture(root, 1, {1, 1, 1, 1})));
    EXPECT_TRUE(Near(PixelAt(after, 32, 32), PixelAt(before, 32, 32)));

    // Many small changes join into at most a few areas, and the frame is still whole and right.
    for (int i = 0; i < 8; ++i) Box(root, "Dot", {4.0f + 7 * i, 4.0f + 7 * (i % 3), 2, 2}, {1, 1, 1, 1});
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), drawer.Capture(root, 1, {1, 1, 1, 1})));
    EXPECT_LE(drawer.LastRedrawnAreas().size(), SceneRenderer::kMostAreas);
}

// The renderer passes over subtrees that draw nothing (a board's invisible hit areas) and keeps
// knowing so between frames: whatever later makes something there visible shows at once.
TEST_F(SceneRendererTest, WhatBecomesVisibleInASubtreeThatDrewNothingShows)
{
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {1, 1, 1, 1});
    Node* area = Box(root, "Area", {0, 0, 32, 32}, {1, 0, 0, 0});
    Node* inner = Box(*area, "Inner", {0, 0, 16, 16}, {0, 0, 1, 0});
    SceneRenderer drawer(*renderer);
    auto shot = [&] { return drawer.Capture(root); };
    // Row 0 is the top of the world: (8, 56) lies in the inner box, (28, 36) in the area only.
    EXPECT_TRUE(Near(PixelAt(shot(), 8, 56), {255, 255, 255, 255}));
    EXPECT_EQ(drawer.GraphicsDrawn(), 1);

    inner->GetComponent<Image>()->SetAlpha(1);
    EXPECT_TRUE(Near(PixelAt(shot(), 8, 56), {0, 0, 255, 255}));

    // Switched off while its parent is inactive, then the parent comes back.
    area->SetActive(false);
    shot();
    EXPECT_EQ(drawer.GraphicsDrawn(), 1);
    inner->GetComponent<Image>()->SetEnabled(false);
    area->SetActive(true);
    EXPECT_TRUE(Near(PixelAt(shot(), 8, 56), {255, 255, 255, 255}));

    // A visible child added, and one moved in from elsewhere.
    Box(*inner, "Added", {0, 0, 8, 8}, {0, 1, 0, 1});
    EXPECT_TRUE(Near(PixelAt(shot(), 4, 60), {0, 255, 0, 255}));
    Node* elsewhere = Box(root, "Elsewhere", {40, 40, 8, 8}, {1, 1, 0, 1});
    shot();
    elsewhere->SetParent(area, true);
    elsewhere->EditRect().anchoredPosition = {16, 16};
    EXPECT_TRUE(Near(PixelAt(shot(), 20, 44), {255, 255, 0, 255}));
    EXPECT_EQ(drawer.GraphicsDrawn(), 3);

    // The area's own image shown; then scaled to nothing.
    area->GetComponent<Image>()->SetAlpha(1);
    EXPECT_TRUE(Near(PixelAt(shot(), 28, 36), {255, 0, 0, 255}));
    area->EditRect().scale = {0, 0};
    EXPECT_TRUE(Near(PixelAt(shot(), 28, 36), {255, 255, 255, 255}));
    EXPECT_EQ(drawer.GraphicsDrawn(), 1);
}

TEST_F(SceneRendererTest, KeptFrameRedrawsTheUsersOfAnOverwrittenTexture)
{
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
    Node* picture = root.CreateChild("Picture");
    picture->EditRect().anchorMin = picture->EditRect().anchorMax = picture->EditRect().pivot = {0, 0};
    picture->EditRect().sizeDelta = {16, 16};
    std::shared_ptr<Texture> texture = Texture::Create(test::Solid(2, 2, {255, 0, 0, 255}), "Picture");
    picture->AddComponent<RawImage>()->SetTexture(texture);
    SceneRenderer drawer(*renderer);
    KeptFrame(*renderer, *window, drawer, scene);
    texture->Overwrite(test::Solid(2, 2, {0, 255, 0, 255}));
    Bitmap shot = KeptFrame(*renderer, *window, drawer, scene);
    EXPECT_TRUE(Near(PixelAt(shot, 8, 56), {0, 255, 0, 255}));
    EXPECT_TRUE(Within(drawer.LastRedrawn(), {0, 0, 16, 16}));
    EXPECT_TRUE(SamePixels(shot, drawer.Capture(root, 1, {1, 1, 1, 1})));
}

// An area drawn again is cleared first unless an opaque page over the whole screen is drawn in it
// first: a box moving over a page that lets the clear colour through leaves no trail, and over an
// opaque page, as over a page that fades, every frame shows what a full drawing shows.
TEST_F(SceneRendererTest, AnAreaDrawnAgainOverAPageThatIsNotOpaqueIsClearedFirst)
{
    for (float alpha : {0.5f, 1.0f}) {
        SCOPED_TRACE(alpha < 1 ? "a translucent page" : "an opaque page");
        Scene scene{"page", {64, 64}};
        Node& root = scene.Root();
        Node* page = Box(root, "Page", {0, 0, 64, 64}, {0, 0, 1, alpha});
        Node* box = Box(root, "Box", {4, 4, 8, 8}, {1, 0, 0, 1});
        SceneRenderer drawer(*renderer);
        auto full = [&] { return drawer.Capture(root, 1, {1, 1, 1, 1}); };
        KeptFrame(*renderer, *window, drawer, scene);
        for (float x : {12.0f, 20.0f, 28.0f}) {
            box->EditRect().anchoredPosition = {x, 4};
            EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full())) << x;
            EXPECT_GT(drawer.LastRedrawn().width, 0);
        }
        page->GetComponent<Image>()->SetAlpha(alpha < 1 ? 1 : 0.5f);
        box->EditRect().anchoredPosition = {36, 4};
        EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
        box->EditRect().anchoredPosition = {44, 4};
        EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
    }
}

// A plain opaque page over the whole screen hides what lies under it: that is not drawn, and
// changes there draw nothing again; a page that fades, lies in a mask or leaves a gap hides nothing.
// So too for a page among many siblings.
TEST_F(SceneRendererTest, WhatAPageOverTheWholeScreenCoversIsNeitherDrawnNorDrawnAgain)
{
    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "a page among many" : "a page alone");
        Scene scene{"pages", {64, 64}};
        Node& root = scene.Root();
        Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
        Node* under = Box(root, "Under", {4, 4, 8, 8}, {1, 0, 0, 1});
        Node* holder = Box(root, "Holder", {-8, -8, 80, 80}, {1, 1, 1, 0});
        Node* page = Box(*holder, "Page", {0, 0, 80, 80}, {0, 0, 1, 1});
        for (size_t i = 0; kept && i < SceneRenderer::kManySiblings; ++i) holder->CreateChild("Hit area");
        Node* title = Box(root, "Title", {20, 20, 8, 8}, {0, 1, 0, 1});
        Node* clip = Box(root, "Clip", {-8, -8, 80, 80}, {1, 1, 1, 0});
        clip->AddComponent<RectMask>();
        SceneRenderer drawer(*renderer);
        auto full = [&] { return drawer.Capture(root, 1, {1, 1, 1, 1}); };

        KeptFrame(*renderer, *window, drawer, scene);
        EXPECT_EQ(drawer.GraphicsDrawn(), 2) << "the page and the title";
        under->EditRect().anchoredPosition = {30, 30};
        under->GetComponent<Image>()->SetColor({1, 1, 0, 1});
        Bitmap shot = KeptFrame(*renderer, *window, drawer, scene);
        EXPECT_EQ(drawer.LastRedrawn().width, 0) << "nothing that shows changed";
        EXPECT_EQ(drawer.GraphicsKept(), 3) << "the back, the page and the title as they were";
        EXPECT_TRUE(SamePixels(shot, full()));

        struct Case {
            const char* what;
            std::function<void()> make, undo;
            int drawn = 4;
        };
        Case cases[] = {
            // The page's colour filled in, what lies under it drawn into its picture, then the title.
            {"a page fading", [&] { page->GetComponent<Image>()->SetAlpha(0.5f); },
             [&] { page->GetComponent<Image>()->SetAlpha(1); }, 3},
            {"a page in a mask", [&] { page->SetParent(clip, true); },
             [&] {
                 page->SetParent(holder, true);
                 title->SetAsLastSibling();
             }},
            {"a page leaving a gap", [&] { page->EditRect().anchoredPosition = {12, 0}; },
             [&] { page->EditRect().anchoredPosition = {0, 0}; }},
        };
        // A kept frame's pixels against a full drawing's, and how many graphics the frame drew.
        auto frame = [&](int drawn, const char* what) {
            Bitmap shot = KeptFrame(*renderer, *window, drawer, scene);
            EXPECT_EQ(drawer.GraphicsDrawn(), drawn) << what;
            EXPECT_TRUE(SamePixels(shot, full())) << what;
        };
        for (auto& c : cases) {
            c.make();
            frame(c.drawn, c.what);
            c.undo();
            frame(2, c.what);
        }
    }
}

// A layer that fades and moves over a still page, behind a translucent dim over the whole screen:
// every frame shows what a full drawing shows. Over an opaque page the dim's colour is filled in
// and the page's picture drawn over it, so the picture is made in the first frame the dim shows;
// over a page that is not opaque, from the second whole frame on. A change under the dim shows at
// once and costs the page its picture until a whole frame makes it again. The layer gone, the
// picture is the page's last frame.
TEST_F(SceneRendererTest, WhatLiesStillUnderATranslucentDimIsDrawnFromItsKeptPicture)
{
    struct Step {
        const char* what;
        void (*change)(CanvasGroup& group, Node& card, Node& under, Node& overlay);
        bool keptOverOpaque, keptOverTranslucent;  // the page drawn from its picture
        size_t areas = 0;                          // the areas apart it draws again, where it matters
    };
    static const Step steps[] = {
        {"the overlay starts to fade", [](CanvasGroup& g, Node&, Node&, Node&) { g.SetAlpha(0.8f); }, true, false},
        {"it fades on", [](CanvasGroup& g, Node&, Node&, Node&) { g.SetAlpha(0.6f); }, true, true},
        {"the card moves as it fades",
         [](CanvasGroup& g, Node& card, Node&, Node&) {
             g.SetAlpha(0.4f);
             card.EditRect().anchoredPosition = {20, 12};
         },
         true, true},
        {"only the card moves",
         [](CanvasGroup&, Node& card, Node&, Node&) { card.EditRect().anchoredPosition = {22, 10}; }, true, true},
        {"the card and a badge far from it move, each drawn again from the picture on its own",
         [](CanvasGroup&, Node& card, Node&, Node& overlay) {
             card.EditRect().anchoredPosition = {24, 8};
             overlay.Find("Badge")->EditRect().anchoredPosition = {3, 57};
         },
         true, true, 2},
        {"a box under the dim moves",
         [](CanvasGroup&, Node&, Node& under, Node&) { under.EditRect().anchoredPosition = {8, 40}; }, false, false},
        {"the box under the dim and the badge far from it move",
         [](CanvasGroup&, Node&, Node& under, Node& overlay) {
             under.EditRect().anchoredPosition = {6, 42};
             overlay.Find("Badge")->EditRect().anchoredPosition = {2, 56};
         },
         false, false, 2},
        {"the page is still again", [](CanvasGroup& g, Node&, Node&, Node&) { g.SetAlpha(0.3f); }, true, true},
        {"and again", [](CanvasGroup& g, Node&, Node&, Node&) { g.SetAlpha(0.2f); }, true, true},
        {"the overlay is gone, the page as it was",
         [](CanvasGroup&, Node&, Node&, Node& overlay) { overlay.SetActive(false); }, true, true},
        {"the page alone", [](CanvasGroup&, Node&, Node& under, Node&) { under.EditRect().anchoredPosition = {8, 44}; },
         false, false},
    };
    for (float backAlpha : {1.0f, 0.7f}) {
        Scene page{"test", {64, 64}};
        Node& root = page.Root();
        Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, backAlpha});
        Node* under = Box(root, "Under", {4, 4, 8, 8}, {1, 0, 0, 1});
        Node* clip = Box(root, "Clip", {32, 0, 16, 16}, {1, 1, 0, 1});
        clip->AddComponent<RectMask>();
        Box(*clip, "Inside", {-8, -8, 24, 24}, {0, 1, 1, 1});
        Node* overlay = Box(root, "Overlay", {0, 0, 64, 64}, {1, 1, 1, 0});
        auto* group = overlay->AddComponent<CanvasGroup>();
        Box(*overlay, "Dim", {0, 0, 64, 64}, {0.1f, 0.2f, 0.3f, 1});
        Node* card = Box(*overlay, "Card", {16, 16, 24, 24}, {1, 1, 1, 1});
        Box(*overlay, "Badge", {2, 56, 6, 6}, {1, 0, 1, 1});
        SceneRenderer drawer(*renderer);
        auto full = [&] { return drawer.Capture(root, 1, {1, 1, 1, 1}); };
        SCOPED_TRACE(backAlpha == 1 ? "an opaque page" : "a translucent page");

        KeptFrame(*renderer, *window, drawer, page);
        EXPECT_FALSE(drawer.DrewKeptUnder()) << "an opaque overlay hides the page";
        for (const Step& step : steps) {
            step.change(*group, *card, *under, *overlay);
            EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, page), full())) << step.what;
            EXPECT_EQ(drawer.DrewKeptUnder(), backAlpha == 1 ? step.keptOverOpaque : step.keptOverTranslucent)
                << step.what;
            if (step.areas) EXPECT_EQ(drawer.LastRedrawnAreas().size(), step.areas) << step.what;
        }
    }
}

// Under an opaque cover of one colour over an opaque page, as a splash stands over the page it
// will fade from, the page is drawn into its picture once it has stayed the same for two frames:
// the cover's first translucent frame draws only what lies above the cover, and every frame shows
// what a full drawing shows. A change under the cover while it stands makes the picture again.
TEST_F(SceneRendererTest, APageUnderAnOpaqueCoverIsReadyForItsFade)
{
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
    Node* under = Box(root, "Under", {4, 4, 8, 8}, {1, 0, 0, 1});
    Box(root, "Words", {40, 40, 8, 8}, {0, 1, 0, 1});
    Node* splash = Box(root, "Splash", {0, 0, 64, 64}, {1, 1, 1, 0});
    auto* group = splash->AddComponent<CanvasGroup>();
    Box(*splash, "Backdrop", {0, 0, 64, 64}, {0.9f, 0.8f, 0.7f, 1});
    Box(*splash, "Art", {16, 16, 24, 24}, {0, 0, 1, 1});
    SceneRenderer drawer(*renderer);
    auto full = [&] { return drawer.Capture(root, 1, {1, 1, 1, 1}); };
    // A kept frame's pixels against a full drawing's; how many graphics the frame drew.
    auto frame = [&](const char* what) {
        Bitmap shot = KeptFrame(*renderer, *window, drawer, scene);
        int drawn = drawer.GraphicsDrawn();
        bool kept = drawer.DrewKeptUnder();
        EXPECT_TRUE(SamePixels(shot, full())) << what;
        return std::pair(drawn, kept);
    };

    for (bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "the page changed under the cover" : "a still page");
        group->SetAlpha(1);
        frame("the cover stands");
        if (changed) under->EditRect().anchoredPosition = {8, 30};
        frame("the cover stands still");
        frame("and again");
        group->SetAlpha(0.8f);
        EXPECT_EQ(frame("the cover starts to fade"), std::pair(1, true)) << "the art alone: the picture was ready";
        group->SetAlpha(0.4f);
        EXPECT_EQ(frame("it fades on"), std::pair(1, true));
    }
    splash->SetActive(false);
    EXPECT_EQ(frame("the cover is gone"), std::pair(0, true)) << "the picture is the page's frame";
}

// The large layer right over a cover that fades (a splash's glow) is drawn once into a picture of
// its own and then from it at the layer's alpha, while it stays the same but for that alpha; one
// that moves is drawn as it is, and kept again once it stays. Every frame shows what a full drawing
// shows.
TEST_F(SceneRendererTest, AStillLayerOverAFadingCoverIsDrawnFromItsKeptPicture)
{
    Node& root = scene.Root();
    Node* splash = PageUnderSplash(root);
    auto* group = splash->GetComponent<CanvasGroup>();
    // A light of four texels, magnified and filtered, over more than a quarter of the screen.
    Node* glow = splash->CreateChild("Glow");
    glow->EditRect().anchorMin = glow->EditRect().anchorMax = glow->EditRect().pivot = {0, 0};
    glow->EditRect().sizeDelta = {40, 40};
    Bitmap light(2, 2);
    const glm::u8vec4 texels[4] = {{255, 240, 200, 200}, {255, 200, 120, 90}, {250, 250, 250, 30}, {0, 0, 0, 0}};
    for (int i = 0; i < 4; ++i) std::memcpy(light.At(i % 2, i / 2), &texels[i][0], 4);
    auto* image = glow->AddComponent<RawImage>();
    image->SetTexture(Texture::Create(light, "Glow"));
    image->SetColor({1, 0.9f, 0.7f, 0.35f});
    Box(*splash, "Art", {16, 16, 24, 24}, {0, 0, 1, 1});
    SceneRenderer drawer(*renderer);
    auto full = [&] { return drawer.Capture(root, 1, {1, 1, 1, 1}); };
    struct Step {
        const char* what;
        float alpha;
        glm::vec2 glowAt;
        bool fromPicture;
    };
    static const Step steps[] = {
        {"the splash stands", 1, {8, 20}, false},
        {"and again", 1, {8, 20}, false},
        {"it starts to fade", 0.8f, {8, 20}, true},
        {"it fades on", 0.55f, {8, 20}, true},
        {"the glow moves as it fades", 0.4f, {10, 20}, false},
        {"the glow stays again", 0.3f, {10, 20}, true},
        {"nearly gone", 0.05f, {10, 20}, true},
    };
    for (const Step& step : steps) {
        group->SetAlpha(step.alpha);
        glow->EditRect().anchoredPosition = step.glowAt;
        EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full(), 2)) << step.what;
        EXPECT_EQ(drawer.DrewKeptLayer(), step.fromPicture) << step.what;
    }
    splash->SetActive(false);
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full(), 1)) << "the splash gone";
}

// A stack of layers over a cover (a splash's glow, art and words) drawn once into a picture of its
// own, on the screen's pixels over what it draws on, and shown from it in the layers' place: at
// full alpha it shows what the layers showed, and as the group over it fades it fades as one
// picture, where each layer faded over the ones under it. Every frame shows what a full drawing
// shows and draws that picture alone over the page's kept picture and the cover's colour.
TEST_F(SceneRendererTest, AStackOfLayersFlattenedIntoOnePictureFadesAsOne)
{
    Node& root = scene.Root();
    Node* splash = PageUnderSplash(root);
    auto* group = splash->GetComponent<CanvasGroup>();
    Node* layers = Box(*splash, "Layers", {0, 0, 64, 64}, {1, 1, 1, 0});
    Box(*layers, "Glow", {8, 8, 48, 40}, {1, 1, 0.6f, 0.35f});
    Box(*layers, "Art", {16, 16, 24, 24}, {0, 0, 1, 1});
    Box(*layers, "Words", {12, 50, 40, 6}, {0.2f, 0.2f, 0.2f, 1});
    Node* flat = splash->CreateChild("Flat");
    auto* image = flat->AddComponent<RawImage>();
    flat->SetActive(false);
    SceneRenderer drawer(*renderer);
    auto full = [&] { return drawer.Capture(root, 1, {1, 1, 1, 1}); };
    KeptFrame(*renderer, *window, drawer, scene);
    const Bitmap standing = KeptFrame(*renderer, *window, drawer, scene);

    SceneRenderer::Flattened picture = drawer.Flatten(*layers, root.WorldRect());
    ASSERT_TRUE(picture.target);
    EXPECT_EQ(picture.rect.x, 8);
    EXPECT_EQ(picture.rect.y, 8);
    EXPECT_EQ(picture.rect.width, 48) << "what the layers draw on, not the screen";
    EXPECT_EQ(picture.rect.height, 48);
    layers->SetActive(false);
    flat->EditRect().anchorMin = flat->EditRect().anchorMax = flat->EditRect().pivot = {0, 0};
    flat->EditRect().anchoredPosition = picture.rect.Min();
    flat->EditRect().sizeDelta = picture.rect.Size();
    image->SetTexture(picture.target->ColorTexture());
    flat->SetActive(true);
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), standing, 1)) << "in the layers' place";

    const glm::vec3 page{127.5f, 127.5f, 127.5f}, backdrop{229.5f, 204, 178.5f}, art{0, 0, 255};
    for (float alpha : {0.8f, 0.5f, 0.1f}) {
        SCOPED_TRACE(alpha);
        group->SetAlpha(alpha);
        Bitmap shot = KeptFrame(*renderer, *window, drawer, scene);
        EXPECT_TRUE(drawer.DrewKeptUnder()) << "the page from its picture";
        EXPECT_FALSE(drawer.DrewKeptLayer()) << "the picture is a copy already";
        EXPECT_EQ(drawer.GraphicsDrawn(), 1);
        EXPECT_TRUE(SamePixels(shot, full(), 2));
        // The art's middle is the picture at the group's alpha over the fading backdrop: the glow
        // under the art no longer shows through it.
        const glm::vec3 middle = alpha * art + (1 - alpha) * (alpha * backdrop + (1 - alpha) * page);
        EXPECT_TRUE(Near(PixelAt(shot, 28, 63 - 28), glm::u8vec4(glm::round(middle), 255), 2));
    }
    EXPECT_FALSE(drawer.Flatten(*root.FindDeep("Under"), {40, 40, 20, 20}).target) << "nothing drawn there";
}

// A page built under an opaque cover that stays as it was (the launch's splash standing while the
// main page is built under it) changes nothing on the screen: what each frame draws is matched
// from its cover up. What changes in or above the cover in the same frame is drawn again alone,
// and the page shows once the cover goes.
TEST_F(SceneRendererTest, APageBuiltUnderAnOpaqueCoverRedrawsOnlyWhatChangedAboveIt)
{
    Node& root = scene.Root();
    Node* splash = Box(root, "Splash", {0, 0, 64, 64}, {0.9f, 0.8f, 0.7f, 1});
    Box(*splash, "Art", {16, 16, 24, 24}, {0, 0, 1, 1});
    Node* caption = Box(*splash, "Caption", {8, 4, 20, 6}, {0.3f, 0.3f, 0.3f, 1});
    SceneRenderer drawer(*renderer);
    auto full = [&] { return drawer.Capture(root, 1, {1, 1, 1, 1}); };
    auto frame = [&](const char* what) {
        EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full())) << what;
    };
    frame("the cover alone");
    frame("and again");

    // The page under it, the caption gone, in one frame.
    Node* page = root.CreateChild("Page");
    page->SetAsFirstSibling();
    Box(*page, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
    for (int i = 0; i < 5; ++i) Box(*page, "Tile", {4.0f + 10 * i, 40, 8, 8}, {1, 0, 0, 1});
    caption->SetActive(false);
    frame("the page built under the cover");
    EXPECT_EQ(drawer.LastRedrawn().x, 8);
    EXPECT_EQ(drawer.LastRedrawn().width, 20) << "the caption's place alone";
    EXPECT_EQ(drawer.LastRedrawn().height, 6);

    Box(*page, "Tile", {4, 20, 8, 8}, {0, 1, 0, 1});
    frame("the page grows under the cover");
    EXPECT_EQ(drawer.LastRedrawn().width, 0) << "nothing that shows changed";

    splash->SetActive(false);
    frame("the cover gone");
    EXPECT_GE(drawer.LastRedrawn().width, 64) << "the page shows";
}

// The children of a node with many children (the pieces on a board) send again what they sent
// last time while nothing in them changed; whatever changes shows in the very next frame.
// What a subtree sent in the last kept frame is sent again while it stays as it is, and walked
// again after any change to it, below it, or above it that moves it or fades it: each frame shows
// what a full drawing shows.
TEST_F(SceneRendererTest, KeptSubtreesFollowEveryChange)
{
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {1, 1, 1, 1});
    Node* layer = Box(root, "Layer", {0, 0, 64, 64}, {0, 0, 0, 0});
    std::vector<Node*> boxes;
    for (int i = 0; i < 12; ++i)
        boxes.push_back(Box(*layer, "Box", {float(i % 4) * 16, float(i / 4) * 16, 8, 8}, {0, 0, 0, 1}));
    Node* inner = Box(*boxes[5], "Inner", {2, 2, 4, 4}, {1, 0, 0, 1});
    // A box filled by a child whose size is its parent's: it changes with its parent unmarked.
    Node* fill = Box(*boxes[10], "Fill", {2, 2, -4, -4}, {1, 1, 0, 1});
    fill->EditRect().anchorMax = {1, 1};
    Node* clip = Box(root, "Clip", {48, 48, 16, 16}, {0, 0, 0, 0});
    clip->AddComponent<RectMask>();
    Node* clipped = Box(*clip, "Clipped", {-4, -4, 12, 12}, {0, 1, 0, 1});
    SceneRenderer drawer(*renderer);
    auto full = [&] { return SceneRenderer(*renderer).Capture(root, 1, {1, 1, 1, 1}); };

    KeptFrame(*renderer, *window, drawer, scene);
    EXPECT_EQ(drawer.GraphicsKept(), 0) << "the first frame walks everything";
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
    EXPECT_EQ(drawer.GraphicsKept(), 16) << "every graphic, the masked one too";
    EXPECT_EQ(drawer.LastRedrawn().width, 0);

    struct Step {
        const char* what;
        std::function<void()> change;
        int kept;  // the graphics sent again as the frame before had them
    };
    Step steps[] = {
        {"a box moves", [&] { boxes[0]->EditRect().anchoredPosition = {8, 0}; }, 15},
        {"a box hides", [&] { boxes[1]->SetActive(false); }, 15},
        {"a box takes a colour", [&] { boxes[2]->GetComponent<Image>()->SetColor({0, 1, 0, 1}); }, 14},
        {"a graphic inside a box", [&] { inner->GetComponent<Image>()->SetColor({0, 0, 1, 1}); }, 13},
        {"a box shows again", [&] { boxes[1]->SetActive(true); }, 15},
        {"a graphic is switched off", [&] { boxes[6]->GetComponent<Image>()->SetEnabled(false); }, 15},
        {"and on again", [&] { boxes[6]->GetComponent<Image>()->SetEnabled(true); }, 15},
        // Only their parent's order changes: each box is sent again as it was, in its new place.
        {"two boxes change places", [&] { boxes[7]->SetAsFirstSibling(); }, 16},
        {"a box goes under another", [&] { boxes[8]->SetParent(boxes[9]); }, 14},
        {"the masked graphic moves", [&] { clipped->EditRect().anchoredPosition = {0, 0}; }, 15},
        {"the mask moves", [&] { clip->EditRect().anchoredPosition = {44, 44}; }, 15},
        {"the mask is switched off", [&] { clip->GetComponent<RectMask>()->SetEnabled(false); }, 16},
        {"a box grows, and what fills it", [&] { boxes[10]->EditRect().sizeDelta = {12, 12}; }, 14},
        {"their parent moves", [&] { layer->EditRect().anchoredPosition = {0, 4}; }, 2},
        {"a group fades them", [&] { layer->AddComponent<CanvasGroup>()->SetAlpha(0.5f); }, 2},
        {"the group fades further", [&] { layer->GetComponent<CanvasGroup>()->SetAlpha(0.25f); }, 2},
        {"still", [] {}, 16},
        {"a box goes", [&] { boxes[3]->Destroy(); }, 15},
        {"the box inside a box goes", [&] { inner->Destroy(); }, 13},
        {"a box's image goes", [&] { boxes[4]->GetComponent<Image>()->Destroy(); }, 13},
        {"a box comes", [&] { Box(*layer, "New", {50, 2, 6, 6}, {1, 0, 1, 1}); }, 13},
    };
    for (const Step& step : steps) {
        step.change();
        scene.EndOfFrame();
        Bitmap shot = KeptFrame(*renderer, *window, drawer, scene);
        EXPECT_TRUE(SamePixels(shot, full())) << step.what;
        if (std::strcmp(step.what, "still") != 0) EXPECT_GT(drawer.LastRedrawn().width, 0) << step.what;
        EXPECT_EQ(drawer.GraphicsKept(), step.kept) << step.what;
    }
}

// A material's parameters and a sprite's texture change without the node that draws with them
// knowing: what is sent again is drawn with what they are now, shape masks too.
TEST_F(SceneRendererTest, KeptSubtreesDrawWithTheTexturesAndMaterialsOfNow)
{
    auto plain = [](glm::u8vec4 c) {
        Bitmap b(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) std::memcpy(b.At(x, y), &c, 4);
        return b;
    };
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {1, 1, 1, 1});
    auto sprite = Sprite::FromTexture(Texture::Create(plain({255, 0, 0, 255}), "Red"), {8, 8}, "Sprite");
    Node* picture = Box(root, "Picture", {4, 4, 16, 16}, {1, 1, 1, 1});
    picture->GetComponent<Image>()->SetSprite(sprite);
    auto material = std::make_shared<Material>("Grayscale");
    material->SetFloat("amount", 0);
    Node* shaded = Box(root, "Shaded", {40, 4, 16, 16}, {1, 1, 1, 1});
    shaded->GetComponent<Image>()->SetSprite(
        Sprite::FromTexture(Texture::Create(plain({0, 255, 0, 255}), "Green"), {8, 8}, "Green"));
    shaded->GetComponent<Image>()->SetMaterial(material);
    // A round hole cut by a shape mask whose sprite turns transparent: what it holds then hides.
    auto maskSprite = Sprite::FromTexture(Texture::Create(plain({255, 255, 255, 255}), "Opaque"), {8, 8}, "Mask");
    Node* masker = Box(root, "Masker", {4, 40, 16, 16}, {1, 1, 1, 1});
    masker->GetComponent<Image>()->SetSprite(maskSprite);
    masker->AddComponent<Mask>()->SetShowMaskGraphic(false);
    Box(*masker, "Held", {0, 0, 16, 16}, {0, 1, 0, 1});
    SceneRenderer drawer(*renderer);
    auto full = [&] { return SceneRenderer(*renderer).Capture(root, 1, {1, 1, 1, 1}); };
    auto at = [](const Bitmap& shot, int x, int y) { return PixelAt(shot, x, 63 - y); };
    KeptFrame(*renderer, *window, drawer, scene);
    KeptFrame(*renderer, *window, drawer, scene);
    ASSERT_EQ(drawer.GraphicsKept(), 4);

    sprite->texture = Texture::Create(plain({0, 0, 255, 255}), "Blue");
    material->SetFloat("amount", 1);
    maskSprite->texture = Texture::Create(plain({0, 0, 0, 0}), "Clear");
    scene.MarkVisualDirty();
    Bitmap shot = KeptFrame(*renderer, *window, drawer, scene);
    EXPECT_TRUE(SamePixels(shot, full()));
    EXPECT_TRUE(Near(at(shot, 10, 10), {0, 0, 255, 255})) << "the sprite's new texture";
    EXPECT_TRUE(Near(at(shot, 48, 10), {150, 150, 150, 255}, 4)) << "the material's new amount";
    EXPECT_TRUE(Near(at(shot, 10, 46), {255, 255, 255, 255})) << "the mask's new shape";
}

// A graphic whose texture cannot be had as its subtree is sent again is left out of that frame,
// as one that fails as it is made ready is, and drawn once it can be: nothing keeps the gap.
TEST_F(SceneRendererTest, AGraphicThatFailsAsItIsSentAgainShowsOnceItCan)
{
    struct Failing : Image {
        bool fail = false;
        Texture* MainTexture() const override
        {
            if (fail) throw std::runtime_error("no texture now");
            return Image::MainTexture();
        }
    };
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {1, 1, 1, 1});
    Node* holder = Box(root, "Holder", {0, 0, 64, 64}, {0, 0, 0, 0});
    Node* node = holder->CreateChild("Failing");
    node->EditRect().anchorMin = node->EditRect().anchorMax = node->EditRect().pivot = {0, 0};
    node->EditRect().anchoredPosition = {8, 8};
    node->EditRect().sizeDelta = {16, 16};
    auto* failing = node->AddComponent<Failing>();
    failing->SetColor({1, 0, 0, 1});
    Node* other = Box(root, "Other", {40, 40, 8, 8}, {0, 0, 1, 1});
    SceneRenderer drawer(*renderer);
    auto at = [](const Bitmap& shot, int x, int y) { return PixelAt(shot, x, 63 - y); };
    KeptFrame(*renderer, *window, drawer, scene);

    failing->fail = true;
    other->GetComponent<Image>()->SetColor({0, 1, 0, 1});
    EXPECT_TRUE(Near(at(KeptFrame(*renderer, *window, drawer, scene), 44, 44), {0, 255, 0, 255}));
    failing->fail = false;
    other->GetComponent<Image>()->SetColor({0, 0, 1, 1});
    Bitmap shot = KeptFrame(*renderer, *window, drawer, scene);
    EXPECT_TRUE(SamePixels(shot, SceneRenderer(*renderer).Capture(root, 1, {1, 1, 1, 1})));
    EXPECT_TRUE(Near(at(shot, 12, 12), {255, 0, 0, 255})) << "the graphic once it can be drawn";
}

// A change under the opaque part of something drawn over it that stayed as it was (a form's card,
// sliced, over a translucent dim over the page) is drawn again only where it shows past the card;
// one wholly under it draws nothing. A card no longer opaque hides nothing. Every frame shows what
// a full drawing shows.
TEST_F(SceneRendererTest, AChangeUnderAnOpaqueCardIsDrawnAgainOnlyWhereItShows)
{
    // A card of 32 texels, opaque within a transparent frame of 2, sliced 8 from each side.
    Bitmap pixels = test::Solid(32, 32, {255, 255, 255, 255});
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (x < 2 || y < 2 || x >= 30 || y >= 30) pixels.At(x, y)[3] = 0;
    auto sprite = Sprite::FromTexture(Texture::Create(pixels, "Card", false), {32, 32}, "card");
    sprite->border = {8, 8, 8, 8};
    sprite->pixelsPerUnit = 2;  // borders of 4 units

    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
    Node* moving = Box(root, "Moving", {2, 28, 8, 8}, {1, 0, 0, 1});
    Box(root, "Dim", {0, 0, 64, 64}, {0.1f, 0.1f, 0.2f, 0.6f});
    Node* card = Box(root, "Card", {12, 12, 40, 40}, {1, 1, 1, 1});
    auto* image = card->GetComponent<Image>();
    image->SetSprite(sprite);
    image->SetType(Image::Type::Sliced);
    // Within 3 units of its edge the card's frame, the texels its filter reads and the blocks its
    // texture is known by let through what lies under it.
    const Rect inside{15, 15, 34, 34};
    auto overlapsInside = [&](const SceneRenderer& drawer) {
        for (const Rect& area : drawer.LastRedrawnAreas())
            if (area.x < inside.XMax() && inside.x < area.XMax() && area.y < inside.YMax() && inside.y < area.YMax())
                return true;
        return false;
    };
    SceneRenderer drawer(*renderer);
    auto full = [&] { return drawer.Capture(root, 1, {1, 1, 1, 1}); };
    KeptFrame(*renderer, *window, drawer, scene);

    moving->EditRect().anchoredPosition = {8, 28};  // half under the card
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
    EXPECT_GT(drawer.LastRedrawn().width, 0);
    EXPECT_LE(drawer.LastRedrawn().XMax(), 15) << "only what lies past the card's opaque part";
    EXPECT_FALSE(overlapsInside(drawer));

    moving->EditRect().anchoredPosition = {20, 28};  // wholly under it
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
    EXPECT_FALSE(overlapsInside(drawer));
    moving->EditRect().anchoredPosition = {24, 30};
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
    EXPECT_EQ(drawer.LastRedrawn().width, 0) << "nothing that shows changed";

    // The card turns translucent: what changes under it shows through it.
    image->SetColor({1, 1, 1, 0.9f});
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
    moving->EditRect().anchoredPosition = {26, 32};
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
    EXPECT_TRUE(overlapsInside(drawer));
    // Opaque again, with the box moved meanwhile: the card's own change redraws it all.
    image->SetColor({1, 1, 1, 1});
    moving->EditRect().anchoredPosition = {28, 30};
    EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full()));
}

// A pulse over a stack of layers draws what lies still under it from a kept picture of the box
// round it once that has stayed the same for two frames, and every frame shows what a full
// drawing shows.
TEST_F(SceneRendererTest, WhatLiesStillUnderAPulseIsDrawnFromItsKeptPicture)
{
    struct Step {
        const char* what;
        std::function<void(Node& root)> change;
        int still;  // areas drawn over their kept picture
    };
    auto pulse = [](float side) {
        return [side](Node& root) { root.Find("Pulse")->EditRect().sizeDelta = {side, side}; };
    };
    const Step steps[] = {
        {"the pulse grows", pulse(9), 0},
        {"it grows again over what stayed the same", pulse(10), 1},
        {"it shrinks", pulse(9), 1},
        {"a layer under it changes as it pulses",
         [&](Node& root) {
             pulse(10)(root);
             root.Find("Mid")->GetComponent<Image>()->SetColor({0, 1, 0, 0.3f});
         },
         0},
        {"the pulse over the changed layer", pulse(9), 0},
        {"and again", pulse(10), 1},
        {"the badge over it moves as it pulses",
         [&](Node& root) {
             pulse(9)(root);
             root.Find("Badge")->EditRect().anchoredPosition = {45, 45};
         },
         1},
        {"a box far from it changes as it pulses",
         [&](Node& root) {
             pulse(10)(root);
             root.Find("Far")->GetComponent<Image>()->SetColor({1, 1, 0, 1});
         },
         1},
        {"the window is drawn whole",
         [](Node& root) { root.Find("Back")->GetComponent<Image>()->SetColor({0.4f, 0.4f, 0.4f, 1}); }, 0},
    };
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
    Box(root, "Far", {2, 2, 6, 6}, {0, 0, 1, 1});
    Box(root, "Low", {28, 28, 24, 24}, {1, 0, 0, 1});
    Node* clip = Box(root, "Clip", {30, 30, 20, 20}, {1, 1, 1, 0.5f});
    clip->AddComponent<RectMask>();
    Box(*clip, "Inside", {-4, -4, 30, 30}, {0, 1, 1, 0.5f});
    Box(root, "Mid", {34, 34, 20, 20}, {0, 1, 0, 0.6f});
    Box(root, "Pulse", {38, 38, 8, 8}, {0, 0, 1, 0.8f});
    Box(root, "Badge", {44, 44, 4, 4}, {1, 0, 1, 1});
    SceneRenderer drawer(*renderer);
    auto full = [&] { return drawer.Capture(root, 1, {1, 1, 1, 1}); };
    KeptFrame(*renderer, *window, drawer, scene);
    for (const Step& step : steps) {
        step.change(root);
        EXPECT_TRUE(SamePixels(KeptFrame(*renderer, *window, drawer, scene), full())) << step.what;
        EXPECT_EQ(drawer.DrewStillUnder(), step.still) << step.what;
        // Each picture is of the box round the pulse, not of the screen.
        if (step.still > 0) EXPECT_LE(drawer.StillPicturePixels(), 2 * 32 * 32) << step.what;
    }
}

// A subtree that slides as it is (a carousel's page: its shadow, its card clipping a picture, a
// shade and a word over it) is drawn once into a picture of its own, which then moves in its place:
// every frame shows what a full drawing shows, to 1/255, what lay out of view when the picture was
// made shows as it comes in, and a move by part of a pixel or a change in the subtree draws it as it
// is.
TEST_F(SceneRendererTest, ASubtreeThatSlidesAsItIsIsDrawnFromItsKeptPicture)
{
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
    Node* view = Box(root, "View", {8, 16, 48, 32}, {0.9f, 0.9f, 0.8f, 1});
    view->AddComponent<RectMask>();
    Node* content = Box(*view, "Content", {0, 0, 48, 32}, {1, 1, 1, 0});
    Node* words[2] = {};
    for (int i = 0; i < 2; ++i) {
        Node* page = Box(*content, i ? "Page1" : "Page0", {4.f + 44.f * float(i), 2, 36, 28}, {1, 1, 1, 0});
        Box(*page, "Shadow", {-2, -2, 40, 32}, {0, 0, 0, 0.4f});
        Node* card = Box(*page, "Card", {0, 0, 36, 28}, {1, 1, 1, 1});
        card->AddComponent<RectMask>();
        Box(*card, "Picture", {-6, -6, 48, 40}, {0.2f, 0.6f, 0.9f, 1});
        Box(*card, "Shade", {0, 0, 36, 10}, {0, 0, 0, 0.35f});
        words[i] = Box(*card, "Word", {3, 3, 12, 4}, {1, 0.8f, 0.2f, 0.8f});
    }
    SceneRenderer drawer(*renderer);
    struct Step {
        const char* what;
        float x;  // where the content stands
        std::function<void()> change;
        int made, drawn;  // pictures
    };
    const Step steps[] = {
        {"the pages stand", 0, {}, 0, 0},
        {"they start to slide", -3, {}, 0, 0},
        {"they slide on: each page in view is drawn once into its picture", -6, {}, 2, 2},
        {"and on", -9, {}, 0, 2},
        {"the second page, most of it out of view when its picture was made, comes in", -21, {}, 0, 2},
        {"a move by part of a pixel", -21.5f, {}, 0, 0},
        {"whole pixels again", -23, {}, 0, 2},
        {"a word changes on the first page as it slides", -25,
         [&] { words[0]->GetComponent<Image>()->SetColor({0.3f, 1, 0.3f, 0.8f}); }, 0, 1},
        {"it slides on as it now is", -27, {}, 1, 2},
        {"they stand, and something under them changes", -27,
         [&] { root.Find("Back")->GetComponent<Image>()->SetColor({0.4f, 0.5f, 0.6f, 1}); }, 0, 2},
    };
    for (const Step& step : steps) {
        content->EditRect().anchoredPosition = {step.x, 0};
        if (step.change) step.change();
        Bitmap kept = KeptFrame(*renderer, *window, drawer, scene);
        EXPECT_TRUE(SamePixels(kept, drawer.Capture(root, 1, {1, 1, 1, 1}), 1)) << step.what;
        EXPECT_EQ(drawer.PicturesMade(), step.made) << step.what;
        EXPECT_EQ(drawer.PicturesDrawn(), step.drawn) << step.what;
    }
}

// A picture stands for what it holds drawn over what lies under it: a subtree that adds light
// (a glow over its translucent shadow) or shades by where it lies in the world (a ring of light
// round a fixed point) would show otherwise as a picture moved in its place, so it slides drawn as
// it is.
TEST_F(SceneRendererTest, ASubtreeThatAddsLightOrShadesByPlaceSlidesAsItIs)
{
    for (const char* shader : {"Glow", "Burst"}) {
        SCOPED_TRACE(shader);
        Scene page{"test", {64, 64}};
        Node& root = page.Root();
        Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, 1});
        Node* content = Box(root, "Content", {0, 0, 64, 64}, {1, 1, 1, 0});
        Node* card = Box(*content, "Page", {8, 16, 36, 28}, {1, 1, 1, 0});
        Box(*card, "Shadow", {-2, -2, 40, 32}, {0, 0, 0, 0.4f});
        Box(*card, "Card", {0, 0, 36, 28}, {0.9f, 0.9f, 0.8f, 1});
        Box(*card, "Shade", {0, 0, 36, 10}, {0, 0, 0, 0.35f});
        auto material = std::make_shared<Material>(shader);
        material->SetFloat("_Progress", 0.02f);
        material->SetVector("_EffectCenter", {20, 30, 0, 0});
        Box(*card, "Light", {-2, -2, 40, 32}, {1, 0.8f, 0.4f, 0.5f})->GetComponent<Image>()->SetMaterial(material);
        SceneRenderer drawer(*renderer);
        for (float x : {0.f, -3.f, -6.f, -9.f, -12.f}) {
            content->EditRect().anchoredPosition = {x, 0};
            Bitmap kept = KeptFrame(*renderer, *window, drawer, page);
            EXPECT_TRUE(SamePixels(kept, drawer.Capture(root, 1, {1, 1, 1, 1}), 1)) << "at " << x;
            EXPECT_EQ(drawer.PicturesDrawn(), 0) << "at " << x;
        }
    }
}

// Kept frames over a run of random changes, on whole pixels (a page, boxes and masks that move,
// recolour, hide, switch their images off and on, reorder and grow children, an opaque cover, a
// dim and a card that come and go, a pulse that never stops): every frame shows what a full
// drawing shows, whatever the kept pictures, the covers and the areas drawn again made of it.
TEST_F(SceneRendererTest, KeptFramesOverRandomChangesShowWhatAFullDrawingShows)
{
    int drewStill = 0;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Scene random{"random", {64, 64}};
        std::mt19937 rng(seed);
        auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
        auto whole = [&](float a, float b) { return std::round(uniform(a, b)); };
        auto colour = [&](float least) {
            return glm::vec4(uniform(0, 1), uniform(0, 1), uniform(0, 1), uniform(least, 1));
        };
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        Node& root = random.Root();
        // A page that lets the clear colour through, now and then.
        Box(root, "Back", {0, 0, 64, 64}, {0.5f, 0.5f, 0.5f, seed % 3 == 0 ? 0.6f : 1.0f});
        std::vector<Node*> boxes;
        for (int i = 0; i < 9; ++i) {
            glm::vec4 c = colour(0.2f);
            if (pick(2)) c.a = 1;
            Node* b = Box(root, "Box", {whole(0, 56), whole(0, 56), whole(3, 20), whole(3, 20)}, c);
            if (i % 4 == 1) {
                b->AddComponent<RectMask>();
                boxes.push_back(Box(*b, "Inside", {-3, -3, 12, 12}, colour(0.3f)));
            }
            boxes.push_back(b);
        }
        Node* pulse = Box(root, "Pulse", {30, 30, 8, 8}, {0, 0, 1, 0.8f});
        Node* cover = Box(root, "Cover", {0, 0, 64, 64}, {0.2f, 0.3f, 0.4f, 1});
        cover->SetActive(seed % 2 == 0);
        Node* dim = Box(root, "Dim", {0, 0, 64, 64}, {0, 0, 0, 0.5f});
        dim->SetActive(false);
        Node* card = Box(root, "Card", {10, 10, 30, 30}, {1, 1, 1, 1});
        card->SetActive(false);
        SceneRenderer drawer(*renderer);
        KeptFrame(*renderer, *window, drawer, random);
        for (int frame = 0; frame < 120; ++frame) {
            const float side = 8 + float(frame % 4);
            pulse->EditRect().sizeDelta = {side, side};
            for (int changes = pick(3); changes > 0; --changes) {
                Node* b = boxes[size_t(pick(int(boxes.size())))];
                switch (pick(10)) {
                case 0: b->EditRect().anchoredPosition += glm::vec2(whole(-4, 4), whole(-4, 4)); break;
                case 1: b->GetComponent<Image>()->SetColor(colour(0.2f)); break;
                case 2: b->SetActive(!b->ActiveSelf()); break;
                case 3: b->SetAsLastSibling(); break;
                case 4: cover->SetActive(!cover->ActiveSelf()); break;
                case 5:
                    dim->SetActive(!dim->ActiveSelf());
                    dim->GetComponent<Image>()->SetColor({0, 0, 0, uniform(0.1f, 0.9f)});
                    break;
                case 6: card->SetActive(!card->ActiveSelf()); break;
                case 7:
                    cover->GetComponent<Image>()->SetColor({0.2f, 0.3f, 0.4f, pick(2) ? 1 : uniform(0.1f, 0.9f)});
                    break;
                case 8: {
                    Node* added =
                        Box(*b, "Added", {whole(-4, 8), whole(-4, 8), whole(2, 10), whole(2, 10)}, colour(0.2f));
                    if (pick(2)) added->SetAsFirstSibling();
                    break;
                }
                case 9: {
                    auto* image = b->GetComponent<Image>();
                    image->SetEnabled(!image->Enabled());
                    break;
                }
                default: break;
                }
            }
            Bitmap kept = KeptFrame(*renderer, *window, drawer, random);
            ASSERT_TRUE(SamePixels(kept, SceneRenderer(*renderer).Capture(root, 1, {1, 1, 1, 1}))) << "frame " << frame;
            drewStill += drawer.DrewStillUnder();
        }
    }
    EXPECT_GT(drewStill, 0) << "the pulse drew from its kept picture";
}

// A picture still loading, or one that failed, shows what lies under it (its colour alone would
// fill its rectangle white); its texture shows once it comes, in a kept frame too, and the
// rectangle is as it was once it goes.
TEST_F(SceneRendererTest, APictureWithNoTextureShowsWhatLiesUnderIt)
{
    Node& root = scene.Root();
    Box(root, "Back", {0, 0, 64, 64}, {1, 0, 0, 1});
    Node* picture = root.CreateChild("Picture");
    picture->EditRect().anchorMin = picture->EditRect().anchorMax = picture->EditRect().pivot = {0, 0};
    picture->EditRect().anchoredPosition = {16, 16};
    picture->EditRect().sizeDelta = {32, 32};
    auto* raw = picture->AddComponent<RawImage>();
    raw->SetUvRect({0.5f, 0, 0.5f, 0.25f});
    SceneRenderer drawer(*renderer);
    EXPECT_TRUE(Near(PixelAt(drawer.Capture(root), 32, 32), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(PixelAt(KeptFrame(*renderer, *window, drawer, scene), 32, 32), {255, 0, 0, 255}));

    raw->SetTexture(Texture::Create(test::Solid(2, 2, {0, 0, 255, 255}), "Picture"));
    EXPECT_TRUE(Near(PixelAt(KeptFrame(*renderer, *window, drawer, scene), 32, 32), {0, 0, 255, 255}));
    // The UV rectangle is bottom-up; texture coordinates run from the image's top.
    const Mesh& m = raw->GetMesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0].uv, glm::vec2(0.5f, 1));
    EXPECT_EQ(m.vertices[2].uv, glm::vec2(1, 0.75f));

    raw->SetTexture(nullptr);
    EXPECT_TRUE(Near(PixelAt(KeptFrame(*renderer, *window, drawer, scene), 32, 32), {255, 0, 0, 255}));
}

}  // namespace
}  // namespace tess
