/*
 * Checks the messages and records that game code passes around, and the UIExtension shortcuts that
 * open, find, await and close forms. Event and parameter records come from pools: Create hands one
 * out, its owner passes it on, and dropping it clears it for the next Create. Fired events wait
 * for the next frame, so the tests step a frame between firing and checking. Plain Frames serve
 * the event, fade and dialog tests, while those that open forms run the fixture's scene in a
 * Driver.
 */
#include "game/foundation/GameEvents.h"
#include "FormFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/widgets/Slider.h"
#include "framework/Frames.h"
#include "framework/procedure/ProcedureComponent.h"
#include "game/analytics/AppMonitor.h"
#include "game/foundation/Awaitable.h"
#include "game/foundation/EventSubscriber.h"
#include "game/foundation/FormParams.h"
#include "game/shell/procedures/ProcedureBase.h"

#include <set>
#include <thread>

namespace Tessary2::test {
namespace {

using tess::drive::Driver;

// Puts an event component on an empty root and publishes it through the static GameEntry handle.
// TearDown runs before the members are destroyed, so the handle is cleared while the component
// still exists.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_events = m_frames.Root().AddComponent<tess::EventComponent>();
        GameEntry::Event = m_events;
    }
    void TearDown() override { GameEntry::ClearHandles(); }
    tess::test::Frames m_frames;
    tess::EventComponent* m_events = nullptr;
};

TEST_F(EventsTest, HandlersShareOneRecordNextFrameInOrderAndThePoolClearsIt)
{
    std::vector<std::string> seen;
    UpdateCoinEventArgs* record = nullptr;
    auto first = tess::EventHandler::Of([&](tess::Object*, tess::GameEventArgs& e) {
        record = static_cast<UpdateCoinEventArgs*>(&e);
        seen.push_back("first " + std::to_string(record->NewCoinCount));
    });
    auto second = tess::EventHandler::Of([&](tess::Object*, tess::GameEventArgs& e) {
        // Both handlers must see the same object, not a copy each.
        EXPECT_EQ(&e, record);
        seen.push_back("second " + std::to_string(static_cast<UpdateCoinEventArgs&>(e).LastCoinCount));
    });
    m_events->Subscribe(UpdateCoinEventArgs::EventId(), first);
    m_events->Subscribe(UpdateCoinEventArgs::EventId(), second);
    // The node is passed as the event's user data, so the check at the end can tell whether the
    // pool really dropped it.
    auto owner = std::make_unique<tess::Node>("Owner");
    // The old count comes first and the new one second: 5 and 7 arrive as LastCoinCount 5 and
    // NewCoinCount 7. Fire itself calls no handler, which is why seen is still empty on the next
    // line.
    m_events->Fire(nullptr, UpdateCoinEventArgs::Create(5, 7, owner.get()));
    EXPECT_TRUE(seen.empty());
    m_frames.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"first 7", "second 5"}));
    // Back in the pool, holding nothing; the next Create hands out the same record.
    auto again = UpdateCoinEventArgs::Create(0, 0, nullptr);
    // The pointer is compared, not followed, since the record had already gone back to the pool.
    EXPECT_EQ(again.get(), record);
    EXPECT_TRUE(again->UserData.Empty());
}

TEST_F(EventsTest, FiredFromAnotherThreadArrivesOnTheMainThreadNextFrame)
{
    // A default id stands for no thread, so the comparison fails too if the handler is not called
    // at all.
    std::thread::id handled;
    m_events->Subscribe(
        CustomerServiceUnreadEventArgs::EventId(),
        tess::EventHandler::Of([&](tess::Object*, tess::GameEventArgs&) { handled = std::this_thread::get_id(); }));
    // The thread is joined before the step, so the event is certain to be queued when the frame
    // runs.
    std::thread([this] { m_events->Fire(nullptr, CustomerServiceUnreadEventArgs::Create()); }).join();
    m_frames.Step();
    EXPECT_EQ(handled, std::this_thread::get_id());
}

