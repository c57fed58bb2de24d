// Building the piece atlas of each piece count from the baked package beside the program: the
// picture read back from its texture, the layout painted into the atlas texture band by band and
// the corner probe, as one generation does them (the frames a generation waits for are not work
// and are left out). In the table for every count;
//   atlas_ms  the 400-piece one from its layout on, as a level's start makes it (the decoded
//             shapes kept from an earlier start, as the game keeps them); median
#include "Figures.h"

#include "engine/core/Json.h"
#include "engine/core/Scheduler.h"
#include "engine/io/File.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "framework/resource/VersionList.h"
#include "game/puzzle/JigsawPuzzleGenerator.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

using namespace tess;
using Tessary2::JigsawPuzzleGenerator;
using Tessary2::JigsawPuzzleLayout;

namespace {

namespace fs = std::filesystem;

struct Package {
    fs::path root;
    VersionList list;
    bool ok = false;

    Package()
    {
        root = bench::PackageDir();
        if (!File::Exists(root / VersionList::FileName)) return;
        list = VersionList::Parse(File::ReadText(root / VersionList::FileName));
        ok = true;
    }
    Bytes Read(const std::string& key) const
    {
        const VersionEntryView* e = list.Find(key);
        return e ? File::ReadBytes(root / e->file) : Bytes{};
    }
};

const Package& ThePackage()
{
    static const Package package;
    return package;
}

std::unique_ptr<JigsawPuzzleGenerator> LiveLayout(int columns)
{
    const Package& package = ThePackage();
    std::string key =
        "Assets/PuzzleGenerators/Generator_" + std::to_string(columns) + "x" + std::to_string(columns) + ".prefab";
    Bytes text = package.Read(key);
    Json json = Json::Parse(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    // Decoded once, as the game keeps them, a shadow without the light.
    static std::map<std::string, std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels>> decoded;
    auto pixels = [&](const std::string& sprite, bool light) {
        auto& slot = decoded[sprite];
        if (!slot)
            slot = JigsawPuzzleGenerator::ShapePixels::FromBitmap(DecodeImage(package.Read(sprite), sprite), light);
        return slot;
    };
    std::vector<JigsawPuzzleGenerator::PiecePixels> all;
    json["JigsawPuzzlePieceDatas"].ForEach([&](const Json& record) {
        all.push_back(
            {pixels(record.GetString("MaskSprite"), true), pixels(record.GetString("MaskShadowSprite"), false)});
    });
    auto live = std::make_unique<JigsawPuzzleGenerator>(JigsawPuzzleLayout::FromJson(json, key), std::move(all));
    // Boards of 144 pieces and more carry their shadows in the atlas.
    auto filled = live->SetMainTextureAsync(nullptr, nullptr, nullptr, columns * columns >= 144);
    while (!filled.IsDone()) Scheduler::Main().RunFrame();
    return live;
}

// The layout painted into the atlas's texture band by band, with the corner probe, as a
// generation paints it: into `atlas` when there is one.
std::shared_ptr<Texture> PaintAtlas(const JigsawPuzzleGenerator& live, const Bitmap& picture,
                                    std::shared_ptr<Texture> atlas, bool& empty)
{
    constexpr int size = JigsawPuzzleGenerator::kAtlasSize;
    empty = true;
    auto paint = [&](Bitmap& band, int y) {
        live.RenderRows(band, y, picture);
        empty = empty && JigsawPuzzleGenerator::IsCompletelyTransparent(band, y);
    };
    if (!atlas) return Texture::Paint(size, size, paint, "atlas");
    atlas->Repaint(size, size, paint);
    return atlas;
}

// A window of its own for the GL work, leaving whatever context was current as it found it.
class OwnContext {
public:
    OwnContext() : m_window(SDL_GL_GetCurrentWindow()), m_context(SDL_GL_GetCurrentContext())
    {
        own = std::make_unique<Window>(WindowOptions{.title = "atlas bench", .size = {64, 64}, .hidden = true});
    }
    ~OwnContext()
    {
        own.reset();
        if (m_window && m_context) SDL_GL_MakeCurrent(m_window, m_context);
    }
    std::unique_ptr<Window> own;

private:
    SDL_Window* m_window;
    SDL_GLContext m_context;
};

void BM_PieceAtlas(benchmark::State& state)
{
    int columns = static_cast<int>(state.range(0));
    if (!ThePackage().ok) {
        state.SkipWithError("no baked package beside the program");
        return;
    }
    OwnContext context;
    auto live = LiveLayout(columns);
    Bitmap source = DecodeImage(ThePackage().Read("Assets/LevelOrgs/mz2-landmarks/mz2-landmarks-113.png"), "picture");
    {
        auto picture = Texture::Create(source, "picture");
        std::shared_ptr<Texture> atlas;
        bool empty = false;
        for (auto _ : state) {
            Bitmap pixels = picture->ReadPixels();
            atlas = PaintAtlas(*live, pixels, atlas, empty);
            glFinish();
        }
        benchmark::DoNotOptimize(empty);
    }
    state.counters["pieces"] = columns * columns;
}
BENCHMARK(BM_PieceAtlas)
    ->Arg(6)
    ->Arg(8)
    ->Arg(10)
    ->Arg(12)
    ->Arg(15)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int MeasureAtlas(const fs::path&)
{
    if (!ThePackage().ok) {
        std::fprintf(stderr, "atlas: no baked package beside the program\n");
        return 2;
    }
    OwnContext context;
    Bitmap source = DecodeImage(ThePackage().Read("Assets/LevelOrgs/mz2-landmarks/mz2-landmarks-113.png"), "picture");
    auto picture = Texture::Create(source, "picture");
    std::shared_ptr<Texture> atlas;
    std::vector<double> rounds;
    const int count = bench::Quick() ? 4 : 12;
    for (int i = 0; i < count; ++i) {
        auto start = std::chrono::steady_clock::now();
        auto live = LiveLayout(20);
        bool empty = false;
        atlas = PaintAtlas(*live, picture->ReadPixels(), atlas, empty);
        benchmark::DoNotOptimize(empty);
        glFinish();
        rounds.push_back(bench::MsSince(start));
    }
    // The first round decodes the shapes, which a player's earlier levels have done.
    rounds.erase(rounds.begin());
    bench::Report("atlas_ms", bench::Median(rounds));
    return 0;
}

bench::FigureRegistrar atlasFigure("atlas", MeasureAtlas);

}  // namespace
