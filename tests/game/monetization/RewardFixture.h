// A game scene over the baked package for the reward forms: the framework's components, the UI
// tables and the forms' own layouts, the data manager, timers, the input blocker and the native
// messenger, so that videos play on the desktop's card and coins land in the player's store.
#pragma once

#include "device/Device.h"
#include "driver/Driver.h"
#include "engine/core/Scheduler.h"
#include "engine/io/File.h"
#include "engine/io/Preferences.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layout.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/base/FrameworkSetup.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DRUIForm.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/SettingMgr.h"
#include "game/data/YRMCloudBackupSettingHelper.h"
#include "game/foundation/FoundationComponents.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoFormEx.h"
#include "game/menus/MenusComponents.h"
#include "game/monetization/ADMgr.h"
#include "game/monetization/IAPMgrComponent.h"
#include "game/monetization/MonetizationComponents.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "support/TestFolder.h"

#include <cstdlib>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <map>

namespace Tessary2::test {

class RewardFixture : public ::testing::Test {
protected:
    static constexpr const char* kGroupRows =
        "\t100\t\tBase\t100\n\t1000\t\tMain\t1000\n\t2000\t\tPopup\t2000\n\t3000\t\tTop\t3000\n\t4000\t\tAD\t4000\n";
    static constexpr const char* kFormRows = "\t1102\t\tUIGameFinishedForm\t2000\t1102\tFalse\tFalse\n"
                                             "\t2010\t\tUICoinShopForm\t2000\t2010\tFalse\tFalse\n"
                                             "\t3002\t\tUIFlyCoinForm\t3000\t3002\tTrue\tFalse\n"
                                             "\t3004\t\tUISmallDialogForm\t3000\t3004\tTrue\tFalse\n"
                                             "\t4001\t\tUIADBreakForm\t4000\t4001\tFalse\tFalse\n";

    static std::filesystem::path Package() { return std::filesystem::path(BuiltPackage()); }

    // Layouts that stand in for a form's own, by a part of its asset name.
    static inline std::map<std::string, std::string> s_standIns;

    static tess::Task<std::unique_ptr<tess::Node>> LoadForm(std::string asset)
    {
        co_await tess::NextFrame();
        for (auto& [part, layout] : s_standIns)
            if (asset.find(part) != std::string::npos) co_return tess::Layout::Parse(layout, asset);
        co_return tess::Layout::Parse(tess::File::ReadText(GameEntry::Resource->AssetPath(asset)), asset);
    }

    static std::unique_ptr<tess::Scene> Scene(const std::string& dataDir)
    {
        tess::Framework::SetPersistentDataPath(dataDir);
        if (!tess::Preferences::IsOpen()) tess::Preferences::Open(std::filesystem::path(dataDir) / "preferences.json");
        RegisterFoundationComponents();  // the buttons' press feel
        RegisterMonetizationComponents();
        RegisterMenusComponents();
        auto scene = std::make_unique<tess::Scene>("Game");
        // The player's store, as the game scene makes it: keys that are not mirrored live only there.
        YRMCloudBackupSettingHelper::RegisterType();
        tess::Node* cloud = scene->Root().CreateChild("CloudBackupMgr");
        auto* settings = cloud->CreateChild("SettingMgr")->AddComponent<CloudBackup::Runtime::SettingMgr>();
        settings->m_settingHelperTypeName = YRMCloudBackupSettingHelper::kFullTypeName;
        cloud->AddComponent<CloudBackup::Runtime::CloudBackupMgr>()->m_settingMgr = settings;
        tess::Node* framework = scene->Root().CreateChild("GameFramework");
        framework->EditRect().Stretch();
        tess::AddFrameworkComponents(*framework, {{}, Package()});
        GameEntry::CollectFrameworkComponents();
        GameEntry::UI->SetGroupHelperFactory([] { return std::make_unique<VexoGroupHelper>(); });
        GameEntry::UI->SetFormLoader(LoadForm);
        GameEntry::DataTable->CreateDataTable<DRUIGroup>().ParseData(kGroupRows);
        GameEntry::DataTable->CreateDataTable<DRUIForm>().ParseData(kFormRows);
        for (auto* row : GameEntry::DataTable->GetDataTable<DRUIGroup>()->GetAllDataRows())
            GameEntry::UI->AddUIGroup(row->Name, row->Depth);
        tess::Node* game = scene->Root().CreateChild("Game");
        game->EditRect().Stretch();  // as in the game: the input blocker covers the screen
        GameEntry::Timer = game->AddComponent<TimerComponent>();
        GameEntry::DataManager = game->AddComponent<DataManagerComponent>();
        GameEntry::DataManager->LaunchSucceed = true;  // as after the data initialisation
        GameEntry::BuiltinData = game->AddComponent<BuiltinDataComponent>();
        game->AddComponent<NBNimboMessenger>();
        GameEntry::IAPMgr = game->AddComponent<IAPMgrComponent>();
        return scene;
    }