TEST_F(EventsTest, EveryEventClassHasItsOwnId)
{
    // A set drops duplicates, so two classes sharing an id would leave 13 entries. A new event
    // class needs a line here and a higher count below.
    std::set<int> ids = {CancelEnterGameEventArgs::EventId(),
                         CustomerServiceUnreadEventArgs::EventId(),
                         DailyViewJumpToMonthEventArgs::EventId(),
                         EnablePinchableZoomEventArgs::EventId(),
                         EnterGameEventArgs::EventId(),
                         EnterGameSucceedEventArgs::EventId(),
                         ExitGameEventArgs::EventId(),
                         FixBannerEventArgs::EventId(),
                         IAPPurchasedEventArgs::EventId(),
                         MainViewJumpChildEventArgs::EventId(),
                         UpdateCoinEventArgs::EventId(),
                         UpdateHintEventArgs::EventId(),
                         UpdatePuzzleLevelsEventArgs::EventId(),
                         UpdateLoadingProgressEventArgs::EventId()};
    EXPECT_EQ(ids.size(), 14u);
}

TEST_F(EventsTest, SubscriberRefusesANullHandlerAndAnUnknownPair)
{
    auto subscriber = EventSubscriber::Create(nullptr);
    // Runs a call that has to throw and compares the whole message. A call that returns normally
    // is recorded as a failure.
    auto expectError = [](auto&& f, const std::string& message) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const tess::Error& e) {
            EXPECT_EQ(e.Message(), message);
        }
    };
    expectError([&] { subscriber->Subscribe(1, tess::EventHandler()); }, "Event handler is invalid.");
    auto handler = tess::EventHandler::Of([](tess::Object*, tess::GameEventArgs&) {});
    // The handler is valid here but was not yet subscribed under this id. The same call succeeds
    // below, once the pair exists.
    expectError([&] { subscriber->UnSubscribe(12345, handler); }, "Event '12345' not exists specified handler.");
    subscriber->Subscribe(12345, handler);
    // A second id, so that the single removal can be told apart from UnSubscribeAll: 12345 goes
    // first, and 777 is left for the sweep.
    subscriber->Subscribe(777, handler);
    EXPECT_EQ(m_events->Count(12345), 1u);
    subscriber->UnSubscribe(12345, handler);
    EXPECT_EQ(m_events->Count(12345), 0u);
    subscriber->UnSubscribeAll();
    EXPECT_EQ(m_events->Count(777), 0u);
}

TEST_F(EventsTest, AnExitEventHandsOnItsSelectLevelRecord)
{
    std::unique_ptr<OpenSelectLevelFormParam> kept;
    m_events->Subscribe(ExitGameEventArgs::EventId(),
                        tess::EventHandler::Of([&](tess::Object*, tess::GameEventArgs& e) {
                            // The handler takes ownership by moving the record out. Left inside,
                            // it would be dropped when the event goes back to the pool after
                            // delivery, and kept would have nothing to show after the step.
                            kept = std::move(static_cast<ExitGameEventArgs&>(e).OpenSelectLevelFormParam);
                        }));
    auto param = OpenSelectLevelFormParam::Create(nullptr, nullptr, true, EnumEntranceType::Categories, "Animals");
    m_events->Fire(nullptr, ExitGameEventArgs::Create(true, std::move(param), nullptr));
    m_frames.Step();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->CategoryName, "Animals");
    EXPECT_EQ(kept->EntranceType, EnumEntranceType::Categories);
}

TEST(FormParams, AReleasedRecordDropsWhatItHeldAndComesBackWithNewValues)
{
    bool called = false;
    auto first = OpenSmallDialogFormParam::Create(3, "Saved", true, [&] { called = true; });
    // Kept for its address alone, to recognise the record when the pool hands it out again.
    auto* raw = first.get();
    {
        tess::UserData handedOver(std::move(first));  // a refused open drops it here
    }
    auto second = OpenSmallDialogFormParam::Create(1, "Debug", false, nullptr);
    EXPECT_EQ(second.get(), raw);
    EXPECT_EQ(second->Message, "Debug");
    EXPECT_FLOAT_EQ(second->Duration, 1);
    // A null action must replace the saved one. If the earlier lambda were still there, closing
    // the new dialog would run it. Dropping the first record must not run it either, as the next
    // line checks.
    EXPECT_FALSE(second->CloseDialogAction);
    EXPECT_FALSE(called);

    // The message comes before the title. Both are plain strings, so swapped arguments would still
    // compile; the checks below fix the order.
    auto notice = OpenNotificationFormParam::Create("message", "title", "ok", nullptr, "cancel", nullptr);
    EXPECT_EQ(notice->Title, "title");
    EXPECT_EQ(notice->Message, "message");
    EXPECT_EQ(notice->CancelButtonStr, "cancel");
}

