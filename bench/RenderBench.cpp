// Drawing cost: 400 textured pieces, each with a shadow from a second texture, over a background,
// on a 540 x 960 screen: as scene nodes through the scene renderer, as bare quads through the
// renderer, and through the plainest GL loop that draws the same quads in one call.
#include "BareGl.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/SceneRenderer.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <random>

using namespace tess;

namespace {

constexpr glm::ivec2 kScreen{540, 960};
constexpr int kPieces = 400;
constexpr float kPieceSize = 48;
constexpr glm::vec2 kShadowOffset{4, -6};

struct Piece {
    glm::vec2 position;
    float angle;
};

struct Bench {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<Texture> background, piece, shadow;
    std::vector<Piece> pieces;
    int drawCalls = 0;
    int sceneDrawCalls = 0;

    static Bench& Get()
    {
        static Bench bench;
        return bench;
    }

    Bench()
    {
        window = std::make_unique<Window>(
            WindowOptions{.title = "bench", .logicalSize = kScreen, .size = kScreen, .hidden = true, .vsync = false});
        renderer = std::make_unique<Renderer>();
        Bitmap bg(kScreen.x, kScreen.y), pc(64, 64), sh(64, 64);
        for (int y = 0; y < bg.height; ++y)
            for (int x = 0; x < bg.width; ++x) {
                uint8_t* p = bg.At(x, y);
                p[0] = uint8_t(x / 3), p[1] = uint8_t(y / 4), p[2] = 120, p[3] = 255;
            }
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                bool inside = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30;
                uint8_t* p = pc.At(x, y);
                p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = 200, p[3] = inside ? 255 : 0;
                uint8_t* s = sh.At(x, y);
                s[3] = inside ? 110 : 0;
            }
        background = Texture::Create(bg, "background");
        piece = Texture::Create(pc, "piece");
        shadow = Texture::Create(sh, "shadow");
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, float(kScreen.x) - kPieceSize), y(0, float(kScreen.y) - kPieceSize),
            a(0, 6.283f);
        for (int i = 0; i < kPieces; ++i) pieces.push_back({{x(random), y(random)}, a(random)});
    }
};

Corners PieceCorners(const Piece& p, glm::vec2 offset)
{
    glm::vec2 c = p.position + offset + glm::vec2(kPieceSize / 2);
    glm::vec2 ax = glm::vec2(std::cos(p.angle), std::sin(p.angle)) * (kPieceSize / 2);
    glm::vec2 ay = glm::vec2(-ax.y, ax.x);
    return {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
}

void DrawWithRenderer(Bench& s)
{
    Renderer& r = *s.renderer;
    r.BeginFrame(*s.window);
    r.DrawRect(s.background.get(), {0, 0, float(kScreen.x), float(kScreen.y)});
    for (const Piece& p : s.pieces) {
        r.DrawQuad(s.shadow.get(), PieceCorners(p, kShadowOffset), {}, glm::vec4(1));
        r.DrawQuad(s.piece.get(), PieceCorners(p, {}), {}, glm::vec4(1));
    }
    r.EndFrame();
    s.drawCalls = r.Stats().drawCalls;
}

void BM_RendererPiecesWithShadows(benchmark::State& state)
{
    Bench& s = Bench::Get();
    for (auto _ : state) {
        DrawWithRenderer(s);
        glFinish();  // the GPU's work is part of the frame
    }
    state.counters["draw_calls"] = s.drawCalls;
}
BENCHMARK(BM_RendererPiecesWithShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same picture as nodes: a background image, then a node a piece holding its shadow image
// and, above it, its picture.
struct PieceScene {
    Scene scene{"bench", glm::vec2(kScreen)};
    std::unique_ptr<SceneRenderer> drawer;

    static Node* Place(Node& parent, const char* name, std::shared_ptr<Texture> texture, glm::vec2 position,
                       glm::vec2 size)
    {
        Node* n = parent.CreateChild(name);
        n->Rect().anchorMin = n->Rect().anchorMax = {0, 0};
        n->Rect().anchoredPosition = position;
        n->Rect().sizeDelta = size;
        if (texture) n->AddComponent<Image>()->SetSprite(Sprite::FromTexture(texture, glm::vec2(texture->Size())));
        return n;
    }

    explicit PieceScene(Bench& s) : drawer(std::make_unique<SceneRenderer>(*s.renderer))
    {
        Place(scene.Root(), "Background", s.background, glm::vec2(kScreen) / 2.0f, glm::vec2(kScreen));
        for (const Piece& p : s.pieces) {
            Node* piece =
                Place(scene.Root(), "Piece", nullptr, p.position + glm::vec2(kPieceSize / 2), glm::vec2(kPieceSize));
            piece->Rect().rotation = glm::degrees(p.angle);
            Node* shadow = Place(*piece, "Shadow", s.shadow, kShadowOffset, glm::vec2(kPieceSize));
            shadow->Rect().anchorMin = shadow->Rect().anchorMax = {0.5f, 0.5f};
            Node* picture = Place(*piece, "Picture", s.piece, {0, 0}, glm::vec2(kPieceSize));
            picture->Rect().anchorMin = picture->Rect().anchorMax = {0.5f, 0.5f};
        }
    }
};

PieceScene& Pieces()
{
    static PieceScene pieces(Bench::Get());
    return pieces;
}

void DrawScene(Bench& s)
{
    s.renderer->BeginFrame(*s.window);
    Pieces().drawer->Draw(Pieces().scene);
    s.renderer->EndFrame();
}

void BM_ScenePiecesWithShadows(benchmark::State& state)
{
    Bench& s = Bench::Get();
    PieceScene& pieces = Pieces();
    for (auto _ : state) {
        DrawScene(s);
        glFinish();
    }
    s.sceneDrawCalls = s.renderer->Stats().drawCalls;
    state.counters["draw_calls"] = s.sceneDrawCalls;
    state.counters["graphics"] = pieces.drawer->GraphicsDrawn();
}
BENCHMARK(BM_ScenePiecesWithShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same quads through the plainest GL loop.
void BM_BareGlPiecesWithShadows(benchmark::State& state)
{
    Bench& s = Bench::Get();
    static bench::BareGl bare;
    bench::BarePicture picture;
    picture.AddQuad(s.background->Handle(), CornersOf({0, 0, float(kScreen.x), float(kScreen.y)}));
    for (const Piece& p : s.pieces) {
        picture.AddQuad(s.shadow->Handle(), PieceCorners(p, kShadowOffset));
        picture.AddQuad(s.piece->Handle(), PieceCorners(p, {}));
    }
    for (auto _ : state) {
        bare.Draw(picture, kScreen, glm::vec2(kScreen));
        glFinish();
    }
    state.counters["draw_calls"] = bare.DrawCalls();
}
BENCHMARK(BM_BareGlPiecesWithShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
