/*
 * Checks how each awaitable wrapper ends: with a value, with an error message, or as cancelled.
 * Start runs a task detached under Watch, which writes the ending into a shared Outcome, and Run
 * steps frames until that Outcome is done. The fake layout loader answers a frame late, and that
 * gap is where the tests cancel, close, hide or unload. The wrappers keep their subscriptions and
 * pending waits in static state, so the fixture subscribes before each test and unsubscribes after
 * it, while the components still exist.
 */
#include "game/foundation/Awaitable.h"
#include "PackageFixture.h"
#include "game/foundation/XmlLocalizationHelper.h"

#include "engine/core/Error.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layout.h"
#include "framework/Frames.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/scene/SceneComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIFormLogic.h"

#include <gtest/gtest.h>

using namespace Tessary2;
using tess::CancellationSource;
using tess::Task;

namespace {

// Has no behaviour of its own; the layout loader names it in the class attribute, so it must be
// registered under exactly this name.
class PlainForm : public tess::UIFormLogic {};
// Found by the name string passed to ShowEntityAsync, not through a layout.
class PlainEntity : public tess::EntityLogic {};

// Layouts that arrive a frame later; "Missing" is not there.
Task<std::unique_ptr<tess::Node>> LaterLayout(std::string name)
{
    // Without this suspension a load would be over before the test could cancel or close it.
    co_await tess::NextFrame();
    if (name == "Missing") tess::Throw(tess::ErrorKind::FileNotFound, "test", "Can not find asset 'Missing'.");
    // Dialog and Other become forms; names such as Piece, Garden or Pond get a bare node, which
    // serves as entity or scene.
    auto node = tess::Layout::Parse(name == "Dialog" || name == "Other" ? "<Form class=\"PlainForm\"/>" : "<Node/>",
                                    name + ".xml");
    node->SetName(name);
    co_return node;
}

// Runs a task to its end and keeps how it ended.
template <class T> struct Outcome {
    // Stays empty when the task is cancelled or fails, so a test checks it before reading the
    // result.
    std::optional<T> value;
    bool cancelled = false;
    std::string error;
    bool done = false;
};
// Both parameters are taken by value, because the coroutine is detached and outlives the call in
// Start; references would dangle after the first suspension.
template <class T> Task<> Watch(Task<T> task, std::shared_ptr<Outcome<T>> out)
{
    try {
        out->value = co_await task;
    } catch (const tess::Error& e) {
        // Cancellation travels as an Error of its own kind and is kept apart, so a cancelled task
        // leaves the error text empty.
        if (e.Kind() == tess::ErrorKind::Cancelled)
            out->cancelled = true;
        else
            out->error = e.Message();
    }
    // Set after the result is stored, since Run stops stepping as soon as it sees this flag.
    out->done = true;
}
// The task runs inside this call up to its first suspension, so one that is refused or already
// cancelled is done when Start returns, with no frame stepped.
template <class T> std::shared_ptr<Outcome<T>> Start(Task<T> task)
{
    auto out = std::make_shared<Outcome<T>>();
    Watch(std::move(task), out).Detach();
    return out;
}
// Gives a task without a result a value, because Outcome keeps an optional and there is no
// optional of void.
Task<bool> Finished(Task<> task)
{
    co_await task;
    co_return true;
}
// Counts normal resumptions only: if the awaited task throws, the increment is skipped. The
// counter is shared, so several waiters can add to the same one.
Task<> Waiter(Task<> task, std::shared_ptr<int> resumed)
{
    co_await task;
    ++*resumed;
}

// The component pointers are borrowed from the tree under frames and stay valid for the length of
// a test.
struct AwaitableTest : ::testing::Test {
    tess::test::Frames frames;
    tess::test::Package package{"awaitable"};
    tess::EventComponent* events = nullptr;
    tess::ResourceComponent* resources = nullptr;
    tess::UIComponent* ui = nullptr;

