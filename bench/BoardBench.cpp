// The board at its heaviest, in the whole game: a picture continued from a saved board of 400
// loose pieces, drawn at 540 x 960 by the game's own renderer while one piece is dragged across
// it. Measures
//   frame_ratio   a frame (input, update, batching and the GPU's work) over the bare GL loop
//                 drawing the same meshes, frames taken in turns so that a changing load slows
//                 both alike; medians
//   frame_cpu_ms  the frame's update and batching (up to the renderer's last batch), 99th
//                 percentile
//   draw_calls    in that frame
// and writes to the log how many heap allocations (through `new`) its update and batching make,
// the page faults they take, and the slowest frames with their parts and the processor time the
// main thread gave them.
//   save_ratio    a drop's record and progress written and committed, over one row written in a
//                 bare SQLite transaction with the same journal and sync settings; medians
//   restore_ms    the saved record read back and the 400 pieces laid out again; median
// The process's peak memory is the game's in that level.
#include "Allocations.h"
#include "BareGl.h"
#include "Figures.h"
#include "PlayedGame.h"
#include "Process.h"

#include "driver/Driver.h"
#include "engine/io/Database.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/SceneRenderer.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/SqlManager.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/UIExtension.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/puzzle/UIPuzzlePieceActionItem.h"
#include "game/shell/GameEntry.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Tessary2;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPicture = "animals-friends";
constexpr int kPieces = 400;
constexpr glm::ivec2 kScreen{540, 960};
constexpr float kScatter = 450;  // board units from its centre
constexpr int kDragged = kPieces / 2;
constexpr size_t kSlowestLogged = 6;

// The page faults the calling thread has taken: memory it touched for the first time, or that
// the system took back.
int64_t PageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A saved board of `kPieces` loose pieces strewn over the play area and an empty tray, written
// through the game's own store as play would leave it.
void SaveLooseBoard()
{
    LevelProgressStore& store = GameEntry::DataManager->LevelProgresses();
    store.InitPlayingLevelProgress(kPicture, kPieces, std::make_shared<std::vector<int>>());
    std::mt19937 random(7);
    std::uniform_real_distribution<float> at(-kScatter, kScatter);
    for (int id = 0; id < kPieces; ++id) {
        store.CreatePlayingLevelPuzzlePieceCacheInfo(id);
        store.UpdatePlayingLevelPuzzlePieceCacheInfo(id, {at(random), at(random), 0}, glm::quat(1, 0, 0, 0), id, "", 0,
                                                     EnumPuzzlePieceStatue::None, false);
    }
    store.UpdatePlayingLevelProgress(1.0f / kPieces);
    store.UpdatePlayingLevelJigsawPuzzlePieceDatas(std::make_shared<std::vector<int>>());
    store.SavePlayingLevelProgress(true);
    GameEntry::Event->Fire(nullptr, UpdatePuzzleLevelsEventArgs::Create({}));
}

UIGameForm* GameForm()
{
    return dynamic_cast<UIGameForm*>(UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIGameForm));
}

// One row in a bare SQLite transaction, as durable as the game's database.
class BareSave {
public:
    BareSave(const fs::path& file, int synchronous)
    {
        sqlite3_open(file.c_str(), &m_db);
        Exec("PRAGMA journal_mode=DELETE");
        Exec("PRAGMA synchronous=" + std::to_string(synchronous));
        Exec("CREATE TABLE IF NOT EXISTS Drop_(Id INTEGER PRIMARY KEY, Value TEXT)");
    }
    ~BareSave() { sqlite3_close(m_db); }
    void Save(int value)
    {
        Exec("BEGIN");
        Exec("INSERT OR REPLACE INTO Drop_ VALUES(1, '" + std::to_string(value) + "')");
        Exec("COMMIT");
    }

private:
    void Exec(const std::string& sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            std::fprintf(stderr, "bare save: %s: %s\n", sql.c_str(), error ? error : "?");
            sqlite3_free(error);
        }
    }
    sqlite3* m_db = nullptr;
};

