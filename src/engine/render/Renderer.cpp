#include "engine/render/Renderer.h"

#include "engine/core/Error.h"
#include "engine/core/Time.h"
#include "engine/render/Gl.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <variant>

namespace tess {

Corners CornersOf(const Rect& r) { return {{{r.x, r.y}, {r.XMax(), r.y}, {r.XMax(), r.YMax()}, {r.x, r.YMax()}}}; }

namespace {

// What the GPU reads: 24 bytes a vertex.
struct GpuVertex {
    glm::vec2 position;
    glm::vec2 uv;
    uint8_t color[4];  // straight alpha
    uint8_t slot;      // which of the batch's textures
    uint8_t pad[3];
};
static_assert(sizeof(GpuVertex) == 24);

constexpr int kMaterialUnitBase = Renderer::kTextureUnits;  // material textures bind after the batch's

const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_slot;
uniform vec4 u_projection;  // scale xy, offset zw: world to clip space
out vec2 v_uv;
out vec2 v_world;
out vec4 v_color;
flat out int v_slot;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_uv = a_uv;
    v_world = a_position;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);  // premultiplied, like the textures
    v_slot = int(a_slot + 0.5);
}
)";

// Each shader comes in a variant for each number of textures a batch holds, built when first
// needed.
int VariantFor(int slots) { return std::clamp(slots, 1, Renderer::kTextureUnits); }

// Picks the batch's texture `v_slot` by halving the range. The slot is flat, so every fragment of
// a primitive, and each block of fragments whose derivatives are taken together, takes one path:
// a software rasteriser then samples one texture, not every texture a chain of selections names.
std::string PickTexture(int from, int to)
{
    if (to - from == 1) return fmt::format("return texture(u_textures[{}], uv);", from);
    int mid = (from + to) / 2;
    return fmt::format("if (v_slot < {}) {{ {} }} else {{ {} }}", mid, PickTexture(from, mid), PickTexture(mid, to));
}

// Where the driver shades the fragments of one primitive together, and indexes samplers by an
// expression that is uniform among them (a software rasteriser of GLSL ES 3.20: one primitive's
// fragments in each call, a flat input the same in all of them), the slot indexes the textures
// directly and one texture is sampled. Else the halving above, which such a rasteriser runs
// through whole, sampling every texture of the batch at every fragment.
struct ShaderDialect {
    bool indexedSlots = false;
};

ShaderDialect& Dialect()
{
    static ShaderDialect dialect;
    return dialect;
}

std::string SampleSlot(int units)
{
    if (units > 1 && Dialect().indexedSlots) return "return texture(u_textures[v_slot], uv);";
    return PickTexture(0, units);
}

// With `rowWise`, the sampler is of high precision: one of the default precision, low, gives its
// texels as half floats, which a software rasteriser converts at every fragment, and it shades such
// a shader by its general path alone; a plain one of high precision, a row at a time (see
// `gl::PrefersBgraTargets`).
std::string FragmentPrelude(int units, bool alphaTest, bool rowWise = false)
{
    return fmt::format(R"(#version {} es
precision mediump float;{}
in vec2 v_uv;
in vec2 v_world;
in vec4 v_color;
flat in int v_slot;
uniform sampler2D u_textures[{}];)",
                       Dialect().indexedSlots ? "320" : "300", rowWise ? "\nprecision highp sampler2D;" : "", units) +
           (alphaTest ? "\nuniform float u_alphaTest;  // fragments at or below it are dropped" : "") + R"(
out vec4 o_color;
vec4 samplePremultiplied(vec2 uv) {
    )" + SampleSlot(units) +
           R"(
}
vec4 sampleTexture(vec2 uv) {
    vec4 p = samplePremultiplied(uv);
    return p.a > 0.0 ? vec4(p.rgb / p.a, p.a) : vec4(0.0);
}
)";
}

// What the default shader computes for a batch, from what the batch holds: the fewer operations a
// fragment takes, the less a software rasteriser spends on each pixel.
enum class Form {
    Shaded,  // its texture times its colour
    Copy,    // every vertex white: its texture as it is (a kept picture drawn over the screen)
    Fill,    // no texture: its colour (a dim, a shade, a gradient)
    Solid,   // no texture, every vertex the same opaque colour (a flat panel, a page's ground)
};

// With `alphaTest`, fragments at or below `u_alphaTest` are dropped: a shape mask's. Without it the
// shader has no `discard`, which a software rasteriser pays for at every fragment (it keeps a
// mask of live fragments through the shader and cannot write a block whole).
// With `rowWise`, a copy samples by a sampler that the software rasteriser shades a row at a time
// (see `FragmentPrelude`): only where every texel lands on a pixel, since that path filters, and
// multiplies by a colour, by a rounding of its own, a byte off here and there, and two such layers
// two bytes; a copy of whole texels it gives as the general path does, blended or not.
std::string FragmentSource(const std::string& name, const ShaderSource& source, int units, bool alphaTest, Form form,
                           bool rowWise)
{
    const char* test = alphaTest ? "\n    if (c.a <= u_alphaTest) discard;" : "";
    if (name == "Default" && form == Form::Fill) {
        // No sampler at all: the rasteriser then fills the colour without a texture's lookup. The
        // `max`, which changes nothing, keeps it on the software rasteriser's general path, whose
        // rounding of an interpolated colour every other form shares: shaded a row at a time, a
        // dim's pixels come a byte off, and a layer over it another.
        return fmt::format(R"(#version {} es
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() {{
    o_color = max(v_color, vec4(0.0));
}}
)",
                           Dialect().indexedSlots ? "320" : "300");
    }
    if (name == "Default" && form == Form::Solid) {
        // One opaque colour, drawn without blending: every path gives its very bytes, so the
        // software rasteriser may shade it a row at a time.
        return fmt::format(R"(#version {} es
precision mediump float;
in vec4 v_color;
out vec4 o_color;
void main() {{
    o_color = v_color;
}}
)",
                           Dialect().indexedSlots ? "320" : "300");
    }
    if (name == "Default" && form == Form::Copy) {
        return FragmentPrelude(units, alphaTest, rowWise) + R"(
void main() {
    vec4 c = samplePremultiplied(v_uv);)" +
               test + R"(
    o_color = c;
}
)";
    }
    if (name == "Default") {
        // The common case skips the round trip through straight alpha.
        return FragmentPrelude(units, alphaTest) + R"(
void main() {
    vec4 c = samplePremultiplied(v_uv) * v_color;)" +
               test + R"(
    o_color = c;
}
)";
    }
    return FragmentPrelude(units, alphaTest) + source.declarations +
           "\nvec4 shade(vec4 texel, vec4 color, vec2 uv) {\n" + source.shadeBody + "\n}\n" + R"(
void main() {
    vec4 color = v_color.a > 0.0 ? vec4(v_color.rgb / v_color.a, v_color.a) : vec4(0.0);
    vec4 c = shade(sampleTexture(v_uv), color, v_uv);)" +
           test + R"(
    o_color = vec4(c.rgb * c.a, c.a);
}
)";
}

// Larger than any screen: a kept frame drawn without `RedrawOnly` redraws all of it.
constexpr Rect kEverything{-1e9f, -1e9f, 2e9f, 2e9f};

// Rounded to the nearest byte, halves up; every vertex of a frame passes here.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

