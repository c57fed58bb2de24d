// A stand-in game screen with the board above the tray, built from the game's own layouts, on a
// puzzle made in code: N × N pieces whose final places, edges and side codes follow the piece
// layouts' rules, drawn from a small atlas. Input goes through the driver, as a player's would.
#pragma once

#include "driver/Driver.h"
#include "engine/io/Preferences.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Node.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/LevelTempData.h"
#include "game/data/SettingMgr.h"
#include "game/data/SqlManager.h"
#include "game/data/YRMCloudBackupSettingHelper.h"
#include "game/foundation/GameEvents.h"
#include "game/puzzle/BoardComponents.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/PinchableScrollRect.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceActionClusterItem.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionItem.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"
#include "game/shell/GameEntry.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>
#include <set>
#include <unistd.h>

namespace board_test {

namespace fs = std::filesystem;
using namespace Tessary2;

// TESSARY_SOURCE_DIR must be set when the tests run, because a path cannot be made from a null
// pointer.
inline fs::path Source() { return fs::path(std::getenv("TESSARY_SOURCE_DIR")); }

inline std::shared_ptr<tess::Texture> Plain(int size, glm::u8vec4 colour, const std::string& name)
{
    tess::Bitmap b(size, size);
    for (int i = 0; i < size * size; ++i) std::memcpy(&b.pixels[size_t(i) * 4], &colour[0], 4);
    return tess::Texture::Create(b, name);
}

// A layout of N columns as the bake makes them: final places on the 1035 board, views of
// 1766.4 / N, the tab of each inner edge on a side chosen by the ids.
inline std::shared_ptr<BoardPuzzle> MakePuzzle(int n)
{
    auto puzzle = std::make_shared<BoardPuzzle>();
    puzzle->columnCount = n;
    // The zoom limit grows with the columns so that small pieces can still be enlarged: 6 give
    // 1.5, 8 give 2 and 12 give 3.
    puzzle->areaMaxZoom = 1.5f * float(n) / 6;
    // Four sides of n less the four corners that would be counted twice: 20 for n = 6.
    puzzle->edgePieceCount = 4 * n - 4;
    puzzle->atlas = Plain(64, {200, 150, 120, 255}, "atlas");
    auto white = Plain(16, {255, 255, 255, 255}, "shape");
    std::map<std::string, std::shared_ptr<tess::Sprite>> shapes;
    auto shape = [&](const std::string& codes) {
        // The reference points into the map, so a sprite made on the next line is stored for later
        // pieces. Pieces with equal codes then share one sprite, while the "mask_" names keep the
        // masks apart.
        auto& s = shapes[codes];
        if (!s) s = tess::Sprite::FromTexture(white, {16, 16}, codes);
        return s;
    };
    // For n = 6 a body is 172.5 wide and a view 294.4. The view is larger than the cell, so
    // neighbouring views overlap.
    float body = 1035.f / float(n), view = 1766.4f / float(n);
    for (int id = 0; id < n * n; ++id) {
        int r = id / n, c = id % n;
        auto side = [&](bool border, bool out) { return border ? "f" : out ? "n" : "s"; };
        // The codes go top, right, bottom, left, and a border side gives "f" whatever the ids:
        // piece 0 of a 6 × 6 level gets f,n,s,f.
        std::string codes = fmt::format("{},{},{},{}", side(r == 0, (r + c) % 2 == 0), side(c == n - 1, c % 2 == 0),
                                        side(r == n - 1, (r + c) % 2 == 1), side(c == 0, c % 2 == 1));
        bool edge = r == 0 || c == 0 || r == n - 1 || c == n - 1;
        // Ids run row by row from the top left, while both the atlas rectangle and the final
        // position count y upwards, hence the turned signs. Piece 14 of a 6 × 6 level (row 2,
        // column 2) lies at x = -517.5 + 2.5 × 172.5 = -86.25 and y = 86.25.
        puzzle->pieces.emplace_back(
            id, edge, tess::Rect{float(c) / float(n), 1 - float(r + 1) / float(n), 1.f / float(n), 1.f / float(n)},
            shape("mask_" + codes), shape(codes),
            glm::vec3(-517.5f + (float(c) + 0.5f) * body, 517.5f - (float(r) + 0.5f) * body, 0), glm::vec2(view, view));
        puzzle->waitingOrder.push_back(id);
    }
    return puzzle;
}

// SetUp builds the scene but no level. A test must call StartLevel before the other helpers, since
// the puzzle and the store are null until then.
class BoardTest : public ::testing::Test {
protected:
    static constexpr float kContentHeight = 1035;

