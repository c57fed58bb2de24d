/*
 * Runs small layout and motion widgets for a set number of frames and checks the transforms they
 * leave behind. Most tests build a bare scene and step it; the banner test starts an application
 * through the driver because it needs the event and data components reachable through GameEntry.
 * Positions and scales are read after the steps, since the widgets act during frames.
 */
#include "driver/Driver.h"
#include "engine/anim/TweenManager.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "framework/Frames.h"
#include "framework/event/EventComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/widgets/ScreenFitting.h"
#include "game/foundation/widgets/SmallWidgets.h"
#include "game/shell/GameEntry.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

namespace {

using namespace tess;
using Tessary2::GameEntry;

struct Frames : test::Frames {
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            Step();
            // Tweens are advanced after the step, using the deltas that step left in Time; a plain
            // Step here does not include this call.
            TweenManager::Main().Update(Time::Delta(), Time::RealDelta());
        }
    }
};

TEST(ScreenFitting, ContentModesScaleToTheParent)
{
    struct Case {
        ContentMode::EnumContentMode mode;
        glm::vec2 scale;
    };
    // A 200 by 100 child in a 400 by 400 parent has the ratios 2 and 4. Filling uses both, aspect
    // fit takes the smaller for both axes, aspect fill the larger, and None leaves the scale at 1.
    for (auto [mode, scale] : {Case{ContentMode::EnumContentMode::ScaleToFill, {2, 4}},
                               Case{ContentMode::EnumContentMode::ScaleAspectFit, {2, 2}},
                               Case{ContentMode::EnumContentMode::ScaleAspectFill, {4, 4}},
                               Case{ContentMode::EnumContentMode::None, {1, 1}}}) {
        Frames frames;
        Node* parent = frames.Root().CreateChild("Parent");
        parent->EditRect().sizeDelta = {400, 400};
        Node* child = parent->CreateChild("Child");
        child->EditRect().sizeDelta = {200, 100};
        child->AddComponent<ContentMode>()->contentMode = mode;
        frames.Step();
        EXPECT_EQ(child->Rect().scale, scale) << int(mode);
    }
}

TEST(ScreenFitting, BannerFixWaitsForTheFirstWinAndSkipsATopBannerOnAFloatingElement)
{
    // Both are set when the driver builds the scene, so they may be used just after that and while
    // the driver lives.
    FixBanner* low = nullptr;
    FixBanner* high = nullptr;
    drive::DriverOptions o;
    o.app.dataDir = TestFolder("fixbanner").string();
    o.scene = [&](Application&) {
        auto scene = std::make_unique<Scene>("Game");
        GameEntry::Event = scene->Root().AddComponent<EventComponent>();
        GameEntry::DataManager = scene->Root().AddComponent<Tessary2::DataManagerComponent>();
        low = scene->Root().CreateChild("Bottom")->AddComponent<FixBanner>();
        high = scene->Root().CreateChild("Top")->AddComponent<FixBanner>();
        high->bannerPosition = FixBanner::BannerPosition::Top;
        // The top banner differs from the bottom one in its position and in having this handler;
        // after the win it stays unfixed while the other is moved.
        high->m_onFixScreenHandle.Add(high, &FixBanner::Reset);
        return scene;
    };
    drive::Driver d(o);
    d.RunFrames(2);
    EXPECT_EQ(low->Fixed(), FixBanner::FixedType::None);
    // Two frames without a win left the banner alone; raising the win count is what sets off the
    // change.
    GameEntry::DataManager->SetTotalGameWinCount(1);
    d.RunFrames(2);
    EXPECT_EQ(low->Fixed(), FixBanner::FixedType::AnchoredPosition);
    EXPECT_EQ(high->Fixed(), FixBanner::FixedType::None);
    // The handles are static and point into the driver's scene, so they are cleared before the
    // driver goes.
    GameEntry::ClearHandles();
}

TEST(SmallWidgets, EmojiSymbolsAndLoneMarksAreRefused)
{
    for (char32_t ok : {U'a', U'Z', U'7', U'!', U'€', U'中', U' '}) EXPECT_FALSE(InputFieldEmojiBlocker::IsBlocked(ok));
    // Besides emoji and symbols, a combining accent, a zero-width joiner and the caret are
    // refused.
    for (char32_t no : {U'\U0001F600', U'✂', U'\u0301', U'\u200D', U'^'})
        EXPECT_TRUE(InputFieldEmojiBlocker::IsBlocked(no)) << uint32_t(no);
}

TEST(SmallWidgets, FlowLightSweepsAFrameAtATimeThenRests)
{
    Frames frames;
    Node* light = frames.Root().CreateChild("Light");
    light->EditRect().anchoredPosition = {-400, 0};
    frames.Root().AddComponent<LoopFlowLight>()->m_lightRectTransform = light;
    // 80 frames carry the light across 800 units, 10 a frame on average. It is still at the end
    // after 140 frames, and by frame 201 it is back near the start.
    frames.Step(80);
    EXPECT_FLOAT_EQ(light->Rect().anchoredPosition.x, 400);
    frames.Step(60);
    EXPECT_FLOAT_EQ(light->Rect().anchoredPosition.x, 400);
    frames.Step(61);
    EXPECT_LT(light->Rect().anchoredPosition.x, -300);
}

TEST(SmallWidgets, BreathingPlaysOnceAtATimeAndStopsWhereAskedOrRestores)
{
    Frames frames;
    Node* node = frames.Root().CreateChild("Hint");
    auto* breathing = node->AddComponent<UIBreathing>();
    frames.Step();
    int done = 0;
    breathing->Play(1, [&] { ++done; });
    // A call during a running animation is dropped; it neither restarts it nor changes its count.
    breathing->Play(5);  // ignored
    frames.Tick(12);
    EXPECT_NEAR(node->Rect().scale.x, 1.15f, 1e-3);
    // Stopping with false keeps the scale reached so far; disabling the component is what brings
    // it back to 1.
    breathing->Stop(false);
    EXPECT_FALSE(breathing->IsPlaying());
    EXPECT_NEAR(node->Rect().scale.x, 1.15f, 1e-3);
    breathing->SetEnabled(false);
    EXPECT_FLOAT_EQ(node->Rect().scale.x, 1);
    breathing->SetEnabled(true);
    breathing->Play(1, [&] { ++done; });
    frames.Tick(2 * 24 + 85 + 5);
    // One call in total: the second run finished, and the stopped first run never reported.
    EXPECT_EQ(done, 1);
}

TEST(SmallWidgets, EdgeInsetsMeasureInward)
{
    RectTransform rt;
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    NimboExtensions::SetLeft(rt, 10);
    NimboExtensions::SetRight(rt, 20);
    NimboExtensions::SetTop(rt, 30);
    NimboExtensions::SetBottom(rt, 40);
    // Insets count inward, so left and bottom are stored as they are, while right and top are
    // stored negative. The anchors span the whole parent, which makes these offsets distances from
    // its edges.
    EXPECT_EQ(rt.OffsetMin(), glm::vec2(10, 40));
    EXPECT_EQ(rt.OffsetMax(), glm::vec2(-20, -30));
}

}  // namespace