struct Program {
    GLuint id = 0;
    double usedAt = 0;  // real time of its last use
    GLint projection = -1;
    GLint alphaTest = -1;
    uint64_t generation = 0;
    std::map<std::string, GLint> uniforms;
    // What its uniforms hold: a program keeps them from draw to draw, so equal values are not
    // sent again.
    glm::vec4 projectionSet{0};
    float alphaTestSet = -2;  // none yet
    bool paramsSet = false;   // `params` (and the shader's defaults) were sent
    // The last material's parameters, in its order: the values of its floats and vectors, and
    // the names alone of its textures. Its textures are bound at each draw and not held here, so
    // that a program keeps no texture alive; their names still count, as they give the units.
    using Sent = std::variant<std::monostate, float, glm::vec4>;
    std::vector<std::pair<std::string, Sent>> params;
    size_t paramCount = 0;

    static Sent Value(const Material::Param& param)
    {
        if (auto* f = std::get_if<float>(&param)) return *f;
        if (auto* v = std::get_if<glm::vec4>(&param)) return *v;
        return std::monostate{};
    }
    bool Holds(const std::map<std::string, Material::Param>& now) const
    {
        if (now.size() != paramCount) return false;
        size_t i = 0;
        for (const auto& [name, param] : now) {
            if (params[i].first != name || params[i].second != Value(param)) return false;
            ++i;
        }
        return true;
    }
    // Room reused: a parameter that changes every frame allocates nothing.
    void Keep(const std::map<std::string, Material::Param>& now)
    {
        paramCount = 0;
        for (const auto& [name, param] : now) {
            if (paramCount == params.size()) params.emplace_back();
            auto& [keptName, value] = params[paramCount++];
            keptName = name;
            value = Value(param);
        }
    }

    GLint Uniform(const std::string& name)
    {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        GLint loc = glGetUniformLocation(id, name.c_str());
        uniforms[name] = loc;
        return loc;
    }
};

enum class MaskKind { Scissor, Stencil };

struct Mask {
    MaskKind kind;
    glm::ivec4 previousScissor;  // Scissor: the box to restore
    // Stencil: the shape, redrawn to undo it
    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;
    GLuint texture = 0;
    float threshold = -1;
};

struct Pass {
    GLuint framebuffer = 0;
    // The off-screen surface drawn into, or none for the window. Its framebuffer with a stencil is
    // bound from the pass's first shape mask on (see `UseStencil`).
    RenderTarget* target = nullptr;
    glm::ivec4 viewport{0};   // x, y, w, h in framebuffer pixels
    glm::vec4 projection{1};  // world to clip
    glm::ivec4 scissor{0};    // the box everything is clipped to
    size_t maskBase = 0;      // its masks lie on the mask stack from here
    int stencilDepth = 0;
    // What the pass draws within: its viewport, or the part `RedrawOnly` redraws. Its stencil is
    // cleared there only when a shape mask is first drawn in it: most frames have none, and a
    // clear of the stencil alone rewrites the depth beside it, pixel by pixel.
    glm::ivec4 box{0};
    bool stencilClear = false;
};

// A vertex and an index buffer with what they hold, kept from frame to frame: the n-th batch of
// a frame goes into the n-th pair, and is not sent again while it stays the same.
struct Buffers {
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vboBytes = 0, iboBytes = 0;  // room
    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;
};

template <class T> bool SameBytes(const std::vector<T>& kept, std::span<const T> now)
{
    return kept.size() == now.size() && (now.empty() || std::memcmp(kept.data(), now.data(), now.size_bytes()) == 0);
}

// Past this many batches in a frame the last pair takes them all, sent each time.
constexpr size_t kKeptBuffers = 64;

}  // namespace

struct Renderer::Impl {
    std::vector<Buffers> buffers;
    size_t nextBuffers = 0;  // the pair the frame's next batch goes into
    int blend = -1;          // the blend mode set, -1 unknown
    // The kept frame's canvas, of the letterboxed screen's size, and where it goes on the window.
    // A window that keeps its pixels through a swap is the canvas itself: a kept frame draws
    // straight onto it, and nothing is copied; but on a software rasteriser, where the window's
    // stencil sends every draw its general way, a canvas without one takes the frame and only what
    // it redrew is copied.
    std::unique_ptr<RenderTarget> kept;
    bool keptFrame = false;   // the open frame draws into `kept`, or onto the window
    bool keptDirect = false;  // onto the window
    bool windowKept = false;  // the window holds the last kept frame, drawn onto it or copied
    // The window shows the canvas's frame before, so only what the open frame redraws is copied.
    bool keptCopyPart = false;
    bool windowPreserves = false;  // the open kept frame's window keeps its pixels through a present
    // The open kept frame went on on the window from its first shape mask (see `MoveOntoWindow`):
    // the canvas does not hold what it drew there, and is never copied whole onto a window that
    // keeps its pixels but in a frame drawn all again.
    bool keptOnWindow = false;
    // What the open kept frame redraws on its canvas, in the canvas's pixels, to be copied.
    std::vector<glm::ivec4> canvasBoxes;