    void SetUp() override
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterised tests have a slash in their names, which would otherwise make a nested
        // folder.
        for (char& ch : test)
            if (ch == '/') ch = '-';
        m_dir = TestFolder("board") / test;
        // Leftovers of an interrupted run would be read as saved progress or preferences, so the
        // folder starts empty.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        RegisterBoardComponents();
        tess::Layout::SetTheme(tess::Theme::Load(Source() / "content/layouts/Theme.xml"));
        // Every sprite name gets the same small white picture, so the layouts load without the
        // game's images. The static keeps it to one texture for all names.
        tess::Sprite::SetLoader([](const std::string& name) {
            static auto texture = Plain(8, {255, 255, 255, 255}, "sprite");
            return tess::Sprite::FromTexture(texture, {8, 8}, name);
        });
        tess::drive::DriverOptions o;
        o.app.dataDir = (m_dir / "data").string();
        o.scene = [this](tess::Application&) { return MakeScene(); };
        // StartLevel uses m_tray and m_board before it runs a frame, so the factory has to have
        // run by the time the driver is built.
        m_driver = std::make_unique<tess::drive::Driver>(std::move(o));
    }

    void TearDown() override
    {
        // The services hold a bare pointer to the store, so they let go of it first. The driver
        // goes next and takes the scene and its components with it; the store and the preferences
        // stay until after that, and the files they use go last.
        BoardServices::SetProgressStore(nullptr);
        BoardServices::SetPuzzle(nullptr);
        m_driver.reset();
        GameEntry::DataManager = nullptr;
        m_store.reset();
        tess::Preferences::Close();
        fs::remove_all(m_dir.parent_path());
    }

    std::unique_ptr<tess::Scene> MakeScene()
    {
        // The data path and the preferences come before the components, so these find the test's
        // own folder from the start.
        tess::Framework::SetPersistentDataPath((m_dir / "data").string());
        tess::Preferences::Open(m_dir / "data" / "preferences.json");
        auto scene = std::make_unique<tess::Scene>("Board");
        scene->Root().CreateChild("Framework")->AddComponent<tess::SettingComponent>();
        auto store = std::make_unique<CloudBackup::Runtime::SettingMgr>();
        // The component is built apart so that it already has its helper's name when it joins the
        // scene.
        store->m_settingHelperTypeName = YRMCloudBackupSettingHelper::kFullTypeName;
        scene->Root().CreateChild("CloudBackup")->AddComponent(std::move(store));
        scene->Root().CreateChild("Sql")->AddComponent<SqlManager>();
        GameEntry::DataManager = scene->Root().CreateChild("Data")->AddComponent<DataManagerComponent>();
        tess::Node* screen = scene->Root().CreateChild("Screen");
        screen->EditRect().Stretch();
        tess::Node* boardArea = screen->CreateChild("BoardArea");
        boardArea->EditRect().anchoredPosition = {0, 200};
        boardArea->EditRect().sizeDelta = {1080, 1200};
        tess::Node* trayArea = screen->CreateChild("TrayArea");
        // Both anchors sit at the middle of the bottom edge, so the tray keeps its distance from
        // the bottom at any screen height.
        trayArea->EditRect().anchorMin = trayArea->EditRect().anchorMax = {0.5f, 0};
        trayArea->EditRect().anchoredPosition = {0, 200};
        trayArea->EditRect().sizeDelta = {1080, 260};
        m_tray = tess::Layout::Instantiate(*trayArea, Source() / "content/layouts/parts/PuzzlePieceSelection.xml")
                     ->GetComponent<UIPuzzlePieceSelectionPart>();
        m_board = tess::Layout::Instantiate(*boardArea, Source() / "content/layouts/parts/PuzzleActionArea.xml")
                      ->GetComponent<UIPuzzleActionAreaPart>();
        return scene;
    }