int MeasureBoard(const fs::path& folder)
{
    // Up to the level in play, where the peak of `memory_mb` lies; the frames after it are timed
    // without the watch's thread.
    auto watch = std::make_unique<bench::PeakWatch>();
    watch->Step("the launch and the main page");
    bench::PlayedGame game(folder, kScreen);
    tess::drive::Driver& d = game.Driver();
    tess::Window* window = d.GlWindow();
    tess::Renderer* renderer = d.GlRenderer();
    tess::SceneRenderer* drawer = d.GlSceneRenderer();
    if (!window || !renderer || !drawer) {
        std::fprintf(stderr, "board: no usable GL\n");
        return 2;
    }
    bench::LogMemory("the main page");
    SaveLooseBoard();
    d.RunSeconds(1);
    watch->Step("the level's start from the library");
    game.Start(kPicture, kPieces);
    watch->Step("the level, its first seconds");
    d.RunSeconds(3);  // the picture in full detail arrives
    UIGameForm* form = GameForm();
    UIPuzzleActionAreaPart* board = form ? form->Board() : nullptr;
    int loose = 0;
    for (int id = 0; board && id < kPieces; ++id) loose += board->GetPieceActionItemFormID(id) != nullptr;
    if (loose != kPieces) {
        std::fprintf(stderr, "board: %d of %d pieces on the board\n", loose, kPieces);
        return 2;
    }
    drawer->SetPixelScale(window->PixelScale());
    bench::LogMemory("the 400-piece level");
    watch.reset();

    // -- a frame while dragging --
    UIPuzzlePieceActionItem* dragged = board->GetPieceActionItemFormID(kDragged);
    glm::vec2 centre = dragged->GetNode().WorldRect().Center();
    d.PointerDown(centre);
    d.RunFrames(1);
    int frame = 0;
    auto pointer = [&] {
        float t = float(frame++) * 0.05f;
        return centre + glm::vec2(std::sin(t), std::cos(t * 0.7f)) * 200.0f;
    };
    std::vector<double> updateMs, batchMs, onProcessorMs;
    std::vector<int64_t> frameAllocations, frameFaults;
    int64_t updateAllocations = 0, batchAllocations = 0;
    auto gameFrame = [&](double* cpuMs) {
        int64_t allocations = bench::ThreadAllocations(), firstAllocation = allocations;
        int64_t faults = PageFaults();
        auto start = std::chrono::steady_clock::now();
        double processorStart = bench::ThreadCpuMs(), waitStart = tess::drive::Driver::PoolWaitMs();
        d.PointerMove(pointer());
        d.RunFrames(1);
        // The driver's wait for the pool threads is none of the game's frame.
        double wait = tess::drive::Driver::PoolWaitMs() - waitStart;
        start += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double, std::milli>(wait));
        updateMs.push_back(bench::MsSince(start));
        updateAllocations += bench::ThreadAllocations() - allocations;
        allocations = bench::ThreadAllocations();
        renderer->BeginFrame(*window);
        drawer->Draw(d.GetScene());
        if (cpuMs) *cpuMs = bench::MsSince(start);
        batchMs.push_back(bench::MsSince(start) - updateMs.back());
        onProcessorMs.push_back(bench::ThreadCpuMs() - processorStart);
        batchAllocations += bench::ThreadAllocations() - allocations;
        frameAllocations.push_back(bench::ThreadAllocations() - firstAllocation);
        frameFaults.push_back(PageFaults() - faults);
        renderer->EndFrame();
        glFinish();
        return bench::MsSince(start);
    };
    for (int i = 0; i < 30; ++i) gameFrame(nullptr);
    updateAllocations = batchAllocations = 0;
    updateMs.clear();
    batchMs.clear();
    onProcessorMs.clear();
    frameAllocations.clear();
    frameFaults.clear();
    int drawCalls = renderer->Stats().drawCalls;
    bench::BareGl bare;
    std::vector<double> gameMs, bareMs, cpuMs;
    const int rounds = bench::Quick() ? 60 : 400;
    for (int i = 0; i < rounds; ++i) {
        double cpu = 0;
        gameMs.push_back(gameFrame(&cpu));
        cpuMs.push_back(cpu);
        drawCalls = std::max(drawCalls, renderer->Stats().drawCalls);
        bench::BarePicture picture = bench::BarePicture::Of(d.GetScene().Root());
        auto start = std::chrono::steady_clock::now();
        bare.Draw(picture, window->PixelSize(), glm::vec2(window->LogicalSize()));
        glFinish();
        bareMs.push_back(bench::MsSince(start));
    }
    d.PointerUp(pointer());
    d.RunSeconds(1);
    int rasterThreads = 0;
    bench::ThreadsCpuMs(::getpid(), "llvmpipe", &rasterThreads);
    std::fprintf(stderr,
                 "board: frame %.2f ms (update %.2f, batching %.2f), bare %.2f ms (%d calls), the software "
                 "rasteriser on %d threads\n",
                 bench::Median(gameMs), bench::Median(updateMs), bench::Median(batchMs), bench::Median(bareMs),
                 bare.DrawCalls(), rasterThreads);
    std::fprintf(stderr, "board: heap allocations a frame: update %.1f, batching %.1f\n",
                 double(updateAllocations) / rounds, double(batchAllocations) / rounds);
    std::fprintf(stderr, "board: %d graphics drawn in the last frame, %d of them as their subtrees had kept them\n",
                 drawer->GraphicsDrawn(), drawer->GraphicsKept());
    std::fprintf(stderr, "board: update and batching on the main thread's processor: median %.2f ms, longest %.2f ms\n",
                 bench::Median(onProcessorMs), bench::Percentile(onProcessorMs, 1.0));
    std::vector<double> faults(frameFaults.begin(), frameFaults.end());
    std::fprintf(stderr, "board: page faults in a frame's update and batching: median %.0f, most %.0f\n",
                 bench::Median(faults), bench::Percentile(faults, 1.0));
    std::vector<size_t> order(cpuMs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cpuMs[a] > cpuMs[b]; });
    for (size_t i = 0; i < std::min(kSlowestLogged, order.size()); ++i) {
        size_t f = order[i];
        std::fprintf(stderr,
                     "board: frame %zu: %.2f ms (update %.2f, batching %.2f), %.2f ms of them on the processor, %lld "
                     "heap allocations\n",
                     f + 1, cpuMs[f], updateMs[f], batchMs[f], onProcessorMs[f], (long long)frameAllocations[f]);
    }
    bench::Report("frame_ratio", bench::Median(gameMs) / bench::Median(bareMs));
    bench::Report("frame_cpu_ms", bench::Percentile(cpuMs, 0.99));
    bench::Report("draw_calls", drawCalls);

    // -- saving a drop --
    LevelProgressStore& store = GameEntry::DataManager->LevelProgresses();
    tess::Database::CommitAll();
    int synchronous = 2;
    if (SqlManager* sql = SqlManager::Current()) {
        tess::DbValue value = sql->Db().Scalar("PRAGMA synchronous");
        if (auto* n = std::get_if<int64_t>(&value)) synchronous = int(*n);
    }
    BareSave bareSave(folder / "bare.db", synchronous);
    std::vector<double> dropMs, rowMs;
    const int saves = bench::Quick() ? 10 : 40;
    for (int i = 0; i < saves; ++i) {
        UIPuzzlePieceActionItem* piece = board->GetPieceActionItemFormID(i);
        auto start = std::chrono::steady_clock::now();
        if (piece) board->OnUpdatePuzzleCacheInfoByPiece(piece);
        store.UpdatePlayingLevelProgress(float(i + 2) / kPieces);
        tess::Database::CommitAll();
        dropMs.push_back(bench::MsSince(start));
        start = std::chrono::steady_clock::now();
        bareSave.Save(i);
        rowMs.push_back(bench::MsSince(start));
    }
    std::fprintf(stderr, "board: drop saved in %.2f ms, bare row %.2f ms\n", bench::Median(dropMs),
                 bench::Median(rowMs));
    bench::Report("save_ratio", bench::Median(dropMs) / bench::Median(rowMs));

    // -- restoring the board --
    std::vector<double> restoreMs, readMs;
    const int restores = bench::Quick() ? 3 : 10;
    for (int i = 0; i < restores; ++i) {
        board->ResetUI();
        d.RunFrames(1);
        auto start = std::chrono::steady_clock::now();
        auto record = store.GetLevelProgressInfo(kPicture);
        if (!record) {
            std::fprintf(stderr, "board: no saved record to restore\n");
            return 2;
        }
        readMs.push_back(bench::MsSince(start));
        board->RecoverPieces(*record);
        restoreMs.push_back(bench::MsSince(start));
        d.RunFrames(1);
    }
    std::fprintf(stderr, "board: the record read back in %.1f ms of the restore's %.1f\n", bench::Median(readMs),
                 bench::Median(restoreMs));
    bench::Report("restore_ms", bench::Median(restoreMs));
    return 0;
}

bench::FigureRegistrar board("board", MeasureBoard);

}  // namespace
