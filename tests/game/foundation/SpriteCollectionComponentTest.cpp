/*
 * Checks how sprites from a collection file reach the images that asked for them. A request names
 * an image, a collection and a sprite; the first request for a collection starts its load, later
 * ones wait on that load, and once the collection is pooled a request is served at once. Each
 * request served holds one spawn of the pooled collection, so the tests read the spawn count to
 * see who still holds it. Further tests take requests out, fail the load or cancel it midway, and
 * check that the remaining requests are still served.
 */
#include "game/foundation/SpriteCollectionComponent.h"
#include "PackageFixture.h"
#include "game/foundation/Awaitable.h"

#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "framework/Frames.h"
#include "framework/event/EventComponent.h"
#include "framework/pool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"

#include <gtest/gtest.h>

using namespace Tessary2;

namespace {

struct SpriteCollectionTest : ::testing::Test {
    tess::test::Frames frames;
    tess::test::Package package{"sprites"};
    SpriteCollectionComponent* sprites = nullptr;
    // Sprites handed out by the loader, by name, so that a test can compare an image's sprite by
    // identity.
    std::map<std::string, std::shared_ptr<tess::Sprite>> known;

    void SetUp() override
    {
        tess::Sprite::SetLoader([this](const std::string& name) {
            // Indexing adds an empty slot for a new name, which is filled below; a later request
            // for that name gets the same object.
            auto& sprite = known[name];
            if (!sprite) {
                sprite = std::make_shared<tess::Sprite>();
                sprite->name = name;
            }
            return sprite;
        });
        package.Add("Assets/UI/icons.sprites", R"({"coin": "ui_coin", "hint": "ui_hint"})");
        package.Add("Assets/UI/broken.sprites", "{");
        auto& root = frames.Root();
        root.AddComponent<tess::EventComponent>();
        root.AddComponent<tess::ObjectPoolComponent>();
        root.AddComponent<tess::ResourceComponent>()->SetReadOnlyPath(package.root);
        sprites = root.AddComponent<SpriteCollectionComponent>();
        frames.Step();
        Awaitable::SubscribeEvent();
    }
    // The loader is static and captures this fixture, so it must not outlast it.
    void TearDown() override { tess::Sprite::SetLoader(nullptr); }
    tess::Image* Image(const std::string& name) { return frames.Root().CreateChild(name)->AddComponent<tess::Image>(); }
    // Gives the pool's item for the icons collection, or null while it is not loaded. Spawning is
    // the way to reach the item, so it is handed straight back; that leaves the spawn count as it
    // was, and the count read from the returned pointer is that of the requests alone.
    SpriteCollectionItemObject* Entry() const
    {
        auto* pool = sprites->Pool();
        if (!pool || !pool->CanSpawn("Assets/UI/icons.sprites")) return nullptr;
        auto* item = pool->Spawn("Assets/UI/icons.sprites");
        pool->Unspawn(item->Target());
        return item;
    }
};

TEST_F(SpriteCollectionTest, OneLoadServesEveryWaitingRequestAndLaterOnesAtOnce)
{
    auto* a = Image("a");
    auto* b = Image("b");
    auto* c = Image("c");
    sprites->SetSprite(WaitSetImage::Create(a, "Assets/UI/icons.sprites", "coin"));
    sprites->SetSprite(WaitSetImage::Create(b, "Assets/UI/icons.sprites", "hint"));
    // The collection has no such name. The request is still counted as served: its image stays
    // empty, but the collection ends with three spawns, not two.
    sprites->SetSprite(WaitSetImage::Create(c, "Assets/UI/icons.sprites", "missing"));
    EXPECT_TRUE(sprites->IsLoading("Assets/UI/icons.sprites"));
    EXPECT_EQ(sprites->WaitingCount("Assets/UI/icons.sprites"), 3u);
    ASSERT_TRUE(frames.StepUntil([&] { return !sprites->IsLoading("Assets/UI/icons.sprites"); }));
    EXPECT_EQ(a->GetSprite(), known["ui_coin"]);
    EXPECT_EQ(b->GetSprite(), known["ui_hint"]);
    EXPECT_EQ(c->GetSprite(), nullptr);
    ASSERT_TRUE(Entry());
    EXPECT_EQ(Entry()->SpawnCount(), 3);

    auto* d = Image("d");
    // The collection is pooled by now, so the sprite is there without another frame.
    sprites->SetSprite(WaitSetImage::Create(d, "Assets/UI/icons.sprites", "coin"));
    EXPECT_EQ(d->GetSprite(), known["ui_coin"]);
    EXPECT_EQ(Entry()->SpawnCount(), 4);

    a->SetSprite(known["ui_hint"]);  // moved on
    b->GetNode().Destroy();
    frames.Step();
    sprites->ReleaseUnused();
    // Four spawns are held, by a, b, c and d. One is given back because a shows a different sprite
    // and one because b is destroyed, so 4 - 2 = 2 remain.
    EXPECT_EQ(Entry()->SpawnCount(), 2);  // c keeps its request until its element is gone
}

TEST_F(SpriteCollectionTest, FailedLoadReleasesItsWaitersAndALaterRequestLoadsAgain)
{
    auto* a = Image("a");
    sprites->SetSprite(WaitSetImage::Create(a, "Assets/UI/broken.sprites", "coin"));
    ASSERT_TRUE(frames.StepUntil([&] { return !sprites->IsLoading("Assets/UI/broken.sprites"); }));
    EXPECT_EQ(sprites->WaitingCount("Assets/UI/broken.sprites"), 0u);
    sprites->SetSprite(WaitSetImage::Create(a, "Assets/UI/broken.sprites", "coin"));
    // The failure is not remembered: the same collection starts loading afresh instead of being
    // refused.
    EXPECT_TRUE(sprites->IsLoading("Assets/UI/broken.sprites"));
}

TEST_F(SpriteCollectionTest, TakingOutTheStartingRequestStillServesTheOthers)
{
    auto* a = Image("a");
    auto* b = Image("b");
    auto first = WaitSetImage::Create(a, "Assets/UI/icons.sprites", "coin");
    // The request is about to be moved away, so its address is kept to name it in the removal
    // below.
    const ISetSpriteObject* starter = first.get();
    sprites->SetSprite(std::move(first));
    sprites->SetSprite(WaitSetImage::Create(b, "Assets/UI/icons.sprites", "hint"));
    // This request started the load, yet taking it out must not stop the load, since b still waits
    // on it.
    sprites->RemoveLoadingSetSprite(starter);
    ASSERT_TRUE(frames.StepUntil([&] { return !sprites->IsLoading("Assets/UI/icons.sprites"); }));
    EXPECT_EQ(a->GetSprite(), nullptr);
    EXPECT_EQ(b->GetSprite(), known["ui_hint"]);
}

TEST_F(SpriteCollectionTest, RemovingAllWaitersLeavesTheLoadToFindNone)
{
    auto* a = Image("a");
    sprites->SetSprite(WaitSetImage::Create(a, "Assets/UI/icons.sprites", "coin"));
    sprites->RemoveAllLoadingSetSprite();
    EXPECT_EQ(sprites->WaitingCount("Assets/UI/icons.sprites"), 0u);
    ASSERT_TRUE(frames.StepUntil([&] { return !sprites->IsLoading("Assets/UI/icons.sprites"); }));
    EXPECT_EQ(a->GetSprite(), nullptr);
    // The load runs to its end and the collection enters the pool although nobody waits for it, so
    // there is an entry with no spawn.
    ASSERT_TRUE(Entry());
    EXPECT_EQ(Entry()->SpawnCount(), 0);
}

// Awaits one request and notes how it ended; an empty text means it is still running. The
// parameters are taken by value and the text is shared, because the task is detached and may go on
// after the caller's own variables have changed or gone.
tess::Task<> SetAndNote(SpriteCollectionComponent* sprites, std::unique_ptr<WaitSetImage> request,
                        tess::CancellationToken token, std::shared_ptr<std::string> out)
{
    try {
        co_await sprites->SetSpriteAsync(std::move(request), token);
        *out = "done";
    } catch (const tess::Error& e) {
        *out = e.Kind() == tess::ErrorKind::Cancelled ? "cancelled" : "failed";
    }
}

TEST_F(SpriteCollectionTest, AwaitableFormLoadsOnceAndACancelledLoadHandsOverToTheOthers)
{
    auto* a = Image("a");
    auto* b = Image("b");
    tess::CancellationSource cancel;
    auto first = std::make_shared<std::string>();
    auto second = std::make_shared<std::string>();
    // The task runs inside this call up to its first wait, so the load is already under way when
    // the second request is made.
    SetAndNote(sprites, WaitSetImage::Create(a, "Assets/UI/icons.sprites", "coin"), cancel.Token(), first).Detach();
    SetAndNote(sprites, WaitSetImage::Create(b, "Assets/UI/icons.sprites", "hint"), {}, second).Detach();
    EXPECT_EQ(*second, "done");  // joined the running load without waiting
    cancel.Cancel();
    ASSERT_TRUE(frames.StepUntil([&] { return !first->empty(); }));
    // The cancelled call ends as done and not as cancelled, because another request was waiting on
    // the same load. Its own image gets nothing, while b is still served.
    EXPECT_EQ(*first, "done");
    ASSERT_TRUE(frames.StepUntil([&] { return b->GetSprite() != nullptr; }));
    EXPECT_EQ(b->GetSprite(), known["ui_hint"]);
    EXPECT_EQ(a->GetSprite(), nullptr);

    auto failed = std::make_shared<std::string>();
    SetAndNote(sprites, WaitSetImage::Create(a, "Assets/UI/broken.sprites", "coin"), {}, failed).Detach();
    ASSERT_TRUE(frames.StepUntil([&] { return !failed->empty(); }));
    // With no cancellation involved, the load error reaches the awaiting caller, unlike the plain
    // form above, where the request is just dropped.
    EXPECT_EQ(*failed, "failed");
    EXPECT_FALSE(sprites->IsLoading("Assets/UI/broken.sprites"));
}

// The cancelled request was let go while its load ran and its record went to a new request for
// the same collection: the cancellation takes nothing out, and the new request is served.
TEST_F(SpriteCollectionTest, ACancelledWaitLeavesTheRecordsNextRequestWaiting)
{
    auto* a = Image("a");
    auto* b = Image("b");
    tess::CancellationSource cancel;
    auto first = std::make_shared<std::string>();
    auto request = WaitSetImage::Create(a, "Assets/UI/icons.sprites", "coin");
    const WaitSetImage* record = request.get();
    SetAndNote(sprites, std::move(request), cancel.Token(), first).Detach();
    // Gives the waiting request back to its pool while the awaiting call is still running, so that
    // its record is free to be used again.
    sprites->RemoveAllLoadingSetSprite();
    auto again = WaitSetImage::Create(b, "Assets/UI/icons.sprites", "hint");
    // Without the same record the case under test would not arise, so the test stops here instead
    // of passing for nothing.
    ASSERT_EQ(again.get(), record);  // the pool hands the same record out again
    sprites->SetSprite(std::move(again));
    cancel.Cancel();
    ASSERT_TRUE(frames.StepUntil([&] { return !first->empty(); }));
    EXPECT_TRUE(frames.StepUntil([&] { return b->GetSprite() != nullptr; }));
    EXPECT_EQ(b->GetSprite(), known["ui_hint"]);
    EXPECT_EQ(a->GetSprite(), nullptr);
}

}  // namespace