    // A new level of N columns, its tray in id order unless given.
    void StartLevel(int n, std::vector<int> order = {})
    {
        m_puzzle = MakePuzzle(n);
        if (!order.empty()) m_puzzle->waitingOrder = order;
        BoardServices::SetPuzzle(m_puzzle);
        BoardServices::Level().Reset();
        // The count goes between the two calls: after Reset, which would undo it, and before the
        // state list, which needs an entry for every id because ExpectSolved indexes it by id.
        BoardServices::Level().PuzzlePieceCount = n * n;
        BoardServices::Level().CreatePieceStateList();
        NewStore();
        // The progress gets its own copy of the order, so changes to it leave the puzzle's
        // waitingOrder as it was.
        m_store->InitPlayingLevelProgress("sample-1", n * n,
                                          std::make_shared<std::vector<int>>(m_puzzle->waitingOrder));
        Prepare();
        m_driver->RunFrames(2);
    }

    void NewStore()
    {
        m_store = std::make_unique<LevelProgressStore>();
        m_store->InitLevelCacheData();
        // The store is replaced for every level and the services keep only a pointer, so it has to
        // be handed over again each time.
        BoardServices::SetProgressStore(m_store.get());
    }

    void Prepare()
    {
        // OnInit runs once per scene, however many levels a test starts; the resets and refreshes
        // below run every time. Calling Prepare alone shows the current level again with the same
        // puzzle and store.
        if (!m_initialised) {
            m_tray->OnInit();
            m_board->OnInit();
            m_initialised = true;
        }
        m_tray->ResetUI();
        m_board->ResetUI();
        int count = m_puzzle->columnCount * m_puzzle->columnCount;
        m_tray->RefreshUI(count);
        // The board's reports of piece ids are collected in m_reports, in the order they come in,
        // for the tests to read.
        m_board->RefreshUI(
            nullptr, [this](const std::vector<int>& ids) { m_reports.push_back(ids); }, count, 0, kContentHeight,
            nullptr, nullptr, nullptr);
    }

    LevelProgress& Progress() { return *m_store->CurrentLevelProgress(); }

    glm::vec2 FinalOnScreen(int id) const
    {
        // The result goes through the active layer, so it follows the current zoom and scroll. Ask
        // again after either has changed.
        glm::vec3 p = m_puzzle->pieces[size_t(id)].PieceFinalPosition;
        return m_board->ActiveLayer()->LocalToWorld({p.x, p.y});
    }
    // Scrolls the tray, as a player would, until the piece's cell is in view.
    glm::vec2 CellOnScreen(int id) const
    {
        const auto& shown = m_tray->DisplayingPieceIds();
        auto it = std::find(shown.begin(), shown.end(), id);
        UIPuzzlePieceSelectionItem* cell = m_tray->CellOf(id);
        float x = cell ? cell->GetNode().WorldRect().Center().x : 0;
        // A cell can exist and still lie at the rim of the 1080 wide screen, where a drag would
        // miss it, so centres outside 80 to 1000 are scrolled in as well.
        if (it != shown.end() && (!cell || x > 1000 || x < 80)) {
            m_tray->List()->JumpTo(int(it - shown.begin()));
            m_driver->RunFrames(1);
            // Looked up again because the list recycles its cells: after the jump the old cell may
            // show another piece.
            cell = m_tray->CellOf(id);
        }
        EXPECT_NE(cell, nullptr) << "piece " << id << " shows in the tray";
        // An ASSERT cannot be used in a function that returns a value, so a missing cell is
        // reported above and the origin returned.
        return cell ? cell->GetNode().WorldRect().Center() : glm::vec2(0);
    }
    // Null while the piece has no view on the board. OnScreen uses the result unchecked, so call
    // that only for pieces already taken out of the tray.
    UIPuzzlePieceActionItem* Piece(int id) const { return m_board->GetPieceActionItemFormID(id); }
    glm::vec2 OnScreen(int id) const { return Piece(id)->GetNode().WorldPosition(); }
    float Cell() const { return 1035.f / float(m_puzzle->columnCount); }

    // A drag out of the tray that ends at `to`, then time for the glides.
    void FromTray(int id, glm::vec2 to, double seconds = 0.2)
    {
        m_driver->Drag(CellOnScreen(id), to, seconds);
        m_driver->RunSeconds(0.4);
    }
    void Move(glm::vec2 from, glm::vec2 to, double seconds = 0.2)
    {
        m_driver->Drag(from, to, seconds);
        m_driver->RunSeconds(0.4);
    }

