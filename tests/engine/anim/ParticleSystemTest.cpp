/*
 * Steps a real scene through frames of chosen length to check how particles are emitted, move, age
 * and take their settings from text. The fixture builds one system with fixed ranges, so that
 * counts and positions come out exact; two tests edit and run it, while the third sets up a system
 * of its own through attributes. Results are read from the particle list, the mesh and the time at
 * which the scene next wants a frame.
 */
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Error.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Sprite.h"

#include <gtest/gtest.h>

using namespace tess;

namespace {

struct ParticleSystemTest : ::testing::Test {
    void SetUp() override
    {
        node = scene.Root().CreateChild("Stars");
        particles = node->AddComponent<ParticleSystem>();
        auto& s = particles->Edit();
        s.rate = 0;
        // Equal ends of a range leave nothing to chance, and with no spread around 90 degrees a
        // particle leaves straight up at 100.
        s.lifetime = {1, 1};
        s.speed = {100, 100};
        s.angle = 90;
        s.spread = 0;
    }
    void Step(float dt)
    {
        // The scene's steps go in the order a frame of the application runs them.
        scene.Update(dt);
        scene.LateUpdate(dt);
        scene.EndOfFrame();
    }

    Scene scene{"test"};
    Node* node = nullptr;
    ParticleSystem* particles = nullptr;
};

}  // namespace

TEST_F(ParticleSystemTest, BurstsAndRateEmitOncePerCycleAndParticlesDieOfAge)
{
    particles->Edit().bursts = {{0, 5}, {0.5f, 3}};
    particles->Edit().rate = 10;
    particles->Edit().duration = 1;
    particles->Play();
    Step(0.25f);
    EXPECT_EQ(scene.NextUpdate(), Time::kEveryFrame);
    EXPECT_EQ(particles->Particles().size(), 5u + 2u);  // the first burst and a quarter second of rate
    Step(0.5f);
    EXPECT_EQ(particles->Particles().size(), 5u + 3u + 7u);
    Step(0.5f);  // the first ones have lived their second; the cycle ends at 1 without a loop
    EXPECT_FALSE(particles->IsEmitting());
    // At 1.25 the first burst and the first step's 2 are dead. Rate gives 2, 5 and 3 over the
    // cycle, ten in all, so the fraction a step leaves over has to carry into the next.
    EXPECT_EQ(particles->Particles().size(), 3u + 5u + 3u);
    Step(1);
    EXPECT_TRUE(particles->Particles().empty());
    EXPECT_FALSE(particles->IsAlive());
    // Done: it asks the frame loop for nothing more.
    EXPECT_EQ(scene.NextUpdate(), Time::kNever);

    // Looping: every cycle has its bursts, however long the frame.
    particles->Edit().loop = true;
    particles->Edit().rate = 0;
    // Nothing dies of age within the step, so the count below is the number emitted.
    particles->Edit().lifetime = {100, 100};
    particles->Play();
    Step(2.5f);
    // Bursts fall at 0, 0.5, 1, 1.5, 2 and 2.5; the last lands just on the end of the step and
    // still counts.
    EXPECT_EQ(particles->Particles().size(), 3u * 8u);
    // These particles have most of 100 seconds left, so the system is no longer alive only because
    // stopping with true drops them too.
    particles->Stop(true);
    EXPECT_FALSE(particles->IsAlive());
}

TEST_F(ParticleSystemTest, ParticlesFlyFallAndChangeOverLife)
{
    auto& s = particles->Edit();
    s.gravity = {0, -100};
    s.size = {40, 40};
    s.sizeOverLife = Curve({{0, 1}, {1, 0}});
    s.alphaOverLife = Curve({{0, 1}, {1, 0.5f}});
    s.colorStart = {1, 1, 1, 1};
    s.colorEnd = {1, 0, 0, 1};
    particles->SetColor({1, 1, 1, 0.5f});
    particles->Emit(1);
    Step(0.5f);
    ASSERT_EQ(particles->Particles().size(), 1u);
    const auto& p = particles->Particles()[0];
    // Gravity takes 100 * 0.5 from the starting 100; the 50 left, over 0.5 s, gives the height of
    // 25.
    EXPECT_NEAR(p.velocity.y, 50, 1e-3);
    EXPECT_NEAR(p.position.y, 25, 1e-3);  // one step of 0.5 s: velocity first, then position

    const Mesh& mesh = particles->GetMesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    float width = mesh.vertices[1].position.x - mesh.vertices[0].position.x;
    EXPECT_NEAR(width, 20, 1e-3);  // half its size at half its life
    EXPECT_NEAR(mesh.vertices[0].color.g, 0.5f, 1e-3);
    EXPECT_NEAR(mesh.vertices[0].color.a, 0.5f * 0.75f, 1e-3);  // the graphic's alpha, times the curve
}

TEST_F(ParticleSystemTest, PlaysWhenEnabledAndFromLayoutAttributes)
{
    // The loader is shared by the whole process, so the test clears it at its end.
    Sprite::SetLoader([](const std::string& name) {
        auto s = std::make_shared<Sprite>();
        s->name = name;
        return s;
    });
    Node* other = scene.Root().CreateChild("Light");
    // Inactive before the component is added, so the system cannot start until its attributes are
    // in place.
    other->SetActive(false);
    auto* light = other->AddComponent<ParticleSystem>();
    struct {
        const char *name, *value;
    } attributes[] = {{"sprite", "star"},      {"bursts", "0:4, 0.1:2"}, {"rate", "0"},
                      {"lifetime", "0.5,1"},   {"speed", "10"},          {"gravity", "0,-9"},
                      {"sizeOverLife", "1,0"}, {"colorEnd", "#FFDEA5"},  {"loop", "false"}};
    for (auto& a : attributes) EXPECT_TRUE(light->SetAttribute(a.name, a.value)) << a.name;
    EXPECT_FALSE(light->SetAttribute("wobble", "1"));
    // A burst needs a time and a count with a colon between; a malformed value throws, while an
    // unknown name only returns false.
    EXPECT_THROW(light->SetAttribute("bursts", "12"), Error);
    EXPECT_EQ(light->GetSprite()->name, "star");
    EXPECT_FALSE(light->IsEmitting());
    other->SetActive(true);
    EXPECT_TRUE(light->IsEmitting());
    Step(0.2f);
    // The shortest life is 0.5 s, so at 0.2 both bursts, 4 and 2, are still there.
    EXPECT_EQ(light->Particles().size(), 6u);
    Sprite::SetLoader(nullptr);
}
