/*
 * Tests the life of UI forms from opening to pooling, using a form that logs the hooks it
 * receives. An open either loads a layout over some frames or takes a hidden instance from the
 * pool within the call; a close takes the form out of its group at once, and the completion event
 * follows on a later frame. The tests therefore step the frame loop between a call and what it
 * causes, and compare form pointers to tell a reused instance from a new one. The last test
 * replaces the hand-made loader with a layout served from a resource folder.
 */
#include "framework/ui/UIComponent.h"
#include "Frames.h"
#include "engine/anim/Tween.h"
#include "engine/anim/TweenManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layout.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIEvents.h"

#include <functional>
#include <gtest/gtest.h>

namespace tess {
namespace {

// Shared by every TestForm, since the forms are made from layouts and a test has no chance to hand
// them a log. Entries from different forms stay in call order, which is what the hook order test
// compares.
std::vector<std::string> g_log;

// Records its hooks; hides itself on close only when told to (as an animated form would later).
class TestForm : public UIFormLogic {
public:
    int inits = 0;
    int remembered = 0;
    // While true, OnClose is logged but the base close is left out, so the node stays active until
    // FinishClose runs it.
    bool holdOnClose = false;
    bool closeSelfOnOpen = false;

    // Calls the base directly, past the override, so holdOnClose is not consulted and no second
    // OnClose is logged.
    void FinishClose() { UIFormLogic::OnClose(false, {}); }
    // As a form that closes itself a moment after something happened in it.
    Task<> CloseLater(float seconds)
    {
        co_await Delay(seconds);
        // The check covers a form that was closed during the wait. It cannot tell one opening from
        // the next, because a pooled instance is the same object and GetUIForm() is read only now;
        // ending the wait in time is up to the framework.
        if (Available()) Framework::Get<UIComponent>()->CloseUIForm(GetUIForm());
    }
    // The same by a tween tied to the form, closing it when it completes.
    void CloseAfterTween(float seconds)
    {
        // The value goes nowhere; the tween serves as a timer whose completion does the work. The
        // link is what ties its life to this form.
        Tween::Value(0, 1, seconds, [](float) {}).SetLink(*this).OnComplete([this] {
            if (Available()) Framework::Get<UIComponent>()->CloseUIForm(GetUIForm());
        });
    }
    // Whether the event pool was still there when the form went.
    bool* eventsAtDestroy = nullptr;

protected:
    void Note(const std::string& hook) { g_log.push_back(GetNode().Name() + "." + hook); }
    void OnInit(const UserData&) override
    {
        ++inits;
        Note("OnInit");
    }
    void OnOpen(const UserData& userData) override
    {
        UIFormLogic::OnOpen(userData);
        // Written only when the opening carries an int, so a reopening without user data leaves
        // the value of the last one in place.
        if (auto* v = userData.ValueAs<int>()) remembered = *v;
        Note("OnOpen");
        // Closes from inside the open hook, while the OpenUIForm call that led here may still be
        // running.
        if (closeSelfOnOpen) Framework::Get<UIComponent>()->CloseUIForm(GetUIForm());
    }
    void OnClose(bool shutdown, const UserData& userData) override
    {
        Note("OnClose");
        // The base call is what hides the node.
        if (!holdOnClose) UIFormLogic::OnClose(shutdown, userData);
    }
    void OnPause() override
    {
        Note("OnPause");
        UIFormLogic::OnPause();
    }
    void OnPauseBeforeClosing() override { Note("OnPauseBeforeClosing"); }
    void OnResume() override
    {
        Note("OnResume");
        UIFormLogic::OnResume();
    }
    void OnCover() override { Note("OnCover"); }
    void OnReveal() override { Note("OnReveal"); }
    void OnDepthChanged(int group, int depth) override
    {
        Note("OnDepthChanged " + std::to_string(group) + " " + std::to_string(depth));
    }
    void OnDestroy() override
    {
        // Left null outside the teardown test. Where it is set, the bool it points to has to
        // outlive the form.
        if (eventsAtDestroy) *eventsAtDestroy = Framework::Get<EventComponent>() != nullptr;
    }
};

// Gives each test a fresh scene with an event pool, a UI component and two groups, and gathers
// close and failure events as they are fired.
class UIComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        // The layouts below name this class as text, so it has to be registered before the first
        // of them is turned into a node.
        ComponentRegistry::Register<TestForm>("TestForm");
        m_events = m_frames.Root().AddComponent<EventComponent>();
        m_ui = m_frames.Root().AddComponent<UIComponent>();
        // Layouts arrive a frame later, as a real load would.
        m_ui->SetFormLoader([](const std::string& name) -> Task<std::unique_ptr<Node>> {
            co_await NextFrame();
            // Thrown after the wait, so the failure surfaces in a later frame and reaches the
            // caller as an event, not as an exception from OpenUIForm.
            if (name == "Missing") Throw(ErrorKind::FileNotFound, "test", "Can not find asset 'Missing'.");
            auto node = Layout::Parse("<Form class=\"TestForm\"/>", name + ".xml");
            // Log entries start with the node's name, so the asset name is what tells forms apart,
            // as in "Above.OnCover".
            node->SetName(name);
            co_return node;
        });
        m_ui->AddUIGroup("Main", 1);
        m_ui->AddUIGroup("Popup", 2);
        m_frames.Step();
        m_events->Subscribe(CloseUIFormCompleteEventArgs::EventId(),
                            EventHandler::Of([this](Object*, GameEventArgs& e) {
                                m_closed.push_back(static_cast<CloseUIFormCompleteEventArgs&>(e).SerialId);
                            }));
        m_events->Subscribe(OpenUIFormFailureEventArgs::EventId(), EventHandler::Of([this](Object*, GameEventArgs& e) {
                                m_failures.push_back(static_cast<OpenUIFormFailureEventArgs&>(e).ErrorMessage);
                            }));
    }
    // Gives null once the id is no longer open. Tests that look at a form after its close fetch
    // the pointer beforehand and rely on the pool keeping the instance.
    TestForm* Logic(int serialId)
    {
        auto* form = m_ui->GetUIForm(serialId);
        return form ? static_cast<TestForm*>(form->Logic()) : nullptr;
    }
    // Waits for the end of loading, which a failed load reaches too, so the id alone does not
    // prove that the form opened. A pooled instance is not loading and needs no frame. The value
    // is passed even when it is the default, so remembered becomes 0 unless told otherwise.
    int OpenAndWait(const std::string& name, const std::string& group, bool pauseCovered = false, int value = 0)
    {
        int id = m_ui->OpenUIForm(name, group, 0, pauseCovered, UserData::Value(value));
        m_frames.StepUntil([&] { return !m_ui->IsLoadingUIForm(id); });
        return id;
    }

