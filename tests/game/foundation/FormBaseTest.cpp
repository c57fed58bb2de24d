/*
 * Drives forms through opening, closing, pausing and resuming, and checks the side effects on
 * depth, input, events and the banner offset. Apart from the first test, which calls the hooks by
 * hand, each test starts a Driver on the fixture's scene, opens a ProbeForm by id and lets frames
 * pass until its transition ends. ProbeForm's counters show which hooks ran. Closed forms go back
 * to a pool and may be handed out again with those counters kept.
 */
#include "FormFixture.h"
#include "device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/Frames.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/AppMonitor.h"
#include "game/foundation/GameEvents.h"
#include "game/monetization/IAPData.h"
#include "game/monetization/IAPMgrComponent.h"

namespace Tessary2::test {
namespace {

using tess::drive::Driver;

TEST(FormBase, SortsItsCanvasesByGroupDepthAndPlaceKeepingNestedOffsets)
{
    // Makes the two hooks public so the test can call them directly, without a UI component to
    // open the form.
    class Exposed : public VexoForm {
    public:
        using VexoForm::OnDepthChanged;
        using VexoForm::OnInit;
    };
    tess::test::Frames frames;
    tess::Node* node = frames.Root().CreateChild("Form");
    node->AddComponent<tess::Canvas>()->SetSortOrder(1);
    tess::Node* nested = node->CreateChild("Nested");
    nested->AddComponent<tess::Canvas>()->SetSortOrder(5);
    nested->SetActive(false);  // inactive canvases follow too
    tess::Node* follower = node->CreateChild("Follower");
    follower->AddComponent<tess::Canvas>();  // sorts with the form
    auto* form = node->AddComponent<Exposed>();
    form->OnInit({});
    // Depth is 10 for each group level, 5 for each place in the group, plus the canvas's own
    // order: 3 * 10 + 2 * 5 + 1 = 41. The nested canvas began 4 above the form (5 against 1) and
    // stays there, at 45.
    form->OnDepthChanged(3, 2);
    EXPECT_EQ(form->Depth(), 41);
    EXPECT_EQ(nested->GetComponent<tess::Canvas>()->SortOrder(), 45);
    EXPECT_FALSE(follower->GetComponent<tess::Canvas>()->OverrideSorting());
    // Moving down one place gives 30 + 5 + 1 = 36 and 36 + 4 = 40. The offsets must come from the
    // first orders; adding to the current ones would make the depth grow with each change.
    form->OnDepthChanged(3, 1);
    EXPECT_EQ(form->Depth(), 36);
    EXPECT_EQ(nested->GetComponent<tess::Canvas>()->SortOrder(), 40);

    tess::Node* groupNode = frames.Root().CreateChild("Group");
    groupNode->AddComponent<VexoGroupHelper>()->SetDepth(3);
    frames.Step();
    EXPECT_EQ(groupNode->GetComponent<tess::Canvas>()->SortOrder(), 30);
}

TEST(FormBase, SlidesInFromTheLeftAndOutToEitherSide)
{
    // Layouts() is one static map, read when the form loads, so the entry has to be set before the
    // open. It also stays for later tests in the same process.
    Layouts()["UIExitForm"] = "<Form class=\"ProbeForm\" open=\"LeftToRight\" close=\"LeftToRight\"/>";
    Layouts()["UIRetryLevelForm"] = "<Form class=\"ProbeForm\" open=\"None\" close=\"RightToLeft\"/>";
    Driver d(FormOptions());
    d.RunFrames(1);
    ProbeForm* left = OpenAndLoad(d, EnumUIForm::UIExitForm);
    ASSERT_TRUE(left);
    float width = left->GetNode().Size().x;
    EXPECT_FLOAT_EQ(width, 1080);
    // The slide starts one form width to the left, at -1080, and has barely moved by the time the
    // load is noticed. Taps stay off until it arrives at 0.
    EXPECT_LT(left->GetNode().Rect().anchoredPosition.x, -900);
    EXPECT_FALSE(left->CachedCanvas()->RaycastEnabled());
    d.Execute("wait 0.4");
    EXPECT_FLOAT_EQ(left->GetNode().Rect().anchoredPosition.x, 0);
    EXPECT_TRUE(left->CachedCanvas()->RaycastEnabled());
    left->Close();
    d.Execute("wait 0.4");
    // LeftToRight keeps its direction on closing, so the form leaves at +1080, while RightToLeft
    // below ends at -1080. Raycasts are on again afterwards, since a pooled form must not come
    // back deaf to taps.
    EXPECT_FLOAT_EQ(left->GetNode().Rect().anchoredPosition.x, 1080);
    EXPECT_TRUE(left->CachedCanvas()->RaycastEnabled());

    ProbeForm* right = OpenAndLoad(d, EnumUIForm::UIRetryLevelForm);
    EXPECT_EQ(right->inAnimsCompleted, 1);  // None completes at once
    right->Close();
    d.Execute("wait 0.4");
    EXPECT_FLOAT_EQ(right->GetNode().Rect().anchoredPosition.x, -1080);
    EXPECT_EQ(right->closesFinished, 1);
}

TEST(FormBase, AnInstantCloseFinishesBeforeTheFrameworkHidesIt)
{
    Layouts()["UIExitForm"] = "<Form class=\"ProbeForm\" open=\"None\" close=\"None\"/>";
    Driver d(FormOptions());
    d.RunFrames(1);
    ProbeForm* form = OpenAndLoad(d, EnumUIForm::UIExitForm);
    form->Close();
    // No frame has run since Close, so both the hook and the hiding happened inside that call.
    EXPECT_EQ(form->closesFinished, 1);
    EXPECT_FALSE(form->GetNode().ActiveSelf());
}

// A new transition ends the one still playing: reopening during the close animation keeps the
// form shown and finishes the close once; closing during the open animation gives back the
// pause-form permission.
TEST(FormBase, TransitionsCutShortEndCleanly)
{
    Layouts()["UIExitForm"] = "<Form class=\"ProbeForm\" open=\"Fade\" close=\"Fade\"/>";
    Driver d(FormOptions());
    d.RunFrames(1);
    ProbeForm* form = OpenAndLoad(d, EnumUIForm::UIExitForm);
    EXPECT_FALSE(GameEntry::DataManager->IsCanOpenPauseForm());
    form->Close();
    EXPECT_TRUE(GameEntry::DataManager->IsCanOpenPauseForm());
    EXPECT_FALSE(form->m_bPlayingOpenAnim);

    // Few enough frames that the closing fade is still playing when the form is opened again.
    d.RunFrames(5);
    ASSERT_EQ(OpenAndLoad(d, EnumUIForm::UIExitForm), form);  // the pooled instance
    EXPECT_EQ(form->closesFinished, 1);
    // Long enough for the old fade to have run out. Had it not been ended by the reopening, it
    // would now hide the form or count a second close.
    d.Execute("wait 0.5");
    EXPECT_TRUE(form->GetNode().ActiveSelf());
    EXPECT_TRUE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIExitForm));
    EXPECT_EQ(form->closesFinished, 1);
    // The first opening was cut short and does not count; the one completion belongs to the
    // reopening.
    EXPECT_EQ(form->inAnimsCompleted, 1);
}

