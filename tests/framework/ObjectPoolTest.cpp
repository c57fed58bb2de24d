/*
 * Checks when a pool lets its objects go: when it holds more than its capacity and one is idle,
 * when an idle one has expired, or when the pool itself ends. TextureItem writes its name to
 * g_released on release, and the tests read that list to see what went and in which order.
 */
#include "Frames.h"
#include "framework/pool/ObjectPoolComponent.h"

#include <gtest/gtest.h>

namespace tess {
namespace {

struct Texture {
    std::string name;
};

// Global because items write to it from inside the pool; each test clears it first.
std::vector<std::string> g_released;

// Found by the texture's name or by its address. The texture itself is borrowed and must outlive
// the pool's use of it.
class TextureItem final : public PoolObject {
public:
    explicit TextureItem(Texture* t) : PoolObject(t->name, t) {}
    void Release(bool) override { g_released.push_back(Name()); }
};

TEST(ObjectPool, CountsHandOutsAndTrimsOnlyIdleObjectsToCapacity)
{
    g_released.clear();
    test::Frames frames;
    auto* pools = frames.Root().AddComponent<ObjectPoolComponent>();
    auto& pool = pools->CreateMultiSpawnObjectPool<TextureItem>("TexturePool", 60, 2, 60);
    Texture a{"a"}, b{"b"}, c{"c"};
    // "true" registers the object as already handed out, with a count of 1, so the Spawn below
    // brings it to 2.
    pool.Register(std::make_unique<TextureItem>(&a), true);
    pool.Register(std::make_unique<TextureItem>(&b), true);
    ASSERT_TRUE(pool.CanSpawn("a"));
    EXPECT_EQ(pool.Spawn("a")->SpawnCount(), 2);
    pool.Register(std::make_unique<TextureItem>(&c), true);
    EXPECT_EQ(pool.Count(), 3u) << "every object is out: none may be trimmed";
    EXPECT_TRUE(g_released.empty());

    // The pool holds three with a capacity of 2, but had nothing idle to drop. b falls from 1 to 0
    // and is released at once.
    EXPECT_TRUE(pool.Unspawn(&b));
    EXPECT_EQ(g_released, (std::vector<std::string>{"b"})) << "over capacity: the idle one goes";
    // a goes from 2 to 1, so it stays beside c.
    EXPECT_TRUE(pool.Unspawn(&a));
    EXPECT_EQ(pool.Count(), 2u) << "a is still out once";
    EXPECT_FALSE(pool.Unspawn(&b)) << "no longer held";
    EXPECT_EQ(pool.Find(&a)->SpawnCount(), 1);
    EXPECT_THROW(pools->CreateMultiSpawnObjectPool<TextureItem>("TexturePool", 1, 1, 1), Error);
}

TEST(ObjectPool, IdleObjectsExpireAtTheAutoReleaseCheck)
{
    g_released.clear();
    test::Frames frames;
    auto* pools = frames.Root().AddComponent<ObjectPoolComponent>();
    auto& pool = pools->CreateMultiSpawnObjectPool<TextureItem>("Short", 0.5f, 16, 1.0f);
    Texture idle{"idle"}, held{"held"};
    pool.Register(std::make_unique<TextureItem>(&idle), false);
    // Handed out and never returned, so it outlasts its expiry while "idle" goes.
    pool.Register(std::make_unique<TextureItem>(&held), true);
    frames.Step(30);
    EXPECT_TRUE(g_released.empty()) << "not expired yet";
    frames.Step(60);
    EXPECT_EQ(g_released, (std::vector<std::string>{"idle"}));
    EXPECT_EQ(pool.Count(), 1u);

    // A single-spawn pool hands an object out once at a time.
    auto& single = pools->CreateSingleSpawnObjectPool<TextureItem>("Single", 60, 4, 60);
    single.Register(std::make_unique<TextureItem>(&idle), false);
    EXPECT_NE(single.Spawn("idle"), nullptr);
    EXPECT_FALSE(single.CanSpawn("idle"));
    frames.scene.reset();
    // One expired earlier; the held object and the one in the single-spawn pool go with the scene,
    // though both are still out.
    EXPECT_EQ(g_released.size(), 3u) << "the pools release everything as they go";
}

}  // namespace
}  // namespace tess
