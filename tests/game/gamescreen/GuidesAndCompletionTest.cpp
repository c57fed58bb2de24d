// The tutorials over the play screen and what follows a finished picture, as a player meets them:
// the first picture's finger and its skip, the first-drag tutorial, the reward, the frame picker
// with frames bought by coins and by a video, and the next pictures.
#include "PlayScreenFixture.h"

#include "device/Device.h"
#include "engine/anim/KeyframePlayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/SceneRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/event/EventComponent.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/PlayerRecords.h"
#include "game/foundation/GameEvents.h"
#include "game/gamescreen/completion/UICompletedFramePart.h"
#include "game/gamescreen/guides/UIFinalPhaseGuideForm.h"
#include "game/gamescreen/guides/UIGuideForm.h"
#include "game/monetization/ADMgr.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionItem.h"

#include <fmt/format.h>

namespace play_test {

namespace {

constexpr const char* kTutorialPicture = "mz2-landmarks-113";

class GuidesTest : public PlayScreenTest {
protected:
    void SetUp() override
    {
        PlayScreenTest::SetUp();
        ADMgr::ResetInstance();
        // Video results come back to the game through the messenger.
        d->GetScene().Root().CreateChild("Messenger")->AddComponent<NBNimboMessenger>();
        GameEntry::Event->Subscribe(ExitGameEventArgs::EventId(),
                                    tess::EventHandler::Of([this](tess::Object*, tess::GameEventArgs&) { ++exits; }));
    }
    void TearDown() override
    {
        PlayScreenTest::TearDown();
        ADMgr::ResetInstance();
    }

    static tess::Node* FormNode(EnumUIForm id, const char* name)
    {
        auto* form = UIExtension::GetUIForm(GameEntry::UI, id);
        return form ? form->GetNode().FindDeep(name) : nullptr;
    }
    static bool Shown(EnumUIForm id, const char* name)
    {
        tess::Node* n = FormNode(id, name);
        return n && n->ActiveInScene();
    }
    static bool IsOpen(EnumUIForm id) { return UIExtension::HasUIForm(GameEntry::UI, id); }
    void TapAt(glm::vec2 p) { Run(fmt::format("tap {} {}", p.x, p.y)); }
    void Tap(tess::Node* n)
    {
        ASSERT_TRUE(n && n->ActiveInScene());
        // As a player waits for a form to finish appearing: it takes no touches while it animates
        // in, and a loaded machine may bring its layout late.
        tess::Ref<tess::Node> ref(n);
        auto untouchable = [ref] {
            for (tess::Node* p = ref.Get(); p; p = p->Parent())
                if (auto* canvas = p->GetComponent<tess::Canvas>(); canvas && !canvas->RaycastEnabled()) return true;
            return false;
        };
        if (untouchable()) d->RunUntil([&] { return !ref || !untouchable(); }, 10, "a form to take touches");
        ASSERT_TRUE(ref);
        tess::Rect r = n->WorldRect();
        TapAt({r.x + r.width / 2, r.y + r.height / 2});
    }
    void Tap(EnumUIForm id, const char* name) { Tap(FormNode(id, name)); }
    // Takes the reward as it is offered, without a video.
    void ClaimReward()
    {
        d->RunUntil([] { return IsOpen(EnumUIForm::UIGameFinishedForm); }, 10, "the reward");
        d->RunSeconds(5.5);  // the buttons come and the blocker lets go
        for (const char* get : {"Get", "GetFromX", "FreeX5"})
            if (Shown(EnumUIForm::UIGameFinishedForm, get)) {
                Tap(EnumUIForm::UIGameFinishedForm, get);
                break;
            }
        d->RunUntil([] { return !IsOpen(EnumUIForm::UIGameFinishedForm); }, 10, "the reward closing");
    }
    static DataManagerComponent& Data() { return *GameEntry::DataManager; }
    static tess::Node& Node(UIGameForm& form, const char* name)
    {
        tess::Node* n = form.GetNode().FindDeep(name);
        EXPECT_NE(n, nullptr) << name;
        return *n;
    }

