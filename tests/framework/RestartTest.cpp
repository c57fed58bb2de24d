/*
 * Runs an Application frame by frame through a restart or a quit, then checks which hooks ran,
 * which waits resumed and what was written to disk. Restarter asks for the restart from inside an
 * event handler, while Waiter counts the waits that finish. Restart and quit are requests carried
 * out by a later RunFrame, so the tests run one before they look at the outcome. The counts are
 * global because the components that raise them go away with their scene.
 */
#include "engine/app/Application.h"
#include "engine/core/Scheduler.h"
#include "engine/io/Preferences.h"
#include "engine/scene/Layout.h"
#include "framework/base/GameFramework.h"
#include "framework/event/EventComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/ui/UIComponent.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace tess {
namespace {

class RestartEventArgs final : public EventArgs<RestartEventArgs> {
public:
    void Clear() override {}
};

struct Hooks {
    int quit = 0, pause = 0, focus = 0, destroyed = 0, created = 0, taskResumed = 0;
};
// SetUp sets it back to zero, so counts do not carry over from one test to the next.
Hooks g_hooks;

// Listens for the event and asks for a restart from inside the handler; also holds a task and
// records every life-cycle hook.
class Restarter final : public Component {
public:
    void OnCreate() override
    {
        ++g_hooks.created;
        // Needs an EventComponent to be in place already, so the scene factories add that one
        // first.
        Framework::Get<EventComponent>()->Subscribe(RestartEventArgs::EventId(), {this, &Restarter::OnRestartEvent});
        // Kept in a member instead of being detached, so the wait belongs to this object and has
        // to end with it.
        m_waiting = WaitLong();
    }
    void OnDestroy() override { ++g_hooks.destroyed; }
    void OnQuit() override { ++g_hooks.quit; }
    void OnPause(bool) override { ++g_hooks.pause; }
    void OnFocus(bool) override { ++g_hooks.focus; }

    void OnRestartEvent(Object*, GameEventArgs&)
    {
        auto* settings = Framework::Get<SettingComponent>();
        settings->SetInt("Coins", 42);
        Preferences::SetString("LanguageCacheEnName", "German");
        Framework::Shutdown(ShutdownType::Restart);
        // Too late: the stores were written at the request.
        settings->SetInt("Coins", 7);
        Preferences::SetString("LanguageCacheEnName", "French");
    }

private:
    Task<> WaitLong()
    {
        // Far longer than the tests run, so the wait is still pending when the scene is torn down.
        co_await Delay(1000);
        ++g_hooks.taskResumed;
    }
    Task<> m_waiting;
};

// Does nothing; it gives the procedure component an entrance to enter.
class Idle final : public ProcedureBase {};

// Waits through a coroutine of no object's, as a web request does.
class Waiter final : public Component {
public:
    // The outer wait belongs to this component but awaits a static coroutine that has no object.
    // Both have to survive for the count to go up. The counter must outlive the wait.
    Task<> Wait(int* landed)
    {
        co_await Pause(0.1f);
        ++*landed;
    }

private:
    static Task<> Pause(float seconds) { co_await Delay(seconds); }
};

class RestartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = TestFolder("restart-test");
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        Framework::SetPersistentDataPath(m_dir.string());
        // The folder has to exist first, as the preferences file lies inside it.
        Preferences::Open(m_dir / "preferences.json");
        g_hooks = {};
    }
    void TearDown() override
    {
        GameFramework::Detach();
        Preferences::Close();
    }
    std::filesystem::path m_dir;
};