    // A box of the canvas where it lands on the window: the canvas's first row is the screen's top.
    glm::ivec4 CanvasOnWindow(const glm::ivec4& box) const
    {
        return {keptView.origin.x + box.x, keptView.origin.y + keptView.size.y - box.y - box.w, box.z, box.w};
    }
    // Copies boxes of the canvas onto the window, each where it lands; the window stays bound.
    void CopyCanvas(std::span<const glm::ivec4> boxes)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, kept->Framebuffer());
        for (const glm::ivec4& c : boxes) {
            glm::ivec4 b = CanvasOnWindow(c);
            // Turned over as it goes: the window's rows are the other way up in its memory too,
            // so this is a copy of rows, where one the same way up would be drawn.
            glBlitFramebuffer(c.x, c.y + c.w, c.x + c.z, c.y, b.x, b.y, b.x + b.z, b.y + b.w, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The whole canvas onto the window, the bars around it cleared.
    void CopyWholeCanvas()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, windowPixels.x, windowPixels.y);
        if (keptView.size != windowPixels) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        const glm::ivec4 all{0, 0, keptView.size.x, keptView.size.y};
        CopyCanvas({&all, 1});
    }
    bool keptLost = false;     // `kept` was made for this frame: nothing in it to keep
    bool keptLimited = false;  // `RedrawOnly` was called this frame
    glm::vec4 keptClear{0, 0, 0, 1};
    FrameDamage damage;  // of the last frame
    Viewport keptView;
    glm::ivec2 windowPixels{0, 0};
    GLuint white = 0;
    // By shader, texture count, whether it drops fragments below an alpha (masks) and its form.
    // Row-wise or not (see `FragmentSource`).
    using ProgramKey = std::tuple<std::string, int, bool, Form, bool>;
    std::map<ProgramKey, Program> programs;
    // Kept whatever its use: the one the renderer makes as it starts, the plainest draw.
    ProgramKey firstProgram;

    // A program the driver keeps holds its compiled shaders and their machine code, about a
    // megabyte each on a software rasteriser. The launch's first drawing of a page batches many
    // textures at once, and a picture kept of a part of it is drawn through its masks once: a
    // still page draws with neither again. A program is let go once unused for this long, and
    // made again, from the driver's cache of compiled shaders, when a drawing needs it.
    static constexpr double kIdleProgramSeconds = 30;
    void LetGoIdlePrograms()
    {
        const double now = Time::RealTime();
        std::erase_if(programs, [&](const auto& entry) {
            const auto& [key, p] = entry;
            if (key == firstProgram || now - p.usedAt < kIdleProgramSeconds) return false;
            glDeleteProgram(p.id);
            return true;
        });
    }
    // Samples its texels at their nearest: bound over a batch drawn a texel to a pixel.
    GLuint nearest = 0;

    std::vector<Pass> passes;
    // Every open pass's masks, the innermost last; their vectors keep their room.
    std::vector<Mask> masks;
    size_t maskCount = 0;

    // The open batch.
    std::vector<GpuVertex> vertices;
    std::vector<uint32_t> indices;
    std::array<GLuint, kTextureUnits> slots{};
    int slotCount = 0;
    double pixels = 0;     // what its meshes cover, bounds by bounds, in pixels of the pass
    bool allWhite = true;  // every vertex's colour is opaque white
    // Every vertex's colour is the first one's, and opaque.
    bool solid = true;
    uint8_t solidColor[4] = {0, 0, 0, 0};
    bool aligned = true;  // every mesh lies a texel to a pixel, texels on pixels
    // An opaque picture drawn at this alpha by the blending (`DrawOpaqueAt`); below 0, none.
    float constantAlpha = -1;
    const Material* materialKey = nullptr;
    // A copy, so the caller's may change or go once drawn; assigned, so that its room is reused.
    Material material;
    bool hasMaterial = false;

    Program& ProgramFor(const std::string& name, int slots, bool alphaTest, Form form = Form::Shaded,
                        bool rowWise = false)
    {
        int units = form == Form::Fill || form == Form::Solid ? 1 : VariantFor(slots);
        rowWise = rowWise && form == Form::Copy;
        Program& p = programs[{name, units, alphaTest, form, rowWise}];
        uint64_t generation = Material::ShaderGeneration();
        if (p.id && p.generation == generation) return p;
        if (p.id) glDeleteProgram(p.id);
        p = {};
        // Both stages in one version of the language.
        std::string vertex = kVertexShader;
        if (Dialect().indexedSlots) vertex.replace(0, vertex.find('\n'), "#version 320 es");
        p.id = gl::Program(vertex.c_str(),
                           FragmentSource(name, Material::GetShader(name), units, alphaTest, form, rowWise), name);
        p.generation = generation;
        p.projection = glGetUniformLocation(p.id, "u_projection");
        p.alphaTest = glGetUniformLocation(p.id, "u_alphaTest");
        glUseProgram(p.id);
        for (int i = 0; i < units; ++i) {
            GLint loc = glGetUniformLocation(p.id, fmt::format("u_textures[{}]", i).c_str());
            if (loc >= 0) glUniform1i(loc, i);
        }
        return p;
    }

    // Binds a program for the material (or the default) with its parameters and the pass's
    // projection; returns the blend mode. An `alphaTest` below zero drops nothing.
    BlendMode UseProgram(const Material* m, float alphaTest, int slots, Form form = Form::Shaded, bool rowWise = false)
    {
        const std::string& name = m ? m->Shader() : std::string("Default");
        bool tested = alphaTest >= 0;
        Program& p = ProgramFor(name, slots, tested, m ? Form::Shaded : form, !m && rowWise);
        glUseProgram(p.id);
        p.usedAt = Time::RealTime();
        const glm::vec4& projection = passes.back().projection;
        if (p.projectionSet != projection) {
            glUniform4fv(p.projection, 1, &projection[0]);
            p.projectionSet = projection;
        }
        if (tested && p.alphaTestSet != alphaTest) {
            glUniform1f(p.alphaTest, alphaTest);
            p.alphaTestSet = alphaTest;
        }
        if (!m) return BlendMode::Alpha;
        const ShaderSource& source = Material::GetShader(name);
        bool send = !p.paramsSet || !p.Holds(m->Params());
        if (send) {
            for (auto& [key, value] : source.floatDefaults)
                if (GLint loc = p.Uniform(key); loc >= 0) glUniform1f(loc, value);
            for (auto& [key, value] : source.vectorDefaults)
                if (GLint loc = p.Uniform(key); loc >= 0) glUniform4fv(loc, 1, &value[0]);
            p.Keep(m->Params());
            p.paramsSet = true;
        }
        // Textures are bound each time: a texture let go elsewhere leaves its unit empty.
        int unit = kMaterialUnitBase;
        for (auto& [key, param] : m->Params()) {
            auto* t = std::get_if<std::shared_ptr<Texture>>(&param);
            if (!send && !t) continue;
            GLint loc = p.Uniform(key);
            if (loc < 0) continue;
            if (auto* f = std::get_if<float>(&param))
                glUniform1f(loc, *f);
            else if (auto* v = std::get_if<glm::vec4>(&param))
                glUniform4fv(loc, 1, &(*v)[0]);
            else if (t) {
                glActiveTexture(GLenum(GL_TEXTURE0 + unit));
                glBindTexture(GL_TEXTURE_2D, *t ? (*t)->Handle() : white);
                if (send) glUniform1i(loc, unit);
                ++unit;
            }
        }
        if (unit != kMaterialUnitBase) glActiveTexture(GL_TEXTURE0);
        return source.blend;
    }

    void ClearBatch()
    {
        vertices.clear();
        indices.clear();
        slotCount = 0;
        pixels = 0;
        allWhite = true;
        solid = true;
        aligned = true;
        constantAlpha = -1;
        materialKey = nullptr;
        // The copy keeps its room but lets go of its textures: what the batch drew with is not
        // kept alive by the renderer once it is drawn.
        if (hasMaterial)
            for (const auto& [name, param] : material.Params())
                if (std::holds_alternative<std::shared_ptr<Texture>>(param)) material.SetTexture(name, nullptr);
        hasMaterial = false;
    }

    // The place above the mask stack's top, its room reused; `++maskCount` puts it on the stack.
    Mask& NextMask()
    {
        if (maskCount == masks.size()) masks.emplace_back();
        Mask& m = masks[maskCount];
        m.vertices.clear();
        m.indices.clear();
        m.texture = 0;
        m.threshold = -1;
        return m;
    }

    void KeepMaterial(const Material* m)
    {
        materialKey = m;
        hasMaterial = m != nullptr;
        if (m) material = *m;
    }

    // At the start of each frame: what was set before may have been changed by others.
    void ForgetState()
    {
        nextBuffers = 0;
        blend = -1;
    }

    void SetBlend(BlendMode mode)
    {
        if (blend == int(mode)) return;
        blend = int(mode);
        glEnable(GL_BLEND);
        if (mode == BlendMode::Additive)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    Buffers& MakeBuffers()
    {
        Buffers& b = buffers.emplace_back();
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
        glBindVertexArray(b.vao);
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
        auto stride = GLsizei(sizeof(GpuVertex));
        auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(GpuVertex, uv)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(GpuVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(GpuVertex, slot)));
        return b;
    }

    // Writes into a buffer that has the room, growing it when it has not; the storage stays.
    static void Send(GLenum target, size_t& room, std::span<const std::byte> bytes)
    {
        if (bytes.size() > room) {
            room = std::max(bytes.size(), room + room / 2);
            glBufferData(target, GLsizeiptr(room), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(target, 0, GLsizeiptr(bytes.size()), bytes.data());
    }

    // Binds a vertex array holding `v` and `i`, sending them only when they differ from what the
    // frame's batch in the same place held last time.
    void Upload(std::span<const GpuVertex> v, std::span<const uint32_t> i)
    {
        if (nextBuffers == buffers.size() && buffers.size() < kKeptBuffers) MakeBuffers();
        Buffers& b = buffers[std::min(nextBuffers, buffers.size() - 1)];
        ++nextBuffers;
        glBindVertexArray(b.vao);
        if (!SameBytes(b.vertices, v)) {
            glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
            Send(GL_ARRAY_BUFFER, b.vboBytes, std::as_bytes(v));
            b.vertices.assign(v.begin(), v.end());
        }
        if (!SameBytes(b.indices, i)) {
            Send(GL_ELEMENT_ARRAY_BUFFER, b.iboBytes, std::as_bytes(i));
            b.indices.assign(i.begin(), i.end());
        }
    }

    void ApplyScissor(const Pass& pass)
    {
        glEnable(GL_SCISSOR_TEST);
        glScissor(pass.scissor.x, pass.scissor.y, std::max(0, pass.scissor.z), std::max(0, pass.scissor.w));
    }

    void ApplyStencil(const Pass& pass)
    {
        if (pass.stencilDepth == 0) {
            glDisable(GL_STENCIL_TEST);
            return;
        }
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, pass.stencilDepth, 0xff);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }

    // Before the pass's first shape mask: its stencil cleared within its box, the depth beside
    // it too, so that the clear writes whole words.
    void PrepareStencil(Pass& pass)
    {
        if (pass.stencilClear) return;
        pass.stencilClear = true;
        ClearStencil(pass, pass.box);
    }

    // The stencil cleared within `box`, the depth beside it too, so that the clear writes whole
    // words; the scissor is the pass's again after.
    void ClearStencil(const Pass& pass, const glm::ivec4& box)
    {
        if (box.z <= 0 || box.w <= 0) return;
        glEnable(GL_SCISSOR_TEST);
        glScissor(box.x, box.y, box.z, box.w);
        glClearStencil(0);
        glStencilMask(0xff);
        glClearDepthf(1);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        ApplyScissor(pass);
    }

    // The lowest and highest pixel positions of a mesh's vertices, which it must have.
    template <class V> std::pair<glm::vec2, glm::vec2> PixelBounds(std::span<const V> mesh) const
    {
        glm::vec2 lo = ToPixels(mesh[0].position), hi = lo;
        for (const V& v : mesh.subspan(1)) {
            glm::vec2 p = ToPixels(v.position);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        return {lo, hi};
    }

    // The whole pixels of the pass that vertices reach, a pixel more all round, within its
    // viewport.
    glm::ivec4 PixelBox(std::span<const GpuVertex> mesh) const
    {
        if (mesh.empty()) return {0, 0, 0, 0};
        auto [lo, hi] = PixelBounds(mesh);
        const glm::ivec4& view = passes.back().viewport;
        glm::vec2 from(view.x, view.y), to = from + glm::vec2(view.z, view.w);
        glm::ivec2 a(glm::clamp(glm::floor(lo) - 1.0f, from, to)), b(glm::clamp(glm::ceil(hi) + 1.0f, from, to));
        if (b.x <= a.x || b.y <= a.y) return {0, 0, 0, 0};
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }

    // An off-screen pass draws into its surface's framebuffer without a stencil until its first
    // shape mask, and into the one with it from there to its end (see
    // `RenderTarget::MaskedFramebuffer`); the window has one framebuffer. Each change of
    // framebuffer starts the driver on a new batch of the frame's work, which a software rasteriser
    // keeps in memory of its own until it has drawn it: going back at each mask's end would make
    // one for every tile of a page. What is batched is sent first.
    void UseStencil(Pass& pass)
    {
        if (!pass.target) return;
        GLuint framebuffer = pass.target->MaskedFramebuffer();
        if (pass.framebuffer == framebuffer) return;
        pass.framebuffer = framebuffer;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }

    // A kept frame drawn into a canvas goes on on the window from its first shape mask, where the
    // window keeps its pixels: the window has a stencil already, where the canvas would need one
    // of its own beside it, a screen of memory. What the canvas holds of the frame so far is
    // copied onto the window first; the pass's boxes, and those of its masks, are the window's
    // from there.
    void MoveOntoWindow(Pass& pass)
    {
        if (damage.whole)
            CopyWholeCanvas();
        else
            CopyCanvas(canvasBoxes);
        canvasBoxes.clear();
        auto flip = [&](glm::ivec4& b) {
            if (b.z > 0 && b.w > 0)
                b = CanvasOnWindow(b);
            else
                b = {keptView.origin.x, keptView.origin.y, 0, 0};
        };
        flip(pass.scissor);
        flip(pass.box);
        for (size_t i = pass.maskBase; i < maskCount; ++i) flip(masks[i].previousScissor);
        pass.framebuffer = 0;
        pass.target = nullptr;
        pass.viewport = {keptView.origin.x, keptView.origin.y, keptView.size.x, keptView.size.y};
        pass.projection = {pass.projection.x, -pass.projection.y, pass.projection.z, -pass.projection.w};
        pass.stencilClear = false;
        keptOnWindow = true;
        BindPass(pass);
    }

    void BindPass(const Pass& pass)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, pass.framebuffer);
        glViewport(pass.viewport.x, pass.viewport.y, pass.viewport.z, pass.viewport.w);
        ApplyScissor(pass);
        ApplyStencil(pass);
    }

    // A batch's shader picks each fragment's texture among all of the batch's, and where it halves
    // the range a software rasteriser samples every one of them for every fragment, whichever it
    // keeps (see `SampleSlot`). A batch that
    // covers more than this share of the pass takes no further texture, and a mesh as large goes
    // into a batch of its own textures: large areas are shaded with few textures, the many small
    // ones still batch together.
    static constexpr double kLargeShare = 1.0 / 16;

    // The pixels within the pass that a mesh's bounds cover.
    double PixelsCovered(std::span<const Vertex> mesh) const
    {
        auto [lo, hi] = PixelBounds(mesh);
        const glm::ivec4& view = passes.back().viewport;
        glm::vec2 from(view.x, view.y), to = from + glm::vec2(view.z, view.w);
        glm::vec2 size = glm::clamp(hi, from, to) - glm::clamp(lo, from, to);
        return double(size.x) * double(size.y);
    }

    // Whether every texel of `texture` that the mesh reads lands on one pixel of the pass, its
    // centre on the pixel's: an axis-aligned mesh at whole pixels showing its texture unscaled,
    // turned by none or half a turn. There the nearest texel is what filtering would give.
    bool OneTexelAPixel(const Texture* texture, std::span<const Vertex> mesh) const
    {
        if (!texture) return true;  // the white texel
        glm::vec2 size(texture->Size());
        glm::vec2 p0 = ToPixels(mesh[0].position), t0 = mesh[0].uv * size;
        auto whole = [](float v) { return std::abs(v - std::round(v)) < 1e-3f; };
        if (!whole(p0.x) || !whole(p0.y) || !whole(t0.x) || !whole(t0.y)) return false;
        glm::vec2 sign(0);  // how texels run with pixels along each axis, once known
        for (const Vertex& v : mesh.subspan(1)) {
            glm::vec2 dp = ToPixels(v.position) - p0, dt = v.uv * size - t0;
            for (int a = 0; a < 2; ++a) {
                if (!whole(dp[a])) return false;
                if (std::abs(dp[a]) < 0.5f) {
                    if (std::abs(dt[a]) > 1e-3f) return false;
                    continue;
                }
                float s = dt[a] / dp[a];
                if (std::abs(std::abs(s) - 1) > 1e-4f || (sign[a] != 0 && s * sign[a] < 0)) return false;
                sign[a] = s;
            }
        }
        return true;
    }

    double LargePixels() const
    {
        const glm::ivec4& view = passes.back().viewport;
        return double(view.z) * double(view.w) * kLargeShare;
    }

    // World point to framebuffer pixel in the current pass.
    // The rows of framebuffer pixels, from `rows.x` up to `rows.y`, in which every fragment of a
    // shape mask passes its test: the mask is a rectangle on the pixels whose texture runs evenly
    // along its sides, and those rows read only opaque texels of it, the filter's neighbours and
    // smaller copies included (a rounded tile but for its ends). None (x >= y) otherwise.
    glm::ivec2 OpaqueRows(const Texture& texture, std::span<const GpuVertex> quad) const
    {
        const glm::ivec2 none{0, 0};
        if (quad.size() != 4 || texture.Width() <= 0 || texture.Height() <= 0) return none;
        glm::vec2 lo = ToPixels(quad[0].position), hi = lo;
        for (const GpuVertex& v : quad) {
            lo = glm::min(lo, ToPixels(v.position));
            hi = glm::max(hi, ToPixels(v.position));
        }
        if (hi.x - lo.x < 1 || hi.y - lo.y < 4) return none;
        // Each corner of the rectangle, and the same texture coordinate along each side.
        glm::vec2 uvLo{0, 0}, uvHi{0, 0};
        bool seen[2][2] = {}, known[4] = {};
        for (const GpuVertex& v : quad) {
            glm::vec2 p = ToPixels(v.position);
            bool right = p.x == hi.x, top = p.y == hi.y;
            if ((!right && p.x != lo.x) || (!top && p.y != lo.y) || seen[right][top]) return none;
            seen[right][top] = true;
            float& u = right ? uvHi.x : uvLo.x;
            float& w = top ? uvHi.y : uvLo.y;
            if ((known[right] && u != v.uv.x) || (known[2 + top] && w != v.uv.y)) return none;
            u = v.uv.x;
            w = v.uv.y;
            known[right] = known[2 + top] = true;
        }
        float texels = std::max(std::abs(uvHi.x - uvLo.x) * float(texture.Width()) / (hi.x - lo.x),
                                std::abs(uvHi.y - uvLo.y) * float(texture.Height()) / (hi.y - lo.y));
        // The rows kept, a share of the height about its middle.
        auto band = [&](float kept) {
            float cut = (1 - kept) / 2;
            return glm::vec2(lo.y + cut * (hi.y - lo.y), hi.y - cut * (hi.y - lo.y));
        };
        auto opaque = [&](float kept) {
            float cut = (1 - kept) / 2;
            float v0 = uvLo.y + (uvHi.y - uvLo.y) * cut, v1 = uvHi.y - (uvHi.y - uvLo.y) * cut;
            return texture.Opaque(
                {std::min(uvLo.x, uvHi.x), std::min(v0, v1), std::max(uvLo.x, uvHi.x), std::max(v0, v1)}, texels);
        };
        float kept = 0, lost = 1;
        if (opaque(1)) kept = 1;
        for (int step = 0; step < 10 && kept < 1; ++step) {
            float mid = (kept + lost) / 2;
            (opaque(mid) ? kept : lost) = mid;
        }
        // Only rows whose fragments, at their centres, lie wholly within the part found.
        glm::vec2 rows = band(kept);
        glm::ivec2 whole{int(std::ceil(rows.x)), int(std::floor(rows.y))};
        // Too few to be worth another draw.
        if (kept <= 0 || whole.y - whole.x < (hi.y - lo.y) / 8) return none;
        return whole;
    }

    glm::vec2 ToPixels(glm::vec2 world) const
    {
        const Pass& pass = passes.back();
        glm::vec2 clip =
            world * glm::vec2(pass.projection.x, pass.projection.y) + glm::vec2(pass.projection.z, pass.projection.w);
        return glm::vec2(pass.viewport.x, pass.viewport.y) +
               (clip * 0.5f + 0.5f) * glm::vec2(pass.viewport.z, pass.viewport.w);
    }
};