TEST(UIExtension, IdsWithoutRowsAndMissingGroupsAnswerNothing)
{
    Driver d(FormOptions());
    d.RunFrames(1);
    auto* ui = GameEntry::UI;
    // With no row for the id, each call answers with an empty value instead of throwing, and no
    // page is reported as open.
    EXPECT_FALSE(UIExtension::OpenUIForm(ui, 1234));
    EXPECT_FALSE(UIExtension::HasUIForm(ui, 1234));
    EXPECT_FALSE(UIExtension::IsLoadingUIFormEx(ui, 1234));
    EXPECT_EQ(UIExtension::GetUIForm(ui, 1234), nullptr);
    EXPECT_TRUE(VL::AppMonitor::OpenPages().empty());
    EXPECT_FALSE(UIExtension::GetUIGroupName(7));
    EXPECT_EQ(UIExtension::GetUIFormAsset("UIExitForm"), "Assets/UI/UIForms/UIExitForm.prefab");

    OpenAndLoad(d, EnumUIForm::UIExitForm);
    // With a group name the search is limited to that group: the form is found in Popup, not in
    // Main, and an unknown group is simply a no.
    EXPECT_TRUE(UIExtension::HasUIForm(ui, EnumUIForm::UIExitForm, "Popup"));
    EXPECT_FALSE(UIExtension::HasUIForm(ui, EnumUIForm::UIExitForm, "Main"));
    EXPECT_FALSE(UIExtension::HasUIForm(ui, EnumUIForm::UIExitForm, "Nowhere"));
    // Not open: nothing to close and nothing reported.
    UIExtension::CloseUIForm(ui, EnumUIForm::UIRetryLevelForm);
    EXPECT_EQ(VL::AppMonitor::OpenPages(), (std::vector<std::string>{"UIExitForm"}));
    // A row whose group has no row: the UI component refuses the open.
    EXPECT_THROW(UIExtension::OpenUIForm(ui, 9999), tess::Error);
}

TEST(UIExtension, SeveralInstancesWhereTheRowAllowsAndClosingReportsTheFormName)
{
    Driver d(FormOptions());
    d.RunFrames(1);
    auto* ui = GameEntry::UI;
    ProbeForm* one = OpenAndLoad(d, EnumUIForm::UISmallDialogForm);
    ProbeForm* two = OpenAndLoad(d, EnumUIForm::UISmallDialogForm);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(VL::AppMonitor::OpenPages().size(), 2u);
    // Gives the node the look of a cloned instance, with a suffix and a trailing space. Closing
    // must still report the plain form name, or the page opened under it would stay on the list
    // and the size would remain 2.
    one->GetNode().SetName("UISmallDialogForm(Clone) ");
    one->Close();
    EXPECT_EQ(VL::AppMonitor::OpenPages().size(), 1u);
    // Closes the remaining instance through its group instead of its id.
    UIExtension::CloseUIGorp(ui, EnumUIGroup::Top);
    EXPECT_FALSE(UIExtension::HasUIForm(ui, EnumUIForm::UISmallDialogForm));

    // Set up before anything is awaited, here and in the next test.
    Awaitable::SubscribeEvent();
    OpenAndLoad(d, EnumUIForm::UIExitForm);
    bool closed = false;
    // The flag is a parameter and not a capture: a coroutine keeps its parameters in its own
    // frame, while captures stay in the lambda object.
    auto wait = [](bool& flag) -> tess::Task<> {
        co_await UIExtension::WaitUIFormClose(GameEntry::UI, EnumUIForm::UIExitForm);
        flag = true;
    };
    auto task = wait(closed);
    d.RunFrames(3);
    EXPECT_FALSE(closed);
    UIExtension::CloseUIForm(ui, EnumUIForm::UIExitForm);
    d.RunFrames(2);
    EXPECT_TRUE(closed);
}

