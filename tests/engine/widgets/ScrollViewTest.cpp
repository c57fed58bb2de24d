#include "engine/ui/scroll/ScrollView.h"
#include "engine/core/Task.h"
#include "engine/render/TextureUploads.h"
#include "engine/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

// A 600 x 1000 view at the canvas's lower left, with a content 3000 high whose top is at the
// view's top: a content position of y = 2000 shows its bottom.
struct Fixture {
    Scene scene{"s"};
    Node* view = nullptr;
    Node* content = nullptr;
    ScrollView* scroll = nullptr;

    explicit Fixture(float contentHeight = 3000)
    {
        view = scene.Root().CreateChild("View");
        view->EditRect().anchorMin = view->EditRect().anchorMax = view->EditRect().pivot = {0, 0};
        view->EditRect().sizeDelta = {600, 1000};
        content = view->CreateChild("Content");
        content->EditRect().anchorMin = {0, 1};
        content->EditRect().anchorMax = {1, 1};
        content->EditRect().pivot = {0.5f, 1};
        content->EditRect().sizeDelta = {0, contentHeight};
        scroll = view->AddComponent<ScrollView>();
        test::Frames(scene);
    }

    PointerEventData At(glm::vec2 p, int pointer = 0)
    {
        PointerEventData e;
        e.pointerId = pointer;
        e.position = p;
        return e;
    }
    // Drags from `from` by `by` in `steps` frames, and releases unless told not to.
    void Drag(glm::vec2 from, glm::vec2 by, int steps, bool release = true, int pointer = 0)
    {
        auto e = At(from, pointer);
        scroll->OnInitializePotentialDrag(e);
        scroll->OnBeginDrag(e);
        for (int i = 1; i <= steps; ++i) {
            e = At(from + by * (static_cast<float>(i) / static_cast<float>(steps)), pointer);
            scroll->OnDrag(e);
            test::Frames(scene);
        }
        if (release) scroll->OnEndDrag(e);
    }
    float Y() const { return scroll->ContentPosition().y; }
};

// A picture waiting for its turn to reach the GPU; counts it when the turn comes.
Task<> UploadTurn(int* granted)
{
    co_await TextureUploads::Main().Turn(100, {});
    ++*granted;
}

}  // namespace

TEST(ScrollView, DragFollowsTheFingerAndAFlingCoastsToAStop)
{
    Fixture f;
    f.Drag({300, 200}, {0, 300}, 10, false);
    EXPECT_FLOAT_EQ(f.Y(), 300);
    EXPECT_GT(f.scroll->Velocity().y, 500);  // 30 units a frame
    auto e = f.At({300, 500});
    f.scroll->OnEndDrag(e);
    test::Frames(f.scene, 10);
    float coasting = f.Y();
    EXPECT_GT(coasting, 400);
    test::Frames(f.scene, 600);
    EXPECT_EQ(f.scroll->Velocity(), glm::vec2(0));
    float rest = f.Y();
    test::Frames(f.scene, 5);
    EXPECT_FLOAT_EQ(f.Y(), rest);
    EXPECT_GT(rest, coasting);
}

TEST(ScrollView, ElasticPullsBackAndClampedStops)
{
    Fixture f;
    // Pulling the top down by 400 moves the content less than the finger, then it springs back.
    f.Drag({300, 800}, {0, -400}, 8);
    EXPECT_LT(f.Y(), 0);
    EXPECT_GT(f.Y(), -400);
    test::Frames(f.scene, 90);
    EXPECT_NEAR(f.Y(), 0, 0.01f);
    EXPECT_NEAR(f.scroll->VerticalNormalizedPosition(), 1, 1e-4f);

    Fixture c;
    c.scroll->movement = ScrollView::Movement::Clamped;
    c.Drag({300, 100}, {0, 2600}, 20);  // past the bottom
    EXPECT_FLOAT_EQ(c.Y(), 2000);
    test::Frames(c.scene, 60);
    EXPECT_FLOAT_EQ(c.Y(), 2000);
    EXPECT_FLOAT_EQ(c.scroll->VerticalNormalizedPosition(), 0);
}

