/*
 * Checks how LevelProgress keeps its views of a level in step: the tray of loose ids, the list and
 * index of placed pieces, and one database row per piece. Creating, updating and removing a piece
 * change memory and piece rows together, while the level's own row is written here by separate
 * Insert and Update calls. A record can be rebuilt from its row or from JSON, and the two differ:
 * a row read restores the index but no rotation, while a JSON read keeps the rotation and needs
 * UpdatePuzzlePieceCacheMap for the index.
 */
#include "game/data/LevelProgress.h"
#include "engine/core/Error.h"
#include "engine/io/FakeNativeBridge.h"
#include "engine/io/Native.h"
#include "engine/scene/Scene.h"
#include "framework/base/FrameworkComponent.h"
#include "game/data/LocalDatabase.h"
#include "game/data/SqlManager.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>
#include <unistd.h>

using namespace Tessary2;

namespace {

// A scene with the local database in a fresh folder, and the remote switch of the database.
class LevelProgressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Each test gets a subfolder named after itself, so no test opens another's database.
        m_dir = TestFolder("level-progress") / info->name();
        auto& dir = m_dir;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // The path is set before SqlManager is added, because the database belongs in this folder.
        tess::Framework::SetPersistentDataPath(dir.string());
        m_bridge = std::make_shared<tess::FakeNativeBridge>();
        m_bridge->On(
            "com.tarvo.velmogameshow.AppConfig", "getGameFunctionSettingBool",
            [this](const tess::NativeArgs& args) { return tess::NativeValue(m_databaseOn && args[1].AsBool()); });
        tess::Native::SetBridge(m_bridge);
        m_scene = std::make_unique<tess::Scene>("Game");
        m_sql = m_scene->Root().CreateChild("Sql")->AddComponent<SqlManager>();
        m_sql->Db().CreateTable<LevelProgress>();
        m_sql->Db().CreateTable<PuzzlePieceCacheInfo>();
        // The reporter is static, one hook for the whole process. Its messages gather in
        // m_failures for the test that provokes them.
        LocalDatabase::FailureReported = [this](const std::string&, const std::string& message) {
            m_failures.push_back(message);
        };
    }
    void TearDown() override
    {
        // Cleared first, because the hook holds this fixture and must not outlive it.
        LocalDatabase::FailureReported = nullptr;
        // The scene owns SqlManager, so m_sql dangles from here on, and the folder is removed only
        // once the scene is gone.
        m_scene.reset();
        tess::Native::SetBridge(nullptr);
        std::filesystem::remove_all(m_dir.parent_path());
    }

    // Counts in the table itself, past LevelProgress, so it shows what was stored rather than what
    // the record remembers.
    int64_t PieceRows(const std::string& level)
    {
        return m_sql->Db().Count<PuzzlePieceCacheInfo>("LevelName = ?", {level});
    }
    // The range is half-open: Ids(2, 36) gives 2..35, the tray of a 36-piece level with pieces 0
    // and 1 taken out.
    static std::shared_ptr<std::vector<int>> Ids(int from, int to)
    {
        auto ids = std::make_shared<std::vector<int>>(to - from);
        std::iota(ids->begin(), ids->end(), from);
        return ids;
    }

    std::filesystem::path m_dir;
    std::shared_ptr<tess::FakeNativeBridge> m_bridge;
    // Read at each call of the bridge handler, so a change holds from the next call on.
    bool m_databaseOn = true;
    std::unique_ptr<tess::Scene> m_scene;
    SqlManager* m_sql = nullptr;
    std::vector<std::string> m_failures;
};

}  // namespace

TEST_F(LevelProgressTest, ANewRecordAndItsRowText)
{
    auto tray = Ids(0, 64);
    LevelProgress p("mz2-home-136", 64, tray);
    EXPECT_FLOAT_EQ(p.Progress, 0.01f);
    EXPECT_EQ(p.RandomPieceIDs, tray) << "the very list, not a copy";
    EXPECT_TRUE(p.PuzzlePieceCacheList.empty());
    EXPECT_LT((tess::DateTime::Now() - p.EnterDateTime).TotalSeconds(), 5);
    EXPECT_EQ(p.RandomPieceIDsSerialized().substr(0, 8), "0,1,2,3,");
    EXPECT_EQ(p.PuzzlePieceCacheSerialized(), "");
}