    test::Frames m_frames;
    EventComponent* m_events = nullptr;
    UIComponent* m_ui = nullptr;
    std::vector<int> m_closed;
    std::vector<std::string> m_failures;
};

TEST_F(UIComponentTest, OpenAnswersAtOnceLoadsThenAPooledInstanceOpensAtOnceWithItsFields)
{
    int id = m_ui->OpenUIForm("UIExitForm", "Popup", 0, false, UserData::Value(5));
    EXPECT_GT(id, 0);
    EXPECT_TRUE(m_ui->IsLoadingUIForm(id));
    EXPECT_TRUE(m_ui->IsLoadingUIForm("UIExitForm"));
    EXPECT_FALSE(m_ui->HasUIForm(id));
    m_frames.Step(2);
    ASSERT_TRUE(m_ui->HasUIForm(id));
    TestForm* form = Logic(id);
    EXPECT_EQ(form->remembered, 5);
    EXPECT_TRUE(form->Visible());

    m_ui->CloseUIForm(id);
    EXPECT_FALSE(m_ui->HasUIForm(id)) << "out of its group at once";
    m_frames.Step();
    EXPECT_EQ(m_closed, (std::vector<int>{id}));

    form->remembered = 9;
    // No user data this time, so the 9 set from outside is not overwritten by OnOpen.
    int again = m_ui->OpenUIForm("UIExitForm", "Popup");
    ASSERT_TRUE(m_ui->HasUIForm(again)) << "the pooled instance opens within the call";
    EXPECT_EQ(Logic(again), form);
    EXPECT_EQ(form->remembered, 9) << "fields are kept";
    EXPECT_EQ(form->inits, 1);
    EXPECT_NE(again, id);
}

TEST_F(UIComponentTest, ClosingDoesNotHideAndTheClosingFormIsNotPaused)
{
    int below = OpenAndWait("Below", "Main");
    int above = OpenAndWait("Above", "Main", true);
    Logic(above)->holdOnClose = true;
    EXPECT_FALSE(Logic(below)->Visible()) << "paused by the form above";
    // Drops the entries of the two openings, so that the comparison below covers the close alone.
    g_log.clear();
    TestForm* closing = Logic(above);
    m_ui->CloseUIForm(above);
    // The closing form gets all its hooks before the one below resumes. An "Above.OnPause" entry
    // would make the lists differ; OnPauseBeforeClosing stands in its place.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Above.OnCover", "Above.OnPauseBeforeClosing", "Above.OnClose",
                                               "Below.OnResume", "Below.OnReveal"}));
    EXPECT_TRUE(closing->GetNode().ActiveSelf()) << "still shown while its animation would play";
    closing->FinishClose();
    EXPECT_FALSE(closing->GetNode().ActiveSelf());
    EXPECT_TRUE(Logic(below)->Visible());
}