TEST(ScrollView, NormalisedPositionIsOneAtTheTop)
{
    Fixture f;
    EXPECT_FLOAT_EQ(f.scroll->VerticalNormalizedPosition(), 1);
    f.scroll->SetVerticalNormalizedPosition(0.25f);
    EXPECT_FLOAT_EQ(f.Y(), 1500);
    f.scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(f.Y(), 2000);

    // A content shorter than the view stays at the top and reports it.
    Fixture small(400);
    small.Drag({300, 500}, {0, 300}, 5);
    test::Frames(small.scene, 90);
    EXPECT_NEAR(small.Y(), 0, 0.01f);
    EXPECT_FLOAT_EQ(small.scroll->VerticalNormalizedPosition(), 1);
}

TEST(ScrollView, OnlyThePointerThatBeganTheDragMovesIt)
{
    Fixture f;
    f.Drag({300, 200}, {0, 200}, 4, false, 0);
    auto other = f.At({100, 100}, 1);
    f.scroll->OnInitializePotentialDrag(other);
    f.scroll->OnBeginDrag(other);
    other.position = {100, 900};
    f.scroll->OnDrag(other);
    f.scroll->OnEndDrag(other);
    EXPECT_FLOAT_EQ(f.Y(), 200);
    EXPECT_TRUE(f.scroll->Dragging());
    EXPECT_EQ(f.scroll->DragPointer(), 0);
    auto first = f.At({300, 500}, 0);
    f.scroll->OnDrag(first);
    EXPECT_FLOAT_EQ(f.Y(), 300);
}

TEST(ScrollView, WheelNotchMovesAHundredTowardsItsSideAndStopsAtTheEnds)
{
    Fixture f;
    struct Case {
        float notches;
        float expected;
    } cases[] = {{-1, 100}, {-3, 400}, {2, 200}, {-100, 2000}, {100, 0}};
    for (auto c : cases) {
        auto e = f.At({300, 500});
        e.scrollDelta = {0, 0.1f * c.notches};
        f.scroll->OnScroll(e);
        EXPECT_NEAR(f.Y(), c.expected, 0.01f) << c.notches;
    }
}

TEST(ScrollView, WrittenVelocityMovesTheContentAndRaisesChanges)
{
    Fixture f;
    std::vector<float> seen;
    f.scroll->onValueChanged.Add([&](glm::vec2 p) { seen.push_back(p.y); });
    f.scroll->SetVelocity({0, 1200});
    test::Frames(f.scene, 3);
    EXPECT_GT(f.Y(), 40);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_LT(seen.back(), 1);
    f.scroll->StopMovement();
    float y = f.Y();
    test::Frames(f.scene, 3);
    EXPECT_FLOAT_EQ(f.Y(), y);
}

// Pictures that arrive while the list is dragged or glides reach the GPU one a frame; at rest the
// whole budget lets them through again.
TEST(ScrollView, WhileItMovesPicturesReachTheGpuOneAFrame)
{
    auto& uploads = TextureUploads::Main();
    TextureUploads::Budget saved = uploads.GetBudget();
    uploads.SetBudget({2, size_t(1) << 20});
    Fixture f;
    int granted = 0;
    auto queue = [&](int count) {
        for (int i = 0; i < count; ++i) UploadTurn(&granted).Detach();
    };
    auto frame = [&] {
        int before = granted;
        test::Frames(f.scene);
        return granted - before;
    };
    queue(12);
    auto e = f.At({300, 200});
    f.scroll->OnInitializePotentialDrag(e);
    f.scroll->OnBeginDrag(e);
    frame();  // the motion is seen at the end of its first frame
    std::vector<int> moving;
    for (int i = 1; i <= 4; ++i) {
        e = f.At({300, 200.f + 40.f * float(i)});
        f.scroll->OnDrag(e);
        moving.push_back(frame());
    }
    f.scroll->OnEndDrag(e);
    for (int i = 0; i < 4; ++i) moving.push_back(frame());  // gliding
    EXPECT_EQ(moving, std::vector<int>(8, 1));
    ASSERT_GT(f.scroll->Velocity().y, 0) << "still gliding";

    test::Frames(f.scene, 600);
    ASSERT_EQ(f.scroll->Velocity(), glm::vec2(0));
    ASSERT_EQ(uploads.WaitingCount(), 0u);
    queue(4);
    std::vector<int> resting = {frame(), frame()};
    uploads.SetBudget(saved);
    EXPECT_EQ(resting, (std::vector<int>{2, 2}));
}