TEST_F(LevelProgressTest, PiecesKeepTheirRowsInStepAndFinishingClearsThem)
{
    LevelProgress p("lake", 36, Ids(2, 36));
    p.CreatePuzzlePieceCacheInfo(0);
    // The second request for piece 0 finds it present and adds neither a list entry nor a row.
    p.CreatePuzzlePieceCacheInfo(0);
    p.CreatePuzzlePieceCacheInfo(1);
    EXPECT_EQ(p.PuzzlePieceCacheList.size(), 2u);
    EXPECT_EQ(PieceRows("lake"), 2) << "one row per piece";

    // quat(1, 0, 0, 0) takes w first and is the identity. The all-zero quaternion read back below
    // is therefore a value that was not stored, not a turn by zero.
    p.UpdatePuzzlePieceCacheInfo(1, {1.5f, -20.25f, 0}, glm::quat(1, 0, 0, 0), 4, "PieceCluster_1|0|", 1,
                                 EnumPuzzlePieceStatue::InCluster);
    auto row = LevelProgress::GetPieceCacheInfoFromDataBase("lake", 1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->LocalPositionSerialized(), "1.5&-20.25&0");
    EXPECT_EQ(row->ClusterItemName, "PieceCluster_1|0|");
    EXPECT_EQ(row->PieceStatue, EnumPuzzlePieceStatue::InCluster);
    EXPECT_EQ(row->LocalRotation, glm::quat(0, 0, 0, 0)) << "a row keeps no rotation";

    p.RemovePuzzlePieceCacheInfo(0);
    EXPECT_EQ(PieceRows("lake"), 1);
    // Progress 1 finishes the level and empties tray, list and rows in one call, so no piece data
    // can be expected from the record afterwards.
    p.UpdateProgress(1);
    EXPECT_TRUE(p.IsFinished);
    EXPECT_TRUE(p.RandomPieceIDs->empty());
    EXPECT_TRUE(p.PuzzlePieceCacheList.empty());
    EXPECT_EQ(PieceRows("lake"), 0);
    // Piece 1 went with the finish. An update for an unknown id is ignored and does not create the
    // piece.
    p.UpdatePuzzlePieceCacheInfo(1, {}, {}, 0, "", 0, EnumPuzzlePieceStatue::None);
    EXPECT_EQ(p.GetCacheInfoByPieceID(1), nullptr);
}

TEST_F(LevelProgressTest, ARowReadsBackWithItsPlacedPieces)
{
    LevelProgress p("o'brien; DROP TABLE LevelProgress", 36, Ids(16, 36));
    p.EnterDateTime = tess::DateTime(2026, 12, 18, 2, 50, 51);
    m_sql->Db().Insert(p);
    // Made out of id order: the row keeps the order they were made in.
    for (int id : {14, 0, 15, 7}) p.CreatePuzzlePieceCacheInfo(id);
    p.UpdatePuzzlePieceCacheInfo(7, {12, 34, 0}, glm::quat(1, 0, 0, 0), 1, "", -1, EnumPuzzlePieceStatue::None);
    // The insert above ran while the list was empty, so this update carries the four ids into the
    // level's row.
    m_sql->Db().Update(p);
    EXPECT_EQ(p.PuzzlePieceCacheSerialized(), "14,0,15,7");
    // Another level's piece of the same id stays with its own level.
    PuzzlePieceCacheInfo other(7, "lake");
    other.LocalPosition = {-5, -5, 0};
    m_sql->Db().Insert(other);

    auto rows = m_sql->Db().All<LevelProgress>();
    ASSERT_EQ(rows.size(), 1u) << "a quote in a level name is a value, not statement text";
    auto& back = rows[0];
    EXPECT_EQ(back.LevelName, p.LevelName);
    EXPECT_EQ(back.EnterDateTime, p.EnterDateTime);
    EXPECT_EQ(*back.RandomPieceIDs, *p.RandomPieceIDs);
    // The level's row holds just the ids; the pieces come from their own rows, in the order of
    // that text.
    ASSERT_EQ(back.PuzzlePieceCacheList.size(), 4u);
    std::vector<int> order;
    for (auto& piece : back.PuzzlePieceCacheList) order.push_back(piece->PieceID);
    EXPECT_EQ(order, (std::vector<int>{14, 0, 15, 7}));
    EXPECT_EQ(back.PuzzlePieceCacheSerialized(), "14,0,15,7");
    EXPECT_EQ(back.GetCacheInfoByPieceID(0)->PieceID, 0);
    // The answer is 12, 34 and not -5, -5, so pieces are looked up by level and id together.
    EXPECT_EQ(back.GetCacheInfoByPieceID(7)->LocalPosition, glm::vec3(12, 34, 0));

    LevelProgress odd;
    // This is the date form used in the JSON. The row's setter does not read it and falls back to
    // the minimum date without throwing.
    odd.SetEnterDateTimeSerialized("12/18/2026 02:50:51");
    EXPECT_EQ(odd.EnterDateTime, tess::DateTime::MinValue());
    // A bad tray throws, while a bad piece list is only thinned: x is no number and 77 has no row,
    // so both are dropped.
    EXPECT_THROW(odd.SetRandomPieceIDsSerialized("1,x"), tess::Error);
    odd.SetPuzzlePieceCacheSerialized("x,77");
    EXPECT_TRUE(odd.PuzzlePieceCacheList.empty()) << "bad or missing ids are dropped";
}

