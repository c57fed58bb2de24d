/*
 * Emits, moves and draws small textured quads as one mesh on a UI graphic. Each update passes its
 * time to `Simulate`, which ages and moves the live particles, drops the expired ones, then spawns
 * new ones from a steady rate and timed bursts. `OnPopulateMesh` later turns the survivors into
 * quads, so whatever changes the particles has to mark the mesh dirty. Random values are drawn
 * once, at spawn; colours and curves are evaluated from the particle's age when the mesh is built.
 * `Play` must run before anything is emitted by time, as it sorts the bursts and resets the cycle.
 */
#include "engine/anim/ParticleSystem.h"

#include "engine/core/Error.h"
#include "engine/core/Time.h"
#include "engine/scene/Attributes.h"
#include "engine/ui/Sprite.h"

#include <algorithm>
#include <cmath>

namespace tess {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180;
// A mesh indexes its vertices with 16 bits: four a particle.
constexpr int kParticleLimit = 16000;
// Emission cycles passed in one step beyond this (a tiny looping cycle against a long frame) are skipped.
constexpr int kMaxCyclesPerStep = 100;

// Systems made in the same order get the same seeds in every run, yet each one differs from the
// others.
uint32_t NextSeed()
{
    static uint32_t seed = 0x9a27;  // fixed, so that a run repeats exactly
    return ++seed;
}

// "start,end" (a straight line over the life) or "t:v t:v ...".
Curve ParseCurve(const std::string& text)
{
    std::vector<Curve::Key> keys;
    if (text.find(':') == std::string::npos) {
        glm::vec2 ends = ParseVec2(text);
        keys = {{0, ends.x}, {1, ends.y}};
    } else {
        for (auto& part : SplitList(text)) {
            auto colon = part.find(':');
            if (colon == std::string::npos) Throw(ErrorKind::Format, "ParticleSystem", "a curve key must be t:v");
            Curve::Key key{ParseFloat(part.substr(0, colon)), ParseFloat(part.substr(colon + 1))};
            // Keeps the keys sorted by time whatever order they are written in: "1:0 0:1" becomes
            // (0, 1), (1, 0). Keys with equal times stay in written order.
            auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                                       [](float t, const Curve::Key& k) { return t < k.time; });
            keys.insert(at, key);
        }
    }
    return Curve(std::move(keys));
}

std::vector<ParticleSystem::Burst> ParseBursts(const std::string& text)
{
    std::vector<ParticleSystem::Burst> bursts;
    for (auto& part : SplitList(text)) {
        auto colon = part.find(':');
        if (colon == std::string::npos)
            Throw(ErrorKind::Format, "ParticleSystem", fmt::format("a burst must be time:count, not \"{}\"", part));
        bursts.push_back({ParseFloat(part.substr(0, colon)), ParseInt(part.substr(colon + 1))});
    }
    return bursts;
}

}  // namespace

ParticleSystem::ParticleSystem() : m_random(NextSeed()) { SetRaycastTarget(false); }

// Edits reach live particles only in part: gravity, colours and curves apply to them, while speed,
// size and lifetime were fixed at their spawn.
ParticleSystem::Settings& ParticleSystem::Edit() { return m_settings; }

void ParticleSystem::SetSprite(std::shared_ptr<Sprite> sprite)
{
    m_sprite = std::move(sprite);
    SetMeshDirty();
}

Texture* ParticleSystem::MainTexture() const { return m_sprite ? m_sprite->texture.get() : nullptr; }

void ParticleSystem::Play()
{
    // `Simulate` walks the bursts with one forward index and stops at the first that is not due,
    // so they must be in time order.
    std::sort(m_settings.bursts.begin(), m_settings.bursts.end(),
              [](const Burst& a, const Burst& b) { return a.time < b.time; });
    m_emitting = true;
    m_cycleTime = 0;
    m_rateCarry = 0;
    m_nextBurst = 0;
}