    void SetUp() override
    {
        tess::drive::DriverOptions o;
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        o.app.dataDir = TestFolder("rewards-" + test).string();
        dataDir = o.app.dataDir;
        o.shotsDir = (std::filesystem::path(std::getenv("TESSARY_BUILD_DIR")) / "shots").string();
        std::filesystem::create_directories(o.shotsDir);
        std::filesystem::remove_all(dataDir);
        std::string dir = dataDir;
        o.scene = [dir](tess::Application&) { return Scene(dir); };
        driver = std::make_unique<tess::drive::Driver>(o);
        driver->RunFrames(2);
        ADMgr::ResetInstance();
    }
    void TearDown() override
    {
        s_standIns.clear();
        driver.reset();
        ADMgr::ResetInstance();
        GameEntry::ClearHandles();
        tess::Preferences::Close();
        std::filesystem::remove_all(dataDir);
    }

    // Ends the run as a crash would (nothing more reaches the disk) and starts the game again on
    // the same folder.
    void KillAndRelaunch() { Relaunch(true); }
    void Relaunch(bool killed)
    {
        if (killed) {
            tess::SettingComponent::SetFrozen(true);
            tess::Preferences::SetFrozen(true);
        } else {
            Run("quit");
        }
        driver.reset();
        GameEntry::ClearHandles();
        tess::Preferences::Close();
        tess::Preferences::SetFrozen(false);
        tess::SettingComponent::SetFrozen(false);
        tess::drive::DriverOptions o;
        o.app.dataDir = dataDir;
        std::string dir = dataDir;
        o.scene = [dir](tess::Application&) { return Scene(dir); };
        driver = std::make_unique<tess::drive::Driver>(o);
        driver->RunFrames(2);
        ADMgr::ResetInstance();
    }

    static tess::device::DesktopDevice& Device() { return *tess::device::DesktopDevice::Current(); }
    static DataManagerComponent& Data() { return *GameEntry::DataManager; }
    static bool IsOpen(EnumUIForm id) { return UIExtension::HasUIForm(GameEntry::UI, id); }
    void Run(const std::string& line) { driver->Execute(line); }

    // A node of an open form, found at any depth; null when the form or the node is missing.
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
    // A tap at the middle of the node, as a finger would: a covered node is not hit.
    void TapNode(EnumUIForm id, const char* name)
    {
        tess::Node* n = FormNode(id, name);
        ASSERT_TRUE(n && n->ActiveInScene()) << name << " is not shown";
        tess::Rect r = n->WorldRect();
        Run(fmt::format("tap {} {}", r.x + r.width / 2, r.y + r.height / 2));
    }
    // Opens the form and runs frames until it is there and done animating in.
    void OpenAndSettle(EnumUIForm id, tess::UserData userData)
    {
        ASSERT_TRUE(UIExtension::OpenUIForm(GameEntry::UI, id, std::move(userData)));
        for (int i = 0; i < 120 && !UIExtension::GetUIForm(GameEntry::UI, id); ++i) driver->RunFrames(1);
        ASSERT_TRUE(UIExtension::GetUIForm(GameEntry::UI, id));
        Run("wait 0.4");
    }

    std::string dataDir;
    std::unique_ptr<tess::drive::Driver> driver;
};

}  // namespace Tessary2::test
