#include "engine/ui/scroll/Carousel.h"
#include "engine/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

// Panels 300 wide in a view 300 wide whose centre is at x = 150.
struct Fixture {
    Scene scene{"s"};
    Node* view = nullptr;
    ScrollView* scroll = nullptr;
    Carousel* carousel = nullptr;
    std::vector<int> centred, snapped;

    explicit Fixture(int panels, bool endless)
    {
        view = scene.Root().CreateChild("View");
        view->EditRect().anchorMin = view->EditRect().anchorMax = view->EditRect().pivot = {0, 0};
        view->EditRect().sizeDelta = {300, 200};
        Node* content = view->CreateChild("Content");
        for (int i = 0; i < panels; ++i)
            content->CreateChild("P" + std::to_string(i))->EditRect().sizeDelta = {300, 200};
        scroll = view->AddComponent<ScrollView>();
        carousel = view->AddComponent<Carousel>();
        carousel->endless = endless;
        carousel->Rebuild();
        carousel->onCentred.Add([this](int i) { centred.push_back(i); });
        carousel->onSnapped.Add([this](int i) { snapped.push_back(i); });
        test::Frames(scene);
    }
    // The panel whose centre is at the view's centre.
    std::string AtCentre() const
    {
        for (auto& p : view->Find("Content")->Children())
            if (std::abs(p->WorldRect().Center().x - 150) < 0.5f) return p->Name();
        return "";
    }
    // A drag of `dx` in `frames` frames through both handlers, as the event system sends them.
    void Drag(float dx, int frames)
    {
        PointerEventData e;
        e.position = {150, 100};
        scroll->OnInitializePotentialDrag(e);
        scroll->OnBeginDrag(e);
        carousel->OnBeginDrag(e);
        for (int i = 1; i <= frames; ++i) {
            e.position.x = 150 + dx * static_cast<float>(i) / static_cast<float>(frames);
            scroll->OnDrag(e);
            test::Frames(scene);
        }
        scroll->OnEndDrag(e);
        carousel->OnEndDrag(e);
    }
};

}  // namespace

TEST(Carousel, EndlessWrapsAroundBothWaysAndKeepsNeighboursOnEitherSide)
{
    Fixture f(3, true);
    EXPECT_EQ(f.AtCentre(), "P0");
    f.carousel->Previous();
    test::Frames(f.scene, 20);
    EXPECT_EQ(f.AtCentre(), "P2");
    EXPECT_EQ(f.carousel->Current(), 2);
    f.carousel->Next();
    test::Frames(f.scene, 20);
    f.carousel->Next();
    test::Frames(f.scene, 20);
    f.carousel->Next();
    test::Frames(f.scene, 20);
    EXPECT_EQ(f.AtCentre(), "P2");
    // The centred panel has one on each side.
    Node* content = f.view->Find("Content");
    int left = 0, right = 0;
    for (auto& p : content->Children()) {
        float x = p->WorldRect().Center().x;
        left += std::abs(x + 150) < 0.5f;
        right += std::abs(x - 450) < 0.5f;
    }
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(f.snapped, (std::vector<int>{2, 0, 1, 2}));
    EXPECT_EQ(f.centred, (std::vector<int>{0, 2, 0, 1, 2}));
}

TEST(Carousel, AskingAgainForTheSamePanelDoesNotRestartTheMove)
{
    Fixture f(5, false);
    f.carousel->SnapTo(3);
    test::Frames(f.scene, 6);  // 0.1 s of a 0.2 s move
    f.carousel->SnapTo(3);
    test::Frames(f.scene, 6);
    EXPECT_FALSE(f.carousel->Moving());
    EXPECT_EQ(f.AtCentre(), "P3");
    f.carousel->SnapTo(3);
    EXPECT_FALSE(f.carousel->Moving());
    EXPECT_EQ(f.snapped, (std::vector<int>{3}));
}

TEST(Carousel, ReleaseDecidesByDistanceAndFlick)
{
    struct Case {
        float dx;
        int frames;
        int expected;
    } cases[] = {
        {-40, 20, 0},    // slow and short: back to where it was
        {-60, 3, 1},     // short but quick: one panel on
        {-400, 40, 1},   // slow, past half a panel: the nearest
        {-480, 40, 2},   // slow, nearer the second
        {200, 20, 0},    // before the first: stays on the first
        {-2000, 40, 3},  // past the last: the last
    };
    for (auto c : cases) {
        Fixture f(4, false);
        f.Drag(c.dx, c.frames);
        test::Frames(f.scene, 20);
        EXPECT_EQ(f.carousel->Current(), c.expected) << c.dx << " in " << c.frames;
        EXPECT_EQ(f.AtCentre(), "P" + std::to_string(c.expected)) << c.dx;
        ASSERT_FALSE(f.snapped.empty());
        EXPECT_EQ(f.snapped.back(), c.expected);
    }
}

TEST(Carousel, CentredIsRaisedWhileDraggingAndJumpIsImmediate)
{
    Fixture f(4, false);
    PointerEventData e;
    e.position = {150, 100};
    f.scroll->OnBeginDrag(e);
    f.carousel->OnBeginDrag(e);
    e.position.x = -200;  // panel 1 passes the centre
    f.scroll->OnDrag(e);
    test::Frames(f.scene);
    EXPECT_EQ(f.centred.back(), 1);
    EXPECT_TRUE(f.snapped.empty());
    f.scroll->OnEndDrag(e);
    f.carousel->OnEndDrag(e);

    f.carousel->JumpTo(3);
    EXPECT_EQ(f.AtCentre(), "P3");
    EXPECT_EQ(f.snapped.back(), 3);
}

TEST(Carousel, AWheelNotchTurnsOnePanelAndTheCarouselComesToRestOnIt)
{
    Fixture f(4, false);
    // Through both handlers, as the event system sends a notch to every one on the node.
    auto notch = [&](float y) {
        PointerEventData e;
        e.position = {150, 100};
        e.scrollDelta = {0, y};
        f.scroll->OnScroll(e);
        f.carousel->OnScroll(e);
    };
    notch(-0.1f);
    test::Frames(f.scene, 20);
    EXPECT_EQ(f.carousel->Current(), 1);
    EXPECT_EQ(f.AtCentre(), "P1");
    EXPECT_EQ(f.snapped, (std::vector<int>{1}));
    // Notches in quick succession add up, and the first panel is as far as they go.
    notch(-0.1f);
    notch(-0.1f);
    test::Frames(f.scene, 20);
    EXPECT_EQ(f.AtCentre(), "P3");
    for (int i = 0; i < 5; ++i) notch(0.1f);
    test::Frames(f.scene, 20);
    EXPECT_EQ(f.carousel->Current(), 0);
    EXPECT_EQ(f.AtCentre(), "P0");
    EXPECT_EQ(f.snapped.back(), 0);
    // One event of two notches turns two panels; a touchpad's small steps add up to one.
    notch(-0.2f);
    test::Frames(f.scene, 20);
    EXPECT_EQ(f.AtCentre(), "P2");
    notch(-0.04f);
    test::Frames(f.scene, 20);
    EXPECT_EQ(f.AtCentre(), "P2") << "less than a notch comes back to rest";
    notch(-0.06f);
    test::Frames(f.scene, 20);
    EXPECT_EQ(f.AtCentre(), "P3");
}
