// The resource-update overlay's bar and percentage, and the two animated album buttons: where they
// rest, what their clips and taps do, and a button destroyed while it waits to rest again.
#include "engine/anim/Rig.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "framework/Frames.h"
#include "game/foundation/widgets/ArrowsAnimEventHandler.h"
#include "game/menus/overlays/UIUpdateResourceForm.h"
#include "game/menus/widgets/UIAlbumButtons.h"

#include <gtest/gtest.h>

namespace {

using namespace tess;
using Tessary2::UIAlbumButton;
using Tessary2::UISwitchPhotoButton;

// The icon slides up 100 units over the opening; the reception ends with the event that puts the
// button back; the arrows' appearing loop ends with their loop notice.
constexpr const char* kAlbumRig = R"({"clips": {
    "IconAlbumOpen": {"length": 1, "tracks": {"Icon": {"position": [[0, [0, 0]], [1, [0, 100]]]}}},
    "IconAlbumReception": {"length": 0.5, "tracks": {"Icon": {"position": [[0, [0, 50]], [0.5, [0, 60]]]}},
                           "events": [[0.5, "OnCloseAnimCompleted"]]}}})";
// The disappearing clip lasts 2 s and carries no event, so nothing in the rig itself puts the
// button back to rest at 550 ms. The appearing clip loops, and its event at 0.5 s is the only sign
// that one pass is over.
constexpr const char* kArrowsRig = R"({"clips": {
    "ArrowsAppear": {"length": 0.5, "loop": true, "tracks": {"": {"alpha": [[0, 0], [0.5, 1]]}},
                     "events": [[0.5, "OnLoopCompleted"]]},
    "ArrowsDisappear": {"length": 2, "tracks": {"": {"alpha": [[0, 1], [2, 0]]}}}}})";

// Both makers count their button's taps in the same field, so a test that builds one button can
// check that a click was passed on exactly once.
struct AlbumButtons : ::testing::Test {
    test::Frames frames;
    int taps = 0;

    // Puts the children, the button and the player with its rig in place before UIAlbumButton is
    // added, so the component finds them complete. The caller gets the icon back because its
    // height tells which clip is posed and how far it has run.
    UIAlbumButton* MakeAlbum(Node*& icon)
    {
        Node* node = frames.Root().CreateChild("AlbumButton");
        icon = node->CreateChild("Icon");
        node->CreateChild("AnimTarget")->EditRect().anchoredPosition = {30, 40};
        node->AddComponent<Image>();
        node->AddComponent<Button>();
        node->AddComponent<KeyframePlayer>()->SetRig(Rig::Parse(std::string_view(kAlbumRig), "rigs/album.json"));
        auto* button = node->AddComponent<UIAlbumButton>();
        button->OnClickAction = [this] { ++taps; };
        // One frame runs before the test looks, so what it checks first is the button after its
        // start, not a half-built one.
        frames.Step();
        return button;
    }
    // The event handler sits on the same node as the arrows' player, where the clip raises its
    // loop notice. Unlike the album button, this one is put to rest by an explicit ResetUI before
    // its first frame.
    UISwitchPhotoButton* MakeSwitch(Node*& album, Node*& arrows)
    {
        Node* node = frames.Root().CreateChild("SwitchPhoto");
        album = node->CreateChild("Album");
        arrows = node->CreateChild("Arrows");
        arrows->AddComponent<Image>();
        arrows->AddComponent<KeyframePlayer>()->SetRig(Rig::Parse(std::string_view(kArrowsRig), "rigs/arrows.json"));
        arrows->AddComponent<ArrowsAnimEventHandler>();
        node->AddComponent<Image>();
        node->AddComponent<Button>();
        auto* button = node->AddComponent<UISwitchPhotoButton>();
        button->OnClickAction = [this] { ++taps; };
        button->ResetUI();
        frames.Step();
        return button;
    }
    // Time is counted in frames of 1/60 s. The added half rounds to the nearest frame: 0.3 s gives
    // 18.5, cut to 18, and a product just under a whole number does not lose a frame.
    void Seconds(float s) { frames.Step(int(s * 60 + 0.5f)); }
};

TEST(UpdateResourceOverlay, TheBarFillsAndThePercentageIsWhole)
{
    test::Frames frames;
    Node* node = frames.Root().CreateChild("UIUpdateResourceForm");
    auto* description = node->CreateChild("Description")->AddComponent<Text>();
    auto* bar = node->CreateChild("Progress")->AddComponent<Image>();
    auto* percent = node->CreateChild("ProgressText")->AddComponent<Text>();
    auto* overlay = node->AddComponent<Tessary2::UIUpdateResourceForm>();
    struct Case {
        float progress;
        const char* text;
    };
    // 45.6 rounds up to 46, and 12.5, which a float holds exactly, must go up to 13, where
    // rounding to even would give 12. The bar takes the fraction unrounded.
    for (auto [progress, text] : {Case{0.456f, "46%"}, Case{0.125f, "13%"}, Case{0, "0%"}, Case{1, "100%"}}) {
        overlay->SetProgress(progress, "Updating");
        EXPECT_EQ(percent->GetText(), text) << progress;
        EXPECT_FLOAT_EQ(bar->FillAmount(), progress);
    }
    EXPECT_EQ(description->GetText(), "Updating");
}

