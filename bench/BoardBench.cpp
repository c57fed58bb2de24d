// The board at its heaviest: 400 loose pieces of a 20-column puzzle, with shadows, in the game's
// own board layout, drawn at 540 x 960 while one piece is dragged across it. Prints the draw calls a
// frame, the frame time, the time of a frame's update and batching (the drag step, the scene's
// walk and the vertices handed to the renderer), and the time to restore a full board from its
// saved records. Printed, never judged.
#include "device/Device.h"
#include "device/DeviceConfig.h"
#include "device/services/Services.h"
#include "engine/io/Native.h"
#include "engine/io/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/SceneRenderer.h"
#include "engine/ui/Sprite.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelProgressStore.h"
#include "game/data/LevelTempData.h"
#include "game/data/SettingMgr.h"
#include "game/data/YRMCloudBackupSettingHelper.h"
#include "game/puzzle/BoardComponents.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/UIPuzzleActionAreaPart.h"
#include "game/shell/GameEntry.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

using namespace tess;
using namespace Tessary2;

namespace {

namespace fs = std::filesystem;
constexpr glm::ivec2 kWindow{540, 960};
constexpr glm::vec2 kCanvas{1080, 1920};
constexpr int kColumns = 20;
constexpr int kPieces = kColumns * kColumns;
constexpr int kSheet = 256;

fs::path Source()
{
    const char* dir = std::getenv("TESSARY_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::current_path();
}

std::shared_ptr<Texture> Plain(int size, glm::u8vec4 colour, const std::string& name)
{
    Bitmap b(size, size);
    for (int i = 0; i < size * size; ++i) std::memcpy(&b.pixels[size_t(i) * 4], &colour[0], 4);
    return Texture::Create(b, name);
}

std::shared_ptr<BoardPuzzle> MakePuzzle()
{
    auto puzzle = std::make_shared<BoardPuzzle>();
    puzzle->columnCount = kColumns;
    puzzle->areaMaxZoom = 5;
    puzzle->edgePieceCount = 4 * kColumns - 4;
    Bitmap atlas(2048, 2048);
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 2048; ++x) {
            uint8_t* p = atlas.At(x, y);
            p[0] = uint8_t(x / 8), p[1] = uint8_t(y / 8), p[2] = 150, p[3] = 255;
        }
    puzzle->atlas = Texture::Create(atlas, "atlas");
    // One texture a shape, as the baked masks and shadows are.
    std::map<std::string, std::shared_ptr<Sprite>> shapes;
    auto shape = [&](const std::string& name) {
        auto& s = shapes[name];
        if (!s) s = Sprite::FromTexture(Plain(kSheet, {40, 30, 50, 140}, name), {kSheet, kSheet}, name);
        return s;
    };
    float body = 1035.f / kColumns, view = 1766.4f / kColumns;
    for (int id = 0; id < kPieces; ++id) {
        int r = id / kColumns, c = id % kColumns;
        auto side = [&](bool border, bool out) { return border ? "f" : out ? "n" : "s"; };
        std::string codes =
            fmt::format("{},{},{},{}", side(r == 0, (r + c) % 2 == 0), side(c == kColumns - 1, c % 2 == 0),
                        side(r == kColumns - 1, (r + c) % 2 == 1), side(c == 0, c % 2 == 1));
        bool edge = r == 0 || c == 0 || r == kColumns - 1 || c == kColumns - 1;
        puzzle->pieces.emplace_back(
            id, edge, Rect{float(c) / kColumns, 1 - float(r + 1) / kColumns, 1.f / kColumns, 1.f / kColumns},
            shape("mask_" + codes), shape(codes),
            glm::vec3(-517.5f + (float(c) + 0.5f) * body, 517.5f - (float(r) + 0.5f) * body, 0), glm::vec2(view));
        puzzle->waitingOrder.push_back(id);
    }
    return puzzle;
}

struct BoardBench {
    fs::path dir;
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<SceneRenderer> drawer;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<LevelProgressStore> store;
    std::shared_ptr<BoardPuzzle> puzzle;
    std::shared_ptr<LevelProgress> saved;
    UIPuzzleActionAreaPart* board = nullptr;
    int drawCalls = 0;
    double restoreMs = 0;
    int frame = 0;
    SDL_GLContext context = nullptr;

    static BoardBench& Get()
    {
        static BoardBench bench;
        return bench;
    }