TEST(UIExtension, AwaitedOpensReportProgressRefuseASecondInstanceAndCancel)
{
    Driver d(FormOptions());
    d.RunFrames(1);
    Awaitable::SubscribeEvent();
    auto* ui = GameEntry::UI;
    // Tells three endings apart: a form, a cancellation, or done with neither, which means the
    // open was refused. Each Outcome is declared before the task that writes to it, so it outlives
    // that task.
    struct Outcome {
        bool done = false;
        tess::UIForm* form = nullptr;
        bool cancelled = false;
    };
    auto open = [](int id, tess::CancellationToken token, std::vector<float>* progress, Outcome& out) -> tess::Task<> {
        try {
            out.form = co_await UIExtension::OpenUIFormAsync(
                GameEntry::UI, id, {}, token, [progress](float p) { progress->push_back(p); }, nullptr);
        } catch (const tess::Error& e) {
            out.cancelled = e.Kind() == tess::ErrorKind::Cancelled;
        }
        out.done = true;
    };
    std::vector<float> progress;
    Outcome first, second;
    // The call runs at once up to its first wait, so the form is already loading when the next
    // line asks for the same id. That is why second is done before a frame has passed.
    auto a = open(static_cast<int>(EnumUIForm::UIExitForm), {}, &progress, first);
    auto b = open(static_cast<int>(EnumUIForm::UIExitForm), {}, &progress, second);
    EXPECT_TRUE(second.done);  // refused at once: the first is loading
    EXPECT_EQ(second.form, nullptr);
    d.RunUntil([&] { return first.done; }, 2, "the awaited open");
    ASSERT_NE(first.form, nullptr);
    EXPECT_EQ(dynamic_cast<ProbeForm*>(first.form->Logic()), Probe(EnumUIForm::UIExitForm));
    EXPECT_FALSE(progress.empty());
    EXPECT_EQ(VL::AppMonitor::OpenPages(), (std::vector<std::string>{"UIExitForm"}));

    tess::CancellationSource cancel;
    Outcome third;
    auto c = open(static_cast<int>(EnumUIForm::UIRetryLevelForm), cancel.Token(), &progress, third);
    // The load is still under way at this point. Cancelling reaches the awaiting code as an error
    // of kind Cancelled, not as a null form.
    cancel.Cancel();
    d.RunUntil([&] { return third.done; }, 2, "the cancelled open");
    EXPECT_TRUE(third.cancelled);
    // Extra frames give a late load the chance to turn up; the cancelled form must not appear
    // after all.
    d.RunFrames(2);
    EXPECT_FALSE(UIExtension::HasUIForm(ui, EnumUIForm::UIRetryLevelForm));
}

TEST(UIExtension, EveryIdNamesItsFormAndTheRangesEndWhereTheEnumerationDoes)
{
    struct Case {
        EnumUIForm id;
        const char* name;
    };
    // Names are compared letter by letter, including the one that ends in From. GetUIFormAsset
    // puts the name into the asset path, so a changed spelling would lead to another asset.
    for (auto [id, name] :
         {Case{EnumUIForm::UIMainForm, "UIMainForm"},
          Case{EnumUIForm::UIJourneySouvenirsRoomForm, "UIJourneySouvenirsRoomForm"},
          Case{EnumUIForm::UIStatisticsForm, "UIStatisticsForm"},
          Case{EnumUIForm::UIBonusGuideStep2From, "UIBonusGuideStep2From"},
          Case{EnumUIForm::UIJourneyShutterAnimForm, "UIJourneyShutterAnimForm"},
          Case{EnumUIForm::UIGuideTipsBForm, "UIGuideTipsBForm"}, Case{EnumUIForm::UIPauseForm, "UIPauseForm"}})
        EXPECT_EQ(EnumUIFormName(static_cast<int>(id)), std::optional<std::string>(name));
    // These ids lie just past the last form of a range, for example 4003 after UIPauseForm at
    // 4002. They must give no name rather than a neighbour's.
    for (int past : {1011, 1108, 2018, 3026, 4003}) EXPECT_FALSE(EnumUIFormName(past)) << past;
    EXPECT_EQ(EnumUIGroupName(EnumUIGroup::AD), "AD");
    EXPECT_EQ(EnumUIGroupName(EnumUIGroup::None), "None");
}