TEST_F(AlbumButtons, TheAlbumButtonRestsOnItsFirstFramePlaysItsClipsAndReturnsAfterTheReception)
{
    Node* icon = nullptr;
    auto* button = MakeAlbum(icon);
    auto* player = button->GetNode().GetComponent<KeyframePlayer>();
    EXPECT_FALSE(player->Enabled()) << "at rest";
    EXPECT_EQ(icon->Rect().anchoredPosition.y, 0);
    Seconds(0.5f);
    EXPECT_EQ(icon->Rect().anchoredPosition.y, 0) << "a button at rest does not move";

    button->PlayOpenAnim();
    Seconds(0.5f);
    // Half of the one-second slide is 50 units. At 100/60, about 1.7 units a frame, the margin of
    // 3 allows for not quite two frames of drift.
    EXPECT_NEAR(icon->Rect().anchoredPosition.y, 50, 3);

    button->PlayReceptionAnim();
    // No frame has run since the call, so PlayReceptionAnim must pose the first key, 50, by
    // itself. The comparison is exact, as the opening left the icon only near 50.
    EXPECT_EQ(icon->Rect().anchoredPosition.y, 50) << "from its first frame at once";
    Seconds(1);
    EXPECT_FALSE(player->Enabled()) << "the reception's end puts it back to rest";
    EXPECT_EQ(player->CurrentClip(), UIAlbumButton::kOpenState);
    // The reception leaves the icon at 60, so a height of 0 shows that the opening clip's first
    // frame was posed again, not just that the player stopped.
    EXPECT_EQ(icon->Rect().anchoredPosition.y, 0);

    // The click is raised directly on the Button, without a pointer, so this tests only its link
    // to OnClickAction.
    button->GetNode().GetComponent<Button>()->onClick();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(button->GetAnimTargetPosition(), button->GetNode().FindDeep("AnimTarget")->WorldPosition());
}

TEST_F(AlbumButtons, TheSwitchPhotoArrowsComeAndGoAndABrokenWaitDoesNotOutliveItsButton)
{
    Node *album = nullptr, *arrows = nullptr;
    auto* button = MakeSwitch(album, arrows);
    EXPECT_TRUE(album->ActiveSelf());
    EXPECT_FALSE(arrows->ActiveSelf());

    button->PlayAppearAnim();
    EXPECT_FALSE(album->ActiveSelf());
    EXPECT_TRUE(arrows->ActiveSelf());
    EXPECT_EQ(arrows->GetComponent<KeyframePlayer>()->CurrentClip(), UISwitchPhotoButton::kAppearState);
    Seconds(0.3f);
    EXPECT_TRUE(arrows->ActiveSelf());
    // 0.7 s in all, past the notice at 0.5 s. The clip loops, so without that notice the arrows
    // would stay.
    Seconds(0.4f);
    EXPECT_TRUE(album->ActiveSelf()) << "the end of the arrows' loop";
    EXPECT_FALSE(arrows->ActiveSelf());

    button->PlayDisappearAnim();
    EXPECT_EQ(arrows->GetComponent<KeyframePlayer>()->CurrentClip(), UISwitchPhotoButton::kDisappearState);
    // 0.4 s falls short of the 550 ms and the next 0.3 s goes past it, while the 2 s clip is still
    // running: the rest comes from the wait, not from the clip's end.
    Seconds(0.4f);
    EXPECT_FALSE(album->ActiveSelf());
    Seconds(0.3f);
    EXPECT_TRUE(album->ActiveSelf()) << "rests again 550 ms later";
    EXPECT_FALSE(arrows->ActiveSelf());

    button->GetNode().GetComponent<Button>()->onClick();
    EXPECT_EQ(taps, 1);

    // Destroyed within the 550 ms: the wait ends with it.
    button->PlayDisappearAnim();
    Seconds(0.2f);
    button->GetNode().Destroy();
    // Runs well past the moment the wait would have ended, so a wait still holding the button
    // would act here. The button, album and arrows pointers must not be used after Destroy.
    Seconds(1);
    EXPECT_EQ(frames.Root().Find("SwitchPhoto"), nullptr);
}

}  // namespace