// Without `clear`, the particles already out live to the end of their lifetime.
void ParticleSystem::Stop(bool clear)
{
    m_emitting = false;
    if (clear) Clear();
}

void ParticleSystem::Clear()
{
    if (m_particles.empty()) return;
    m_particles.clear();
    SetMeshDirty();
}

void ParticleSystem::OnEnable()
{
    Graphic::OnEnable();
    if (m_settings.playOnEnable) Play();
}

double ParticleSystem::NextUpdate() const { return IsAlive() ? Time::kEveryFrame : Time::kNever; }

void ParticleSystem::OnUpdate(float dt) { Simulate(m_settings.realTime ? Time::RealDelta() : dt); }

// The ends may come in either order, and equal ends give that value.
float ParticleSystem::Pick(glm::vec2 range)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    return range.x + (range.y - range.x) * unit(m_random);
}

void ParticleSystem::Spawn()
{
    const Settings& s = m_settings;
    if (static_cast<int>(m_particles.size()) >= std::min(s.maxParticles, kParticleLimit)) return;
    Particle p;
    if (s.radius > 0) {
        float a = Pick({0, 360}) * kDegrees;
        // The square root spreads particles evenly over the disc: a draw of 0.25 gives half the
        // radius, so a quarter of them land in the inner half, which is a quarter of the area.
        float r = s.radius * std::sqrt(Pick({0, 1}));
        p.position = glm::vec2(std::cos(a), std::sin(a)) * r;
    }
    // The spread is centred on the angle: 90 with a spread of 30 gives 75 to 105 degrees.
    float direction = (s.angle + Pick({-s.spread / 2, s.spread / 2})) * kDegrees;
    p.velocity = glm::vec2(std::cos(direction), std::sin(direction)) * Pick(s.speed);
    // Kept above zero because `OnPopulateMesh` divides the age by it.
    p.lifetime = std::max(Pick(s.lifetime), 1e-3f);
    p.size = Pick(s.size);
    p.rotation = Pick(s.rotation);
    p.angularVelocity = Pick(s.angularVelocity);
    m_particles.push_back(p);
}

// Particles over the limit are dropped, not owed to a later step.
void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i) Spawn();
    if (count > 0) SetMeshDirty();
}

void ParticleSystem::Simulate(float dt)
{
    if (dt <= 0) return;
    bool had = !m_particles.empty();
    const Settings& s = m_settings;
    for (auto& p : m_particles) {
        p.age += dt;
        p.velocity += s.gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }
    // Expired particles go before emission, so their places under the limit are free for this
    // step's new ones, which are not aged until the next step.
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });

    float end = m_cycleTime + dt;
    float duration = std::max(s.duration, 1e-3f);
    // With a duration of 0.01, an `end` of 2.505 is past 1 and becomes about 0.005: the whole
    // cycles are skipped with their particles, and the bursts start over.
    if (m_emitting && s.loop && end > duration * kMaxCyclesPerStep) {
        end = std::fmod(end, duration);
        m_cycleTime = 0;
        m_nextBurst = 0;
    }
    // One pass per cycle touched. With a duration of 1, a cycle time of 0.9 and a `dt` of 0.3, the
    // first pass covers 0.9 to 1 and the second 0 to 0.2.
    while (m_emitting) {
        float cycleEnd = std::min(end, duration);
        while (m_nextBurst < s.bursts.size() && s.bursts[m_nextBurst].time <= cycleEnd)
            Emit(s.bursts[m_nextBurst++].count);
        // The fraction is carried over, also across cycles, so low rates still emit: at rate 25
        // and steps of 0.1, 2.5 owed gives 2 now and 3 next time.
        m_rateCarry += s.rate * (cycleEnd - m_cycleTime);
        int owed = static_cast<int>(m_rateCarry);
        m_rateCarry -= static_cast<float>(owed);
        Emit(owed);
        if (end < duration) {
            m_cycleTime = end;
            break;
        }
        if (!s.loop) {
            m_emitting = false;
            break;
        }
        end -= duration;
        m_cycleTime = 0;
        m_nextBurst = 0;
    }
    // `had` covers the step in which the last particle expires, when its quad must still be
    // removed.
    if (had || !m_particles.empty()) SetMeshDirty();
}

