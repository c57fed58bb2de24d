// Drawing cost: 400 textured pieces, each with a shadow from a second texture, over a background,
// on a 540 x 960 screen: as scene nodes through the scene renderer, as bare quads through the
// renderer, and through the plainest GL loop that draws the same quads in one call. Then what a
// pixel costs: the screen covered in one way or another, each case giving the time a pixel shaded
// ("per_pixel"), and what a frame costs before and after its pixels.
#include "BareGl.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderTarget.h"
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
        n->EditRect().anchorMin = n->EditRect().anchorMax = {0, 0};
        n->EditRect().anchoredPosition = position;
        n->EditRect().sizeDelta = size;
        if (texture) n->AddComponent<Image>()->SetSprite(Sprite::FromTexture(texture, glm::vec2(texture->Size())));
        return n;
    }

    explicit PieceScene(Bench& s) : drawer(std::make_unique<SceneRenderer>(*s.renderer))
    {
        Place(scene.Root(), "Background", s.background, glm::vec2(kScreen) / 2.0f, glm::vec2(kScreen));
        for (const Piece& p : s.pieces) {
            Node* piece =
                Place(scene.Root(), "Piece", nullptr, p.position + glm::vec2(kPieceSize / 2), glm::vec2(kPieceSize));
            piece->EditRect().rotation = glm::degrees(p.angle);
            Node* shadow = Place(*piece, "Shadow", s.shadow, kShadowOffset, glm::vec2(kPieceSize));
            shadow->EditRect().anchorMin = shadow->EditRect().anchorMax = {0.5f, 0.5f};
            Node* picture = Place(*piece, "Picture", s.piece, {0, 0}, glm::vec2(kPieceSize));
            picture->EditRect().anchorMin = picture->EditRect().anchorMax = {0.5f, 0.5f};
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

// The screen's pixels, counted for each iteration: the counter reads as the processor time of one,
// the rasteriser's threads' included (these cases measure the process's time; a first frame that
// builds the rasteriser's code for a new state is left to the warm-up).
benchmark::Counter PerPixel(double pixels)
{
    return benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

constexpr double kScreenPixels = double(kScreen.x) * kScreen.y;
const Rect kWhole{0, 0, float(kScreen.x), float(kScreen.y)};

// Pictures of the screen's size: opaque with and without smaller copies, text-like (mostly
// transparent, as a rasterised line of words), and a round mask.
struct PixelTextures {
    std::shared_ptr<Texture> opaque, opaqueFlat, text, round;

    static PixelTextures& Get()
    {
        static PixelTextures t;
        return t;
    }

    PixelTextures()
    {
        Bench::Get();  // the context
        Bitmap bg(kScreen.x, kScreen.y), words(kScreen.x, kScreen.y), disc(256, 256);
        for (int y = 0; y < bg.height; ++y)
            for (int x = 0; x < bg.width; ++x) {
                uint8_t* p = bg.At(x, y);
                p[0] = uint8_t(x / 3), p[1] = uint8_t(y / 4), p[2] = uint8_t(x ^ y), p[3] = 255;
                // Strokes a few pixels wide on rows of words: about a fifth of the texels inked.
                bool ink = (y % 40) < 24 && ((x * 7 + y * 3) % 23) < 6;
                uint8_t* w = words.At(x, y);
                w[0] = w[1] = w[2] = 255, w[3] = ink ? 255 : 0;
            }
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                disc.At(x, y)[3] = (x - 128) * (x - 128) + (y - 128) * (y - 128) < 120 * 120 ? 255 : 0;
        opaque = Texture::Create(bg, "opaque");
        opaqueFlat = Texture::Create(bg, "opaque, no smaller copies", false);
        text = Texture::Create(Texture::Prepare(words), "text");
        round = Texture::CreateAlpha(disc, "round", false);
    }
};

// Draws `draw` in a frame of the window until the rasteriser is done, each iteration.
template <class Draw> void TimeFrames(benchmark::State& state, double pixels, Draw draw)
{
    Renderer& r = *Bench::Get().renderer;
    for (auto _ : state) {
        r.BeginFrame(*Bench::Get().window);
        draw(r);
        r.EndFrame();
        glFinish();
    }
    state.counters["per_pixel"] = PerPixel(pixels);
    state.counters["draw_calls"] = r.Stats().drawCalls;
}

// What the frame and pixel benchmarks count: the process's processor time, the rasteriser's
// threads with the main one, in milliseconds, after a short warm-up.
void ProcessTime(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->MinWarmUpTime(0.3);
}

// A frame with nothing in it: the clears, the flush and the rasteriser's threads woken.
void BM_FrameEmpty(benchmark::State& state)
{
    TimeFrames(state, kScreenPixels, [](Renderer&) {});
}
BENCHMARK(BM_FrameEmpty)->Apply(ProcessTime);

// One opaque picture over the whole screen, with smaller copies (as the game's pictures are) and
// without.
void BM_PixelsOpaquePicture(benchmark::State& state)
{
    PixelTextures& t = PixelTextures::Get();
    Texture* texture = state.range(0) ? t.opaque.get() : t.opaqueFlat.get();
    TimeFrames(state, kScreenPixels, [&](Renderer& r) { r.DrawRect(texture, kWhole); });
}
BENCHMARK(BM_PixelsOpaquePicture)->ArgName("mipmapped")->Arg(0)->Arg(1)->Apply(ProcessTime);

// The same through the plainest GL loop: one sampler, no branch, no test.
void BM_PixelsOpaquePictureBareGl(benchmark::State& state)
{
    PixelTextures& t = PixelTextures::Get();
    static bench::BareGl bare;
    bench::BarePicture picture;
    picture.AddQuad(t.opaqueFlat->Handle(), CornersOf(kWhole));
    for (auto _ : state) {
        bare.Draw(picture, kScreen, glm::vec2(kScreen));
        glFinish();
    }
    state.counters["per_pixel"] = PerPixel(kScreenPixels);
}
BENCHMARK(BM_PixelsOpaquePictureBareGl)->Apply(ProcessTime);

// The screen in 64 tiles, their pictures taken in turn from 1, 2, 4 or 8 textures: whether a batch
// that holds more textures costs more a pixel.
void BM_PixelsTexturesInBatch(benchmark::State& state)
{
    PixelTextures& t = PixelTextures::Get();
    Bench& b = Bench::Get();
    const Texture* textures[8] = {t.opaqueFlat.get(), t.opaque.get(), b.background.get(), t.text.get(),
                                  b.piece.get(),      b.shadow.get(), t.round.get(),      nullptr};
    auto count = size_t(state.range(0));
    TimeFrames(state, kScreenPixels, [&](Renderer& r) {
        glm::vec2 tile = glm::vec2(kScreen) / 8.0f;
        for (int i = 0; i < 64; ++i)
            r.DrawRect(textures[size_t(i) % count], {float(i % 8) * tile.x, float(i / 8) * tile.y, tile.x, tile.y});
    });
}
BENCHMARK(BM_PixelsTexturesInBatch)->ArgName("textures")->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Apply(ProcessTime);

// A screen of text: a mostly transparent picture with smaller copies, blended over the background.
void BM_PixelsText(benchmark::State& state)
{
    PixelTextures& t = PixelTextures::Get();
    TimeFrames(state, 2 * kScreenPixels, [&](Renderer& r) {
        r.DrawRect(t.opaqueFlat.get(), kWhole);
        r.DrawRect(t.text.get(), kWhole, {}, {0.2f, 0.1f, 0.05f, 1});
    });
}
BENCHMARK(BM_PixelsText)->Apply(ProcessTime);

// Eight translucent layers of flat colour over the background, as dims and shades stack.
void BM_PixelsTranslucentLayers(benchmark::State& state)
{
    PixelTextures& t = PixelTextures::Get();
    TimeFrames(state, 9 * kScreenPixels, [&](Renderer& r) {
        r.DrawRect(t.opaqueFlat.get(), kWhole);
        for (int i = 0; i < 8; ++i) r.DrawRect(nullptr, kWhole, {}, {float(i) / 8, 0.5f, 0.3f, 0.4f});
    });
}
BENCHMARK(BM_PixelsTranslucentLayers)->Apply(ProcessTime);

// A shader of the game's own (greyscale) over the whole screen, beside the default one above.
void BM_PixelsGameShader(benchmark::State& state)
{
    PixelTextures& t = PixelTextures::Get();
    static Material grey("Grayscale");
    grey.SetFloat("amount", 0.5f);
    TimeFrames(state, kScreenPixels,
               [&](Renderer& r) { r.DrawRect(t.opaqueFlat.get(), kWhole, {}, glm::vec4(1), &grey); });
}
BENCHMARK(BM_PixelsGameShader)->Apply(ProcessTime);

// The whole screen drawn through a round mask in the stencil, and through a rectangle's scissor.
void BM_PixelsMasked(benchmark::State& state)
{
    PixelTextures& t = PixelTextures::Get();
    bool stencil = state.range(0) != 0;
    TimeFrames(state, kScreenPixels, [&](Renderer& r) {
        if (stencil)
            r.PushShapeMask(t.round.get(), CornersOf(kWhole));
        else
            r.PushClipRect({1, 1, kWhole.width - 2, kWhole.height - 2});
        r.DrawRect(t.opaqueFlat.get(), kWhole);
        r.PopMask();
    });
}
BENCHMARK(BM_PixelsMasked)->ArgName("stencil")->Arg(0)->Arg(1)->Apply(ProcessTime);

// Six picture tiles as the library shows them: a picture of 480 with its smaller copies drawn
// 236 pixels wide through a rounded tile's mask of 474 (its corners cut round), which is opaque but
// for its ends, or read everywhere (its middle a shade short of opaque).
void BM_PixelsRoundedTiles(benchmark::State& state)
{
    static std::shared_ptr<Texture> icon, masks[2];
    if (!icon) {
        Bitmap picture(480, 480), shape(474, 474);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 480; ++x) {
                uint8_t* p = picture.At(x, y);
                p[0] = uint8_t(x / 2), p[1] = uint8_t(y / 2), p[2] = uint8_t(x ^ y), p[3] = 255;
            }
        for (int read = 0; read < 2; ++read) {
            for (int y = 0; y < 474; ++y)
                for (int x = 0; x < 474; ++x) {
                    float dx = std::max(0.0f, std::abs(float(x) + 0.5f - 237) - 201),
                          dy = std::max(0.0f, std::abs(float(y) + 0.5f - 237) - 201);
                    uint8_t* p = shape.At(x, y);
                    p[0] = p[1] = p[2] = 255;
                    p[3] = uint8_t(std::clamp(36.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f) * 255);
                }
            if (read) shape.At(237, 237)[3] = 254;
            masks[read] = Texture::Create(shape, "tile mask");
        }
        icon = Texture::Create(picture, "icon");
    }
    const Texture* mask = masks[state.range(0) ? 0 : 1].get();
    constexpr float kTile = 236, kGap = 20;
    TimeFrames(state, 6 * kTile * kTile, [&](Renderer& r) {
        for (int i = 0; i < 6; ++i) {
            Rect tile{kGap + float(i % 2) * (kTile + kGap), kGap + float(i / 2) * (kTile + kGap), kTile, kTile};
            r.PushShapeMask(mask, CornersOf(tile), {}, 0.5f);
            r.DrawRect(icon.get(), tile);
            r.PopMask();
        }
    });
}
BENCHMARK(BM_PixelsRoundedTiles)->ArgName("opaque_middle")->Arg(0)->Arg(1)->Apply(ProcessTime);

// A frame that draws a picture into a target of the screen's size and that target onto the
// screen, as a kept picture under a fading layer is made and shown.
void BM_PixelsThroughTarget(benchmark::State& state)
{
    PixelTextures& t = PixelTextures::Get();
    static RenderTarget target(kScreen.x, kScreen.y, "bench target");
    TimeFrames(state, 2 * kScreenPixels, [&](Renderer& r) {
        r.BeginTarget(target, kWhole);
        r.DrawRect(t.opaqueFlat.get(), kWhole);
        r.EndTarget();
        r.DrawRect(target.ColorTexture().get(), kWhole);
    });
}
BENCHMARK(BM_PixelsThroughTarget)->Apply(ProcessTime);

// A kept frame that redraws a small box (a pulse's few thousand pixels): what a frame costs
// beside the pixels it draws.
void BM_FrameSmallChange(benchmark::State& state)
{
    PixelTextures& t = PixelTextures::Get();
    Bench& b = Bench::Get();
    Renderer& r = *b.renderer;
    const Rect box{100, 100, 60, 60};
    for (auto _ : state) {
        r.BeginKeptFrame(*b.window);
        r.RedrawOnly(box);
        r.DrawRect(t.opaqueFlat.get(), kWhole);
        r.EndFrame();
        glFinish();
    }
    state.counters["redrawn_pixels"] = double(r.Stats().redrawnPixels);
}
BENCHMARK(BM_FrameSmallChange)->Apply(ProcessTime);

}  // namespace

// What one rectangle over the whole window costs the rasteriser in each form a renderer could give
// it, drawn with GL alone: the program's shape, blending on or off for an opaque picture, the
// filter at one texel a pixel, the picture's and the target's formats, and the vertex layout. The
// renderer's own forms of the same draws are the cases above; these say which form is cheapest.
namespace forms {

enum Shader : int64_t {
    kTextureTimesColour,  // a texture times the vertex colour
    kTextureAlone,        // a texture as it is: a copy
    kColourAlone,         // the vertex colour: a fill
    kSlotted,             // a texture picked among eight by a flat slot, times the colour
};
enum Format : int64_t { kRgba, kBgra };
enum Target : int64_t { kWindow, kRgbaTarget, kBgraTarget };

constexpr GLenum kBgraExt = 0x80E1;  // GL_BGRA_EXT

struct FormVertex {
    glm::vec2 position, uv;
    uint8_t color[4];
    uint8_t slot, pad[3];
};

const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_slot;
out vec2 v_uv;
out vec4 v_color;
flat out int v_slot;
void main() {
    gl_Position = vec4(a_position, 0.0, 1.0);
    v_uv = a_uv;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_slot = int(a_slot + 0.5);
}
)";

std::string FragmentOf(Shader shader)
{
    std::string head = "precision mediump float;\nin vec2 v_uv;\nin vec4 v_color;\nflat in int v_slot;\nout vec4 o;\n";
    switch (shader) {
    case kTextureTimesColour: return head + "uniform sampler2D u_t;\nvoid main() { o = texture(u_t, v_uv) * v_color; }";
    case kTextureAlone: return head + "uniform sampler2D u_t;\nvoid main() { o = texture(u_t, v_uv); }";
    case kColourAlone: return head + "void main() { o = v_color; }";
    case kSlotted: return head + "uniform sampler2D u_t[8];\nvoid main() { o = texture(u_t[v_slot], v_uv) * v_color; }";
    }
    return {};
}

struct Forms {
    GLuint programs[4] = {};
    GLuint vao = 0, vbo = 0;
    GLuint textures[2] = {};      // an opaque picture of the window's size, RGBA and BGRA
    GLuint framebuffers[3] = {};  // the window, then a target of each format
    GLuint targetTextures[3] = {};
    glm::ivec2 size = kScreen;

    static Forms& Get()
    {
        static Forms f;
        return f;
    }

    Forms()
    {
        Bench::Get();
        for (int s = 0; s < 4; ++s) {
            const char* version = s == kSlotted ? "#version 320 es\n" : "#version 300 es\n";
            programs[s] = gl::Program(version + std::string(kVertex), version + FragmentOf(Shader(s)), "form");
            glUseProgram(programs[s]);
            for (int i = 0; i < 8; ++i) {
                GLint at = glGetUniformLocation(programs[s], s == kSlotted ? fmt::format("u_t[{}]", i).c_str() : "u_t");
                if (at >= 0) glUniform1i(at, i);
            }
        }
        std::vector<uint8_t> rgba(size_t(size.x) * size_t(size.y) * 4), bgra(rgba.size());
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                uint8_t* p = &rgba[(size_t(y) * size_t(size.x) + size_t(x)) * 4];
                p[0] = uint8_t(x / 3), p[1] = uint8_t(y / 4), p[2] = uint8_t(x ^ y), p[3] = 255;
                uint8_t* q = &bgra[(size_t(y) * size_t(size.x) + size_t(x)) * 4];
                q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = 255;
            }
        glGenTextures(2, textures);
        glBindTexture(GL_TEXTURE_2D, textures[kRgba]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        glBindTexture(GL_TEXTURE_2D, textures[kBgra]);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(kBgraExt), size.x, size.y, 0, kBgraExt, GL_UNSIGNED_BYTE, bgra.data());
        gl::Check("forms' pictures");
        glGenTextures(2, &targetTextures[1]);
        glGenFramebuffers(2, &framebuffers[1]);
        for (int t = kRgbaTarget; t <= kBgraTarget; ++t) {
            glBindTexture(GL_TEXTURE_2D, targetTextures[t]);
            if (t == kRgbaTarget)
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            else
                glTexImage2D(GL_TEXTURE_2D, 0, GLint(kBgraExt), size.x, size.y, 0, kBgraExt, GL_UNSIGNED_BYTE, nullptr);
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[t]);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, targetTextures[t], 0);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
                std::fprintf(stderr, "forms: target %d refused\n", t);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const float s = 1;
        FormVertex v[4] = {{{-s, -s}, {0, 1}, {255, 255, 255, 255}, 0, {}},
                           {{s, -s}, {1, 1}, {255, 255, 255, 255}, 0, {}},
                           {{s, s}, {1, 0}, {255, 255, 255, 255}, 0, {}},
                           {{-s, s}, {0, 0}, {255, 255, 255, 255}, 0, {}}};
        FormVertex quad[6] = {v[0], v[1], v[2], v[2], v[3], v[0]};
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
        auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(FormVertex), at(offsetof(FormVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FormVertex), at(offsetof(FormVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FormVertex), at(offsetof(FormVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(FormVertex), at(offsetof(FormVertex, slot)));
        glBindVertexArray(0);
    }
};

void Bind(Forms& f, Target target)
{
    glBindFramebuffer(GL_FRAMEBUFFER, f.framebuffers[target]);
    glViewport(0, 0, f.size.x, f.size.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
}

// Arguments: shader, blending, linear filter, the picture's format, the target.
void BM_FormFullWindow(benchmark::State& state)
{
    Forms& f = Forms::Get();
    auto shader = Shader(state.range(0));
    bool blend = state.range(1) != 0, linear = state.range(2) != 0;
    auto format = Format(state.range(3));
    auto target = Target(state.range(4));
    for (int i = 0; i < 8; ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, f.textures[format]);
    }
    glActiveTexture(GL_TEXTURE0);
    GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    for (auto _ : state) {
        Bind(f, target);
        glUseProgram(f.programs[shader]);
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        glBindVertexArray(f.vao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBindVertexArray(0);
        glFinish();
    }
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    state.counters["per_pixel"] = PerPixel(double(f.size.x) * f.size.y);
}
BENCHMARK(BM_FormFullWindow)
    ->ArgNames({"shader", "blend", "linear", "bgra", "target"})
    // the renderer's shape today, onto the window
    ->Args({kSlotted, 1, 1, kRgba, kWindow})
    ->Args({kSlotted, 0, 1, kRgba, kWindow})
    // one texture times the colour: blending, filter and formats
    ->Args({kTextureTimesColour, 1, 1, kRgba, kWindow})
    ->Args({kTextureTimesColour, 0, 1, kRgba, kWindow})
    ->Args({kTextureTimesColour, 0, 0, kRgba, kWindow})
    ->Args({kTextureTimesColour, 1, 1, kBgra, kWindow})
    ->Args({kTextureTimesColour, 0, 1, kBgra, kWindow})
    ->Args({kTextureTimesColour, 0, 0, kBgra, kWindow})
    ->Args({kTextureTimesColour, 1, 0, kBgra, kWindow})
    // a copy
    ->Args({kTextureAlone, 0, 0, kRgba, kWindow})
    ->Args({kTextureAlone, 0, 0, kBgra, kWindow})
    ->Args({kTextureAlone, 0, 1, kBgra, kWindow})
    ->Args({kTextureAlone, 1, 0, kBgra, kWindow})
    // a fill
    ->Args({kColourAlone, 0, 0, kRgba, kWindow})
    ->Args({kColourAlone, 1, 0, kRgba, kWindow})
    // into a kept picture of each format
    ->Args({kSlotted, 1, 1, kRgba, kRgbaTarget})
    ->Args({kTextureTimesColour, 1, 1, kRgba, kRgbaTarget})
    ->Args({kTextureTimesColour, 0, 0, kRgba, kRgbaTarget})
    ->Args({kTextureTimesColour, 1, 1, kBgra, kBgraTarget})
    ->Args({kTextureTimesColour, 0, 0, kBgra, kBgraTarget})
    ->Args({kTextureAlone, 0, 0, kBgra, kBgraTarget})
    ->Args({kColourAlone, 1, 0, kRgba, kRgbaTarget})
    ->Args({kColourAlone, 1, 0, kRgba, kBgraTarget})
    ->Apply(ProcessTime);

// Nothing but a pixel cleared: what waking the rasteriser's threads for a draw costs, to take from
// the cases above.
void BM_FormNothing(benchmark::State& state)
{
    Forms& f = Forms::Get();
    for (auto _ : state) {
        Bind(f, kWindow);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glFinish();
    }
}
BENCHMARK(BM_FormNothing)->Apply(ProcessTime);

// A kept picture of each format copied onto the window by the framebuffer blit.
void BM_FormBlitToWindow(benchmark::State& state)
{
    Forms& f = Forms::Get();
    auto from = Target(state.range(0));
    for (auto _ : state) {
        Bind(f, kWindow);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, f.framebuffers[from]);
        glBlitFramebuffer(0, 0, f.size.x, f.size.y, 0, 0, f.size.x, f.size.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
    }
    state.counters["per_pixel"] = PerPixel(double(f.size.x) * f.size.y);
}
BENCHMARK(BM_FormBlitToWindow)->ArgName("from")->Arg(kRgbaTarget)->Arg(kBgraTarget)->Apply(ProcessTime);

}  // namespace forms
