#include "game/foundation/Awaitable.h"
#include "PackageFixture.h"
#include "game/foundation/XmlLocalizationHelper.h"

#include "engine/core/Error.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layout.h"
#include "framework/Frames.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIFormLogic.h"

#include <gtest/gtest.h>

using namespace Tessary2;
using tess::CancellationSource;
using tess::Task;

namespace {

class PlainForm : public tess::UIFormLogic {};

// Runs a task to its end and keeps how it ended.
template <class T> struct Outcome {
    std::optional<T> value;
    bool cancelled = false;
    std::string error;
    bool done = false;
};
template <class T> Task<> Watch(Task<T> task, std::shared_ptr<Outcome<T>> out)
{
    try {
        out->value = co_await task;
    } catch (const tess::Error& e) {
        if (e.Kind() == tess::ErrorKind::Cancelled)
            out->cancelled = true;
        else
            out->error = e.Message();
    }
    out->done = true;
}
template <class T> std::shared_ptr<Outcome<T>> Start(Task<T> task)
{
    auto out = std::make_shared<Outcome<T>>();
    Watch(std::move(task), out).Detach();
    return out;
}
Task<> Waiter(Task<> task, std::shared_ptr<int> resumed)
{
    co_await task;
    ++*resumed;
}

struct AwaitableTest : ::testing::Test {
    tess::test::Frames frames;
    tess::test::Package package{"awaitable"};
    tess::EventComponent* events = nullptr;
    tess::ResourceComponent* resources = nullptr;
    tess::UIComponent* ui = nullptr;

    void SetUp() override
    {
        tess::ComponentRegistry::Register<PlainForm>("PlainForm");
        package.Add("Assets/Configs/a.txt", "hello");
        events = frames.Root().AddComponent<tess::EventComponent>();
        resources = frames.Root().AddComponent<tess::ResourceComponent>();
        resources->SetReadOnlyPath(package.root);
        ui = frames.Root().AddComponent<tess::UIComponent>();
        ui->SetFormLoader([](const std::string& name) -> Task<std::unique_ptr<tess::Node>> {
            co_await tess::NextFrame();
            if (name == "Missing") tess::Throw(tess::ErrorKind::FileNotFound, "test", "Can not find asset 'Missing'.");
            auto node = tess::Layout::Parse("<Form class=\"PlainForm\"/>", name + ".xml");
            node->SetName(name);
            co_return node;
        });
        ui->AddUIGroup("Main", 1);
        frames.Step();
        Awaitable::SubscribeEvent();
    }
    void TearDown() override { Awaitable::UnsubscribeEvent(); }
    template <class T> bool Run(const std::shared_ptr<Outcome<T>>& out)
    {
        return frames.StepUntil([&] { return out->done; });
    }
};

TEST_F(AwaitableTest, AssetLoadGivesTheAssetOrTheFrameworksError)
{
    auto ok = Start(Awaitable::LoadAssetAsync(resources, "Assets/Configs/a.txt"));
    ASSERT_TRUE(Run(ok));
    ASSERT_TRUE(ok->value && *ok->value);
    EXPECT_EQ((*ok->value)->Text(), "hello");

    auto missing = Start(Awaitable::LoadAssetAsync(resources, "Assets/Configs/none.txt"));
    ASSERT_TRUE(Run(missing));
    EXPECT_FALSE(missing->error.empty());
}

struct OtherAsset : tess::Asset {
    using Asset::Asset;
};

TEST_F(AwaitableTest, AssetOfAnotherClassFailsWithTheTypeMessage)
{
    auto out = Start(Awaitable::LoadAssetAsync<OtherAsset>(resources, "Assets/Configs/a.txt"));
    ASSERT_TRUE(Run(out));
    EXPECT_EQ(out->error.rfind("Load asset failure load type is tess::Asset but asset type is ", 0), 0u) << out->error;
}

TEST_F(AwaitableTest, CancelledLoadEndsOnlyOnceTheLoadFinished)
{
    CancellationSource before;
    before.Cancel();
    auto early = Start(Awaitable::LoadAssetAsync(resources, "Assets/Configs/a.txt", 0, before.Token()));
    EXPECT_TRUE(early->done);
    EXPECT_TRUE(early->cancelled);

    CancellationSource cancel;
    auto out = Start(Awaitable::LoadAssetAsync(resources, "Assets/Configs/a.txt", 0, cancel.Token()));
    cancel.Cancel();
    frames.Step();
    ASSERT_TRUE(Run(out));
    EXPECT_TRUE(out->cancelled);
    EXPECT_FALSE(out->value);
}

TEST_F(AwaitableTest, NothingSettlesBeforeSubscribing)
{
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
    EXPECT_EQ(Awaitable::OpenFormsInFlight(), 0u);

    auto resumed = std::make_shared<int>(0);
    Waiter(Awaitable::WaitUIFormClose(ui, serial), resumed).Detach();
    Waiter(Awaitable::WaitUIFormClose(ui, serial), resumed).Detach();
    EXPECT_EQ(Awaitable::CloseWaitsInFlight(), 1u);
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
    EXPECT_NE(failed->error.find("Missing"), std::string::npos);

    CancellationSource cancel;
    auto cancelled = Start(Awaitable::OpenUIFormAsync(ui, "Dialog", "Main", 0, false, {}, cancel.Token()));
    cancel.Cancel();
    ASSERT_TRUE(Run(cancelled));
    EXPECT_TRUE(cancelled->cancelled);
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
        return Start([](Task<> t) -> Task<bool> {
            co_await t;
            co_return true;
        }(std::move(task)));
    };
    auto ok = read("Default.xml");
    ASSERT_TRUE(Run(ok));
    EXPECT_TRUE(ok->value);
    EXPECT_EQ(progress, 1);
    EXPECT_EQ(languages->GetString("Stay"), "Stay");

    auto broken = read("Broken.xml");
    ASSERT_TRUE(Run(broken));
    EXPECT_NE(broken->error.find("Broken.xml"), std::string::npos) << broken->error;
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
    EXPECT_EQ(web->Count(), 0u);
}

}  // namespace