TEST(FormBase, PausedByAFormAboveItFadesOutThenHidesAndResumes)
{
    Driver d(FormOptions());
    d.RunFrames(1);
    ProbeForm* below = OpenAndLoad(d, EnumUIForm::UISelectLevelForm);
    d.Execute("wait 0.4");
    ProbeForm* above = OpenAndLoad(d, EnumUIForm::UIMainForm);  // pauses what it covers
    EXPECT_TRUE(below->GetNode().ActiveSelf());
    d.Execute("wait 0.4");
    // The covered form stays active while it fades, and is hidden when the pause finishes. Closing
    // the form above shows it again at once, before its resume animation has played.
    EXPECT_EQ(below->pausesFinished, 1);
    EXPECT_FALSE(below->GetNode().ActiveSelf());
    above->Close();
    EXPECT_TRUE(below->GetNode().ActiveSelf());
    EXPECT_TRUE(below->m_bPlayingResumeAnim);
    d.Execute("wait 0.4");
    EXPECT_FALSE(below->m_bPlayingResumeAnim);
    // One completion from opening and one from resuming, as both end in the same hook.
    EXPECT_EQ(below->inAnimsCompleted, 2);
}

// Two instances of a toast share the form's name; the pool letting the idle one go must not stop
// the other one's fade, or that toast would stay transparent and deaf to taps.
TEST(FormBase, AnInstanceGoingAwayLeavesItsTwinsTransitionPlaying)
{
    Driver d(FormOptions());
    d.RunFrames(1);
    ProbeForm* first = OpenAndLoad(d, EnumUIForm::UISmallDialogForm);
    ProbeForm* second = OpenAndLoad(d, EnumUIForm::UISmallDialogForm);
    ASSERT_TRUE(first && second);
    ASSERT_NE(first, second);
    d.Execute("wait 0.4");
    first->Close();
    second->Close();
    d.Execute("wait 0.4");

    ProbeForm* shown = OpenAndLoad(d, EnumUIForm::UISmallDialogForm);
    ASSERT_TRUE(shown == first || shown == second);
    // The pooled form keeps its count from the first opening, so the check below is for one more
    // rather than for 1.
    int completed = shown->inAnimsCompleted;
    GameEntry::UI->InstancePool().ReleaseAllUnused();  // the idle twin is destroyed this frame
    d.Execute("wait 0.4");
    EXPECT_EQ(shown->inAnimsCompleted, completed + 1);
    EXPECT_TRUE(shown->CachedCanvas()->RaycastEnabled());
    EXPECT_FLOAT_EQ(shown->GetNode().GetComponent<tess::CanvasGroup>()->Alpha(), 1);
}

