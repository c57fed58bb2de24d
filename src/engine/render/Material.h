// How a quad is shaded: a shader by name and its parameters.
//
// Shaders live in a registry by name. Built in: "Default" (texture times vertex colour),
// "Grayscale" (param "amount", 0..1), "Glow" (additive; param "intensity") and "Burst" (a ring
// of light running out from "_EffectCenter", in world units, as "_Progress" goes from 0 to its
// resting 1). A shader is registered as the body of a GLSL ES 3.00 function
//
//     vec4 shade(vec4 texel, vec4 color, vec2 uv)
//
// which may call `sampleTexture(uv)` (the quad's own texture), read `v_world` (the fragment's
// world position) and declare its own uniforms in `declarations`; it returns a straight-alpha
// colour. Parameters set on a material are uploaded
// as uniforms of the same name: floats as `float`, vectors as `vec4`, textures as `sampler2D`.
//
// Quads that share a material (the same object, or none) batch together; a change of material
// starts a new draw call. The renderer copies a material when a batch starts, so a material may
// change or go away once its quads are drawn.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace tess {

class Texture;

enum class BlendMode {
    Alpha,     // the usual "over"
    Additive,  // adds light: glows, sparkles
};

struct ShaderSource {
    std::string declarations;  // uniforms and helpers, placed before `shade`
    std::string shadeBody;     // the statements of `shade`
    BlendMode blend = BlendMode::Alpha;
    // Values of the shader's uniforms where a material sets none.
    std::map<std::string, float> floatDefaults;
    std::map<std::string, glm::vec4> vectorDefaults;
};

class Material {
public:
    using Param = std::variant<float, glm::vec4, std::shared_ptr<Texture>>;

    // A material of a registered shader; an `Argument` error for an unknown name.
    explicit Material(std::string shader = "Default");

    const std::string& Shader() const { return m_shader; }

    void SetFloat(const std::string& name, float value) { m_params[name] = value; }
    void SetVector(const std::string& name, glm::vec4 value) { m_params[name] = value; }
    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture) { m_params[name] = std::move(texture); }
    // The value, or `fallback` when unset or of another type.
    float GetFloat(const std::string& name, float fallback = 0) const;
    const std::map<std::string, Param>& Params() const { return m_params; }

    // Adds or replaces a shader. Compilation waits for its first use; a shader that does not
    // compile is a `Render` error then, with the compiler's message.
    static void RegisterShader(const std::string& name, ShaderSource source);
    static bool HasShader(const std::string& name);
    static const ShaderSource& GetShader(const std::string& name);
    // Bumped by every registration, so compiled programs of a replaced shader are rebuilt.
    static uint64_t& ShaderGeneration();

private:
    std::string m_shader;
    std::map<std::string, Param> m_params;
};

}  // namespace tess