TEST_F(RestartTest, ARestartFromAHandlerTearsDownCleanlyKeepsSettingsAndRunsNoQuitOrPauseHook)
{
    Application app;
    // The clock stands at 0 and the second callback does nothing, so the test does not depend on
    // real time.
    app.SetClock({[] { return 0.0; }, [](double) {}});
    int scenes = 0;
    Node* keptReceiver = nullptr;
    // Called once for each scene, at the start and again at the restart, so whatever it builds
    // without a condition exists anew in the second scene.
    app.SetSceneFactory([&](Application&) {
        ++scenes;
        auto scene = std::make_unique<Scene>("Game");
        Node& fw = *scene->Root().CreateChild("Framework");
        fw.AddComponent<EventComponent>();
        fw.AddComponent<SettingComponent>();
        auto* procedures = fw.AddComponent<ProcedureComponent>();
        procedures->AddProcedure(std::make_unique<Idle>());
        procedures->SetEntranceProcedure<Idle>();
        auto* ui = fw.AddComponent<UIComponent>();
        ui->AddUIGroup("Popup", 2);
        // Builds the form from a fixed text, so no resources are needed to open it.
        ui->SetFormLoader([](const std::string&) -> Task<std::unique_ptr<Node>> {
            co_return Layout::Parse("<Form><Node name=\"Body\"/></Form>");
        });
        scene->Root().CreateChild("Game")->AddComponent<Restarter>();
        // Created only on the first call. On the second the pointer is set already, and the
        // framework has to move the node over.
        if (!keptReceiver) {
            keptReceiver = scene->Root().CreateChild("NimboMessenger");
            GameFramework::KeepAcrossRestart(*keptReceiver);
        }
        return scene;
    });
    GameFramework::Attach(app);
    int quitSignal = 0;
    app.OnQuit.Add([&] { ++quitSignal; });

    app.RunFrame(false);
    Framework::Get<UIComponent>()->OpenUIForm("UIPauseForm", "Popup");
    app.RunFrame(false);
    ASSERT_NE(Framework::Get<UIComponent>()->GetUIForm("UIPauseForm"), nullptr) << "a form is open at the restart";
    // A Ref can tell that its node is gone, which a plain pointer could not.
    Ref<Node> oldGame = app.GetScene()->Root().Find("Game");
    Framework::Get<EventComponent>()->Fire(nullptr, RestartEventArgs::Acquire());
    app.RunFrame(false);  // delivers the event; the restart happens at the end of this frame

    EXPECT_EQ(scenes, 2);
    EXPECT_FALSE(oldGame) << "the old scene is gone";
    // Two Restarters were created, one for each scene, and only the first was destroyed.
    EXPECT_EQ(g_hooks.created, 2);
    EXPECT_EQ(g_hooks.destroyed, 1);
    EXPECT_EQ(g_hooks.quit + g_hooks.pause + g_hooks.focus + quitSignal, 0);
    EXPECT_EQ(keptReceiver->GetScene(), app.GetScene()) << "the receiver moved to the new scene";
    EXPECT_FALSE(GameFramework::Restarting());
    EXPECT_EQ(Framework::Get<UIComponent>()->GetUIForm("UIPauseForm"), nullptr) << "the new scene starts with no form";

    // Looked up again, since the old component went away with its scene.
    auto* settings = Framework::Get<SettingComponent>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetInt("Coins"), 42) << "the new scene reads what was written at the request";
    EXPECT_EQ(Preferences::GetString("LanguageCacheEnName"), "German");

    // The old scene's task never resumes; the new scene's stores take writes again.
    app.RunFrame(false);
    EXPECT_EQ(g_hooks.taskResumed, 0);
    settings->SetInt("Coins", 43);
    settings->Save();
    // A separate component outside the scene, so the 43 has to come from the saved file and not
    // from memory.
    SettingComponent reread;
    EXPECT_EQ((reread.Load(), reread.GetInt("Coins")), 43);
}

}  // namespace
}  // namespace tess

namespace tess {
namespace {

// A node kept across the restart keeps its waits, and what they await; the old scene's own end.
TEST_F(RestartTest, ANodeKeptAcrossTheRestartKeepsItsWaits)
{
    Application app;
    app.SetClock({[] { return 0.0; }, [](double) {}});
    Node* kept = nullptr;
    app.SetSceneFactory([&](Application&) {
        auto scene = std::make_unique<Scene>("Game");
        if (!kept) {
            kept = scene->Root().CreateChild("Kept");
            GameFramework::KeepAcrossRestart(*kept);
        }
        return scene;
    });
    GameFramework::Attach(app);
    int keptLanded = 0, goneLanded = 0;
    // Used right after Attach with no frame run, so the first scene must exist by then.
    kept->AddComponent<Waiter>()->Wait(&keptLanded).Detach();
    app.GetScene()->Root().CreateChild("Gone")->AddComponent<Waiter>()->Wait(&goneLanded).Detach();
    app.RequestRestart();
    app.RunFrame(false);
    ASSERT_EQ(kept->GetScene(), app.GetScene());
    // Enough frames for both waits of 0.1 to run out, so a zero for the lost node means its wait
    // ended and not that time was short.
    for (int i = 0; i < 30; ++i) app.RunFrame(false);
    EXPECT_EQ(keptLanded, 1);
    EXPECT_EQ(goneLanded, 0);
}

TEST_F(RestartTest, QuitRunsTheQuitHooksAndWritesTheSettingsLast)
{
    Application app;
    app.SetClock({[] { return 0.0; }, [](double) {}});
    app.SetSceneFactory([](Application&) {
        auto scene = std::make_unique<Scene>("Game");
        scene->Root().AddComponent<EventComponent>();
        scene->Root().AddComponent<SettingComponent>();
        scene->Root().CreateChild("Game")->AddComponent<Restarter>();
        return scene;
    });
    GameFramework::Attach(app);
    app.RunFrame(false);
    // Save is never called, so the value can reach the disk only through the quit itself.
    Framework::Get<SettingComponent>()->SetBool("MusicMuted", true);
    Framework::Shutdown(ShutdownType::Quit);
    EXPECT_FALSE(app.Finished()) << "a request, carried out at the end of the frame";
    app.RunFrame(false);
    EXPECT_TRUE(app.Finished());
    EXPECT_EQ(g_hooks.quit, 1);
    // A fresh component holds nothing of its own, so true can only come from the file.
    SettingComponent reread;
    reread.Load();
    EXPECT_TRUE(reread.GetBool("MusicMuted"));
}

}  // namespace
}  // namespace tess