TEST(FormBase, BackKeyClosesOneFormAFrameAndNotWhileHeldBlockedOrUnderAnAdForm)
{
    Driver d(FormOptions());
    d.RunFrames(1);
    OpenAndLoad(d, EnumUIForm::UIExitForm);
    OpenAndLoad(d, EnumUIForm::UISelectLevelForm);
    d.Execute("wait 0.4");
    // Counts the two ordinary forms that back could close. It stays at 2 through the three refused
    // presses and falls to 1 at the end, which shows that one press closes one form and not both.
    auto openCount = [] {
        return int(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIExitForm)) +
               int(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UISelectLevelForm));
    };

    d.PointerDown({10, 10});
    d.Execute("back");
    d.RunFrames(1);
    d.PointerUp({10, 10});
    d.RunFrames(1);
    EXPECT_EQ(openCount(), 2);

    GameEntry::BuiltinData->BlockEvents(0);
    d.Execute("back");
    d.RunFrames(1);
    EXPECT_EQ(openCount(), 2);
    GameEntry::BuiltinData->UnblockEvents();

    ProbeForm* ad = OpenAndLoad(d, EnumUIForm::UIPauseForm);
    // The form on top refuses the back key. The press must stop there and not pass on to the
    // closable forms underneath.
    ad->backCloses = false;
    d.Execute("wait 0.4");
    d.Execute("back");
    d.RunFrames(1);
    EXPECT_EQ(openCount(), 2);
    EXPECT_TRUE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIPauseForm));
    ad->Close();
    d.RunFrames(1);

    d.Execute("back");
    d.RunFrames(1);
    EXPECT_EQ(openCount(), 1);
}

TEST(FormBase, SubscriptionsEndWhenTheFormStartsClosing)
{
    Driver d(FormOptions());
    d.RunFrames(1);
    ProbeForm* form = OpenAndLoad(d, EnumUIForm::UIExitForm);
    for (int id : {UpdateCoinEventArgs::EventId(), UpdateHintEventArgs::EventId(), FixBannerEventArgs::EventId()})
        form->Subscribe(id, tess::EventHandler(form, &ProbeForm::OnProbeEvent));
    GameEntry::Event->Fire(nullptr, UpdateCoinEventArgs::Create(1, 2, nullptr));
    d.RunFrames(1);
    EXPECT_EQ(form->events, 1);
    form->Close();
    // Fired after Close, while the form still exists and may be animating out. The count stays at
    // the 1 from the first coin event, so the handlers were removed when closing began.
    GameEntry::Event->Fire(nullptr, UpdateHintEventArgs::Create(1, 2, nullptr));
    GameEntry::Event->Fire(nullptr, UpdateCoinEventArgs::Create(1, 2, nullptr));
    d.RunFrames(2);
    EXPECT_EQ(form->events, 1);
    EXPECT_EQ(GameEntry::Event->Count(UpdateCoinEventArgs::EventId()), 0u);
}