    int exits = 0;
};

float Distance(glm::vec2 a, glm::vec2 b) { return glm::length(a - b); }

}  // namespace

TEST_F(GuidesTest, TheFirstPictureShowsTheFingerOnItsFirstPieceUntilItIsInPlace)
{
    Data().SetGuideStep(0);
    Data().SetTotalGameWinCount(0);
    Data().SetTotalGameRound(1);
    UIGameForm& form = Enter(36, kTutorialPicture, 1);
    EXPECT_EQ(form.Tray()->PieceIds(), (std::vector<int>{13, 18, 27}));
    d->RunUntil([] { return IsOpen(EnumUIForm::UIFinalPhaseGuideForm); }, 5, "the tutorial");
    auto* guide =
        dynamic_cast<UIFinalPhaseGuideForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIFinalPhaseGuideForm));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->GuidePieceIds(), (std::vector<int>{13, 18, 27}));
    EXPECT_FALSE(Shown(EnumUIForm::UIFinalPhaseGuideForm, "Skip"));

    // The toast and the first demonstration come 1.5 s and 2.5 s after the opening, the finger on
    // the middle of the tray cell of piece 13; the copy it drags ends on the piece's real place.
    tess::Node* finger = FormNode(EnumUIForm::UIFinalPhaseGuideForm, "Finger");
    ASSERT_NE(finger, nullptr);
    d->RunUntil([finger] { return finger->ActiveInScene(); }, 4, "the finger");
    EXPECT_TRUE(Shown(EnumUIForm::UIFinalPhaseGuideForm, "Skip"));
    EXPECT_TRUE(IsOpen(EnumUIForm::UISmallDialogForm));
    glm::vec2 cell = form.Tray()->CellOf(13)->GetNode().WorldRect().Center();
    EXPECT_LT(Distance(finger->WorldPosition(), cell), 1);
    d->RunSeconds(0.8);
    d->Shot("tutorial-first-picture-finger");
    d->RunSeconds(1.6);
    d->Shot("tutorial-first-picture-drag");
    JigsawPuzzlePieceData piece;
    ASSERT_TRUE(GameEntry::JigsawPuzzleGenerator->JigsawPuzzleLayout()->GetPieceDataFormPieceId(13, piece));
    glm::vec2 place =
        form.Board()->ActiveLayer()->LocalToWorld({piece.PieceFinalPosition.x, piece.PieceFinalPosition.y});
    EXPECT_LT(Distance(finger->WorldPosition(), place), 2);

    // A touch that is not on skip hides the demonstration; it comes back 3 s after the release,
    // from where the piece now lies.
    Run("place 13 -250 200");
    EXPECT_FALSE(Shown(EnumUIForm::UIFinalPhaseGuideForm, "Content"));
    d->RunSeconds(2.5);
    EXPECT_FALSE(Shown(EnumUIForm::UIFinalPhaseGuideForm, "Content"));
    d->RunSeconds(1);
    EXPECT_TRUE(Shown(EnumUIForm::UIFinalPhaseGuideForm, "Content"));
    EXPECT_LT(Distance(finger->WorldPosition(), form.Board()->GetPieceActionItemFormID(13)->GetNode().WorldPosition()),
              1);

    // With the piece in place the guide stays away.
    Run("place 13");
    d->RunSeconds(5);
    EXPECT_FALSE(Shown(EnumUIForm::UIFinalPhaseGuideForm, "Content"));

    int coins = Data().CoinCount();
    Run("solve");
    EXPECT_EQ(Data().GetGuideStep(), 1);
    EXPECT_EQ(Data().CoinCount(), coins + 5);
    d->RunSeconds(1);
    EXPECT_FALSE(IsOpen(EnumUIForm::UIFinalPhaseGuideForm));
    d->RunUntil([] { return IsOpen(EnumUIForm::UIGameFinishedForm); }, 10, "the reward");
    d->RunSeconds(2.5);
    d->Shot("tutorial-first-picture-reward");
    ClaimReward();
    d->RunSeconds(1);
    // The tutorial leaves right after its reward: no frame picker, no overlay.
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(Node(form, "CompletedFramePart").ActiveSelf());
    EXPECT_FALSE(Node(form, "CompletePart").ActiveSelf());
}

