// The play screen on the game's own baked package: the framework's components, the settings store,
// the local database, the data manager, the catalogue, the timers, the input blocker and the piece
// generator, with a player past the tutorials. A level is prepared as the generation procedure
// prepares it and the play screen opened as the game procedure opens it; input goes through the
// driver, as a player's would.
#pragma once

#include "driver/Driver.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/base/FrameworkSetup.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/resource/VersionList.h"
#include "framework/ui/UIComponent.h"
#include "game/data/DRUIForm.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelTempData.h"
#include "game/data/PlayerRecords.h"
#include "game/data/SettingMgr.h"
#include "game/data/SqlManager.h"
#include "game/data/YRMCloudBackupSettingHelper.h"
#include "game/data/tables/DRAllLevelData.h"
#include "game/data/tables/DRCompletedFrame.h"
#include "game/data/tables/DRDailyPuzzles.h"
#include "game/data/tables/DRDifficultyTemplate.h"
#include "game/data/tables/DRLevelCategories.h"
#include "game/data/tables/DRLocalLevelData.h"
#include "game/data/tables/DRNewCollectionLevels.h"
#include "game/foundation/Awaitable.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/TextureSetComponent.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoForm.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "support/TestFolder.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace play_test {

namespace fs = std::filesystem;
using namespace Tessary2;

class PlayScreenTest : public ::testing::Test {
protected:
    static constexpr const char* kPicture = "land-stream";