TEST(FormBase, FirstWinLetsPooledFormsStopWaitingForIt)
{
    Layouts()["UIExitForm"] = "<Form class=\"ProbeForm\" banner=\"Bottom\"/>";
    Driver d(FormOptions());
    d.RunFrames(1);
    ProbeForm* form = OpenAndLoad(d, EnumUIForm::UIExitForm);
    form->Close();
    d.RunFrames(30);
    // Unlike subscriptions made through the form's Subscribe, this one outlives the close: a
    // pooled form still waits for the first win. Once the win count is 1 the wait is over and the
    // handler is gone.
    EXPECT_EQ(GameEntry::Event->Count(FixBannerEventArgs::EventId()), 1u);
    GameEntry::DataManager->SetTotalGameWinCount(1);
    d.RunFrames(2);
    EXPECT_EQ(GameEntry::Event->Count(FixBannerEventArgs::EventId()), 0u);
}

TEST(FormBase, TheBannerFixHearsPurchasesOnceAFormAndUndoesOnlyForTheAdFreeBundle)
{
    Layouts()["UIExitForm"] = "<Form class=\"ProbeForm\" banner=\"Bottom\"/>";
    Layouts()["UIRetryLevelForm"] = "<Form class=\"ProbeForm\" banner=\"Bottom\"/>";
    Driver d(FormOptions());
    tess::device::DesktopDevice::Current()->MutableConfig().ads.banner = true;
    auto* iap = d.GetScene().Root().CreateChild("Purchases")->AddComponent<IAPMgrComponent>();
    GameEntry::IAPMgr = iap;
    // The win is counted before the forms open, so the banner offset is applied during the opening
    // and can be measured straight away.
    GameEntry::DataManager->SetTotalGameWinCount(1);
    d.RunFrames(1);
    ProbeForm* form = OpenAndLoad(d, EnumUIForm::UIExitForm);
    ProbeForm* other = OpenAndLoad(d, EnumUIForm::UIRetryLevelForm);
    ASSERT_TRUE(form && other);
    auto bottom = [](ProbeForm* f) { return f->GetNode().Rect().OffsetMin().y; };
    const float fixed = bottom(form);
    EXPECT_GT(fixed, 0);
    // Each round closes the form, gives it time to return to the pool and gets the same instance
    // back. Applying the fix again would raise the bottom edge further, and subscribing again
    // would push the count above one for each of the two forms.
    for (int i = 0; i < 2; ++i) {
        form->Close();
        d.RunFrames(30);
        ASSERT_EQ(OpenAndLoad(d, EnumUIForm::UIExitForm), form);
    }
    EXPECT_EQ(bottom(form), fixed);  // fixed once
    EXPECT_EQ(iap->eventPurchaseSuccessed.Count(), 2u);

    // A destroyed form hears no more purchases.
    other->GetNode().Destroy();
    d.RunFrames(1);
    EXPECT_EQ(iap->eventPurchaseSuccessed.Count(), 1u);

    IAPData coins;
    // A coin purchase leaves the offset and the subscription alone. The ad-free bundle puts the
    // bottom edge back to 0 and ends the subscription, as nothing is left to undo.
    iap->eventPurchaseSuccessed(&coins);
    EXPECT_EQ(bottom(form), fixed);
    IAPNoADBundle adFree;
    iap->eventPurchaseSuccessed(&adFree);
    EXPECT_EQ(bottom(form), 0);
    EXPECT_EQ(iap->eventPurchaseSuccessed.Count(), 0u);
    form->Close();
    d.RunFrames(30);
    OpenAndLoad(d, EnumUIForm::UIExitForm);
    EXPECT_EQ(bottom(form), 0);  // not applied again
    // The handle is static while the component lives in the driver's scene, so it is cleared
    // before the driver goes.
    GameEntry::IAPMgr = nullptr;
}

}  // namespace
}  // namespace Tessary2::test