Renderer::Renderer() : m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    d.MakeBuffers();
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &d.white);
    glBindTexture(GL_TEXTURE_2D, d.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenSamplers(1, &d.nearest);
    glSamplerParameteri(d.nearest, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(d.nearest, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(d.nearest, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d.nearest, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Dialect().indexedSlots = version && name && std::strstr(version, "OpenGL ES 3.2") && std::strstr(name, "llvmpipe");
    gl::Check("Renderer");
    d.ProgramFor("Default", 1, false);
    d.firstProgram = d.programs.begin()->first;
}

Renderer::~Renderer()
{
    Impl& d = *m_impl;
    for (auto& [name, p] : d.programs) glDeleteProgram(p.id);
    glDeleteTextures(1, &d.white);
    glDeleteSamplers(1, &d.nearest);
    for (Buffers& b : d.buffers) {
        glDeleteBuffers(1, &b.vbo);
        glDeleteBuffers(1, &b.ibo);
        glDeleteVertexArrays(1, &b.vao);
    }
}

void Renderer::BeginFrame(const Window& window, glm::vec4 clear)
{
    Impl& d = *m_impl;
    // A frame cut short by an error (a shader that failed to build) leaves its passes open;
    // the next frame starts clean instead of failing for ever.
    d.passes.clear();
    d.maskCount = 0;
    d.ClearBatch();
    d.ForgetState();
    d.LetGoIdlePrograms();
    d.keptFrame = false;
    d.windowKept = false;
    d.damage = {};
    ResetStats();
    glm::ivec2 pixels = window.PixelSize();
    Viewport view = window.View();
    glm::vec2 logical = window.LogicalSize();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, pixels.x, pixels.y);
    if (view.size != pixels) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);  // the bars
    }

    Pass pass;
    pass.framebuffer = 0;
    pass.viewport = {view.origin.x, view.origin.y, view.size.x, view.size.y};
    pass.projection = {2.0f / logical.x, 2.0f / logical.y, -1, -1};
    pass.scissor = pass.box = pass.viewport;
    pass.maskBase = d.maskCount;
    d.passes.push_back(pass);
    d.BindPass(pass);
    glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    m_stats.redrawnPixels = int64_t(view.size.x) * view.size.y;
    ++m_stats.passes;
}

