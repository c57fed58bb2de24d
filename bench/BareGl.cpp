/*
 * Flattens a scene into a list of world-space meshes and draws such a list with a small batching
 * loop. BarePicture::Of walks the node tree and bakes transforms and group alpha into the
 * vertices. Draw then gathers meshes into shared vertex, index and texture lists, and Send uploads
 * and empties those lists when the texture slots run out and again at the end. The GL context must
 * be current for drawing and for destruction too.
 */
#include "BareGl.h"

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

namespace bench {

namespace {

GLuint Compile(GLenum type, const char* source)
{
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    return s;
}

// World (0, 0) lands on the bottom left corner: with a world 540 wide, u_scale.x is 2/540, so x =
// 270 gives 0 and x = 540 gives 1.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 a_pos; layout(location = 1) in vec2 a_uv; layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_tex;
uniform vec2 u_scale; out vec2 v_uv; out vec4 v_color; flat out int v_tex;
void main() { gl_Position = vec4(a_pos * u_scale - 1.0, 0.0, 1.0); v_uv = a_uv; v_color = a_color; v_tex = int(a_tex); })";

// Samplers are chosen by a constant index, as GLSL ES 3.0 asks, halving the range: a primitive
// samples its own texture only.
std::string Pick(int from, int to)
{
    if (to - from == 1) return "return texture(u_tex[" + std::to_string(from) + "], v_uv);";
    // Pick(0, 3) splits at 1, then Pick(1, 3) at 2. The range must hold at least one sampler,
    // since an empty one never reaches the case that ends the recursion.
    int mid = (from + to) / 2;
    return "if (v_tex < " + std::to_string(mid) + ") { " + Pick(from, mid) + " } else { " + Pick(mid, to) + " }";
}

std::string FragmentShader(int samplers)
{
    // The vertex colour is multiplied by its alpha here but the texel is not, so with the blend
    // set in Draw textures count as already premultiplied.
    return R"(#version 300 es
precision mediump float; in vec2 v_uv; in vec4 v_color; flat in int v_tex; out vec4 o;
uniform sampler2D u_tex[)" +
           std::to_string(samplers) + "];\nvec4 pick() { " + Pick(0, samplers) + R"( }
void main() { o = pick() * vec4(v_color.rgb * v_color.a, v_color.a); })";
}

}  // namespace

void BarePicture::AddQuad(unsigned texture, const tess::Corners& corners)
{
    Mesh mesh;
    mesh.texture = texture;
    // The corners must run around the quad, as the two triangles share the diagonal from corner 0
    // to corner 2. Corners 0 and 1 take v = 1.
    const glm::vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (size_t i = 0; i < 4; ++i) mesh.vertices.push_back({corners[i], uv[i], glm::vec4(1)});
    mesh.indices = {0, 1, 2, 2, 3, 0};
    meshes.push_back(std::move(mesh));
}

BarePicture BarePicture::Of(tess::Node& root)
{
    // What the scene renderer would draw, in its order: hidden groups, scaled-away nodes and
    // unshown mask graphics left out, sorted canvases after the rest by their order.
    struct Layer {
        int order;
        std::vector<Mesh> meshes;
    };
    std::vector<Layer> layers{{0, {}}};
    // Alpha and layer are passed by value, so what a node changes reaches its own graphics and its
    // descendants but not its siblings. An early return drops the whole subtree.
    auto walk = [&](auto& self, tess::Node& node, float alpha, size_t layer) -> void {
        if (!node.ActiveSelf() || node.IsDestroyQueued()) return;
        const tess::RectTransform& rect = static_cast<const tess::Node&>(node).Rect();
        if (rect.scale.x == 0 || rect.scale.y == 0) return;
        const tess::Mask* mask = nullptr;
        // Groups, canvases and masks are gathered before the graphics are looked at, because they
        // may come later in the component list than a graphic they affect.
        for (auto& c : node.Components()) {
            if (!c->Enabled()) continue;
            // Under a parent alpha of 0.5, a group of 0.5 gives 0.25, or 0.5 if it ignores its
            // parents.
            if (auto* g = dynamic_cast<tess::CanvasGroup*>(c.get()))
                alpha = g->IgnoreParentGroups() ? g->Alpha() : alpha * g->Alpha();
            else if (auto* canvas = dynamic_cast<tess::Canvas*>(c.get());
                     canvas && canvas->OverrideSorting() && node.Parent()) {
                // The layer is kept as an index because growing the vector may move its elements.
                layers.push_back({canvas->SortOrder(), {}});
                layer = layers.size() - 1;
            } else if (auto* m = dynamic_cast<tess::Mask*>(c.get()))
                mask = m;
        }
        if (alpha <= 0) return;
        for (auto& c : node.Components()) {
            auto* g = dynamic_cast<tess::Graphic*>(c.get());
            if (!g || !g->Enabled() || g->Color().a * alpha <= 0) continue;
            // Only the mask's own graphic is skipped; the node's children are still walked.
            if (mask && !mask->ShowMaskGraphic() && mask->MaskGraphic() == g) continue;
            const auto& mesh = g->GetMesh();
            if (mesh.Empty()) continue;
            Mesh out;
            out.texture = g->MainTexture() ? g->MainTexture()->Handle() : 0;
            const glm::mat3& world = node.WorldMatrix();
            for (const auto& v : mesh.vertices) {
                glm::vec4 color = v.color;
                color.a *= alpha;
                out.vertices.push_back({glm::vec2(world * glm::vec3(v.position, 1)), v.uv, color});
            }
            out.indices = mesh.indices;
            layers[layer].meshes.push_back(std::move(out));
        }
        for (size_t i = 0; i < node.ChildCount(); ++i) self(self, *node.Child(i), alpha, layer);
    };
    walk(walk, root, 1.0f, 0);
    // Stability keeps layers of equal order as the walk met them: orders 0 (the base), 5, 0, -1
    // become -1, 0 (the base), 0, 5.
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) { return a.order < b.order; });
    BarePicture picture;
    for (Layer& layer : layers)
        for (Mesh& mesh : layer.meshes) picture.meshes.push_back(std::move(mesh));
    return picture;
}