TEST_F(GuidesTest, SkippingTheFirstPicturePaysOnceAndLeaves)
{
    Data().SetGuideStep(0);
    Data().SetTotalGameWinCount(0);
    UIGameForm& form = Enter(36, kTutorialPicture, 1);
    d->RunSeconds(2);
    int coins = Data().CoinCount();
    tess::Node* skip = FormNode(EnumUIForm::UIFinalPhaseGuideForm, "Skip");
    ASSERT_NE(skip, nullptr);
    tess::Rect r = skip->WorldRect();
    // A tap on skip is no touch on the board: the demonstration is not stopped by it.
    TapAt({r.x + r.width / 2, r.y + r.height / 2});
    TapAt({r.x + r.width / 2, r.y + r.height / 2});
    d->RunSeconds(1);
    EXPECT_EQ(Data().CoinCount(), coins + 5);
    EXPECT_EQ(Data().GetGuideStep(), 4);
    EXPECT_EQ(Data().TotalGameWinCount(), 1);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(IsOpen(EnumUIForm::UIFinalPhaseGuideForm));
    EXPECT_FALSE(IsOpen(EnumUIForm::UIGameFinishedForm));
    EXPECT_EQ(Data().GetLevelProgress(kTutorialPicture), 1.0f);
    (void)form;
}

TEST_F(GuidesTest, TheNextLevelDemonstratesTwoDragsUntilTheScreenIsTouched)
{
    Data().SetGuideStep(1);
    Data().SetTotalGameWinCount(1);
    Data().SetTotalGameRound(1);
    UIGameForm& form = Enter(36, kPicture, 2);
    d->RunUntil([] { return IsOpen(EnumUIForm::UIGuideForm); }, 5, "the drag tutorial");
    EXPECT_EQ(Data().GetGuideStep(), 2);
    auto* guide = dynamic_cast<UIGuideForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGuideForm));
    ASSERT_NE(guide, nullptr);
    d->RunSeconds(0.2);
    EXPECT_EQ(guide->CellCopies(), 6);
    EXPECT_EQ(guide->PieceCopies(), 2);
    EXPECT_EQ(Data().CurLevelTempData().GuidePuzzlePieceTimes, 1);

    // The copies lie on the tray's own cells, each on the cell of its piece.
    for (int i = 0; i < guide->CellCopies(); ++i) {
        UIPuzzlePieceSelectionItem* copy = guide->CellCopy(size_t(i));
        UIPuzzlePieceSelectionItem* real = form.Tray()->CellOf(copy->PieceData().PieceID);
        ASSERT_NE(real, nullptr) << i;
        tess::Rect a = copy->GetNode().WorldRect(), b = real->GetNode().WorldRect();
        EXPECT_LT(Distance(a.Center(), b.Center()), 1) << i;
        EXPECT_NEAR(a.width, b.width, 1) << i;
        // Its shadow is the real one's shape, not a dark square.
        auto shadowOf = [](UIPuzzlePieceSelectionItem& cell) {
            return cell.GetNode().FindDeep("Shadow")->GetComponent<tess::Image>()->GetSprite();
        };
        ASSERT_TRUE(shadowOf(*copy) && shadowOf(*copy)->texture) << i;
        EXPECT_EQ(shadowOf(*copy)->texture, shadowOf(*real)->texture) << i;
    }
    for (int i = 0; i < guide->PieceCopies(); ++i) {
        auto* shadow = guide->PieceCopy(size_t(i))->GetNode().FindDeep("Shadow")->GetComponent<tess::Image>();
        ASSERT_TRUE(shadow->GetSprite() && shadow->GetSprite()->texture) << i;
    }
    // The finger starts on the middle of the real tray cell of piece 0 and ends on its place on
    // the board.
    tess::Node* finger = FormNode(EnumUIForm::UIGuideForm, "Finger");
    ASSERT_NE(finger, nullptr);
    EXPECT_LT(Distance(finger->WorldPosition(), form.Tray()->CellOf(0)->GetNode().WorldRect().Center()), 1);
    d->RunSeconds(1.2);
    d->Shot("tutorial-first-drag");
    d->RunSeconds(0.9);
    JigsawPuzzlePieceData piece;
    ASSERT_TRUE(GameEntry::JigsawPuzzleGenerator->JigsawPuzzleLayout()->GetPieceDataFormPieceId(0, piece));
    glm::vec2 place =
        form.Board()->ActiveLayer()->LocalToWorld({piece.PieceFinalPosition.x, piece.PieceFinalPosition.y});
    EXPECT_LT(Distance(finger->WorldPosition(), place), 2);
    // Left alone it goes on to the second piece and loops; the count stops at two.
    d->RunSeconds(8);
    EXPECT_TRUE(IsOpen(EnumUIForm::UIGuideForm));
    EXPECT_EQ(Data().CurLevelTempData().GuidePuzzlePieceTimes, 2);

    Run("tap 540 900");
    d->RunSeconds(0.5);
    EXPECT_FALSE(IsOpen(EnumUIForm::UIGuideForm));
    // The level under it was never touched.
    EXPECT_EQ(form.Tray()->PieceIds().size(), 36u);
}