void Renderer::BeginKeptFrame(const Window& window, glm::vec4 clear)
{
    Impl& d = *m_impl;
    d.passes.clear();
    d.maskCount = 0;
    d.ClearBatch();
    d.ForgetState();
    d.LetGoIdlePrograms();
    ResetStats();
    Viewport view = window.View();
    glm::vec2 logical = window.LogicalSize();
    view.size = glm::max(view.size, glm::ivec2(1));
    glm::ivec2 pixels = window.PixelSize();
    Pass pass;
    // On a software rasteriser a surface with a depth or stencil buffer beside it, as the window
    // has, takes the general path for every draw: the frame is drawn into a canvas that has none,
    // and what it redrew copied onto the window.
    if (window.PreservesPixels() && !gl::PrefersBgraTargets()) {
        d.kept.reset();
        d.keptLost = !d.windowKept || !d.keptDirect || view.size != d.keptView.size ||
                     view.origin != d.keptView.origin || pixels != d.windowPixels;
        d.keptDirect = true;
        d.keptCopyPart = false;
        d.windowKept = false;  // until the frame ends
        pass.framebuffer = 0;
        pass.viewport = {view.origin.x, view.origin.y, view.size.x, view.size.y};
        if (d.keptLost) {
            // The bars around the screen, once.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, pixels.x, pixels.y);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    } else {
        const bool remake = !d.kept || d.kept->Width() != view.size.x || d.kept->Height() != view.size.y;
        // A window that keeps its pixels and shows the canvas's last frame takes what changed.
        d.keptCopyPart = !remake && window.PreservesPixels() && d.windowKept && !d.keptDirect &&
                         view.size == d.keptView.size && view.origin == d.keptView.origin && pixels == d.windowPixels;
        // Else, on such a window, it shows something else (another frame was drawn on it, or
        // it changed its size): all of it is drawn again, as a frame drawn straight onto it is.
        d.keptLost = remake || (window.PreservesPixels() && !d.keptCopyPart);
        d.keptDirect = false;
        d.windowKept = false;
        if (remake) {
            d.kept.reset();
            d.kept = std::make_unique<RenderTarget>(view.size.x, view.size.y, "Frame");
        }
        pass.framebuffer = d.kept->Framebuffer();
        pass.target = d.kept.get();
        pass.viewport = {0, 0, view.size.x, view.size.y};
    }
    d.keptFrame = true;
    d.keptLimited = false;
    d.keptOnWindow = false;
    d.canvasBoxes.clear();
    d.windowPreserves = window.PreservesPixels();
    // Drawn onto the window, a kept frame changes only what it draws again, and so does a canvas
    // copied onto a window that shows its last frame; another canvas is copied whole, and the bars
    // with it.
    d.damage = {.whole = d.keptLost || !(d.keptDirect || d.keptCopyPart)};
    d.keptClear = clear;
    d.keptView = view;
    d.windowPixels = pixels;

    // A canvas holds the top of the screen in its first row, as an off-screen pass does and as the
    // window's own memory does: it is copied onto the window row for row, a copy of memory, where
    // a copy that turned it over would be a draw of the whole window.
    pass.projection = d.keptDirect ? glm::vec4{2.0f / logical.x, 2.0f / logical.y, -1, -1}
                                   : glm::vec4{2.0f / logical.x, -2.0f / logical.y, -1, 1};
    pass.scissor = pass.box = pass.viewport;
    pass.maskBase = d.maskCount;
    d.passes.push_back(pass);
    d.BindPass(pass);
    ++m_stats.passes;
}

bool Renderer::InKeptFrame() const { return m_impl->keptFrame; }

bool Renderer::KeptPixelsLost() const { return m_impl->keptFrame && m_impl->keptLost; }

void Renderer::RedrawOnly(const Rect& changed, bool covered)
{
    Impl& d = *m_impl;
    if (!d.keptFrame || d.passes.size() != 1 || MaskDepth() != 0)
        Throw(ErrorKind::InvalidOperation, "Renderer::RedrawOnly", "no kept frame is open, or a mask is");
    // A new canvas has nothing to keep.
    const Rect& world = d.keptLost ? kEverything : changed;
    Flush();
    Pass& pass = d.passes.back();
    glm::ivec4 box{0, 0, 0, 0};
    if (world.width > 0 && world.height > 0) {
        glm::vec2 a = d.ToPixels(world.Min()), b = d.ToPixels(world.Max());
        // Whole pixels, and one more all round: an edge's pixel is shared with its neighbour.
        glm::vec2 low(pass.viewport.x, pass.viewport.y), high = low + glm::vec2(pass.viewport.z, pass.viewport.w);
        glm::ivec2 lo(glm::clamp(glm::floor(glm::min(a, b)) - 1.0f, low, high));
        glm::ivec2 hi(glm::clamp(glm::ceil(glm::max(a, b)) + 1.0f, low, high));
        if (hi.x > lo.x && hi.y > lo.y) box = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    pass.scissor = pass.box = box;
    pass.stencilClear = false;
    d.ApplyScissor(pass);
    const glm::vec4& clear = d.keptClear;
    glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
    if (box.z > 0 && !covered) glClear(GL_COLOR_BUFFER_BIT);
    d.keptLimited = true;
    // The damage is the window's, from its bottom-left: a canvas holds the screen's top first.
    if (box.z > 0) {
        const bool onCanvas = !d.keptDirect && !d.keptOnWindow;
        d.damage.boxes.push_back(onCanvas ? d.CanvasOnWindow(box) : box);
        if (onCanvas) d.canvasBoxes.push_back(box);
    }
    m_stats.redrawnPixels += int64_t(box.z) * box.w;
}

const FrameDamage& Renderer::Damage() const { return m_impl->damage; }

bool Renderer::Reaches(const Rect& world) const
{
    const Impl& d = *m_impl;
    if (d.passes.empty() || world.width <= 0 || world.height <= 0) return false;
    glm::vec2 a = d.ToPixels(world.Min()), b = d.ToPixels(world.Max());
    // A pixel more all round, as `RedrawOnly` and `PushClipRect` round theirs.
    glm::vec2 lo = glm::min(a, b) - 1.0f, hi = glm::max(a, b) + 1.0f;
    const glm::ivec4& box = d.passes.back().scissor;
    if (box.z <= 0 || box.w <= 0) return false;
    return hi.x > float(box.x) && hi.y > float(box.y) && lo.x < float(box.x + box.z) && lo.y < float(box.y + box.w);
}

void Renderer::EndFrame()
{
    Impl& d = *m_impl;
    if (d.passes.size() != 1)
        Throw(ErrorKind::InvalidOperation, "Renderer::EndFrame",
              d.passes.empty() ? "no frame was begun" : "an off-screen pass is still open");
    if (d.keptFrame && !d.keptLimited) RedrawOnly(kEverything);
    Flush();
    d.passes.clear();
    d.maskCount = 0;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    if (!d.keptFrame) return;
    d.keptFrame = false;
    if (d.keptDirect) {
        d.windowKept = true;
        return;
    }
    // What the canvas holds of the frame goes onto the window: all of it where the window does
    // not show the canvas's frame before, else what it redrew. Once the frame went on on the
    // window, the rest of it is there already.
    if (d.damage.whole && !d.keptOnWindow)
        d.CopyWholeCanvas();
    else
        d.CopyCanvas(d.canvasBoxes);
    d.windowKept = d.windowPreserves;
}

glm::ivec2 Renderer::PassPixels() const
{
    const Impl& d = *m_impl;
    if (d.passes.empty()) return {0, 0};
    return {d.passes.back().viewport.z, d.passes.back().viewport.w};
}

void Renderer::Fill(glm::vec4 color)
{
    Impl& d = *m_impl;
    if (d.passes.empty()) Throw(ErrorKind::InvalidOperation, "Renderer::Fill", "no frame or pass is open");
    Flush();
    d.ApplyScissor(d.passes.back());
    glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::BeginTarget(RenderTarget& target, const Rect& world, glm::vec4 clear)
{
    Impl& d = *m_impl;
    if (world.width <= 0 || world.height <= 0)
        Throw(ErrorKind::Argument, "Renderer::BeginTarget", "the world rectangle needs a positive size");
    Flush();
    // Between frames others may have drawn meanwhile.
    if (d.passes.empty()) d.ForgetState();
    d.blend = -1;
    Pass pass;
    pass.framebuffer = target.Framebuffer();
    pass.target = &target;
    pass.viewport = {0, 0, target.Width(), target.Height()};
    // The top of the world lands in the texture's first row, so the target reads like any image.
    pass.projection = {2.0f / world.width, -2.0f / world.height, -1 - 2.0f * world.x / world.width,
                       1 + 2.0f * world.y / world.height};
    pass.scissor = pass.box = pass.viewport;
    pass.maskBase = d.maskCount;
    d.passes.push_back(pass);
    d.BindPass(pass);
    glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    ++m_stats.passes;
}

void Renderer::EndTarget()
{
    Impl& d = *m_impl;
    if (d.passes.empty() || d.passes.back().framebuffer == 0)
        Throw(ErrorKind::InvalidOperation, "Renderer::EndTarget", "no off-screen pass is open");
    Flush();
    // Masks left open in the pass end with it, and so does the target's stencil, unless an outer
    // pass still draws into the same target.
    d.maskCount = d.passes.back().maskBase;
    RenderTarget* target = d.passes.back().target;
    d.passes.pop_back();
    if (target && std::none_of(d.passes.begin(), d.passes.end(), [&](const Pass& p) { return p.target == target; }))
        target->ReleaseStencil();
    if (!d.passes.empty())
        d.BindPass(d.passes.back());
    else
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::DrawQuad(const Texture* texture, const Corners& corners, const UvRect& uv, glm::vec4 color,
                        const Material* material)
{
    DrawQuad(texture, corners, uv, std::array<glm::vec4, 4>{color, color, color, color}, material);
}

namespace {
std::array<glm::vec2, 4> UvCorners(const UvRect& uv)
{
    // Bottom-left, bottom-right, top-right, top-left; v runs down the image.
    return {{{uv.u0, uv.v1}, {uv.u1, uv.v1}, {uv.u1, uv.v0}, {uv.u0, uv.v0}}};
}
}  // namespace

void Renderer::DrawQuad(const Texture* texture, const Corners& corners, const UvRect& uv,
                        const std::array<glm::vec4, 4>& colors, const Material* material)
{
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
    auto uvs = UvCorners(uv);
    std::array<Vertex, 4> v;
    for (int i = 0; i < 4; ++i) v[size_t(i)] = {corners[size_t(i)], uvs[size_t(i)], colors[size_t(i)]};
    DrawMesh(texture, v, kQuad, material);
}

void Renderer::DrawOpaqueAt(const Texture& texture, const Rect& rect, float alpha)
{
    Impl& d = *m_impl;
    if (alpha <= 0) return;
    Flush();
    DrawRect(&texture, rect);
    // The byte a vertex's alpha is sent as.
    if (alpha < 1) d.constantAlpha = float(ToByte(alpha)) / 255.0f;
    Flush();
}

void Renderer::DrawMesh(const Texture* texture, std::span<const Vertex> vertices, std::span<const uint16_t> indices,
                        const Material* material)
{
    Impl& d = *m_impl;
    if (d.passes.empty()) Throw(ErrorKind::InvalidOperation, "Renderer::DrawMesh", "drawing outside a frame or pass");
    if (indices.size() % 3 != 0)
        Throw(ErrorKind::Argument, "Renderer::DrawMesh", "indices must come in threes, one triangle each");
    for (uint16_t i : indices)
        if (i >= vertices.size()) Throw(ErrorKind::Argument, "Renderer::DrawMesh", "an index points past the vertices");
    if (vertices.empty() || indices.empty()) return;
    if (d.keptFrame && !d.keptLimited && d.passes.size() == 1) RedrawOnly(kEverything);

    if (material != d.materialKey) {
        Flush();
        d.KeepMaterial(material);
    }
    GLuint handle = texture ? texture->Handle() : d.white;
    int slot = -1;
    for (int i = 0; i < d.slotCount; ++i)
        if (d.slots[size_t(i)] == handle) slot = i;
    double pixels = d.PixelsCovered(vertices);
    double large = d.LargePixels();
    bool full = slot < 0 && (d.slotCount == kTextureUnits || (d.slotCount > 0 && d.pixels + pixels > large));
    if (full || (slot >= 0 && d.slotCount > 1 && pixels > large)) {
        const Material* keep = d.materialKey;
        Flush();
        d.KeepMaterial(keep);
        slot = -1;
    }
    if (slot < 0) {
        slot = d.slotCount++;
        d.slots[size_t(slot)] = handle;
    }
    d.pixels += pixels;
    if (d.aligned) d.aligned = d.OneTexelAPixel(texture, vertices);
    auto base = uint32_t(d.vertices.size());
    for (const Vertex& v : vertices) {
        GpuVertex g{};
        g.position = v.position;
        g.uv = v.uv;
        for (int c = 0; c < 4; ++c) g.color[c] = ToByte(v.color[c]);
        g.slot = uint8_t(slot);
        d.allWhite = d.allWhite && (g.color[0] & g.color[1] & g.color[2] & g.color[3]) == 255;
        if (d.vertices.empty()) std::memcpy(d.solidColor, g.color, 4);
        d.solid = d.solid && g.color[3] == 255 && std::memcmp(d.solidColor, g.color, 4) == 0;
        d.vertices.push_back(g);
    }
    for (uint16_t i : indices) d.indices.push_back(base + i);
    m_stats.vertices += int(vertices.size());
    m_stats.quads += int(indices.size() / 6);
}

void Renderer::Flush()
{
    Impl& d = *m_impl;
    struct Clear {
        Impl& d;
        ~Clear() { d.ClearBatch(); }  // also when drawing throws: a bad batch is dropped, not retried
    } clear{d};
    if (!d.indices.empty() && !d.passes.empty()) {
        const Material* m = d.hasMaterial ? &d.material : nullptr;
        // Only a batch of one texture changes its form: the large ones are (a batch that covers much
        // of the pass takes no other texture), and each form a batch of many took would be another
        // program for the rasteriser to build and look up at every launch.
        bool single = d.slotCount == 1;
        Form form = single && d.slots[0] == d.white ? (d.solid ? Form::Solid : Form::Fill)
                    : single && d.allWhite          ? Form::Copy
                                                    : Form::Shaded;
        // A texel to a pixel, the nearest texel is the filtered one, and cheaper to find.
        // A material's shader may read its texture elsewhere than at the fragment's texel.
        bool nearest = !m && single && d.aligned && form != Form::Fill && form != Form::Solid;
        BlendMode blend = d.UseProgram(m, -1, d.slotCount, form, nearest);
        if (d.constantAlpha >= 0) {
            // Over an opaque picture, src-over at an alpha is a mix by that alpha.
            glEnable(GL_BLEND);
            glBlendColor(0, 0, 0, d.constantAlpha);
            glBlendFunc(GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA);
            d.blend = -1;
        } else if (!m && form == Form::Solid && blend == BlendMode::Alpha) {
            // An opaque colour over anything is that colour.
            glDisable(GL_BLEND);
            d.blend = -1;
        } else {
            d.SetBlend(blend);
        }
        for (int i = 0; i < d.slotCount; ++i) {
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, d.slots[size_t(i)]);
        }
        glActiveTexture(GL_TEXTURE0);
        if (nearest) glBindSampler(0, d.nearest);
        d.Upload(d.vertices, d.indices);
        glDrawElements(GL_TRIANGLES, GLsizei(d.indices.size()), GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        if (nearest) glBindSampler(0, 0);
        ++m_stats.drawCalls;
    }
}

void Renderer::PushClipRect(const Rect& world)
{
    Impl& d = *m_impl;
    if (d.passes.empty()) Throw(ErrorKind::InvalidOperation, "Renderer::PushClipRect", "no frame or pass is open");
    if (d.keptFrame && !d.keptLimited && d.passes.size() == 1) RedrawOnly(kEverything);
    Pass& pass = d.passes.back();
    glm::vec2 a = d.ToPixels(world.Min()), b = d.ToPixels(world.Max());
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    glm::ivec2 x0 = {int(std::lround(lo.x)), int(std::lround(lo.y))};
    glm::ivec2 x1 = {int(std::lround(hi.x)), int(std::lround(hi.y))};
    glm::ivec4 old = pass.scissor;
    glm::ivec2 n0 = glm::max(x0, glm::ivec2(old.x, old.y));
    glm::ivec2 n1 = glm::min(x1, glm::ivec2(old.x + old.z, old.y + old.w));
    glm::ivec4 scissor{n0.x, n0.y, std::max(0, n1.x - n0.x), std::max(0, n1.y - n0.y)};
    // A rectangle that holds all the scissor lets through clips nothing more: the batch goes on.
    if (scissor != old) Flush();
    Mask& mask = d.NextMask();
    mask.kind = MaskKind::Scissor;
    mask.previousScissor = old;
    ++d.maskCount;
    if (scissor == old) return;
    pass.scissor = scissor;
    d.ApplyScissor(pass);
}

void Renderer::PushClipQuad(const Corners& world)
{
    bool axisAligned =
        (world[0].y == world[1].y && world[1].x == world[2].x && world[2].y == world[3].y && world[3].x == world[0].x);
    if (axisAligned) {
        glm::vec2 lo = glm::min(world[0], world[2]), hi = glm::max(world[0], world[2]);
        PushClipRect({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
        return;
    }
    PushShapeMask(nullptr, world, {}, -1);
}

void Renderer::PushShapeMask(const Texture* texture, const Corners& corners, const UvRect& uv, float threshold)
{
    auto uvs = UvCorners(uv);
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) quad[i] = {corners[size_t(i)], uvs[size_t(i)], {1, 1, 1, 1}};
    static const uint16_t kQuad[6] = {0, 1, 2, 2, 3, 0};
    PushShapeMask(texture, quad, kQuad, threshold);
}

void Renderer::PushShapeMask(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const uint16_t> indices, float threshold)
{
    Impl& d = *m_impl;
    if (d.passes.empty()) Throw(ErrorKind::InvalidOperation, "Renderer::PushShapeMask", "no frame or pass is open");
    if (indices.size() % 3 != 0)
        Throw(ErrorKind::Argument, "Renderer::PushShapeMask", "indices must come in threes, one triangle each");
    for (uint16_t i : indices)
        if (i >= vertices.size())
            Throw(ErrorKind::Argument, "Renderer::PushShapeMask", "an index points past the vertices");
    if (d.keptFrame && !d.keptLimited && d.passes.size() == 1) RedrawOnly(kEverything);
    Flush();
    Pass& pass = d.passes.back();
    if (pass.stencilDepth == 255) Throw(ErrorKind::InvalidOperation, "Renderer::PushShapeMask", "masks nest too deep");
    if (d.keptFrame && !d.keptDirect && !d.keptOnWindow && d.windowPreserves && d.passes.size() == 1)
        d.MoveOntoWindow(pass);
    d.UseStencil(pass);
    d.PrepareStencil(pass);
    Mask& mask = d.NextMask();
    mask.kind = MaskKind::Stencil;
    mask.previousScissor = pass.scissor;
    mask.texture = texture ? texture->Handle() : d.white;
    mask.threshold = threshold;
    for (const Vertex& v : vertices) {
        GpuVertex g{};
        g.position = v.position;
        g.uv = v.uv;
        g.color[0] = g.color[1] = g.color[2] = g.color[3] = 255;
        mask.vertices.push_back(g);
    }
    mask.indices.assign(indices.begin(), indices.end());
    // Inside every enclosing mask and this shape: one level deeper.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xff);
    glStencilFunc(GL_EQUAL, pass.stencilDepth, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    d.Upload(mask.vertices, mask.indices);
    // A texture is read only where it can drop a fragment: the rows where it is opaque are marked
    // by a plain fill of the same triangles, which sets the same pixels, and the rest reads it.
    glm::ivec2 rows{0, 0};
    if (texture && mask.threshold >= 0) rows = d.OpaqueRows(*texture, mask.vertices);
    auto draw = [&](int from, int to) {
        glm::ivec4 box = pass.scissor;
        int y0 = std::max(box.y, from), y1 = std::min(box.y + box.w, to);
        if (y1 <= y0) return;
        glScissor(box.x, y0, std::max(0, box.z), y1 - y0);
        glDrawElements(GL_TRIANGLES, GLsizei(mask.indices.size()), GL_UNSIGNED_INT, nullptr);
        ++m_stats.drawCalls;
    };
    if (rows.x < rows.y) {
        d.UseProgram(nullptr, -1, 1, Form::Fill);
        draw(rows.x, rows.y);
    }
    d.UseProgram(nullptr, mask.threshold, 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, mask.texture);
    if (rows.x < rows.y) {
        draw(std::numeric_limits<int>::min() / 2, rows.x);
        draw(rows.y, std::numeric_limits<int>::max() / 2);
        d.ApplyScissor(pass);
    } else {
        glDrawElements(GL_TRIANGLES, GLsizei(mask.indices.size()), GL_UNSIGNED_INT, nullptr);
        ++m_stats.drawCalls;
    }
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    pass.stencilDepth++;
    ++d.maskCount;
    d.ApplyStencil(pass);
}

void Renderer::PopMask()
{
    Impl& d = *m_impl;
    if (d.passes.empty() || d.maskCount == d.passes.back().maskBase)
        Throw(ErrorKind::InvalidOperation, "Renderer::PopMask", "no mask to pop");
    Pass& pass = d.passes.back();
    // Stays whole until pushed over again.
    const Mask& mask = d.masks[--d.maskCount];
    if (mask.kind == MaskKind::Scissor) {
        // One that clipped nothing more leaves the scissor, and the batch, as they were.
        if (mask.previousScissor == pass.scissor) return;
        Flush();
        pass.scissor = mask.previousScissor;
        d.ApplyScissor(pass);
        return;
    }
    Flush();
    if (pass.stencilDepth == 1) {
        // The outermost shape: the pass's stencil holds it alone, ones on zeros, so it is undone
        // by clearing the box it lies in, where drawing it again would shade its every pixel
        // through its texture once more.
        d.ClearStencil(pass, d.PixelBox(mask.vertices));
        pass.stencilDepth--;
        d.ApplyStencil(pass);
        return;
    }
    // Only the pixels the shape marked hold its level, whatever else its triangles cover: a plain
    // fill of them undoes the mark without reading the texture again.
    d.UseProgram(nullptr, -1, 1, Form::Fill);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xff);
    glStencilFunc(GL_EQUAL, pass.stencilDepth, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    d.Upload(mask.vertices, mask.indices);
    glDrawElements(GL_TRIANGLES, GLsizei(mask.indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    ++m_stats.drawCalls;
    pass.stencilDepth--;
    d.ApplyStencil(pass);
}

int Renderer::MaskDepth() const
{
    return m_impl->passes.empty() ? 0 : int(m_impl->maskCount - m_impl->passes.back().maskBase);
}

}  // namespace tess
