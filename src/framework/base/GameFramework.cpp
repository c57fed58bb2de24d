/*
 * Connects shutdown requests and scene changes to the application through one shared state. A
 * restart request writes the stores, freezes settings and preferences, and asks the application to
 * restart. Kept nodes are parked under a holder node while the scene is replaced, then moved to
 * the new root. The restarted signal lifts the freeze and ends the restarting state.
 */
#include "framework/base/GameFramework.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/TaskSpare.h"
#include "engine/io/Database.h"
#include "engine/io/Preferences.h"
#include "framework/resource/PackageAssets.h"
#include "framework/setting/SettingComponent.h"

#include <memory>

namespace tess {

namespace {
struct State {
    Application* app = nullptr;
    Connection restart;
    Connection restarted;
    Connection unloading;
    Connection loaded;
    bool restarting = false;
    // These references do not keep a node alive: Get() gives null once it is destroyed, and the
    // entry is dropped at the next placement.
    std::vector<Ref<Node>> kept;
    Node holder{"KeptAcrossRestart"};
};
State& S()
{
    static State s;
    return s;
}

// Each store has its own try block, so a failure in one is logged and the others are still
// written.
void WriteStores()
{
    try {
        Database::CommitAll();
    } catch (const std::exception& e) {
        Log::Exception(e, "GameFramework.Restart");
    }
    for (auto* c : Framework::Components()) {
        if (auto* settings = dynamic_cast<SettingComponent*>(c)) {
            try {
                settings->Save();
            } catch (const std::exception& e) {
                Log::Exception(e, "GameFramework.Restart");
            }
        }
    }
    try {
        Preferences::Save();
    } catch (const std::exception& e) {
        Log::Exception(e, "GameFramework.Restart");
    }
}
// Gathers the node, its components and its whole subtree, because tasks may be bound to any of
// these objects.
void CollectObjects(const Node& node, std::vector<const Object*>& out)
{
    out.push_back(&node);
    for (auto& c : node.Components()) out.push_back(c.get());
    for (auto& child : node.Children()) CollectObjects(*child, out);
}

// Kept nodes wait outside the scene while it is replaced, then join the new one. Their waits,
// and what those await, are theirs, not the scene's: they go on.
void HoldKeptNodes()
{
    auto& s = S();
    std::vector<const Object*> kept;
    for (auto& ref : s.kept) {
        Node* node = ref.Get();
        // Destroyed or parentless nodes are skipped. A node already in the holder passes, so a
        // repeated call merely parks and spares it again.
        if (!node || !node->Parent()) continue;
        node->SetParent(&s.holder);
        CollectObjects(*node, kept);
    }
    SpareTasksOf(kept);
}

void PlaceKeptNodes()
{
    auto& s = S();
    Scene* scene = s.app ? s.app->GetScene() : nullptr;
    std::vector<Ref<Node>> still;
    for (auto& ref : s.kept) {
        Node* node = ref.Get();
        if (!node) continue;
        // Only nodes still in the holder move. Both the loaded and restarted signals lead here,
        // and the second leaves nodes already placed where they are. Without a scene they stay
        // parked.
        if (scene && node->Parent() == &s.holder) node->SetParent(&scene->Root());
        still.push_back(ref);
    }
    s.kept = std::move(still);
}
}  // namespace

void GameFramework::Attach(Application& app)
{
    auto& s = S();
    s.app = &app;
    // A None request does nothing here, and a second Restart is ignored while one is under way, so
    // the stores are not written again after the freeze.
    Framework::SetShutdownHandler([](ShutdownType type) {
        auto& s = S();
        if (!s.app) return;
        if (type == ShutdownType::Quit) {
            s.app->RequestQuit();
        } else if (type == ShutdownType::Restart && !s.restarting) {
            // The stores are written now, at the request; later writes would hold stale values.
            WriteStores();
            // Freezing must follow WriteStores: once frozen, the settings and preferences would
            // drop the very writes it makes.
            SettingComponent::SetFrozen(true);
            Preferences::SetFrozen(true);
            s.restarting = true;
            s.app->RequestRestart();
        }
    });
    s.restart = app.OnRestart.Connect([] { HoldKeptNodes(); });
    // Ordinary scene changes also pass through here, so kept nodes survive those as well as
    // restarts. Package textures are held until the next scene has loaded.
    s.unloading = app.OnSceneUnloading.Connect([] {
        HoldKeptNodes();
        PackageAssets::HoldTextures();
    });
    s.loaded = app.OnSceneLoaded.Connect([] {
        PlaceKeptNodes();
        PackageAssets::LetHeldTexturesGo();
    });
    s.restarted = app.OnRestarted.Connect([] {
        PlaceKeptNodes();
        SettingComponent::SetFrozen(false);
        Preferences::SetFrozen(false);
        S().restarting = false;
    });
}

void GameFramework::Detach()
{
    auto& s = S();
    s.restart.Disconnect();
    s.restarted.Disconnect();
    s.unloading.Disconnect();
    s.loaded.Disconnect();
    Framework::SetShutdownHandler(nullptr);
    s.app = nullptr;
    s.restarting = false;
    s.kept.clear();
}

// Adding a node twice has no effect. The entry stays after a restart, so one call covers later
// ones too.
void GameFramework::KeepAcrossRestart(Node& node)
{
    auto& s = S();
    for (auto& ref : s.kept)
        if (ref.Get() == &node) return;
    s.kept.emplace_back(&node);
}

bool GameFramework::Restarting() { return S().restarting; }

}  // namespace tess
