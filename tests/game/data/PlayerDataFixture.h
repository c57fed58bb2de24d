// A game scene with the settings, the settings store, the local database, the data manager and
// the catalogue, on the wall clock the test sets; the catalogue reads the baked package's tables.
#pragma once

#include "SettingStoreFixture.h"

#include "device/Device.h"
#include "device/services/Services.h"

#include "engine/core/DateTime.h"
#include "engine/core/Time.h"
#include "engine/io/File.h"
#include "engine/io/Native.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/resource/VersionList.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/SqlManager.h"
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
#include "game/shell/GameEntry.h"

#include <cstdlib>

// Each test gets a scene of its own, with GameEntry's static handles pointing into it. Restart()
// replaces that scene, so m_data, m_catalogue and references taken from them before the call
// belong to destroyed objects and must be fetched again afterwards.
class PlayerDataTest : public SettingStoreTest {
protected:
    void SetUp() override
    {
        // The clock is fixed before anything is built, so code that asks for the date during
        // construction already sees 7 March 2027.
        SetToday(tess::DateTime(2027, 3, 7, 10, 0, 0));
        SettingStoreTest::SetUp();
        tess::device::DeviceConfig config;
        // m_dir is filled in by the base SetUp, so the device can only be configured after it.
        // Both of its folders lie under m_dir and go away with it.
        config.cloudFolder = (m_dir / "cloud").string();
        m_device = std::make_shared<tess::device::DesktopDevice>(config, (m_dir / "device").string());
        tess::device::InstallAll(*m_device);
        tess::Native::SetBridge(m_device);
        tess::Time::Reset();
        Tessary2::GameEntry::Setting = m_settings;
        Build();
    }
    void TearDown() override
    {
        // The static handles are cleared while the scene still lives, so none of them is left
        // pointing at a destroyed component.
        Tessary2::GameEntry::ClearHandles();
        SettingStoreTest::TearDown();
        // The bridge shares ownership of the device, so it is reset before the fixture gives up
        // its own reference.
        tess::Native::Reset();
        m_device.reset();
        tess::WallClock::Reset();
    }

    static void SetToday(tess::DateTime local)
    {
        // With a zero offset local time and UTC are the same, so the time passed in is what both
        // read, and the machine's own zone has no influence.
        tess::WallClock::SetZone(tess::TimeSpan());
        tess::WallClock::SetSource([local] { return tess::DateTime::SpecifyKind(local, tess::DateTimeKind::Utc); });
    }

    // The data manager and the catalogue of one game scene.
    void Build()
    {
        auto* node = m_scene->Root().CreateChild("Game");
        m_tables = node->AddComponent<tess::DataTableComponent>();
        // The tables are filled before the components that work with the data are added.
        ReadTables();
        node->AddComponent<Tessary2::SqlManager>();
        m_data = node->AddComponent<Tessary2::DataManagerComponent>();
        Tessary2::GameEntry::DataManager = m_data;
        m_catalogue = node->AddComponent<Tessary2::LevelDataComponent>();
        m_catalogue->Tables = m_tables;
        Tessary2::GameEntry::LevelData = m_catalogue;
    }

    // A restart: a new scene over the same files.
    void Restart()
    {
        // Both stores are written out before the old scene goes, so the new one starts from saved
        // state. The device, the open preferences and the clock are not rebuilt and carry over.
        m_settings->Save();
        tess::Preferences::Save();
        Tessary2::GameEntry::ClearHandles();
        // The new scene is constructed first and the assignment then destroys the old one, which
        // is why the handles are cleared above.
        m_scene = std::make_unique<tess::Scene>("Game");
        m_settings = m_scene->Root().CreateChild("Framework")->AddComponent<tess::SettingComponent>();
        Tessary2::GameEntry::Setting = m_settings;
        m_store = NewStore();
        Build();
    }

    template <class T>
    void Read(const tess::VersionList& list, const std::filesystem::path& package, const std::string& name)
    {
        // The version list maps the asset name to a packaged file: "DailyReward" is looked up as
        // "Assets/DataTables/DailyReward.txt", and entry->file is the path inside the package.
        auto* entry = list.Find("Assets/DataTables/" + name + ".txt");
        // A failed ASSERT leaves only this function, so the remaining tables are still read and
        // each missing one is reported by name.
        ASSERT_NE(entry, nullptr) << name;
        m_tables->CreateDataTable<T>().ParseData(tess::File::ReadText(package / entry->file), {}, name);
    }

    void ReadTables()
    {
        // The baked package is found through the environment. When this fails during SetUp,
        // GoogleTest skips the test body; when it fails in a Restart(), the body runs on without
        // the tables.
        const char* build = std::getenv("TESSARY_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        std::filesystem::path package = std::filesystem::path(build) / "package";
        auto list = tess::VersionList::Parse(tess::File::ReadText(package / "VersionList.txt"));
        using namespace Tessary2;
        Read<DRAllLevelData>(list, package, "AllLevelData");
        Read<DRDailyPuzzles>(list, package, "DailyPuzzles");
        Read<DRDailyReward>(list, package, "DailyReward");
        Read<DRLevelCategories>(list, package, "LevelCategories");
        Read<DRNewCollectionLevels>(list, package, "NewCollectionLevels");
        Read<DRNewAdBanner>(list, package, "NewAdBanner");
        Read<DRPostcards>(list, package, "Postcards");
        Read<DRPostcardsEvents>(list, package, "PostcardsEvents");
        Read<DRDifficultyTemplate>(list, package, "DifficultyTemplate");
        Read<DRLocalLevelData>(list, package, "LocalLevelData");
        Read<DRCompletedFrame>(list, package, "CompletedFrame");
    }

    std::shared_ptr<tess::device::DesktopDevice> m_device;
    tess::DataTableComponent* m_tables = nullptr;
    Tessary2::DataManagerComponent* m_data = nullptr;
    Tessary2::LevelDataComponent* m_catalogue = nullptr;
};
