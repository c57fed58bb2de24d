/*
 * Checks the path from a picture request through loading and decoding to a pooled texture shown on
 * a raw image. The pool keeps one texture per key and counts a spawn for each applied request;
 * ReleaseUnused gives back the spawns whose element has moved on or is gone. Around this the tests
 * cover the pool's capacity and its requests for frames, overlapping, cancelled and failed loads,
 * the container file that stores textures locally, and the awaitable forms. SetUp needs a window,
 * the framework components and a package of small pictures before a texture can be loaded.
 */
#include "game/foundation/TextureSetComponent.h"
#include "PackageFixture.h"
#include "game/foundation/Awaitable.h"

#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/RawImage.h"
#include "framework/Frames.h"
#include "framework/event/EventComponent.h"
#include "framework/filesystem/FileSystemComponent.h"
#include "framework/pool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

using namespace Tessary2;

namespace {

// Encodes an opaque picture. Pixels are four bytes each, so the loop steps by 4 and sets the first
// byte to the given red and the fourth to full alpha.
std::vector<uint8_t> Png(int w, int h, uint8_t red)
{
    tess::Bitmap b(w, h);
    for (size_t i = 0; i < b.pixels.size(); i += 4) {
        b.pixels[i] = red;
        b.pixels[i + 3] = 255;
    }
    return tess::EncodePng(b);
}

struct TextureSetTest : ::testing::Test {
    // Members are destroyed in reverse order, so standing first keeps the window alive until the
    // scene and its textures are gone.
    std::unique_ptr<tess::Window> window;
    tess::test::Frames frames;
    tess::test::Package package{"textureset"};
    // Built from package.root, so it has to be declared after the package.
    std::filesystem::path data = package.root / "data";
    tess::ResourceComponent* resources = nullptr;
    tess::SettingComponent* settings = nullptr;
    TextureSetComponent* textures = nullptr;

    void SetUp() override
    {
        tess::WindowOptions options;
        options.size = options.logicalSize = {32, 32};
        options.hidden = true;
        window = std::make_unique<tess::Window>(options);
        auto png = Png(4, 4, 200);
        package.Add("Assets/LevelIcons/a/icon-a-1.png",
                    std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
        auto other = Png(8, 8, 90);
        package.Add("Assets/LevelIcons/a/icon-a-2.png",
                    std::string_view(reinterpret_cast<const char*>(other.data()), other.size()));
        package.Add("Assets/LevelIcons/a/bad.png", "not an image");
        tess::File::CreateDirectories(data);
        tess::Framework::SetPersistentDataPath(data.string());
        auto& root = frames.Root();
        root.AddComponent<tess::EventComponent>();
        root.AddComponent<tess::ObjectPoolComponent>();
        root.AddComponent<tess::FileSystemComponent>();
        settings = root.AddComponent<tess::SettingComponent>();
        resources = root.AddComponent<tess::ResourceComponent>();
        resources->SetReadOnlyPath(package.root);
        textures = root.AddComponent<TextureSetComponent>();
        frames.Step();
        // Stops the set-up early, since the tests use the component right away.
        ASSERT_TRUE(textures->IsReady());
        Awaitable::SubscribeEvent();
    }
    tess::RawImage* Image(const std::string& name)
    {
        return frames.Root().CreateChild(name)->AddComponent<tess::RawImage>();
    }
};

TEST_F(TextureSetTest, OneTexturePerKeyIsSharedAndHandedBackOnceBothMovedOn)
{
    auto* first = Image("first");
    auto* second = Image("second");
    const std::string key = "Assets/LevelIcons/a/icon-a-1.png";
    int id = textures->SetTextureByResources(SetRawImage::Create(first, key), 0);
    // A request that has to load returns an id of 0 or more, which can be used to cancel it. When
    // the texture is already pooled it is applied within the call, there is nothing to cancel, and
    // the result is -1, as for the second image below.
    EXPECT_GE(id, 0);
    ASSERT_TRUE(frames.StepUntil([&] { return first->GetTexture() != nullptr; }));
    EXPECT_EQ(textures->SetTextureByResources(SetRawImage::Create(second, key), 0), -1);
    EXPECT_EQ(second->GetTexture(), first->GetTexture());
    auto* item = textures->TexturePool()->Find(first->GetTexture().get());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->SpawnCount(), 2);

