/*
 * Keeps the process-wide table of shader sources by name, and the materials that refer to it. The
 * table is filled with the built-in shaders on first use; `RegisterShader` adds to it or replaces
 * an entry and bumps a generation counter. A material holds only its shader's name, so it sees a
 * replacement at the next `GetShader`.
 */
#include "engine/render/Material.h"

#include "engine/core/Error.h"

#include <fmt/format.h>

namespace tess {

namespace {

std::map<std::string, ShaderSource> BuiltIn()
{
    std::map<std::string, ShaderSource> shaders;
    shaders["Default"] = {"", "return texel * color;"};
    // The weights add up to 1, so white stays white. The vertex colour is applied after the mix,
    // so a tint survives full greyness.
    shaders["Grayscale"] = {"uniform float amount;",
                            "float g = dot(texel.rgb, vec3(0.299, 0.587, 0.114));\n"
                            "return vec4(mix(texel.rgb, vec3(g), amount), texel.a) * color;",
                            BlendMode::Alpha,
                            {{"amount", 1.0f}}};
    shaders["Glow"] = {"uniform float intensity;",
                       "return vec4(texel.rgb * color.rgb * intensity, texel.a * color.a);",
                       BlendMode::Additive,
                       {{"intensity", 1.0f}}};
    // A ring of light that runs out from a point and fades: "_Progress" 0 starts it, 1 is at rest.
    shaders["Burst"] = {"uniform float _Progress;\nuniform vec4 _EffectCenter;\n"
                        "const float kReach = 900.0;\nconst float kWidth = 120.0;",
                        "vec4 c = texel * color;\n"
                        "float d = distance(v_world, _EffectCenter.xy);\n"
                        "float ring = 1.0 - clamp(abs(d - _Progress * kReach) / kWidth, 0.0, 1.0);\n"
                        "float light = ring * (1.0 - _Progress) * 0.6;\n"
                        "return vec4(min(c.rgb + light, 1.0), c.a);",
                        BlendMode::Alpha,
                        {{"_Progress", 1.0f}}};
    return shaders;
}

std::map<std::string, ShaderSource>& Registry()
{
    static std::map<std::string, ShaderSource> shaders = BuiltIn();
    return shaders;
}

}  // namespace

Material::Material(std::string shader) : m_shader(std::move(shader))
{
    // Tests the member, since the parameter has been moved from by now.
    if (!HasShader(m_shader)) Throw(ErrorKind::Argument, "Material", fmt::format("No shader named '{}'", m_shader));
}

float Material::GetFloat(const std::string& name, float fallback) const
{
    auto it = m_params.find(name);
    if (it == m_params.end()) return fallback;
    // `get_if` gives null for a vector or texture under this name, which then counts as unset.
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

void Material::RegisterShader(const std::string& name, ShaderSource source)
{
    if (name.empty()) Throw(ErrorKind::Argument, "Material::RegisterShader", "a shader needs a name");
    Registry()[name] = std::move(source);
    ++ShaderGeneration();
}

bool Material::HasShader(const std::string& name) { return Registry().count(name) != 0; }

// The reference is to the table's own entry: registering other names leaves it valid, while
// registering this name again changes what it shows.
const ShaderSource& Material::GetShader(const std::string& name)
{
    auto it = Registry().find(name);
    if (it == Registry().end()) Throw(ErrorKind::Argument, "Material", fmt::format("No shader named '{}'", name));
    return it->second;
}

uint64_t& Material::ShaderGeneration()
{
    static uint64_t generation = 0;
    return generation;
}

}  // namespace tess