void ParticleSystem::OnPopulateMesh(Mesh& mesh, const Rect&)
{
    const Settings& s = m_settings;
    glm::vec2 uvLow = m_sprite ? m_sprite->UvAt({0, 0}) : glm::vec2(0, 1);
    glm::vec2 uvHigh = m_sprite ? m_sprite->UvAt({1, 1}) : glm::vec2(1, 0);
    glm::vec4 tint = Color();
    for (auto& p : m_particles) {
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        float half = p.size * (s.sizeOverLife.Empty() ? 1.0f : s.sizeOverLife.Evaluate(t)) / 2;
        glm::vec4 color = (s.colorStart + (s.colorEnd - s.colorStart) * t) * tint;
        color.a *= s.alphaOverLife.Empty() ? 1.0f : s.alphaOverLife.Evaluate(t);
        float a = p.rotation * kDegrees;
        glm::vec2 x = glm::vec2(std::cos(a), std::sin(a)) * half;
        // `x` turned by a quarter, so the quad stays square at any rotation. Size 10 at rotation 0
        // gives corners 5 units either side of the position.
        glm::vec2 y(-x.y, x.x);
        mesh.AddQuad({p.position - x - y, uvLow, color}, {p.position + x - y, {uvHigh.x, uvLow.y}, color},
                     {p.position + x + y, uvHigh, color}, {p.position - x + y, {uvLow.x, uvHigh.y}, color});
    }
}

// Ranges such as lifetime and speed are written as "low,high"; names not known here go to the base
// class.
bool ParticleSystem::SetAttribute(const std::string& name, const std::string& value)
{
    Settings& s = m_settings;
    if (name == "sprite")
        SetSprite(Sprite::Load(value));
    else if (name == "duration")
        s.duration = ParseFloat(value);
    else if (name == "loop")
        s.loop = ParseBool(value);
    else if (name == "playOnEnable")
        s.playOnEnable = ParseBool(value);
    else if (name == "realTime")
        s.realTime = ParseBool(value);
    else if (name == "rate")
        s.rate = ParseFloat(value);
    else if (name == "bursts")
        s.bursts = ParseBursts(value);
    else if (name == "maxParticles")
        s.maxParticles = ParseInt(value);
    else if (name == "lifetime")
        s.lifetime = ParseVec2(value);
    else if (name == "speed")
        s.speed = ParseVec2(value);
    else if (name == "angle")
        s.angle = ParseFloat(value);
    else if (name == "spread")
        s.spread = ParseFloat(value);
    else if (name == "radius")
        s.radius = ParseFloat(value);
    else if (name == "gravity")
        s.gravity = ParseVec2(value);
    else if (name == "size")
        s.size = ParseVec2(value);
    else if (name == "rotation")
        s.rotation = ParseVec2(value);
    else if (name == "angularVelocity")
        s.angularVelocity = ParseVec2(value);
    else if (name == "sizeOverLife")
        s.sizeOverLife = ParseCurve(value);
    else if (name == "alphaOverLife")
        s.alphaOverLife = ParseCurve(value);
    else if (name == "colorStart")
        s.colorStart = ParseColor(value);
    else if (name == "colorEnd")
        s.colorEnd = ParseColor(value);
    else
        return Graphic::SetAttribute(name, value);
    return true;
}

// Takes the settings and sprite but not the live particles, cycle position or random state. Throws
// std::bad_cast if `other` is not a ParticleSystem.
void ParticleSystem::CopyFrom(const Component& other)
{
    Graphic::CopyFrom(other);
    auto& o = dynamic_cast<const ParticleSystem&>(other);
    m_settings = o.m_settings;
    m_sprite = o.m_sprite;
}

}  // namespace tess