    BoardBench()
    {
        dir = fs::temp_directory_path() / ("tessary-board-bench-" + std::to_string(getpid()));
        fs::create_directories(dir);
        window = std::make_unique<Window>(WindowOptions{
            .title = "bench", .logicalSize = glm::ivec2(kCanvas), .size = kWindow, .hidden = true, .vsync = false});
        context = SDL_GL_GetCurrentContext();
        renderer = std::make_unique<Renderer>();
        drawer = std::make_unique<SceneRenderer>(*renderer);
        drawer->SetPixelScale(float(kWindow.x) / kCanvas.x);
        auto desktop = std::make_shared<device::DesktopDevice>(device::DeviceConfig{}, dir.string());
        device::InstallAll(*desktop);
        Native::SetBridge(desktop);
        Framework::SetPersistentDataPath(dir.string());
        Preferences::Open(dir / "preferences.json");
        RegisterBoardComponents();
        Layout::SetTheme(Theme::Load(Source() / "content/layouts/Theme.xml"));
        Sprite::SetLoader([](const std::string& name) {
            static auto texture = Plain(8, {255, 255, 255, 255}, "sprite");
            return Sprite::FromTexture(texture, {8, 8}, name);
        });

        scene = std::make_unique<Scene>("Bench", kCanvas);
        scene->Root().CreateChild("Framework")->AddComponent<SettingComponent>();
        auto settings = std::make_unique<CloudBackup::Runtime::SettingMgr>();
        settings->m_settingHelperTypeName = YRMCloudBackupSettingHelper::kFullTypeName;
        scene->Root().CreateChild("CloudBackup")->AddComponent(std::move(settings));
        GameEntry::DataManager = scene->Root().CreateChild("Data")->AddComponent<DataManagerComponent>();
        Node* area = scene->Root().CreateChild("BoardArea");
        area->Rect().anchoredPosition = {0, 200};
        area->Rect().sizeDelta = {1080, 1200};
        board = Layout::Instantiate(*area, Source() / "content/layouts/parts/PuzzleActionArea.xml")
                    ->GetComponent<UIPuzzleActionAreaPart>();

        puzzle = MakePuzzle();
        BoardServices::SetPuzzle(puzzle);
        auto& level = BoardServices::Level();
        level.Reset();
        level.PuzzlePieceCount = kPieces;
        level.CreatePieceStateList();
        level.IsRenderShadow = false;  // every loose piece casts its shadow
        store = std::make_unique<LevelProgressStore>();
        BoardServices::SetProgressStore(store.get());

        // A saved board of 400 loose pieces strewn over the play area.
        saved = std::make_shared<LevelProgress>("bench-1", kPieces, std::make_shared<std::vector<int>>());
        std::mt19937 random(7);
        std::uniform_real_distribution<float> at(-450, 450);
        for (int id = 0; id < kPieces; ++id) {
            auto record = std::make_shared<PuzzlePieceCacheInfo>(id, "bench-1");
            record->LocalPosition = {at(random), at(random), 0};
            record->SiblingIndex = id + 1;
            saved->PuzzlePieceCacheList.push_back(record);
        }
        board->OnInit();
        Restore();
    }

    void Restore()
    {
        board->ResetUI();
        store->ContinueLevelProgress(std::make_shared<LevelProgress>(*saved));
        board->RefreshUI(nullptr, nullptr, kPieces, 0, 1035, nullptr, nullptr, nullptr);
        auto start = std::chrono::steady_clock::now();
        board->RecoverPieces(*store->CurrentLevelProgress());
        restoreMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }

    // One frame of a drag: the dragged piece moves, then the scene is walked and batched.
    void Update()
    {
        UIPuzzlePieceActionItem* dragged = board->GetPieceActionItemFormID(kPieces / 2);
        float t = float(frame++) * 0.05f;
        dragged->GetNode().Rect().anchoredPosition = {std::sin(t) * 400, std::cos(t * 0.7f) * 400};
        scene->Update(1.f / 60);
    }

    void Draw()
    {
        renderer->BeginFrame(*window);
        drawer->Draw(*scene);
        drawCalls = renderer->Stats().drawCalls;
        renderer->EndFrame();
        glFinish();
    }
};

// The bench's own GL context while it runs, and whatever was current before once it is done, so
// that the other benchmarks of the program draw where they did.
class OwnGl {
public:
    OwnGl() : m_window(SDL_GL_GetCurrentWindow()), m_context(SDL_GL_GetCurrentContext())
    {
        BoardBench& b = BoardBench::Get();
        SDL_GL_MakeCurrent(b.window->Native(), b.context);
    }
    ~OwnGl()
    {
        if (m_window && m_context) SDL_GL_MakeCurrent(m_window, m_context);
    }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
};

void BM_BoardFrameWhileDragging(benchmark::State& state)
{
    OwnGl gl;
    BoardBench& b = BoardBench::Get();
    for (auto _ : state) {
        b.Update();
        b.Draw();
    }
    state.counters["draw_calls"] = b.drawCalls;
}
BENCHMARK(BM_BoardFrameWhileDragging)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU's share alone: the drag step, the scene's walk and the batches, without waiting for the GPU.
void BM_BoardUpdateAndBatching(benchmark::State& state)
{
    OwnGl gl;
    BoardBench& b = BoardBench::Get();
    for (auto _ : state) {
        b.Update();
        b.renderer->BeginFrame(*b.window);
        b.drawer->Draw(*b.scene);
        b.renderer->EndFrame();
    }
    glFinish();
}
BENCHMARK(BM_BoardUpdateAndBatching)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BoardRestoreFull(benchmark::State& state)
{
    OwnGl gl;
    BoardBench& b = BoardBench::Get();
    for (auto _ : state) b.Restore();
    state.counters["restore_ms"] = b.restoreMs;
}
BENCHMARK(BM_BoardRestoreFull)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
