// A game scene for the main page's forms: the framework's components over the baked package with
// its form and group tables, the texture cache, the timer, the input blocker, the settings store,
// the data manager and the catalogue, driven frame by frame on a set date.
#pragma once

#include "device/Device.h"
#include "driver/Driver.h"
#include "driver/tests/TestFolder.h"
#include "engine/io/File.h"
#include "engine/io/Preferences.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Scene.h"
#include "framework/base/FrameworkSetup.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/resource/VersionList.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DRUIForm.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/SettingMgr.h"
#include "game/data/SqlManager.h"
#include "game/data/YRMCloudBackupSettingHelper.h"
#include "game/data/tables/DRAllLevelData.h"
#include "game/data/tables/DRCompletedFrame.h"
#include "game/data/tables/DRDailyPuzzles.h"
#include "game/data/tables/DRDailyReward.h"
#include "game/data/tables/DRDifficultyTemplate.h"
#include "game/data/tables/DRLevelCategories.h"
#include "game/data/tables/DRLocalLevelData.h"
#include "game/data/tables/DRNewAdBanner.h"
#include "game/data/tables/DRNewCollectionLevels.h"
#include "game/data/tables/DRPostcards.h"
#include "game/data/tables/DRPostcardsEvents.h"
#include "game/foundation/Awaitable.h"
#include "game/foundation/FoundationComponents.h"
#include "game/foundation/TextureSetComponent.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoForm.h"
#include "game/gamescreen/GameScreenComponents.h"
#include "game/menus/MenusComponents.h"
#include "game/menus/main/UIMainForm.h"
#include "game/menus/tiles/UILevelCell.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace Tessary2::test {

inline std::filesystem::path Package() { return std::filesystem::path(std::getenv("TESSARY_BUILD_DIR")) / "package"; }

template <class T> void ReadTable(const tess::VersionList& list, const std::string& name)
{
    auto* entry = list.Find("Assets/DataTables/" + name + ".txt");
    ASSERT_NE(entry, nullptr) << name;
    GameEntry::DataTable->CreateDataTable<T>().ParseData(tess::File::ReadText(Package() / entry->file), {}, name);
}

inline tess::Task<std::unique_ptr<tess::Node>> LoadForm(std::string asset)
{
    co_await tess::NextFrame();
    co_return tess::Layout::Parse(tess::File::ReadText(GameEntry::Resource->AssetPath(asset)), asset);
}

inline std::unique_ptr<tess::Scene> MainPageScene(const std::string& dataDir)
{
    tess::Framework::SetPersistentDataPath(dataDir);
    if (!tess::Preferences::IsOpen()) tess::Preferences::Open(std::filesystem::path(dataDir) / "preferences.json");
    RegisterFoundationComponents();
    RegisterGameScreenComponents();
    RegisterMenusComponents();
    auto scene = std::make_unique<tess::Scene>("Game");
    tess::Node* framework = scene->Root().CreateChild("GameFramework");
    framework->Rect().Stretch();
    tess::AddFrameworkComponents(*framework, {{}, Package()});
    GameEntry::CollectFrameworkComponents();
    Awaitable::SubscribeEvent();
    GameEntry::UI->SetGroupHelperFactory([] { return std::make_unique<VexoGroupHelper>(); });
    GameEntry::UI->SetFormLoader(LoadForm);
    auto list = tess::VersionList::Parse(tess::File::ReadText(Package() / "VersionList.txt"));
    ReadTable<DRUIGroup>(list, "UIGroup");
    ReadTable<DRUIForm>(list, "UIForm");
    ReadTable<DRAllLevelData>(list, "AllLevelData");
    ReadTable<DRDailyPuzzles>(list, "DailyPuzzles");
    ReadTable<DRDailyReward>(list, "DailyReward");
    ReadTable<DRLevelCategories>(list, "LevelCategories");
    ReadTable<DRNewCollectionLevels>(list, "NewCollectionLevels");
    ReadTable<DRNewAdBanner>(list, "NewAdBanner");
    ReadTable<DRPostcards>(list, "Postcards");
    ReadTable<DRPostcardsEvents>(list, "PostcardsEvents");
    ReadTable<DRDifficultyTemplate>(list, "DifficultyTemplate");
    ReadTable<DRLocalLevelData>(list, "LocalLevelData");
    ReadTable<DRCompletedFrame>(list, "CompletedFrame");
    for (auto* row : GameEntry::DataTable->GetDataTable<DRUIGroup>()->GetAllDataRows())
        GameEntry::UI->AddUIGroup(row->Name, row->Depth);
    auto* cloud = scene->Root().CreateChild("CloudBackup");
    auto store = std::make_unique<CloudBackup::Runtime::SettingMgr>();
    store->m_settingHelperTypeName = YRMCloudBackupSettingHelper::kFullTypeName;
    cloud->AddComponent(std::move(store));
    cloud->AddComponent<CloudBackup::Runtime::CloudBackupMgr>();
    tess::Node* game = scene->Root().CreateChild("Game");
    GameEntry::TextureSet = game->AddComponent<TextureSetComponent>();
    GameEntry::Timer = game->AddComponent<TimerComponent>();
    GameEntry::BuiltinData = game->AddComponent<BuiltinDataComponent>();
    game->AddComponent<SqlManager>();
    GameEntry::DataManager = game->AddComponent<DataManagerComponent>();
    GameEntry::LevelData = game->AddComponent<LevelDataComponent>();
    return scene;
}

class MainPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dataDir = TestFolder("mainpage-" + test).string();
        std::filesystem::remove_all(dataDir);
    }
    void TearDown() override
    {
        // Pictures still decoding on the pool come back before the scene goes.
        if (driver) Settle(120);
        driver.reset();
        GameEntry::ClearHandles();
        tess::Preferences::Close();
        std::filesystem::remove_all(dataDir);
    }
    void SetDate(std::string date) { m_date = std::move(date); }

    // True once the main page is open.
    bool OpenMainPage()
    {
        tess::drive::DriverOptions o;
        o.app.dataDir = dataDir;
        o.app.packageDir = Package().string();
        o.date = m_date;
        std::string dir = dataDir;
        o.scene = [dir](tess::Application&) { return MainPageScene(dir); };
        driver = std::make_unique<tess::drive::Driver>(o);
        driver->RunFrames(2);
        GameEntry::DataManager->OnAppLaunch();
        GameEntry::LevelData->ProcessAllLevelResourceData(true);
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIMainForm, tess::UserData::Value(true));
        driver->RunFrames(90);
        return MainForm() != nullptr;
    }

    static bool Has(EnumUIForm id) { return UIExtension::HasUIForm(GameEntry::UI, id); }
    template <class T> static T* Form(EnumUIForm id)
    {
        return dynamic_cast<T*>(UIExtension::GetUIForm(GameEntry::UI, id));
    }
    static UIMainForm* MainForm() { return Form<UIMainForm>(EnumUIForm::UIMainForm); }
    template <class T> T* View(const char* path)
    {
        tess::Node* n = MainForm() ? MainForm()->GetNode().Find(path) : nullptr;
        return n ? n->GetComponent<T>() : nullptr;
    }
    // A tap on a node of an open form, through the window's own input path.
    void Tap(EnumUIForm id, const std::string& node)
    {
        VexoForm* form = UIExtension::GetUIForm(GameEntry::UI, id);
        ASSERT_NE(form, nullptr) << node;
        tess::Node* n = form->GetNode().FindDeep(node);
        ASSERT_TRUE(n && n->ActiveInScene()) << node;
        driver->Tap(n->WorldRect().Center());
    }

    // A tap on a tile waits for its picture, as a player's does.
    bool WaitForPicture(UILevelItem& item)
    {
        // Pictures decode on a pool thread, in real time.
        for (int frame = 0; frame < 600 && !item.Icon()->IconTexture(); ++frame) {
            driver->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return item.Icon()->IconTexture() != nullptr;
    }

    // Frames with real time between them, for work on pool threads.
    void Settle(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            driver->RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Counts an event while the test runs.
    void Listen(int id, std::function<void()> f)
    {
        m_listeners.push_back(std::make_unique<Listener>(std::move(f)));
        GameEntry::Event->Subscribe(id, {m_listeners.back().get(), &Listener::On});
    }

    std::string dataDir;
    std::unique_ptr<tess::drive::Driver> driver;

private:
    struct Listener : tess::Object {
        explicit Listener(std::function<void()> f) : fire(std::move(f)) {}
        void On(tess::Object*, tess::GameEventArgs&) { fire(); }
        std::function<void()> fire;
    };
    std::string m_date = "2027-03-07T10:00:00";
    std::vector<std::unique_ptr<Listener>> m_listeners;
};

}  // namespace Tessary2::test
