// Drawing cost: 400 textured pieces, each with a shadow from a second texture, over a background,
// on a 540 x 960 screen: as scene nodes through the scene renderer, as bare quads through the
// renderer, and through the plainest GL loop that draws the same quads in one call. Prints
// "name value" lines after Google Benchmark's table: the scene's draw calls a frame (at most 10),
// the frame times, the scene's time over the bare loop's (within 2), and the frames the loop drew
// for a scene that did not change (none); exits 1 when over.
#include "engine/app/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/SceneRenderer.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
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

// The plainest loop that does the same work: a background, then all 800 quads in one call with
// two samplers, vertices built and uploaded each frame.
struct BareGl {
    GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
    GLint projection = -1, samplers = -1;
    struct V {
        glm::vec2 pos, uv;
        float texture;
    };
    std::vector<V> vertices;
    std::vector<uint32_t> indices;

    static GLuint Compile(GLenum type, const char* source)
    {
        GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &source, nullptr);
        glCompileShader(s);
        return s;
    }

    BareGl()
    {
        const char* vs = R"(#version 300 es
layout(location = 0) in vec2 a_pos; layout(location = 1) in vec2 a_uv; layout(location = 2) in float a_tex;
uniform vec2 u_scale; out vec2 v_uv; flat out int v_tex;
void main() { gl_Position = vec4(a_pos * u_scale - 1.0, 0.0, 1.0); v_uv = a_uv; v_tex = int(a_tex); })";
        const char* fs = R"(#version 300 es
precision mediump float; in vec2 v_uv; flat in int v_tex; uniform sampler2D u_tex[3]; out vec4 o;
void main() { o = v_tex == 0 ? texture(u_tex[0], v_uv) : v_tex == 1 ? texture(u_tex[1], v_uv) : texture(u_tex[2], v_uv); })";
        program = glCreateProgram();
        glAttachShader(program, Compile(GL_VERTEX_SHADER, vs));
        glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fs));
        glLinkProgram(program);
        projection = glGetUniformLocation(program, "u_scale");
        samplers = glGetUniformLocation(program, "u_tex");
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, texture)));
        glBindVertexArray(0);
    }

    void Quad(const Corners& c, float texture)
    {
        auto base = uint32_t(vertices.size());
        const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i) vertices.push_back({c[size_t(i)], uv[i], texture});
        for (uint32_t i : {0u, 1u, 2u, 2u, 3u, 0u}) indices.push_back(base + i);
    }

    void Draw(Bench& s)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kScreen.x, kScreen.y);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program);
        glUniform2f(projection, 2.0f / float(kScreen.x), 2.0f / float(kScreen.y));
        const GLint units[3] = {0, 1, 2};
        glUniform1iv(samplers, 3, units);
        GLuint textures[3] = {s.background->Handle(), s.shadow->Handle(), s.piece->Handle()};
        for (int i = 0; i < 3; ++i) {
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, textures[i]);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao);
        vertices.clear();
        indices.clear();
        // The background, in a call of its own.
        Quad(CornersOf({0, 0, float(kScreen.x), float(kScreen.y)}), 0);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(V)), vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        vertices.clear();
        indices.clear();
        for (const Piece& p : s.pieces) {
            Quad(PieceCorners(p, kShadowOffset), 1);
            Quad(PieceCorners(p, {}), 2);
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(V)), vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
    }
};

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

BareGl& Bare()
{
    static BareGl bare;
    return bare;
}

void BM_BareGlPiecesWithShadows(benchmark::State& state)
{
    Bench& s = Bench::Get();
    for (auto _ : state) {
        Bare().Draw(s);
        glFinish();
    }
}

// The budget is judged on frames taken in turns, so that a machine whose load changes during
// the run slows both sides alike; each side's median frame, in milliseconds.
std::pair<double, double> PairedMedians(int rounds)
{
    Bench& s = Bench::Get();
    auto time = [](auto&& draw) {
        auto start = std::chrono::steady_clock::now();
        draw();
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<double> scene, bare;
    for (int i = 0; i < rounds; ++i) {
        scene.push_back(time([&] { DrawScene(s); }));
        bare.push_back(time([&] { Bare().Draw(s); }));
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    return {median(scene), median(bare)};
}
BENCHMARK(BM_BareGlPiecesWithShadows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames the loop draws while the piece scene stands still, after its first.
int64_t StillSceneFramesDrawn(int frames)
{
    Bench& s = Bench::Get();
    Application app;
    app.SetSceneFactory([](Application&) { return std::make_unique<Scene>("still", glm::vec2(kScreen)); });
    app.SetDrawer([&](Scene&) { DrawScene(s); });
    app.RunFrame();
    int64_t first = app.FramesDrawn();
    for (int i = 0; i < frames; ++i) app.RunFrame();
    return app.FramesDrawn() - first;
}

// Keeps each benchmark's time a frame, in milliseconds, for the summary lines.
class Recorder : public benchmark::ConsoleReporter {
public:
    // No colour codes: the summary lines are read by scripts.
    Recorder() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> frameMs;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                frameMs[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    if (!recorder.frameMs.count("BM_ScenePiecesWithShadows")) return 0;  // filtered out
    constexpr int kRounds = 40;
    auto [sceneMs, bareMs] = PairedMedians(kRounds);
    double ratio = sceneMs / bareMs;
    int calls = Bench::Get().sceneDrawCalls;
    std::printf("scene_draw_calls %d\n", calls);
    std::printf("scene_frame_ms %.3f\n", sceneMs);
    std::printf("bare_gl_frame_ms %.3f\n", bareMs);
    std::printf("scene_to_bare_ratio %.2f\n", ratio);
    constexpr int kStillFrames = 120;
    int64_t stillDrawn = StillSceneFramesDrawn(kStillFrames);
    std::printf("still_scene_frames_drawn %lld\n", static_cast<long long>(stillDrawn));
    bool ok = calls <= 10 && ratio <= 2.0 && stillDrawn == 0;
    std::printf("render_within_budget %d\n", ok ? 1 : 0);
    return ok ? 0 : 1;
}