BareGl::BareGl()
{
    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ibo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // The vertex array records this binding, so binding m_vao brings the index buffer back with
    // it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ibo);
    auto attribute = [](GLuint index, GLint size, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offset));
    };
    // The locations and sizes must match the inputs of kVertexShader. The texture slot travels as
    // a float and is cast to int there.
    attribute(0, 2, offsetof(V, position));
    attribute(1, 2, offsetof(V, uv));
    attribute(2, 4, offsetof(V, color));
    attribute(3, 1, offsetof(V, texture));
    glBindVertexArray(0);
    const uint32_t white = 0xffffffff;
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

// Takes 1 to kSamplers textures, stored at index textures - 1. The id is kept even when linking
// fails, so the message appears once for a given count.
const BareGl::Program& BareGl::ProgramFor(int textures)
{
    Program& p = m_programs[textures - 1];
    if (p.id) return p;
    p.id = glCreateProgram();
    glAttachShader(p.id, Compile(GL_VERTEX_SHADER, kVertexShader));
    glAttachShader(p.id, Compile(GL_FRAGMENT_SHADER, FragmentShader(textures).c_str()));
    glLinkProgram(p.id);
    GLint linked = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[2048] = {};
        glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
        std::fprintf(stderr, "the bare GL loop's shaders do not link: %s\n", log);
    }
    p.scale = glGetUniformLocation(p.id, "u_scale");
    p.samplers = glGetUniformLocation(p.id, "u_tex");
    return p;
}

BareGl::~BareGl()
{
    glDeleteTextures(1, &m_white);
    glDeleteBuffers(1, &m_ibo);
    glDeleteBuffers(1, &m_vbo);
    glDeleteVertexArrays(1, &m_vao);
    for (const Program& p : m_programs)
        if (p.id) glDeleteProgram(p.id);
}

void BareGl::Draw(const BarePicture& picture, glm::ivec2 pixels, glm::vec2 world)
{
    // State is set afresh on each call, since another renderer may have drawn in this context in
    // between.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, pixels.x, pixels.y);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_scale = {2.0f / world.x, 2.0f / world.y};
    glBindVertexArray(m_vao);
    m_drawCalls = 0;
    m_vertices.clear();
    m_indices.clear();
    m_textures.clear();
    for (const BarePicture::Mesh& mesh : picture.meshes) {
        unsigned texture = mesh.texture ? mesh.texture : m_white;
        auto slot = std::find(m_textures.begin(), m_textures.end(), texture);
        if (slot == m_textures.end()) {
            // Must run before this mesh adds anything: Send empties the lists, so the texture then
            // takes slot 0 and the vertices start again from 0.
            if (m_textures.size() == kSamplers) Send();
            m_textures.push_back(texture);
            slot = m_textures.end() - 1;
        }
        auto unit = float(slot - m_textures.begin());
        // Mesh indices count from the mesh's own first vertex. After one quad of 4 vertices, index
        // 2 of the next becomes 6, and the sum is 32-bit because a batch can outgrow 16 bits.
        auto base = uint32_t(m_vertices.size());
        for (const tess::Vertex& v : mesh.vertices) m_vertices.push_back({v.position, v.uv, v.color, unit});
        for (uint16_t i : mesh.indices) m_indices.push_back(base + i);
    }
    Send();
    glBindVertexArray(0);
}

// Relies on Draw having bound m_vao and set m_scale. With no indices nothing is drawn, but the
// lists are still emptied.
void BareGl::Send()
{
    if (!m_indices.empty()) {
        const Program& p = ProgramFor(int(m_textures.size()));
        glUseProgram(p.id);
        glUniform2f(p.scale, m_scale.x, m_scale.y);
        // Sampler i reads texture unit i, matching the slot written into the vertices; just as
        // many entries are sent as the program has samplers.
        const GLint units[kSamplers] = {0, 1, 2, 3, 4, 5, 6, 7};
        glUniform1iv(p.samplers, GLsizei(m_textures.size()), units);
        for (size_t i = 0; i < m_textures.size(); ++i) {
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        }
        glActiveTexture(GL_TEXTURE0);
        // The array buffer's binding is not the vertex array's: the renderer may have left its own.
        glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_vertices.size() * sizeof(V)), m_vertices.data(), GL_STREAM_DRAW);
        // The 4 is the size of a uint32_t index and goes with GL_UNSIGNED_INT below.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m_indices.size() * 4), m_indices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(m_indices.size()), GL_UNSIGNED_INT, nullptr);
        ++m_drawCalls;
    }
    m_vertices.clear();
    m_indices.clear();
    m_textures.clear();
}

}  // namespace bench