// Only what is closed and hidden goes: a form still playing its way out, an open one and one of
// the asset kept stay.
TEST_F(UIComponentTest, ReleasingHiddenInstancesLeavesOpenClosingAndKeptFormsAlone)
{
    int kept = OpenAndWait("Kept", "Popup");
    TestForm* keptForm = Logic(kept);
    m_ui->CloseUIForm(kept);
    int hidden = OpenAndWait("Hidden", "Popup");
    int closing = OpenAndWait("Closing", "Popup");
    int open = OpenAndWait("Open", "Main");
    TestForm* closingForm = Logic(closing);
    TestForm* openForm = Logic(open);
    closingForm->holdOnClose = true;
    m_ui->CloseUIForm(hidden);
    m_ui->CloseUIForm(closing);
    // Kept, Hidden, Closing and Open each own one instance, and closing a form does not lower the
    // count.
    ASSERT_EQ(m_ui->InstancePool().Count(), 4u);

    m_ui->ReleaseHiddenInstances("Kept");
    // Only Hidden qualifies: 4 - 1 = 3.
    EXPECT_EQ(m_ui->InstancePool().Count(), 3u);
    EXPECT_TRUE(m_ui->HasUIForm(open));
    EXPECT_EQ(Logic(open), openForm);
    EXPECT_TRUE(closingForm->GetNode().ActiveSelf()) << "its way out plays on";

    // The one let go is made anew; the one that was closing opens as it was.
    int again = m_ui->OpenUIForm("Hidden", "Popup");
    // That it loads again is the proof of a new instance; inits is 1 for a reused one as well.
    EXPECT_TRUE(m_ui->IsLoadingUIForm(again));
    m_frames.StepUntil([&] { return !m_ui->IsLoadingUIForm(again); });
    EXPECT_EQ(Logic(again)->inits, 1);
    // Completes the held close first, so the instance is hidden by the time it is opened again.
    closingForm->FinishClose();
    int reopened = m_ui->OpenUIForm("Closing", "Popup");
    EXPECT_EQ(Logic(reopened), closingForm);
    EXPECT_EQ(Logic(m_ui->OpenUIForm("Kept", "Popup")), keptForm);
}

// Of one asset alone: the hidden instance of another asset stays, and so does every open one.
TEST_F(UIComponentTest, ReleasingTheHiddenInstancesOfOneAssetLeavesTheOthersAlone)
{
    int gone = OpenAndWait("Gone", "Popup");
    int other = OpenAndWait("Other", "Popup");
    int open = OpenAndWait("Open", "Main");
    TestForm* otherForm = Logic(other);
    m_ui->CloseUIForm(gone);
    m_ui->CloseUIForm(other);
    ASSERT_EQ(m_ui->InstancePool().Count(), 3u);

    m_ui->ReleaseHiddenInstancesOf("Open");
    // Its asset matches but its one instance is in use, so nothing is released.
    EXPECT_EQ(m_ui->InstancePool().Count(), 3u) << "an open form stays";
    m_ui->ReleaseHiddenInstancesOf("Gone");
    // Gone leaves, while Other, hidden as well, and Open remain: 3 - 1 = 2.
    EXPECT_EQ(m_ui->InstancePool().Count(), 2u);
    EXPECT_TRUE(m_ui->HasUIForm(open));
    EXPECT_EQ(Logic(m_ui->OpenUIForm("Other", "Popup")), otherForm);
}