    void SetUp() override
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        const char* build = std::getenv("TESSARY_BUILD_DIR");
        ASSERT_NE(build, nullptr);
        m_package = fs::path(build) / "package";
        tess::drive::DriverOptions o;
        o.app.dataDir = TestFolder("play-" + test).string();
        o.app.packageDir = m_package.string();
        o.shotsDir = (fs::path(build) / "shots").string();
        fs::create_directories(o.shotsDir);
        d = std::make_unique<tess::drive::Driver>(std::move(o));
        // The play screen on its own: a scene of the framework's components, without the start.
        d->App().SetSceneFactory([package = m_package](tess::Application&) {
            auto scene = std::make_unique<tess::Scene>("Game");
            tess::AddFrameworkComponents(*scene->Root().CreateChild("GameFramework"), {{}, package});
            return scene;
        });
        if (std::getenv("PLAY_LOG"))
            tess::Log::Listeners().Add([](tess::LogLevel level, const std::string& message, const std::string&) {
                if (level != tess::LogLevel::Debug) fprintf(stderr, "LOG %s\n", message.c_str());
            });
        d->RunFrames(2);
        BuildGame();
    }

    void TearDown() override
    {
        // Pictures decoded on the pool at the end of the last frame come back before the scene goes.
        d->RunFrames(2);
        Awaitable::UnsubscribeEvent();
        d.reset();
        GameEntry::ClearHandles();
        GameEntry::JigsawPuzzleGenerator = nullptr;
    }

    template <class T> void Read(tess::DataTableComponent& tables, const tess::VersionList& list, const char* name)
    {
        auto* entry = list.Find(std::string("Assets/DataTables/") + name + ".txt");
        ASSERT_NE(entry, nullptr) << name;
        tables.CreateDataTable<T>().ParseData(tess::File::ReadText(m_package / entry->file), {}, name);
    }

    // What the entry component and the data-initialisation procedure put in place.
    void BuildGame()
    {
        GameEntry::CollectFrameworkComponents();
        Awaitable::SubscribeEvent();
        auto list = tess::VersionList::Parse(tess::File::ReadText(m_package / "VersionList.txt"));
        tess::DataTableComponent& tables = *GameEntry::DataTable;
        Read<DRUIGroup>(tables, list, "UIGroup");
        Read<DRUIForm>(tables, list, "UIForm");
        Read<DRAllLevelData>(tables, list, "AllLevelData");
        Read<DRLevelCategories>(tables, list, "LevelCategories");
        Read<DRNewCollectionLevels>(tables, list, "NewCollectionLevels");
        Read<DRDailyPuzzles>(tables, list, "DailyPuzzles");
        Read<DRDifficultyTemplate>(tables, list, "DifficultyTemplate");
        Read<DRLocalLevelData>(tables, list, "LocalLevelData");
        Read<DRCompletedFrame>(tables, list, "CompletedFrame");
        GameEntry::UI->GetNode().EditRect().Stretch();
        GameEntry::UI->SetGroupHelperFactory([] { return std::make_unique<VexoGroupHelper>(); });
        for (auto* row : tables.GetDataTable<DRUIGroup>()->GetAllDataRows())
            GameEntry::UI->AddUIGroup(row->Name, row->Depth);

        tess::Node* game = d->GetScene().Root().CreateChild("Game");
        game->EditRect().Stretch();
        YRMCloudBackupSettingHelper::RegisterType();
        auto store = std::make_unique<CloudBackup::Runtime::SettingMgr>();
        store->m_settingHelperTypeName = YRMCloudBackupSettingHelper::kFullTypeName;
        game->CreateChild("CloudBackup")->AddComponent(std::move(store));
        GameEntry::SqlManager = game->AddComponent<SqlManager>();
        GameEntry::Timer = game->AddComponent<TimerComponent>();
        GameEntry::BuiltinData = game->AddComponent<BuiltinDataComponent>();
        GameEntry::DataManager = game->AddComponent<DataManagerComponent>();
        auto* catalogue = game->AddComponent<LevelDataComponent>();
        catalogue->Tables = &tables;
        GameEntry::LevelData = catalogue;
        GameEntry::TextureSet = game->AddComponent<TextureSetComponent>();
        GameEntry::JigsawPuzzleGenerator = game->AddComponent<JigsawPuzzleGeneratorComponent>();
        d->RunFrames(2);
        GameEntry::DataManager->InitLevelCacheData();
        catalogue->ProcessAllLevelResourceData(true);

        // A player long past the tutorials, who may see every encouragement.
        auto* data = GameEntry::DataManager;
        data->SetGuideStep(-1);
        data->SetTotalGameWinCount(12);
        data->SetTotalGameRound(13);
        for (const char* effect : {"EdgeCompleted", "HintHighlight", "ProgressDisplay50", "ProgressDisplay75",
                                   "CleanSlate", "FlutteringText"})
            CloudBackup::Runtime::SettingMgr::Instance()->SetBool(DataManagerComponent::PlayerInfo::GetSaveKey(effect),
                                                                  true, true);
    }

    // The level prepared as the generation procedure prepares it, then the play screen opened.
    // A guide type of 1 is the first picture's tutorial, 2 the first-drag tutorial.
    UIGameForm& Enter(int pieces, const char* picture = kPicture, int guideType = 0)
    {
        LevelDataPtr level = GameEntry::LevelData->GetLevelDataFormName(picture);
        EXPECT_NE(level, nullptr) << picture;
        auto& temp = GameEntry::DataManager->CurLevelTempData();
        temp.PuzzlePieceCount = pieces;
        temp.LevelGuideType = guideType;
        temp.EnteringLevelName = picture;
        temp.CreatePieceStateList();
        auto progress = GameEntry::DataManager->GetLevelProgressInfo(picture);
        temp.PlayingLevelProgress = progress;
        temp.IsContinueLevel = progress != nullptr;
        auto* generator = GameEntry::JigsawPuzzleGenerator;
        int columns = static_cast<int>(std::lround(std::sqrt(pieces)));
        auto built = generator->GenerateJigsawPuzzle(picture, columns, false);
        // The picture decodes off the main thread, finished by the driver at the end of each frame.
        for (int i = 0; i < 6000 && !built.IsDone(); ++i) d->RunFrames(1);
        EXPECT_TRUE(built.await_resume()) << "no puzzle for " << picture;
        if (progress)
            generator->RecoverJigsawPuzzlePieces(progress.get());
        else if (guideType == 1)
            generator->UseFinalPhaseGuideJigsawPuzzlePieces(pieces);
        else if (guideType == 2)
            generator->UseGuideJigsawPuzzlePieces(pieces);
        else
            generator->RandomJigsawPuzzlePieces(false);
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIGameForm,
                                OpenGameFormParam::Create(level, VexoFormEx::AnimType::Fade));
        d->RunUntil(
            [] {
                auto* form = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameForm);
                return form && !GameEntry::BuiltinData->IsEventsBlocking();
            },
            10, "UIGameForm");
        return *dynamic_cast<UIGameForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
    }

    void Run(std::string_view line) { d->Execute(line); }

    std::unique_ptr<tess::drive::Driver> d;
    fs::path m_package;
};

}  // namespace play_test
