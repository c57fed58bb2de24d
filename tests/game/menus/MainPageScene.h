// The game scene of the main page's forms: the framework's components over the baked package with
// its form and group tables, the texture cache, the timer, the input blocker, the settings store,
// the data manager and the catalogue. Shared by the tests and the benchmark.
#pragma once

#include "device/Device.h"
#include "driver/Driver.h"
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
#include "game/monetization/MonetizationComponents.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "support/TestFolder.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

namespace Tessary2::test {

// The package of the build named by TESSARY_BUILD_DIR, else of the release build under the working folder.
inline std::filesystem::path Package()
{
    // getenv gives null when the variable is unset, and only then is the fallback taken. With
    // TESSARY_BUILD_DIR=/b the result is /b/package; unset, with /w as the working folder, it is
    // /w/build/release/package.
    const char* build = std::getenv("TESSARY_BUILD_DIR");
    // The parentheses matter: / binds tighter than ?:, so without them "package" would be appended
    // to the fallback alone.
    return (build ? std::filesystem::path(build) : std::filesystem::current_path() / "build" / "release") / "package";
}

// Finds the table's text through the version list, since the file in the package is the one its
// entry names, and parses it into a new table of row type T. The table is fetched later by that
// row type, so T and name must belong together. GameEntry::DataTable has to be set first.
template <class T> void ReadTable(const tess::VersionList& list, const std::string& name)
{
    auto* entry = list.Find("Assets/DataTables/" + name + ".txt");
    // A missing table stops the set-up here with its name, rather than leaving a scene that lacks
    // it.
    if (!entry) tess::Throw(tess::ErrorKind::FileNotFound, "MainPageScene", "no table " + name);
    GameEntry::DataTable->CreateDataTable<T>().ParseData(tess::File::ReadText(Package() / entry->file), {}, name);
}

// The asset name is taken by value because the coroutine suspends before using it; a reference
// could outlive the caller's string.
inline tess::Task<std::unique_ptr<tess::Node>> LoadForm(std::string asset)
{
    co_await tess::NextFrame();
    co_return tess::Layout::Parse(tess::File::ReadText(GameEntry::Resource->AssetPath(asset)), asset);
}

// Builds the scene in dependency order: framework components, then the tables, then the UI groups,
// then the game's own components. The caller owns the scene, while GameEntry is left pointing at
// components inside it, so the scene must outlive whatever goes through GameEntry. A second call
// points GameEntry's game components at the newer scene.
inline std::unique_ptr<tess::Scene> MainPageScene(const std::string& dataDir)
{
    tess::Framework::SetPersistentDataPath(dataDir);
    // Preferences already open are kept, so a second scene in the same process goes on with the
    // first one's file even when its dataDir differs.
    if (!tess::Preferences::IsOpen()) tess::Preferences::Open(std::filesystem::path(dataDir) / "preferences.json");
    RegisterFoundationComponents();
    RegisterGameScreenComponents();
    RegisterMenusComponents();
    RegisterMonetizationComponents();
    auto scene = std::make_unique<tess::Scene>("Game");
    tess::Node* framework = scene->Root().CreateChild("GameFramework");
    framework->EditRect().Stretch();
    tess::AddFrameworkComponents(*framework, {{}, Package()});
    // Must follow the line that adds the components and come before the first use of
    // GameEntry::UI, Resource or DataTable.
    GameEntry::CollectFrameworkComponents();
    Awaitable::SubscribeEvent();
    // The factory is in place before the loop below adds the groups.
    GameEntry::UI->SetGroupHelperFactory([] { return std::make_unique<VexoGroupHelper>(); });
    GameEntry::UI->SetFormLoader(LoadForm);
    // Parsed once and handed to each table read below.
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
    // The groups come from the rows of the UIGroup table, so it must have been read by now.
    for (auto* row : GameEntry::DataTable->GetDataTable<DRUIGroup>()->GetAllDataRows())
        GameEntry::UI->AddUIGroup(row->Name, row->Depth);
    auto* cloud = scene->Root().CreateChild("CloudBackup");
    auto store = std::make_unique<CloudBackup::Runtime::SettingMgr>();
    // The store is built by hand so that its helper type name is already set when it joins the
    // node.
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

}  // namespace Tessary2::test
