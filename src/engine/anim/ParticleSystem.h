// Particles drawn in the UI: sprites emitted from the node's pivot in bursts and at a rate, that
// fly, fall, turn, and grow, fade and change colour over their life. Particles live in the node's
// space and move with it. It simulates in its update, so it stops while its node is inactive.
//
//   <ParticleSystem sprite="star" duration="0.6" loop="false" rate="0" bursts="0:12, 0.2:6"
//                   lifetime="0.4,0.8" speed="300,600" angle="90" spread="360" gravity="0,-900"
//                   size="24,48" sizeOverLife="1,0.2" alphaOverLife="1,0" colorStart="#FFFFFF"
//                   colorEnd="#FFDEA5"/>
#pragma once

#include "engine/anim/Ease.h"
#include "engine/ui/Graphic.h"

#include <glm/glm.hpp>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace tess {

struct Sprite;

class ParticleSystem : public Graphic {
public:
    struct Burst {
        float time = 0;  // seconds into each emission cycle
        int count = 0;
    };
    // Everything is in canvas units, seconds and degrees; (min, max) pairs are picked uniformly.
    struct Settings {
        float duration = 1;  // one emission cycle
        bool loop = false;
        bool playOnEnable = true;
        bool realTime = false;
        float rate = 10;  // particles a second
        std::vector<Burst> bursts;
        int maxParticles = 200;
        glm::vec2 lifetime{1, 1};
        glm::vec2 speed{100, 100};
        float angle = 90;    // the direction of emission, counter-clockwise from +x
        float spread = 360;  // around `angle`
        float radius = 0;    // emitted from a disc of this radius
        glm::vec2 gravity{0, 0};
        glm::vec2 size{32, 32};
        glm::vec2 rotation{0, 0};
        glm::vec2 angularVelocity{0, 0};
        Curve sizeOverLife;   // a factor; empty: 1
        Curve alphaOverLife;  // a factor; empty: 1
        glm::vec4 colorStart{1, 1, 1, 1};
        glm::vec4 colorEnd{1, 1, 1, 1};
    };

    struct Particle {
        glm::vec2 position{0};
        glm::vec2 velocity{0};
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;
        float angularVelocity = 0;
    };

    ParticleSystem();

    Settings& Edit();
    const std::shared_ptr<Sprite>& GetSprite() const { return m_sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite);

    // Starts an emission cycle from its beginning (live particles stay).
    void Play();
    // Stops emitting; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    // `count` particles now, whether playing or not.
    void Emit(int count);
    void Clear();
    bool IsEmitting() const { return m_emitting; }
    // Emitting, or particles still alive.
    bool IsAlive() const { return m_emitting || !m_particles.empty(); }
    const std::vector<Particle>& Particles() const { return m_particles; }
    // Advances by `dt` seconds (the update calls it with the frame's time).
    void Simulate(float dt);

    Texture* MainTexture() const override;

    // sprite, duration, loop, playOnEnable, realTime, rate, bursts ("t:n, t:n"), maxParticles,
    // lifetime, speed, angle, spread, radius, gravity, size, rotation, angularVelocity ("min,max"
    // or one number), sizeOverLife, alphaOverLife ("start,end" or "t:v t:v ..."), colorStart,
    // colorEnd; and Graphic's.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnEnable() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // Only while it emits or particles live.
    double NextUpdate() const override;
    void OnPopulateMesh(Mesh& mesh, const Rect& rect) override;

private:
    float Pick(glm::vec2 range);
    void Spawn();

    Settings m_settings;
    std::shared_ptr<Sprite> m_sprite;
    std::vector<Particle> m_particles;
    bool m_emitting = false;
    float m_cycleTime = 0;
    float m_rateCarry = 0;  // fractions of a particle owed to the rate
    size_t m_nextBurst = 0;
    std::minstd_rand m_random;
};

}  // namespace tess