TEST_F(GuidesTest, AFinishedPictureGoesOnThroughTheRewardTheFramesAndTheNextPictures)
{
    Data().SetCoinCount(150);
    auto& device = *tess::device::DesktopDevice::Current();
    UIGameForm& form = Enter(36);
    Run("solve");
    EXPECT_EQ(Data().CoinCount(), 155);
    ClaimReward();
    d->RunSeconds(1);
    auto& panel = Node(form, "CompletedFramePart");
    ASSERT_TRUE(panel.ActiveInScene());
    EXPECT_FALSE(Node(form, "CompletePart").ActiveSelf());
    d->Shot("completion-frame-picker");
    // The frame lies around the picture: its opening on it, its band beyond it and not clipped.
    float band = (Node(form, "FrameImage").Size().x - Node(form, "OriginalTexture").Size().x) / 2;
    EXPECT_GT(band, 0);
    EXPECT_FLOAT_EQ(-Node(form, "ZoomView").GetComponent<tess::RectMask>()->Padding().x, band);

    auto* part = panel.GetComponent<UICompletedFramePart>();
    auto cellOf = [&](const std::string& frame) -> tess::Node* {
        auto& frames = part->Frames();
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i]->Name == frame) return panel.FindDeep(fmt::format("Cell{}", i));
        return nullptr;
    };
    int coins = Data().CoinCount();
    auto& frameData = Data().Frame();
    // A frame priced within the balance shows its unlock; one above it says coins are short.
    tess::Node* rose = cellOf("frame-rose");  // 120 coins
    ASSERT_NE(rose, nullptr);
    EXPECT_TRUE(rose->FindDeep("Unlock")->ActiveInScene());
    tess::Node* gold = cellOf("frame-gold");  // 240 coins
    ASSERT_NE(gold, nullptr);
    EXPECT_TRUE(gold->FindDeep("Insufficient")->ActiveInScene());
    Tap(gold);
    d->RunSeconds(0.5);
    EXPECT_EQ(Data().CoinCount(), coins);
    EXPECT_FALSE(frameData.GetFrameIsUnlocked("frame-gold"));

    Tap(rose->FindDeep("Unlock"));
    d->RunSeconds(0.2);
    Tap(rose->FindDeep("Unlock"));  // gone already: nothing more is spent
    d->RunSeconds(1);
    EXPECT_EQ(Data().CoinCount(), coins - 120);
    EXPECT_TRUE(frameData.GetFrameIsUnlocked("frame-rose"));
    EXPECT_EQ(frameData.GetLevelFrame(kPicture), "frame-rose");
    ASSERT_TRUE(IsOpen(EnumUIForm::UIFrameDisplayForm));
    d->Shot("completion-new-frame");
    Tap(EnumUIForm::UIFrameDisplayForm, "Close");
    d->RunSeconds(1);
    EXPECT_TRUE(rose->FindDeep("Selected")->ActiveInScene());

    // A video frame: watched to its end it is the level's; a second result pays nothing more.
    tess::Node* mint = cellOf("frame-mint");
    ASSERT_NE(mint, nullptr);
    ASSERT_TRUE(mint->FindDeep("Watch")->ActiveInScene());
    Tap(mint->FindDeep("Watch"));
    d->RunSeconds(4.5);
    EXPECT_TRUE(frameData.GetFrameIsUnlocked("frame-mint"));
    EXPECT_EQ(frameData.GetLevelFrame(kPicture), "frame-mint");
    EXPECT_EQ(Data().CoinCount(), coins - 120);
    Tap(EnumUIForm::UIFrameDisplayForm, "Close");
    d->RunSeconds(1);

    // A video closed early unlocks nothing.
    device.presentCard = [](tess::device::DesktopDevice::ScreenKind, float) -> tess::Task<bool> {
        co_await tess::Delay(0.5f, tess::TimeKind::Real);
        co_return false;
    };
    tess::Node* wood = cellOf("frame-wood");
    if (!wood) {
        // Off the visible part of the list: bring it in.
        part->GetNode().FindDeep("Frames")->GetComponent<tess::RecyclingList>()->JumpTo(5);
        d->RunFrames(2);
        wood = cellOf("frame-wood");
    }
    ASSERT_NE(wood, nullptr);
    Tap(wood->FindDeep("Watch"));
    d->RunSeconds(3);
    EXPECT_FALSE(frameData.GetFrameIsUnlocked("frame-wood"));
    EXPECT_FALSE(IsOpen(EnumUIForm::UIFrameDisplayForm));

    // Continue leads on to the next pictures; the frame chosen stays the level's.
    Tap(panel.FindDeep("Continue"));
    d->RunSeconds(1.5);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_TRUE(Node(form, "CompletePart").ActiveInScene());
    d->Shot("completion-next-pictures");
    EXPECT_EQ(frameData.GetLevelFrame(kPicture), "frame-mint");
    EXPECT_EQ(frameData.GetLevelFrame("some-other-picture"), "frame-white");
}