TEST_F(UIComponentTest, PausedFormsCloseFormsCloseThemselvesAndCloseThenReopenInOneFrame)
{
    int below = OpenAndWait("Below", "Main");
    OpenAndWait("Cover", "Main", true);
    TestForm* paused = Logic(below);
    m_ui->CloseUIForm(below);  // a paused form can be closed
    EXPECT_FALSE(m_ui->HasUIForm(below));
    EXPECT_FALSE(paused->GetNode().ActiveSelf());

    // The instance was last used in Main and now opens in Popup: the pool goes by asset, not by
    // group.
    int self = m_ui->OpenUIForm("Below", "Popup");  // pooled: opens at once
    EXPECT_EQ(Logic(self), paused);
    paused->closeSelfOnOpen = true;
    m_ui->CloseUIForm(self);
    // The call still returns an id although its form is already closed, so a caller cannot take a
    // returned id as an open form.
    int closesItself = m_ui->OpenUIForm("Below", "Popup");
    EXPECT_FALSE(m_ui->HasUIForm(closesItself)) << "closed itself from its open hook";

    paused->closeSelfOnOpen = false;
    int first = m_ui->OpenUIForm("Below", "Popup");
    m_ui->CloseUIForm(first);
    int second = m_ui->OpenUIForm("Below", "Popup");
    EXPECT_TRUE(m_ui->HasUIForm(second));
    EXPECT_EQ(Logic(second), paused) << "the same instance, in the same frame";
    EXPECT_TRUE(paused->Visible());
    // A frame passes so that anything the first close left for later has run; it must not hide the
    // second opening.
    m_frames.Step();
    EXPECT_TRUE(paused->Visible());
}

// A wait the form started in one opening ends when the pooled instance opens again, a task or a
// tween tied to the form: it would otherwise close the new opening.
TEST_F(UIComponentTest, AReopenedFormHearsNothingOfItsLastOpeningsWaits)
{
    struct Way {
        const char* name;
        std::function<void(TestForm&)> closeInOneSecond;
    };
    m_frames.tweens = true;
    for (const Way& way : {Way{"a task", [](TestForm& f) { f.CloseLater(1).Detach(); }},
                           Way{"a tween", [](TestForm& f) { f.CloseAfterTween(1); }}}) {
        SCOPED_TRACE(way.name);
        int first = OpenAndWait("Toast", "Popup");
        TestForm* form = Logic(first);
        // Starts a wait that belongs to the first opening and is still pending when that opening
        // is closed 30 frames later.
        way.closeInOneSecond(*form);
        m_frames.Step(30);
        m_ui->CloseUIForm(first);
        m_frames.Step(10);
        int second = m_ui->OpenUIForm("Toast", "Popup");
        ASSERT_EQ(Logic(second), form);
        // By the end of this step 30 + 10 + 90 = 130 frames have passed since the first wait
        // began. The 70 frames further down are enough for a one second wait, so one that had
        // survived the reopening would have closed the form by now.
        m_frames.Step(90);
        EXPECT_TRUE(m_ui->HasUIForm(second));
        way.closeInOneSecond(*form);
        m_frames.Step(70);
        EXPECT_FALSE(m_ui->HasUIForm(second)) << "a wait of this opening still acts";
        m_frames.Step(10);
    }
    // The manager is reached through a static call and not through the fixture, so it is cleared
    // here for the tests that follow.
    TweenManager::Main().Reset();
}

// When the scene ends, the forms go before every other object, so that what their destroyed hooks
// call on is still there, whichever object was added last.
TEST(UIComponentTeardown, FormsGoWhileTheRestOfTheSceneIsWhole)
{
    ComponentRegistry::Register<TestForm>("TestForm");
    // Declared outside the block because the form writes to it while the scene is being torn down.
    // It starts false, so true shows both that the hook ran and that it found the event pool.
    bool eventsThere = false;
    {
        test::Frames frames;
        Node* framework = frames.Root().CreateChild("Framework");
        framework->AddComponent<UIComponent>()->SetFormLoader(
            [](const std::string& name) -> Task<std::unique_ptr<Node>> {
                co_return Layout::Parse("<Form class=\"TestForm\"/>", name + ".xml");
            });
        // The event pool on a node of its own, after the forms' node: by plain order it would go first.
        frames.Root().CreateChild("Events")->AddComponent<EventComponent>();
        auto* ui = Framework::Get<UIComponent>();
        ui->AddUIGroup("Popup", 1);
        int id = ui->OpenUIForm("Reward", "Popup");
        frames.Step(2);
        ASSERT_TRUE(ui->HasUIForm(id));
        // Set only after the form is open, since the logic object does not exist before its layout
        // is made.
        static_cast<TestForm*>(ui->GetUIForm(id)->Logic())->eventsAtDestroy = &eventsThere;
    }
    EXPECT_TRUE(eventsThere);
}

