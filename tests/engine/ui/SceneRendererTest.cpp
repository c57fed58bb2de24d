#include "engine/ui/SceneRenderer.h"
#include "engine/render/RenderFixture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"

namespace tess {
namespace {

using test::Near;
using test::PixelAt;

class SceneRendererTest : public test::RenderTest {
protected:
    Scene scene{"test", {64, 64}};

    // A plain-coloured image at world (x, y) of size w x h, origin bottom-left.
    Node* Box(Node& parent, const char* name, glm::vec4 rect, glm::vec4 color)
    {
        Node* n = parent.CreateChild(name);
        n->Rect().anchorMin = n->Rect().anchorMax = n->Rect().pivot = {0, 0};
        n->Rect().anchoredPosition = {rect.x, rect.y};
        n->Rect().sizeDelta = {rect.z, rect.w};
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
    Box(root, "Gone", {0, 0, 64, 64}, {1, 0, 0, 1})->Rect().scale = {0, 0};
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
    mask->Rect().pivot = {0.5f, 0.5f};
    mask->Rect().anchoredPosition = {32, 32};
    mask->Rect().rotation = 45;  // not axis-aligned: the stencil path
    Box(*mask, "Child", {-32, -32, 96, 96}, {0, 0, 1, 1});
    SceneRenderer drawer(*renderer);
    Bitmap shot = drawer.Capture(root, 1, {1, 1, 1, 1});
    EXPECT_TRUE(Near(PixelAt(shot, 32, 32), {0, 0, 255, 255}));      // the centre
    EXPECT_TRUE(Near(PixelAt(shot, 17, 17), {255, 255, 255, 255}));  // a corner the diamond leaves out
    EXPECT_TRUE(Near(PixelAt(shot, 2, 2), {255, 255, 255, 255}));
}

}  // namespace
}  // namespace tess