// A frame whose picture cannot be loaded leaves the finished picture as it is: the frame's place
// shows nothing, where its empty picture filled the board white.
TEST_F(GuidesTest, AFrameThatFailsToLoadLeavesTheFinishedPictureAsItIs)
{
    Data().Frame().SetLevelFrame(kPicture, "frame-nowhere");
    UIGameForm& form = Enter(36);
    Run("solve");
    ClaimReward();
    d->RunSeconds(1);
    tess::Node& frame = Node(form, "ImageFrame");
    ASSERT_TRUE(frame.ActiveInScene());
    ASSERT_GT(frame.GetComponent<tess::CanvasGroup>()->Alpha(), 0.99f);
    auto screen = [&] { return d->GlSceneRenderer()->Capture(d->GetScene().Root(), 1, {0, 0, 0, 1}); };
    tess::Bitmap shown = screen();
    frame.SetActive(false);
    tess::Bitmap without = screen();
    frame.SetActive(true);
    tess::Rect picture = Node(form, "OriginalTexture").WorldRect();
    tess::Rect canvas = d->GetScene().Root().WorldRect();
    int changed = 0;
    for (float fy : {0.25f, 0.5f, 0.75f})
        for (float fx : {0.25f, 0.5f, 0.75f}) {
            int x = int(picture.x - canvas.x + fx * picture.width);
            int y = int(canvas.y + canvas.height - (picture.y + fy * picture.height));
            const uint8_t* a = shown.At(x, y);
            const uint8_t* b = without.At(x, y);
            for (int c = 0; c < 3; ++c) changed += std::abs(int(a[c]) - int(b[c])) > 1;
        }
    EXPECT_EQ(changed, 0) << "the frame's place draws over the finished picture";
}

}  // namespace play_test

namespace play_test {

TEST_F(GuidesTest, ADailyPuzzleCountsItsDayUpOnTheMonthsTrophy)
{
    auto& daily = GameEntry::LevelData->DailyPuzzlesMap();
    auto today = daily.find(tess::DateTime::Today().Date());
    ASSERT_NE(today, daily.end());
    LevelDataPtr level = today->second;
    auto month = Data().DailyChallenge().ReadMonthlyRecord(level->DisplayDate);
    ASSERT_NE(month, nullptr);
    int before = month->DoneCount;
    UIGameForm& form = Enter(36, level->PictureUniqueName.c_str());
    Run("solve");
    ClaimReward();
    d->RunSeconds(1);
    Tap(Node(form, "CompletedFramePart").FindDeep("Continue"));
    d->RunSeconds(2);
    tess::Node& overlay = Node(form, "CompletePart");
    ASSERT_TRUE(overlay.ActiveInScene());
    EXPECT_TRUE(overlay.FindDeep("ChallengeBox")->ActiveInScene());
    EXPECT_FALSE(overlay.FindDeep("NormalBox")->ActiveInScene());
    auto text = [&](const char* name) { return overlay.FindDeep(name)->GetComponent<tess::Text>()->GetText(); };
    auto now = Data().DailyChallenge().ReadMonthlyRecord(level->DisplayDate);
    EXPECT_EQ(now->DoneCount, before + 1);
    EXPECT_EQ(text("Progress"), fmt::format("{} / {}", before + 1, now->DailyRecords.size()));
    EXPECT_NE(text("ChallengeTitle").find(std::to_string(level->DisplayDate.Day())), std::string::npos);
    // Exactly one way on.
    int buttons = 0;
    for (const char* b : {"MorePuzzles", "NextChallenge", "AwardPresentation"})
        buttons += overlay.FindDeep(b)->ActiveInScene();
    EXPECT_EQ(buttons, 1);
    d->Shot("completion-daily-trophy");
}

}  // namespace play_test