TEST_F(UIComponentTest, ClosingWhileLoadingDropsTheFormAndAFailedLoadIsReported)
{
    int id = m_ui->OpenUIForm("Late", "Main");
    m_ui->CloseUIForm(id);
    int missing = m_ui->OpenUIForm("Missing", "Main");
    m_frames.Step(3);
    EXPECT_FALSE(m_ui->HasUIForm(id));
    EXPECT_FALSE(m_ui->IsLoadingUIForm(missing));
    // Just the missing asset counts as a failure; the load dropped by the close reports none.
    ASSERT_EQ(m_failures.size(), 1u);
    EXPECT_NE(m_failures[0].find("Missing"), std::string::npos);
    // An unknown group is refused within the call, unlike an unknown asset, which is found out
    // only by loading.
    EXPECT_THROW(m_ui->OpenUIForm("X", "NoSuchGroup"), Error);
    // The dropped instance waits in the pool and serves the next open at once.
    int next = m_ui->OpenUIForm("Late", "Main");
    EXPECT_TRUE(m_ui->HasUIForm(next));
}

TEST_F(UIComponentTest, AnOpenFormDestroyedOutrightLeavesItsGroup)
{
    int id = m_ui->OpenUIForm("UIExitForm", "Popup");
    m_frames.Step(2);
    ASSERT_TRUE(m_ui->HasUIForm(id));
    // Goes round CloseUIForm, so the group has to learn of the loss from the destruction itself.
    Logic(id)->GetNode().Destroy();
    m_frames.Step();
    EXPECT_FALSE(m_ui->HasUIForm(id));
    EXPECT_EQ(m_ui->GetUIGroup("Popup")->UIFormCount(), 0u);
    m_ui->GetUIGroup("Popup")->Refresh();  // walks no freed form
    // The destroyed instance cannot come from the pool, so this opening loads anew and needs
    // frames.
    int again = m_ui->OpenUIForm("UIExitForm", "Popup");
    m_frames.Step(2);
    EXPECT_TRUE(m_ui->HasUIForm(again));
}

TEST_F(UIComponentTest, PauseCoveredActsWithinItsGroupOnly)
{
    int main = OpenAndWait("MainForm", "Main");
    int popup = OpenAndWait("Popup", "Popup");
    // Pauses what it covers: Popup in the same group is hidden, while MainForm is untouched.
    OpenAndWait("Blocker", "Popup", true);
    EXPECT_TRUE(Logic(main)->Visible()) << "another group";
    EXPECT_FALSE(Logic(popup)->Visible());
    EXPECT_EQ(m_ui->GetUIGroup("Popup")->CurrentUIForm()->UIFormAssetName(), "Blocker");
    EXPECT_EQ(m_ui->GetUIForm(popup)->DepthInUIGroup(), 1);
}

}  // namespace
}  // namespace tess

#include "engine/io/Codec.h"
#include "engine/io/File.h"
#include "framework/resource/ResourceComponent.h"
#include "support/TestFolder.h"

#include <filesystem>

namespace tess {
namespace {

TEST(UIComponentFromResources, AFormIsMadeFromTheLayoutAssetOfItsName)
{
    ComponentRegistry::Register<TestForm>("TestForm");
    test::Frames frames;
    auto root = TestFolder("ui-package");
    std::string xml = "<Form class=\"TestForm\"><Node name=\"Stay\"/></Form>";
    std::string sha = Codec::Sha256Hex(xml);
    // The path is built from the content's hash: a hash starting "ab12" gives "files/ab/ab12...".
    std::string file = "files/" + sha.substr(0, 2) + "/" + sha;
    VersionList list;
    // Ties the asset name to the stored file, with the size and hash of exactly the bytes written
    // below.
    list.Set({"Assets/UI/UIForms/UIExitForm.xml", file, static_cast<int64_t>(xml.size()), sha, "Base"});
    File::CreateDirectories(root / "files" / sha.substr(0, 2));
    File::WriteAtomic(root / file, xml);
    File::WriteAtomic(root / "VersionList.txt", list.Write());

    frames.Root().AddComponent<EventComponent>();
    frames.Root().AddComponent<ResourceComponent>()->SetReadOnlyPath(root);
    // No form loader is set here, so the layout has to come through the resource component.
    auto* ui = frames.Root().AddComponent<UIComponent>();
    ui->AddUIGroup("Popup", 2);
    int id = ui->OpenUIForm("Assets/UI/UIForms/UIExitForm.xml", "Popup");
    frames.StepUntil([&] { return !ui->IsLoadingUIForm(id); });
    UIForm* form = ui->GetUIForm(id);
    ASSERT_NE(form, nullptr);
    EXPECT_NE(dynamic_cast<TestForm*>(form->Logic()), nullptr);
    EXPECT_NE(form->GetNode().Find("Stay"), nullptr);
    EXPECT_EQ(form->GetNode().Parent()->Name(), "UI Group - Popup");
    // The logic's name is the asset's file name without folders or extension.
    EXPECT_EQ(form->Logic()->Name(), "UIExitForm");
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tess