TEST(UIExtension, FadesReachTheirTargetOverTheDurationAndEndWithTheirElement)
{
    tess::test::Frames frames;
    auto* group = frames.Root().CreateChild("Group")->AddComponent<tess::CanvasGroup>();
    auto* slider = frames.Root().CreateChild("Slider")->AddComponent<tess::Slider>();
    group->SetAlpha(1);
    slider->SetValue(0);
    // Over half a second the alpha goes from 1 to 0 and the slider from 0 to 1. After 15 frames,
    // 0.25 s, both should be near 0.5.
    auto fade = UIExtension::FadeToAlpha(group, 0, 0.5f);
    auto smooth = UIExtension::SmoothValue(slider, 1, 0.5f);
    frames.Step(15);  // a quarter of a second
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.05f);
    EXPECT_NEAR(slider->Value(), 0.5f, 0.05f);
    // That makes 0.75 s in all, past the end of both. The values are compared exactly, because the
    // last step has to land on the target and not merely close to it.
    frames.Step(30);
    EXPECT_EQ(group->Alpha(), 0.0f);
    EXPECT_EQ(slider->Value(), 1.0f);

    group->SetAlpha(1);
    // One second long, so it is far from finished when the element is destroyed two frames later.
    auto gone = UIExtension::FadeToAlpha(group, 0, 1);
    frames.Step(2);
    group->GetNode().Destroy();
    frames.Step(2);  // the fade ends with its element, touching nothing
}

TEST(UIExtension, ANativeDialogConfirmsAtOnce)
{
    std::vector<std::string> confirmed;
    DialogParams params;
    params.UserData = "quit";
    // No confirm action is set yet, and the call has to cope with that. The single "quit" below
    // comes from the second call, with no frame run in between.
    UIExtension::OpenNativeDialog(params);
    params.OnClickConfirm = [&](const std::string& data) { confirmed.push_back(data); };
    UIExtension::OpenNativeDialog(params);
    EXPECT_EQ(confirmed, (std::vector<std::string>{"quit"}));
}

namespace dialogs {
// Each value of Native makes a type of its own, which matters because the entrance procedure is
// chosen by type.
template <bool Native> class Asking final : public ProcedureBase {
public:
    bool UseNativeDialog() const override { return Native; }
};
}  // namespace dialogs

// The shortcut asks the procedure in charge: one that wants native dialogs gets the confirm at
// once, one that shows its own gets nothing from here.
TEST(UIExtension, ADialogIsNativeOnlyWhereTheProcedureAsksForIt)
{
    // Sets up a fresh procedure component, enters the given procedure, asks for a dialog and
    // returns what was confirmed.
    auto confirmsIn = [](auto procedure) {
        std::vector<std::string> confirmed;
        tess::test::Frames frames;
        auto* procedures = frames.Root().AddComponent<tess::ProcedureComponent>();
        using P = typename decltype(procedure)::element_type;
        procedures->AddProcedure(std::move(procedure));
        procedures->SetEntranceProcedure<P>();
        // The entrance procedure is set before this frame and is in charge after it, in time for
        // OpenDialog to ask it.
        frames.Step();
        GameEntry::Procedure = procedures;
        DialogParams params;
        params.UserData = "restart";
        params.OnClickConfirm = [&](const std::string& data) { confirmed.push_back(data); };
        UIExtension::OpenDialog(nullptr, params);
        // The handle points into the local frames, so it is cleared before they are destroyed on
        // return.
        GameEntry::ClearHandles();
        return confirmed;
    };
    EXPECT_EQ(confirmsIn(std::make_unique<dialogs::Asking<true>>()), (std::vector<std::string>{"restart"}));
    EXPECT_TRUE(confirmsIn(std::make_unique<dialogs::Asking<false>>()).empty());
}

}  // namespace
}  // namespace Tessary2::test