    void SetUp() override
    {
        tess::ComponentRegistry::Register<PlainForm>("PlainForm");
        tess::ComponentRegistry::Register<PlainEntity>("PlainEntity");
        package.Add("Assets/Configs/a.txt", "hello");
        events = frames.Root().AddComponent<tess::EventComponent>();
        resources = frames.Root().AddComponent<tess::ResourceComponent>();
        resources->SetReadOnlyPath(package.root);
        ui = frames.Root().AddComponent<tess::UIComponent>();
        // Forms come from LaterLayout instead of the package, so opening one takes at least a
        // frame.
        ui->SetFormLoader([](const std::string& name) { return LaterLayout(name); });
        ui->AddUIGroup("Main", 1);
        frames.Step();
        // Comes after the event component has been created, since the notices that settle the
        // waits arrive through it.
        Awaitable::SubscribeEvent();
    }
    // Runs before the fixture's members are destroyed, so the static subscriptions go while the
    // event component is still alive.
    void TearDown() override { Awaitable::UnsubscribeEvent(); }
    // The result must be asserted by the caller: when it is false the Outcome is unfinished and
    // its fields mean nothing.
    template <class T> bool Run(const std::shared_ptr<Outcome<T>>& out)
    {
        return frames.StepUntil([&] { return out->done; });
    }
};

TEST_F(AwaitableTest, AssetLoadGivesTheAssetOrTheFrameworksError)
{
    auto ok = Start(Awaitable::LoadAssetAsync(resources, "Assets/Configs/a.txt"));
    ASSERT_TRUE(Run(ok));
    // Two checks in one: the optional holds a result, and the asset pointer in it is not null.
    ASSERT_TRUE(ok->value && *ok->value);
    EXPECT_EQ((*ok->value)->Text(), "hello");

    auto missing = Start(Awaitable::LoadAssetAsync(resources, "Assets/Configs/none.txt"));
    ASSERT_TRUE(Run(missing));
    EXPECT_FALSE(missing->error.empty());
}

// A type that the loaded text asset is not, used to provoke the mismatch.
struct OtherAsset : tess::Asset {
    using Asset::Asset;
};

TEST_F(AwaitableTest, AssetOfAnotherClassFailsWithTheTypeMessage)
{
    auto out = Start(Awaitable::LoadAssetAsync<OtherAsset>(resources, "Assets/Configs/a.txt"));
    ASSERT_TRUE(Run(out));
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The class name that follows it is left open.
    EXPECT_EQ(out->error.rfind("Load asset failure load type is tess::Asset but asset type is ", 0), 0u) << out->error;
}

TEST_F(AwaitableTest, CancelledLoadEndsOnlyOnceTheLoadFinished)
{
    // A token cancelled beforehand ends the task within Start; no frame is stepped before the
    // checks.
    CancellationSource before;
    before.Cancel();
    auto early = Start(Awaitable::LoadAssetAsync(resources, "Assets/Configs/a.txt", 0, before.Token()));
    EXPECT_TRUE(early->done);
    EXPECT_TRUE(early->cancelled);

    CancellationSource cancel;
    auto out = Start(Awaitable::LoadAssetAsync(resources, "Assets/Configs/a.txt", 0, cancel.Token()));
    // Here the load has already begun. Its asset must not reach the caller even if the load itself
    // succeeds, hence the empty value below.
    cancel.Cancel();
    frames.Step();
    ASSERT_TRUE(Run(out));
    EXPECT_TRUE(out->cancelled);
    EXPECT_FALSE(out->value);
}

TEST_F(AwaitableTest, NothingSettlesBeforeSubscribing)
{
    // Undoes the subscription made by SetUp. The load must then end as cancelled rather than wait
    // for a notice that no longer comes. TearDown unsubscribes once more, so doing it twice has to
    // be harmless.
    Awaitable::UnsubscribeEvent();
    auto out = Start(Awaitable::LoadAssetAsync(resources, "Assets/Configs/a.txt"));
    frames.Step();
    EXPECT_TRUE(out->done);
    EXPECT_TRUE(out->cancelled);
}

TEST_F(AwaitableTest, FormOpensAndTwoWaitsShareItsClose)
{
    auto out = Start(Awaitable::OpenUIFormAsync(ui, "Dialog", "Main", 0, false, {}));
    ASSERT_TRUE(Run(out));
    ASSERT_TRUE(out->value && *out->value);
    int serial = (*out->value)->SerialId();
    // A settled open leaves no entry behind in the static table.
    EXPECT_EQ(Awaitable::OpenFormsInFlight(), 0u);

    auto resumed = std::make_shared<int>(0);
    Waiter(Awaitable::WaitUIFormClose(ui, serial), resumed).Detach();
    Waiter(Awaitable::WaitUIFormClose(ui, serial), resumed).Detach();
    // Both waiters hang on the same serial id and share one entry, so the count is 1 and not 2.
    EXPECT_EQ(Awaitable::CloseWaitsInFlight(), 1u);
    // Gives a wrong early resumption time to show: the form is still open, so the counter has to
    // stay at 0.
    frames.Step(3);
    EXPECT_EQ(*resumed, 0);
    ui->CloseUIForm(serial);
    frames.Step(3);
    EXPECT_EQ(*resumed, 2);

    Waiter(Awaitable::WaitUIFormClose(ui, 9999), resumed).Detach();  // no such form: at once
    EXPECT_EQ(*resumed, 3);
}

TEST_F(AwaitableTest, RefusedOrCancelledFormOpensEndCancelledAndAFailedOneFails)
{
    auto failed = Start(Awaitable::OpenUIFormAsync(ui, "Missing", "Main", 0, false, {}));
    ASSERT_TRUE(Run(failed));
    // The loader's message names the asset, and that name has to survive into the error of the
    // awaited task.
    EXPECT_NE(failed->error.find("Missing"), std::string::npos);

    CancellationSource cancel;
    auto cancelled = Start(Awaitable::OpenUIFormAsync(ui, "Dialog", "Main", 0, false, {}, cancel.Token()));
    // The layout is still a frame away, so the cancel lands in the middle of the load.
    cancel.Cancel();
    ASSERT_TRUE(Run(cancelled));
    EXPECT_TRUE(cancelled->cancelled);
    // Steps past the moment at which the late layout would arrive, to prove that the cancelled
    // form does not turn up afterwards.
    frames.Step(3);
    EXPECT_TRUE(ui->GetAllLoadedUIForms().empty());

    // Closed by someone else while loading: no form and no failure.
    auto dropped = Start(Awaitable::OpenUIFormAsync(ui, "Other", "Main", 0, false, {}));
    ui->CloseAllLoadingUIForms();
    ASSERT_TRUE(Run(dropped));
    EXPECT_TRUE(dropped->cancelled);
}

TEST_F(AwaitableTest, SubscribingAgainLetsGoOfWaitsFromBefore)
{
    auto out = Start(Awaitable::OpenUIFormAsync(ui, "Dialog", "Main", 0, false, {}));
    ASSERT_TRUE(Run(out));
    auto resumed = std::make_shared<int>(0);
    Waiter(Awaitable::WaitUIFormClose(ui, (*out->value)->SerialId()), resumed).Detach();
    EXPECT_EQ(Awaitable::CloseWaitsInFlight(), 1u);
    // Subscribing again empties the table at once, while the waiter's resumption is given two
    // frames to arrive.
    Awaitable::SubscribeEvent();
    EXPECT_EQ(Awaitable::CloseWaitsInFlight(), 0u);
    frames.Step(2);
    EXPECT_EQ(*resumed, 1);  // let go rather than left hanging
}

TEST_F(AwaitableTest, DictionaryReadReportsItsProgressOnceAndFailsOnAnUnreadableDictionary)
{
    package.Add("Assets/Localization/English/Dictionaries/Default.xml",
                "<Dictionaries><MonthDailyPuzzlesMap Language=\"English\"><String Key=\"Stay\" Value=\"Stay\"/>"
                "</MonthDailyPuzzlesMap></Dictionaries>");
    package.Add("Assets/Localization/English/Dictionaries/Broken.xml", "<Dictionaries>");
    // The path is set again after the new files were added to the package, the same order as in
    // SetUp.
    resources->SetReadOnlyPath(package.root);
    auto* languages = frames.Root().AddComponent<tess::LocalizationComponent>();
    languages->SetDictionaryParser(
        [](tess::LocalizationComponent& l, std::string_view text, const tess::UserData& data) {
            return XmlLocalizationHelper::ParseData(l, text, data);
        });
    Awaitable::SubscribeEvent();  // again, as after a restart: every notice still comes once
    int progress = 0;
    auto read = [&](const std::string& name) {
        auto task = Awaitable::ReadDataAsync(languages, "Assets/Localization/English/Dictionaries/" + name, 0,
                                             [&](float p) { progress += p == 1.0f ? 1 : 100; });
        return Start(Finished(std::move(task)));
    };
    auto ok = read("Default.xml");
    ASSERT_TRUE(Run(ok));
    EXPECT_TRUE(ok->value);
    EXPECT_EQ(progress, 1);
    EXPECT_EQ(languages->GetString("Stay"), "Stay");

    // Broken.xml never closes its root element, so the parser fails, and the error has to name the
    // file.
    auto broken = read("Broken.xml");
    ASSERT_TRUE(Run(broken));
    EXPECT_NE(broken->error.find("Broken.xml"), std::string::npos) << broken->error;
}

TEST_F(AwaitableTest, EntityShowsGiveTheLogicFailOnAMissingLayoutAndEndCancelledWhenHidden)
{
    auto* entities = frames.Root().AddComponent<tess::EntityComponent>();
    entities->SetEntityLoader([](const std::string& name) { return LaterLayout(name); });
    entities->AddEntityGroup("Pieces");
    int progress = 0;
    auto shown = Start(Awaitable::ShowEntityAsync(entities, 7, "PlainEntity", "Piece", "Pieces", 0, {}, {},
                                                  [&](float) { ++progress; }));
    // Start has returned but the layout is still due, so the id is known as loading and not yet as
    // shown.
    EXPECT_TRUE(entities->IsLoadingEntity(7));
    ASSERT_TRUE(Run(shown));
    ASSERT_TRUE(shown->value && *shown->value);
    EXPECT_EQ((*shown->value)->Id(), 7);
    EXPECT_EQ(entities->GetEntity(7), *shown->value);
    EXPECT_EQ(progress, 1);
    EXPECT_EQ(Awaitable::EntityShowsInFlight(), 0u);

    auto missing = Start(Awaitable::ShowEntityAsync(entities, 8, "PlainEntity", "Missing", "Pieces", 0, {}));
    ASSERT_TRUE(Run(missing));
    EXPECT_NE(missing->error.find("Missing"), std::string::npos) << missing->error;

    auto hidden = Start(Awaitable::ShowEntityAsync(entities, 9, "PlainEntity", "Piece", "Pieces", 0, {}));
    // Hiding an entity that is still loading counts as a cancellation, not as a failure with a
    // message.
    entities->HideEntity(9);
    ASSERT_TRUE(Run(hidden));
    EXPECT_TRUE(hidden->cancelled);

    CancellationSource cancel;
    auto cancelled =
        Start(Awaitable::ShowEntityAsync(entities, 10, "PlainEntity", "Piece", "Pieces", 0, {}, cancel.Token()));
    cancel.Cancel();
    ASSERT_TRUE(Run(cancelled));
    EXPECT_TRUE(cancelled->cancelled);
    // Lets the late layout arrive. Entity 10 must not appear from it, and entity 7, shown earlier,
    // must not be touched by the cancel.
    frames.Step(3);
    EXPECT_FALSE(entities->HasEntity(10));
    EXPECT_TRUE(entities->HasEntity(7));
    // An id in use is refused, and the entity of that id stays.
    auto twice = Start(Awaitable::ShowEntityAsync(entities, 7, "PlainEntity", "Piece", "Pieces", 0, {}));
    // The refusal needs no frame: the id is checked before any layout is asked for.
    EXPECT_TRUE(twice->done);
    EXPECT_NE(twice->error.find("already exist"), std::string::npos) << twice->error;
    EXPECT_TRUE(entities->HasEntity(7));
}

TEST_F(AwaitableTest, ScenesLoadAndUnloadAndUnloadingOneThatIsNotThereFails)
{
    auto* scenes = frames.Root().CreateChild("Scenes")->AddComponent<tess::SceneComponent>();
    scenes->SetSceneLoader([](const std::string& name) { return LaterLayout(name); });
    int progress = 0;
    // LoadSceneAsync gives no value, so Finished supplies one to tell success from an empty
    // Outcome.
    auto loaded = Start(Finished(Awaitable::LoadSceneAsync(scenes, "Garden", 0, [&](float) { ++progress; })));
    EXPECT_TRUE(scenes->SceneIsLoading("Garden"));
    ASSERT_TRUE(Run(loaded));
    EXPECT_TRUE(loaded->value);
    EXPECT_EQ(progress, 1);
    ASSERT_NE(scenes->GetScene("Garden"), nullptr);
    // A loaded scene hangs directly under the component's own node, which is why the child count
    // at the end can show leftovers.
    EXPECT_EQ(scenes->GetScene("Garden")->Parent(), &scenes->GetNode());

    auto unloaded = Start(Finished(Awaitable::UnLoadSceneAsync(scenes, "Garden")));
    ASSERT_TRUE(Run(unloaded));
    EXPECT_TRUE(unloaded->value);
    EXPECT_FALSE(scenes->SceneIsLoaded("Garden"));

    auto again = Start(Finished(Awaitable::UnLoadSceneAsync(scenes, "Garden")));
    ASSERT_TRUE(Run(again));
    // The first unload removed Garden, so a second one has nothing to act on and fails instead of
    // passing quietly.
    EXPECT_EQ(again->error, "Unload scene Garden failure.");

    // Unloaded while it loads: the unload is done, the load fails once its layout arrives.
    auto early = Start(Finished(Awaitable::LoadSceneAsync(scenes, "Pond")));
    auto gone = Start(Finished(Awaitable::UnLoadSceneAsync(scenes, "Pond")));
    ASSERT_TRUE(Run(early));
    ASSERT_TRUE(Run(gone));
    EXPECT_TRUE(gone->value);
    EXPECT_NE(early->error.find("Pond"), std::string::npos);
    EXPECT_EQ(scenes->GetScene("Pond"), nullptr);
    // Garden was unloaded and the late layout of Pond was not attached, so no child remains.
    EXPECT_EQ(scenes->GetNode().ChildCount(), 0u);
}

TEST_F(AwaitableTest, RefusedWebRequestCompletesWithTheErrorAndACancelledOneIsRemoved)
{
    auto* web = frames.Root().AddComponent<tess::WebRequestComponent>();
    web->SetTimeout(5);
    // Nothing listens on port 9 of the loopback address.
    bool started = false;
    auto out = Start(
        Awaitable::WebRequestAsync(web, "http://127.0.0.1:9/x", std::nullopt, {}, 0, {}, [&] { started = true; }));
    ASSERT_TRUE(Run(out));
    // A failed connection is an ordinary result with IsError set, not a thrown error, so callers
    // have to look at the flag.
    ASSERT_TRUE(out->value);
    EXPECT_TRUE(out->value->IsError);
    EXPECT_FALSE(out->value->ErrorMessage.empty());
    EXPECT_TRUE(started);

    CancellationSource cancel;
    auto cancelled =
        Start(Awaitable::WebRequestAsync(web, "http://127.0.0.1:9/y", std::nullopt, {}, 0, cancel.Token()));
    cancel.Cancel();
    ASSERT_TRUE(Run(cancelled));
    EXPECT_TRUE(cancelled->cancelled);
    // The refused request has finished and the cancelled one was taken out, so neither still
    // occupies the component.
    EXPECT_EQ(web->Count(), 0u);
}

}  // namespace