    // Solves the level by pointer events alone: every piece from the tray onto its place (it snaps,
    // joins its neighbours or waits there), then every unit not yet finished picked up and dropped on
    // its place again, until the picture is whole.
    void SolveByHand(double dragSeconds = 0.1)
    {
        int n = m_puzzle->columnCount;
        while (!m_tray->DisplayingPieceIds().empty()) {
            // The front is read anew each time, since a drop changes the list. The loop ends
            // because each drag takes its piece out of the tray.
            int id = m_tray->DisplayingPieceIds().front();
            m_driver->Drag(CellOnScreen(id), FinalOnScreen(id), dragSeconds);
            m_driver->RunSeconds(0.25);
        }
        // Bounded at 2n passes, 12 for a 6 × 6 level, so a board that cannot be finished ends in a
        // failed check and not in an endless loop.
        for (int pass = 0; pass < 2 * n; ++pass) {
            bool moved = false;
            for (int id = 0; id < n * n; ++id) {
                UIPuzzlePieceActionItem* view = Piece(id);
                // Looked up for each id at its turn, because dropping a cluster can finish pieces
                // that come later in the same pass.
                if (!view || view->PieceStatue() == EnumPuzzlePieceStatue::Finished) continue;
                // The drop lands a little off the place, 2 to the right or left by turns and 1 up,
                // so the piece has to snap and a retry is not the same move again.
                m_driver->Drag(OnScreen(id), FinalOnScreen(id) + glm::vec2(pass % 2 ? -2 : 2, 1), dragSeconds);
                m_driver->RunSeconds(0.25);
                moved = true;
            }
            if (!moved) break;
        }
    }

    // Every piece on its place exactly once, on the board and in the saved records.
    void ExpectSolved()
    {
        int count = m_puzzle->columnCount * m_puzzle->columnCount;
        EXPECT_TRUE(m_tray->PieceIds().empty());
        EXPECT_EQ(int(m_board->PieceItems().size()), count);
        EXPECT_TRUE(m_board->Clusters().empty());
        EXPECT_EQ(int(Progress().PuzzlePieceCacheList.size()), count);
        std::set<int> ids;
        for (const auto& record : Progress().PuzzlePieceCacheList) {
            // The list's length alone would accept a doubled record that hides a missing one, so
            // the different ids are counted too.
            ids.insert(record->PieceID);
            EXPECT_EQ(record->PieceStatue, EnumPuzzlePieceStatue::Finished) << record->PieceID;
        }
        EXPECT_EQ(int(ids.size()), count) << "no piece twice";
        for (int id = 0; id < count; ++id) {
            UIPuzzlePieceActionItem* view = Piece(id);
            ASSERT_NE(view, nullptr) << id;
            EXPECT_EQ(view->PieceStatue(), EnumPuzzlePieceStatue::Finished) << id;
            // A solved board has each index holding its own id.
            EXPECT_EQ(BoardServices::Level().PuzzlePieceStateList[size_t(id)], id);
            EXPECT_NEAR(OnScreen(id).x, FinalOnScreen(id).x, 0.5f) << id;
            EXPECT_NEAR(OnScreen(id).y, FinalOnScreen(id).y, 0.5f) << id;
        }
    }

    // Null if the piece has no saved record. The pointer does not keep the record alive, so look
    // it up again after each move.
    PuzzlePieceCacheInfo* Record(int id) { return Progress().GetCacheInfoByPieceID(id).get(); }

    fs::path m_dir;
    // Members are destroyed in reverse order, which would drop the store before the driver.
    // TearDown therefore resets both by hand, the driver first.
    std::unique_ptr<tess::drive::Driver> m_driver;
    std::unique_ptr<LevelProgressStore> m_store;
    std::shared_ptr<BoardPuzzle> m_puzzle;
    // The scene owns the board and the tray, so both pointers are good only while the driver
    // lives.
    UIPuzzleActionAreaPart* m_board = nullptr;
    UIPuzzlePieceSelectionPart* m_tray = nullptr;
    bool m_initialised = false;
    // Grows over the whole test, across levels too; a test that wants the reports of one action
    // clears it first.
    std::vector<std::vector<int>> m_reports;
};

}  // namespace board_test