TEST_F(LevelProgressTest, PositionTextsOldAndNew)
{
    PuzzlePieceCacheInfo info(3, "lake");
    // The bracketed form with commas is still read, but writing gives the form with &.
    info.SetLocalPositionSerialized("(1.5, 2, 0)");
    EXPECT_EQ(info.LocalPosition, glm::vec3(1.5f, 2, 0));
    info.SetLocalPositionSerialized("9&8");
    EXPECT_EQ(info.LocalPosition, glm::vec3(1.5f, 2, 0)) << "two parts leave it";
    EXPECT_EQ(info.LocalPositionSerialized(), "1.5&2&0");
    // The number of parts is right here, so it is the letters that make it throw.
    EXPECT_THROW(info.SetLocalPositionSerialized("a&b&c"), tess::Error);
}

TEST_F(LevelProgressTest, TheJsonFormRoundTripsAndRebuildsItsIndex)
{
    LevelProgress p("lake", 36, Ids(2, 36));
    p.EnterDateTime = tess::DateTime(2026, 12, 18, 2, 50, 51);
    p.CreatePuzzlePieceCacheInfo(0);
    // Four halves make a unit quaternion, and each is exact both in a float and in text, so it can
    // be compared exactly after the round trip.
    p.UpdatePuzzlePieceCacheInfo(0, {1, 2, 0}, glm::quat(0.5f, 0.5f, 0.5f, 0.5f), 7, "", 0,
                                 EnumPuzzlePieceStatue::Finished);
    tess::Json json = p.ToJson();
    // The keys come as a list, so this pins their order as well as their names.
    EXPECT_EQ(json.Keys(),
              (std::vector<std::string>{"LevelName", "Progress", "AllEdgeFinished", "PuzzlePieceCount", "EnterDateTime",
                                        "IsFinished", "RandomPieceIDs", "PuzzlePieceCacheList"}));
    // Progress is a float. Simply widened to a double, 0.01f would print as 0.0099999997..., so
    // the short form has to be kept on writing.
    EXPECT_EQ(json["Progress"].Dump(), "0.01");
    EXPECT_EQ(json["EnterDateTime"].AsString(), "12/18/2026 02:50:51");
    EXPECT_EQ(json["PuzzlePieceCacheList"][0]["PieceStatue"].AsInt(), 2);

    // The condition 1 holds for every row, so the piece table is emptied, and a row found later
    // must have been put back by the index rebuild.
    m_sql->Db().DeleteWhere<PuzzlePieceCacheInfo>("1");
    auto back = LevelProgress::FromJson(tess::Json::Parse(json.Dump(2)));
    EXPECT_FALSE(back.HasPieceCacheMap()) << "no index after a JSON read";
    EXPECT_EQ(back.EnterDateTime, p.EnterDateTime);
    EXPECT_EQ(back.PuzzlePieceCacheList[0]->LocalRotation, glm::quat(0.5f, 0.5f, 0.5f, 0.5f));
    back.UpdatePuzzlePieceCacheMap();
    EXPECT_EQ(back.GetCacheInfoByPieceID(0)->LevelName, "lake");
    EXPECT_EQ(PieceRows("lake"), 1) << "the missing row is inserted";
    EXPECT_THROW(LevelProgress::FromJson(tess::Json::Parse(R"({"Progress":"half"})")), tess::Error);
}

TEST_F(LevelProgressTest, TheRepairFillsTheTrayAndDropsPiecesThatAreInBoth)
{
    LevelProgress p("lake", 100, Ids(0, 60));
    // Tray 0..59 and pieces 55..69 overlap in 55..59, and 70..99 are in neither. The repair adds
    // those 30 to the tray, 60 + 30 = 90, and drops the 5 shared pieces, 15 - 5 = 10, so each of
    // the 100 ids is in one place.
    for (int id = 55; id < 70; ++id) p.CreatePuzzlePieceCacheInfo(id);
    p.CheckCacheIsValidity();
    EXPECT_EQ(p.RandomPieceIDs->size(), 90u);
    EXPECT_EQ(p.RandomPieceIDs->back(), 99);
    EXPECT_EQ(p.PieceCacheMapSize(), 10u);
    EXPECT_EQ(p.PuzzlePieceCacheList.size(), 10u) << "the list and the rows lose them too";
    EXPECT_EQ(PieceRows("lake"), 10);
}

TEST_F(LevelProgressTest, WithTheDatabaseOffOrFailingTheRecordLivesInMemory)
{
    m_databaseOn = false;
    LevelProgress p("lake", 36, Ids(1, 36));
    p.CreatePuzzlePieceCacheInfo(0);
    EXPECT_EQ(p.PuzzlePieceCacheList.size(), 1u);
    // Switched back on before counting, so that 0 means nothing was written and not that nothing
    // could be read.
    m_databaseOn = true;
    EXPECT_EQ(PieceRows("lake"), 0);

    // Without the table the insert and the lookup fail. Both are reported through FailureReported
    // instead of throwing, and the new piece still joins the list in memory.
    m_sql->Db().DropTable<PuzzlePieceCacheInfo>();
    p.CreatePuzzlePieceCacheInfo(1);
    EXPECT_EQ(p.PuzzlePieceCacheList.size(), 2u);
    EXPECT_EQ(LevelProgress::GetPieceCacheInfoFromDataBase("lake", 1), nullptr);
    EXPECT_GE(m_failures.size(), 2u) << "each failing step is reported";
}
