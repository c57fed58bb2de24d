/*
 * Flicks a wheel with hand-made pointer events, runs frames until it settles, and checks the
 * chosen row, its place and the fading around it. The ScrollView and PickerWheel share a node:
 * both hear a drag begin and end, but only the ScrollView gets the moves.
 */
#include "engine/ui/scroll/PickerWheel.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace tess;

// Twenty rows 100 high in a view 500 high: a flick coasts, then settles with a row in the middle,
// and rows fade and shrink away from it.
TEST(PickerWheel, AFlickCoastsThenSettlesOnARowAndRowsFadeWithDistance)
{
    Scene scene("s");
    Node* view = scene.Root().CreateChild("Wheel");
    view->EditRect().anchorMin = view->EditRect().anchorMax = view->EditRect().pivot = {0, 0};
    view->EditRect().sizeDelta = {300, 500};
    Node* content = view->CreateChild("Content");
    for (int i = 0; i < 20; ++i) content->CreateChild("R" + std::to_string(i))->EditRect().sizeDelta = {300, 100};
    auto* scroll = view->AddComponent<ScrollView>();
    auto* wheel = view->AddComponent<PickerWheel>();
    wheel->Rebuild();
    std::vector<int> settled;
    wheel->onSnapped.Add([&](int i) { settled.push_back(i); });
    test::Frames(scene);

    PointerEventData e;
    e.position = {150, 100};
    scroll->OnInitializePotentialDrag(e);
    scroll->OnBeginDrag(e);
    wheel->OnBeginDrag(e);
    // Four moves of 60 carry the content up 240, or 2.4 rows, with a frame after each so that the
    // release has a speed to coast on.
    for (int i = 0; i < 4; ++i) {
        e.position.y += 60;
        scroll->OnDrag(e);
        test::Frames(scene);
    }
    scroll->OnEndDrag(e);
    wheel->OnEndDrag(e);
    test::Frames(scene, 5);
    EXPECT_TRUE(settled.empty());  // still coasting
    test::Frames(scene, 300);
    // Fatal if it fails, because settled[0] is read next.
    ASSERT_EQ(settled.size(), 1u);
    int row = wheel->Selected();
    EXPECT_EQ(settled[0], row);
    EXPECT_GT(row, 3);  // carried past where the finger let go
    Node* middle = content->Find("R" + std::to_string(row));
    // Half the view's height of 500, as the view stands at the origin.
    EXPECT_NEAR(middle->WorldRect().Center().y, 250, 0.5f);
    EXPECT_FLOAT_EQ(middle->GetComponent<CanvasGroup>()->Alpha(), 1);
    // One row away, the scale has gone 1 / fadeRows of the way from 1 to fadedScale.
    EXPECT_FLOAT_EQ(content->Find("R" + std::to_string(row + 1))->Rect().scale.x,
                    1 + (wheel->fadedScale - 1) / wheel->fadeRows);
    // Three rows away the fade has reached its full extent.
    EXPECT_FLOAT_EQ(content->Find("R" + std::to_string(row - 3))->GetComponent<CanvasGroup>()->Alpha(),
                    wheel->fadedAlpha);

    // No frame runs before the checks, so with false the wheel must be in place at once.
    wheel->Select(2, false);
    EXPECT_EQ(wheel->Selected(), 2);
    EXPECT_NEAR(content->Find("R2")->WorldRect().Center().y, 250, 0.5f);
}