    textures->ReleaseUnused();
    // Both images still show the texture, so nothing is given back. The count then falls by one
    // for each that stops: 2, 1 after the first is set to another texture, 0 after the second is
    // destroyed.
    EXPECT_EQ(item->SpawnCount(), 2);
    first->SetTexture(nullptr);
    textures->ReleaseUnused();
    EXPECT_EQ(item->SpawnCount(), 1);
    second->GetNode().Destroy();
    frames.Step();
    textures->ReleaseUnused();
    EXPECT_EQ(item->SpawnCount(), 0);
    // Records of applied requests go together with their spawns, so none may be left once the
    // count is 0.
    EXPECT_EQ(textures->AppliedCount(), 0u);
}

// One element given picture after picture, as a tile of a list flung past them: the pool hands
// back what it no longer shows without waiting for the periodic check, and keeps no more than
// its capacity.
TEST_F(TextureSetTest, AnElementGivenManyPicturesLeavesThePoolWithinItsCapacity)
{
    auto* tile = Image("tile");
    // Taken from the pool's own capacity, so the test goes past the limit whatever that limit is.
    const int pictures = int(textures->TexturePool()->Capacity()) + 8;
    // Names start at icon-a-10, clear of the two pictures that SetUp put in the same folder.
    auto key = [](int i) { return "Assets/LevelIcons/a/icon-a-" + std::to_string(i + 10) + ".png"; };
    for (int i = 0; i < pictures; ++i) {
        auto png = Png(4, 4, uint8_t(i));
        package.Add(key(i), std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    }
    // SetUp gave this path before these pictures were added, so it is given again before the first
    // of them is requested.
    resources->SetReadOnlyPath(package.root);
    for (int i = 0; i < pictures; ++i) {
        // The tile already shows the previous picture, so the wait below looks for a change, not
        // merely for a texture. Holding the old one also keeps its address from being reused by
        // the new one, which would look like no change.
        auto before = tile->GetTexture();
        textures->SetTextureByResources(SetRawImage::Create(tile, key(i)), 0);
        ASSERT_TRUE(frames.StepUntil([&] { return tile->GetTexture() && tile->GetTexture() != before; })) << key(i);
        // One more frame gives the pool its chance to drop the texture just replaced before its
        // size is checked.
        frames.Step();
        EXPECT_LE(textures->TexturePool()->Count(), size_t(textures->TexturePool()->Capacity())) << key(i);
    }
}

// More pictures shown at once than the pool's capacity, as the main page's under a level: the
// pool has nothing to hand back and asks for no frame until a texture comes or goes; one that
// stops being shown goes at the next frame.
TEST_F(TextureSetTest, APoolOverItsCapacityWithEveryTextureShownAsksForNoFrames)
{
    // Three more than fit, each shown by an image of its own, so that the pool cannot shrink to
    // its capacity.
    const int pictures = int(textures->TexturePool()->Capacity()) + 3;
    auto key = [](int i) { return "Assets/LevelIcons/a/icon-a-" + std::to_string(i + 100) + ".png"; };
    std::vector<tess::RawImage*> tiles;
    for (int i = 0; i < pictures; ++i) {
        auto png = Png(4, 4, uint8_t(i));
        package.Add(key(i), std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
    }
    resources->SetReadOnlyPath(package.root);
    for (int i = 0; i < pictures; ++i) {
        tiles.push_back(Image("tile" + std::to_string(i)));
        textures->SetTextureByResources(SetRawImage::Create(tiles.back(), key(i)), 0);
    }
    ASSERT_TRUE(frames.StepUntil(
        [&] { return std::all_of(tiles.begin(), tiles.end(), [](auto* t) { return t->GetTexture() != nullptr; }); }));
    frames.Step(2);
    // Confirms that the pool really is over its capacity; without that the check below would prove
    // nothing.
    ASSERT_GT(textures->TexturePool()->Count(), size_t(textures->TexturePool()->Capacity()));
    // True if the texture component is among those that want an update within the coming frame.
    auto due = [&] {
        auto components = frames.scene->ComponentsDue(tess::Time::RealTime() + tess::Time::kFrameSeconds);
        return std::find(components.begin(), components.end(), textures) != components.end();
    };
    EXPECT_FALSE(due()) << "every texture is shown: nothing to hand back";

    size_t count = textures->TexturePool()->Count();
    tiles[0]->SetTexture(nullptr);
    frames.Step(2);
    EXPECT_EQ(textures->TexturePool()->Count(), count - 1) << "the one no longer shown went at once";
    frames.Step();
    // The pool is still over its capacity by two, but what remains is shown, so it goes quiet
    // again.
    EXPECT_FALSE(due());
}

TEST_F(TextureSetTest, OverlappingLoadsOfOneKeyShareTheFirstTexture)
{
    auto* a = Image("a");
    auto* b = Image("b");
    const std::string key = "Assets/LevelIcons/a/icon-a-1.png";
    textures->SetTextureByResources(SetRawImage::Create(a, key), 0);
    // No frame passes between the two requests, so the first has not yet put a texture in the pool
    // when the second is made. Whichever load ends later must take the texture already there: one
    // pooled texture with two spawns.
    textures->SetTextureByResources(SetRawImage::Create(b, key), 0);
    ASSERT_TRUE(frames.StepUntil([&] { return a->GetTexture() && b->GetTexture(); }));
    EXPECT_EQ(a->GetTexture(), b->GetTexture());
    EXPECT_EQ(textures->TexturePool()->Count(), 1u);
    EXPECT_EQ(textures->TexturePool()->Find(a->GetTexture().get())->SpawnCount(), 2);
}

TEST_F(TextureSetTest, CancelledOrOrphanedLoadsEnterThePoolUnappliedAndGoBack)
{
    auto* image = Image("image");
    // A picture of its own, so that a cancelled load that was applied after all would show as a
    // change.
    auto old = tess::Texture::Create(tess::Bitmap(1, 1));
    image->SetTexture(old);
    int id = textures->SetTextureByResources(SetRawImage::Create(image, "Assets/LevelIcons/a/icon-a-1.png"), 0);
    textures->CancelSetTexture(id);
    // Cancelling does not discard the load. Its texture still enters the pool and is counted as
    // applied, without being put on the image, and so ReleaseUnused gives it back at once.
    ASSERT_TRUE(frames.StepUntil([&] { return textures->AppliedCount() == 1; }));
    EXPECT_EQ(image->GetTexture(), old);  // keeps its picture
    textures->ReleaseUnused();
    EXPECT_EQ(textures->AppliedCount(), 0u);

    auto* gone = Image("gone");
    textures->SetTextureByResources(SetRawImage::Create(gone, "Assets/LevelIcons/a/icon-a-1.png"), 0);
    // Here the request is not cancelled but loses its element during the load; it has to end the
    // same way.
    gone->GetNode().Destroy();
    frames.Step();
    ASSERT_TRUE(frames.StepUntil([&] { return textures->AppliedCount() == 1; }));
    textures->ReleaseUnused();
    EXPECT_EQ(textures->AppliedCount(), 0u);
}

TEST_F(TextureSetTest, FailedAndUndecodableLoadsApplyNothing)
{
    auto* image = Image("image");
    textures->SetTextureByResources(SetRawImage::Create(image, "Assets/LevelIcons/a/none.png"), 0);
    // Two stages of failure: the first key has no file to load, while this one loads but cannot be
    // decoded as a picture.
    textures->SetTextureByResources(SetRawImage::Create(image, "Assets/LevelIcons/a/bad.png"), 0);
    // The bad bytes fail on a pool thread; that decode is finished and has come back before the
    // test ends, so that no task is still in flight.
    for (int i = 0; i < 10; ++i) {
        frames.Step();
        tess::WaitForPoolThreads(std::chrono::seconds(60));
    }
    EXPECT_EQ(image->GetTexture(), nullptr);
    EXPECT_EQ(textures->AppliedCount(), 0u);
}

TEST_F(TextureSetTest, ContainerStoresReadsAndGrowsIntoTheOtherFile)
{
    EXPECT_FALSE(textures->HasFile("x"));
    EXPECT_TRUE(textures->DeleteFile("x"));  // no container yet
    // Neither asking for a file nor deleting one creates the container; that waits for the first
    // save.
    EXPECT_EQ(textures->Container(), nullptr);

    // A big file first, then a small one: the small one decodes from its own bytes only.
    tess::Bitmap noise(200, 200);
    uint32_t seed = 1;
    // The fixed seed gives the same bytes on each run. Noise hardly compresses, so the encoded
    // file stays near its 200 * 200 * 4 = 160000 bytes, where an even picture would shrink far
    // below 65536.
    for (auto& byte : noise.pixels) byte = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    auto big = tess::EncodePng(noise);
    ASSERT_GT(big.size(), 65536u);
    ASSERT_TRUE(textures->SaveTexture("big", big));
    ASSERT_TRUE(textures->SaveTexture("small", Png(2, 3, 99)));
    EXPECT_TRUE(textures->GetTextureFromFileSystem("big"));
    // The read buffer is 65536 bytes and doubles until the file fits; a file of 100000 bytes would
    // give 131072.
    size_t expected = 65536;
    while (expected < big.size()) expected *= 2;
    EXPECT_EQ(textures->BufferLength(), expected);
    auto small = textures->GetTextureFromFileSystem("small");
    ASSERT_TRUE(small);
    EXPECT_EQ(small->Size(), glm::ivec2(2, 3));
    EXPECT_FALSE(textures->GetTextureFromFileSystem("missing"));

    // With big and small already stored, numbers 2 to 63 add 62 files and fill the container
    // exactly to its limit of 64.
    for (int i = 2; i < 64; ++i) ASSERT_TRUE(textures->SaveTexture("f" + std::to_string(i), Png(1, 1, 1)));
    EXPECT_EQ(textures->Container()->MaxFileCount(), 64);
    // Copied now, because the next save moves the container to another path.
    std::string firstFile = textures->FullPath();
    EXPECT_EQ(firstFile, data.string() + "/TextureFileSystem.dat");
    // File 65 does not fit, so the container is rebuilt in the other file with twice the file
    // limit. The 65 files are all found there, the old file is deleted, and the setting records
    // the new name without its extension so that it can be found again.
    ASSERT_TRUE(textures->SaveTexture("f64", Png(1, 1, 1)));
    EXPECT_EQ(textures->FullPath(), data.string() + "/TextureFileSystemNew.dat");
    EXPECT_EQ(textures->Container()->MaxFileCount(), 128);
    EXPECT_EQ(textures->Container()->MaxBlockCount(), 1024);
    EXPECT_EQ(textures->Container()->FileCount(), 65);
    EXPECT_FALSE(tess::File::Exists(firstFile));
    EXPECT_EQ(settings->GetString("TextureFileSystemFullPath"), "TextureFileSystemNew");
    EXPECT_TRUE(textures->HasFile("small"));

    // The file path serves the pool; the raw-image form sets the element directly.
    auto* image = Image("image");
    textures->SetTextureByFileSystem(SetRawImage::Create(image, "small"));
    ASSERT_TRUE(image->GetTexture());
    EXPECT_EQ(textures->AppliedCount(), 0u);
    auto* pooled = Image("pooled");
    // Wrapping the request selects the pooled form of the call. Both forms finish within the call,
    // so no frame is stepped before the checks.
    textures->SetTextureByFileSystem(TextureSetComponent::Request(SetRawImage::Create(pooled, "small")));
    EXPECT_TRUE(pooled->GetTexture());
    EXPECT_EQ(textures->AppliedCount(), 1u);
}

// Loads a picture that exists and then one that does not, adding one result after each wait; two
// results therefore mean that it has finished. A missing picture comes back as null and not as an
// exception, or the second result would never be added.
tess::Task<> LoadBoth(TextureSetComponent* textures, tess::RawImage* image, std::shared_ptr<std::vector<bool>> out)
{
    auto got = co_await textures->SetTextureByResourcesAsync(
        SetRawImage::Create(image, "Assets/LevelIcons/a/icon-a-1.png"), 0);
    out->push_back(got != nullptr && image->GetTexture() == got);
    auto none =
        co_await textures->SetTextureByResourcesAsync(SetRawImage::Create(image, "Assets/LevelIcons/a/none.png"), 0);
    out->push_back(none != nullptr);
}

TEST_F(TextureSetTest, AwaitableFormGivesTheTextureOrNone)
{
    auto out = std::make_shared<std::vector<bool>>();
    LoadBoth(textures, Image("image"), out).Detach();
    ASSERT_TRUE(frames.StepUntil([&] { return out->size() == 2; }));
    EXPECT_EQ(*out, (std::vector<bool>{true, false}));
}

// Reports how many references an asset has, its own included, so 1 means that nobody else holds
// it.
tess::Task<> HoldersOfAsset(tess::ResourceComponent* resources, std::string key, std::shared_ptr<long> out)
{
    tess::AssetRef asset = co_await resources->LoadAssetAsync(key);
    *out = asset.use_count();
}

// The returned texture is dropped, so this task adds no holder of its own; the flag says that the
// wait is over, not that a picture was found.
tess::Task<> Show(TextureSetComponent* textures, tess::RawImage* image, std::string key, std::shared_ptr<bool> done)
{
    co_await textures->SetTextureByResourcesAsync(SetRawImage::Create(image, key), 0);
    *done = true;
}

// A picture shown, by either way in, keeps its texture in the pool and nothing of its file: the
// asset read for it is held by nobody once the texture is made.
TEST_F(TextureSetTest, AShownPictureHoldsNoBytesOfItsFile)
{
    const std::string key = "Assets/LevelIcons/a/icon-a-1.png", other = "Assets/LevelIcons/a/icon-a-2.png";
    auto* byCallback = Image("byCallback");
    auto* awaited = Image("awaited");
    textures->SetTextureByResources(SetRawImage::Create(byCallback, key), 0);
    auto done = std::make_shared<bool>(false);
    Show(textures, awaited, other, done).Detach();
    ASSERT_TRUE(frames.StepUntil([&] { return byCallback->GetTexture() && *done; }));
    // Checked apart from the flag, because the awaitable form also finishes when it has no texture
    // to give.
    ASSERT_TRUE(awaited->GetTexture());
    EXPECT_TRUE(textures->TexturePool()->Find(byCallback->GetTexture().get()));
    EXPECT_TRUE(textures->TexturePool()->Find(awaited->GetTexture().get()));
    for (const std::string& name : {key, other}) {
        // A count of references is not negative, so -1 can stand for no answer yet.
        auto holders = std::make_shared<long>(-1);
        HoldersOfAsset(resources, name, holders).Detach();
        ASSERT_TRUE(frames.StepUntil([&] { return *holders >= 0; })) << name;
        EXPECT_EQ(*holders, 1) << name << ": the asset is held beside its texture";
    }
}

}  // namespace
