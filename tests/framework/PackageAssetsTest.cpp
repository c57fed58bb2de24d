/*
 * Runs the asset path from a package on disk to what a scene shows: sprites, atlases, rigs, terms,
 * config and layouts. The fixture writes a small package, AddFrameworkComponents points the
 * loaders at it, and the tests load by short names or through a layout and compare pixels, texts
 * and values. Colours are chosen so that a pixel tells which file it came from. The loaders and
 * the texture cache are shared by the whole process, so the fixture clears them after each test.
 */
#include "framework/resource/PackageAssets.h"
#include "Frames.h"
#include "engine/anim/Rig.h"
#include "engine/io/Codec.h"
#include "engine/io/File.h"
#include "engine/render/Material.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/TextureFile.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/SceneRenderer.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/base/FrameworkSetup.h"
#include "framework/config/ConfigComponent.h"
#include "framework/config/ConfigEvents.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/resource/PackageKeys.h"
#include "framework/resource/ResourceComponent.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace tess {
namespace {

namespace fs = std::filesystem;
using test::Near;
using test::PixelAt;

// A package as the bake writes it: a version list, files stored by hash, and the layouts folder.
class Package {
public:
    explicit Package(const fs::path& folder) : m_folder(folder) { fs::create_directories(folder); }

    // Stores the bytes under their hash and enters them in the list by key. The list is written
    // anew each time, so the package on disk is complete after every call. Adding a key again puts
    // the new file in place of the old entry.
    void Add(const std::string& key, const std::string& bytes)
    {
        std::string sha = Codec::Sha256Hex(bytes);
        std::string file = "files/" + sha.substr(0, 2) + "/" + sha;
        File::CreateDirectories((m_folder / file).parent_path());
        File::WriteAtomic(m_folder / file, bytes);
        m_list.Set({key, file, static_cast<int64_t>(bytes.size()), sha, "Base"});
        File::WriteAtomic(m_folder / "VersionList.txt", m_list.Write());
    }
    void AddPicture(const std::string& key, const Bitmap& bitmap)
    {
        auto png = EncodePng(bitmap);
        Add(key, std::string(png.begin(), png.end()));
    }
    // Layouts are stored by their plain name in a folder of their own and don't enter the version
    // list, so they don't count among a group's files.
    void AddLayout(const std::string& name, const std::string& xml)
    {
        File::CreateDirectories(m_folder / PackageKeys::LayoutsFolder);
        File::WriteAtomic(m_folder / PackageKeys::LayoutsFolder / name, xml);
    }

private:
    fs::path m_folder;
    VersionList m_list;
};

// An 8 x 4 picture with columns 0 to 3 in one colour and 4 to 7 in the other, so that a wrong
// region or a wrong source shows in a single pixel.
Bitmap Halves(glm::u8vec4 left, glm::u8vec4 right)
{
    Bitmap b(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) std::memcpy(b.At(x, y), x < 4 ? &left[0] : &right[0], 4);
    return b;
}

class PackageAssetsTest : public test::RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        m_dir = TestFolder("package-assets");
        fs::remove_all(m_dir);
        // Downloads are looked for under this path, so it lies inside the test's own folder and no
        // earlier run's files take part.
        Framework::SetPersistentDataPath((m_dir / "data").string());
        // Made here and not as a plain member because its folder is known only now, and its
        // constructor creates that folder.
        m_package.emplace(m_dir / "package");
        m_package->AddPicture(std::string(PackageKeys::Atlases) + "common.png",
                              Halves({255, 0, 0, 255}, {0, 0, 255, 255}));
        // Each sprite is given as x, y, width and height in the atlas: red is the left half, blue
        // starts at column 4.
        m_package->Add(std::string(PackageKeys::Atlases) + "common.json",
                       R"({"width": 8, "height": 4, "sprites": {"red": [0, 0, 4, 4], "blue": [4, 0, 4, 4]}})");
        m_package->AddPicture(std::string(PackageKeys::UISprites) + "backgrounds/green.png",
                              test::Solid(2, 2, {0, 255, 0, 255}));
        m_package->Add(std::string(PackageKeys::Terms), "Key\tEnglish\tGerman\nHello\tHello there\tHallo\n");
        m_package->Add(std::string(PackageKeys::Rigs) + "chest.json",
                       R"({"bones": [{"name": "root"}], "clips": {"open": {"length": 1, "tracks": {}}}})");
        m_package->Add(std::string(PackageKeys::Config), R"({"Statistics": {"AppId": "from-package"}})");
        m_package->AddLayout("Theme.xml", R"(<Theme><Color name="ink" value="#3A2F49"/></Theme>)");
        m_package->AddLayout("Card.xml", R"(<Node name="Card" size="64,64">
  <Image name="Blue" sprite="blue" size="32,64" pos="-16,0"/>
  <Image name="Green" sprite="green" size="32,64" pos="16,0" material="Grayscale"/>
  <Text name="Greeting" text="@Hello" color="$ink" size="64,20"/>
</Node>)");
    }
    // The loaders, the text source, the layouts folder and the cache outlive the scene. Left as
    // they are, they would lead a later test to a package that has been deleted.
    void TearDown() override
    {
        Sprite::SetLoader(nullptr);
        Rig::SetLoader(nullptr);
        Text::SetSource(nullptr);
        Layout::SetLayoutsFolder({});
        PackageAssets::ClearCache();
        fs::remove_all(m_dir);
    }

    fs::path m_dir;
    std::optional<Package> m_package;
};

TEST_F(PackageAssetsTest, ALayoutNamesTheSpritesAndKeyedTextsOfThePackage)
{
    test::Frames frames;
    // The empty first path means that no config file is given.
    AddFrameworkComponents(*frames.Root().CreateChild("Framework"), {{}, m_dir / "package"});
    EXPECT_EQ(Framework::Get<ConfigComponent>()->GetString("Statistics.AppId"), "from-package")
        << "with no config file given, the package's own is read";

    Node* card = Layout::Instantiate(frames.Root(), "Card");
    frames.Step();
    auto* text = card->Find("Greeting")->GetComponent<Text>();
    EXPECT_EQ(text->GetText(), "Hello there");
    EXPECT_EQ(card->Find("Green")->GetComponent<Image>()->GetMaterial()->Shader(), "Grayscale");
    // The blue part of #3A2F49 is 0x49, or 73 of 255. The label asks for it as "$ink", so the
    // theme must have been read before the layout.
    EXPECT_NEAR(text->Color().b, 0x49 / 255.0f, 1e-6) << "the package's theme is in use";

    // The card is 64 wide with its children placed from the centre: Blue covers x 0 to 31 and
    // Green x 32 to 63. Row 2 lies clear of the label, which is 20 high and in the middle.
    Bitmap shot = SceneRenderer(*renderer).Capture(*card);
    ASSERT_EQ(shot.width, 64);
    // If the whole atlas were stretched over the 32 pixels, x = 8 would fall in its red half.
    EXPECT_TRUE(Near(PixelAt(shot, 8, 2), {0, 0, 255, 255})) << "the atlas region, not the whole atlas";
    EXPECT_TRUE(Near(PixelAt(shot, 56, 2), {182, 182, 182, 255}, 40)) << "the picture, through the grey material";

    ASSERT_TRUE(Framework::Get<LocalizationComponent>()->SetLanguage("German"));
    EXPECT_EQ(text->GetText(), "Hallo") << "keyed labels follow a switch";
    Framework::Get<LocalizationComponent>()->SetLanguage("English");

    // A sprite cut from an atlas is named by atlas and sprite, a single picture by its path;
    // neither name has a file ending.
    EXPECT_EQ(Sprite::Load("common/red")->region.x, 0);
    EXPECT_EQ(Sprite::Load("backgrounds/green")->Size(), glm::vec2(2, 2));
    EXPECT_THROW(Sprite::Load("nothing"), Error);
    EXPECT_NE(Rig::Load("chest")->FindClip("open"), nullptr);
    EXPECT_THROW(Rig::Load("nowhere"), Error);
}

TEST_F(PackageAssetsTest, AnAtlasIsReadFromItsPackedFormAndFromItsPictureWhenThatIsDamaged)
{
    // The packed form holds other colours than the picture, so that the pixels tell which was read.
    auto packed = EncodeTextureFile(Texture::Prepare(Halves({0, 255, 0, 128}, {255, 255, 0, 255})));
    // One byte in the middle is changed and the length stays the same, so the damage can't be told
    // from the size.
    auto damaged = packed;
    damaged[damaged.size() / 2] ^= 0x5a;
    struct Case {
        std::vector<uint8_t> bytes;
        glm::u8vec4 left;
        const char* what;
    };
    // In the first case the left half is half-transparent green, which the picture doesn't have.
    // In the others the answer must be the picture's opaque red. The last one is a sound packed
    // file, but 4 x 4 where the picture is 8 x 4.
    std::vector<Case> cases = {
        {packed, {0, 255, 0, 128}, "the packed form"},
        {damaged, {255, 0, 0, 255}, "a damaged packed form: the picture"},
        {std::vector<uint8_t>(packed.begin(), packed.begin() + 20), {255, 0, 0, 255}, "a cut one: the picture"},
        {EncodeTextureFile(Texture::Prepare(test::Solid(4, 4, {0, 255, 0, 255}))),
         {255, 0, 0, 255},
         "one of another size than the picture: the picture"},
    };
    for (auto& c : cases) {
        // Takes the place of the previous case's file under the same key.
        m_package->Add(std::string(PackageKeys::Atlases) + "common.texture",
                       std::string(c.bytes.begin(), c.bytes.end()));
        // A new scene for each case, so that the components read the changed list.
        test::Frames frames;
        AddFrameworkComponents(*frames.Root().CreateChild("Framework"), {{}, m_dir / "package"});
        auto sprite = Sprite::Load("common/red");
        ASSERT_NE(sprite->texture, nullptr) << c.what;
        EXPECT_EQ(sprite->texture->Size(), glm::ivec2(8, 4)) << c.what;
        // Mip levels are there whichever of the two files was read.
        EXPECT_TRUE(sprite->texture->Mipmapped()) << c.what;
        Bitmap pixels = sprite->texture->ReadPixels();
        EXPECT_TRUE(Near(PixelAt(pixels, 1, 1), c.left, 2)) << c.what;
        // Blue comes from the same sheet, so it must share the texture and not load a second one.
        EXPECT_EQ(Sprite::Load("common/blue")->texture, sprite->texture) << "one texture for the atlas";
    }
}

// A change of scene: what the old scene read and the new one shows too is not read and uploaded
// again; what the new one does not take goes once it is built.
TEST_F(PackageAssetsTest, TexturesHeldAcrossASceneChangeAreTakenByTheNextScene)
{
    // The version number identifies the sheet without keeping it alive, so the comparison later
    // doesn't itself cause the reuse.
    uint64_t sheet = 0;
    // A weak pointer for the same reason: it shows whether anything else still holds the picture.
    std::weak_ptr<Texture> picture;
    {
        test::Frames frames;
        AddFrameworkComponents(*frames.Root().CreateChild("Framework"), {{}, m_dir / "package"});
        // What the old scene shows, until it goes.
        auto red = Sprite::Load("common/red"), green = Sprite::Load("backgrounds/green");
        sheet = red->texture->Version();
        picture = green->texture;
        // Called while the sprites still hold their textures. At the end of the block the sprites
        // and the scene go, and what was held here is all that carries over.
        PackageAssets::HoldTextures();
    }
    test::Frames frames;
    AddFrameworkComponents(*frames.Root().CreateChild("Framework"), {{}, m_dir / "package"});
    // Another sprite than before, but from the same sheet, so the held texture is found by atlas
    // and not by sprite.
    auto blue = Sprite::Load("common/blue");
    EXPECT_EQ(blue->texture->Version(), sheet) << "the sheet the old scene read, not read again";
    EXPECT_FALSE(picture.expired()) << "held until the new scene is built";
    // The sheet survives this because blue holds it now. Nobody asked for the green picture, so
    // this was its last holder.
    PackageAssets::LetHeldTexturesGo();
    EXPECT_TRUE(picture.expired()) << "the new scene did not take it";
    EXPECT_EQ(Sprite::Load("common/red")->texture, blue->texture);
}

TEST_F(PackageAssetsTest, AnUpdatedAtlasIsNotCutFromThePackedFormOfAnOlderOne)
{
    // The package's atlas and its packed form, red | blue; an update installed since brings a
    // green | yellow atlas from a server whose list has no packed form. Its pixels are the
    // picture's: the package's packed form was made from the old one.
    Bitmap old = Halves({255, 0, 0, 255}, {0, 0, 255, 255});
    // Made from the old colours, red and blue, and valid in itself: nothing in its bytes says that
    // the atlas has changed since.
    auto packed = EncodeTextureFile(Texture::Prepare(old));
    const std::string atlas = std::string(PackageKeys::Atlases) + "common.png";
    m_package->Add(std::string(PackageKeys::Atlases) + "common.texture", std::string(packed.begin(), packed.end()));

    auto png = EncodePng(Halves({0, 255, 0, 255}, {255, 255, 0, 255}));
    std::string bytes(png.begin(), png.end()), sha = Codec::Sha256Hex(bytes);
    // The same key as the package's atlas, but another hash and so another file.
    VersionEntry update{atlas, "files/" + sha.substr(0, 2) + "/" + sha, int64_t(bytes.size()), sha, "Base"};
    fs::path downloads = m_dir / "data" / "resources";
    File::CreateDirectories((downloads / update.file).parent_path());
    File::WriteAtomic(downloads / update.file, bytes);
    VersionList package = VersionList::Parse(File::ReadText(m_dir / "package" / "VersionList.txt"));
    VersionList remote, installed;
    // The server's list is the package's without the packed form; the update then takes the place
    // of the old atlas entry under the same key.
    for (const VersionEntryView& e : package.Entries())
        if (!e.key.ends_with(PackageKeys::PackedTexture)) remote.Set(e);
    remote.Set(update);
    // The second list names just what has been installed, here the one new atlas.
    installed.Set(update);
    File::WriteAtomic(downloads / "VersionList.txt", remote.Write());
    File::WriteAtomic(downloads / ResourceComponent::kReadWriteListName, installed.Write());
    // Naming a server puts the resources in Updatable mode, in which the downloaded files count
    // before the package's.
    File::WriteAtomic(m_dir / "updates.json", R"({"ResourceServers": ["http://127.0.0.1:9/"]})");

    test::Frames frames;
    AddFrameworkComponents(*frames.Root().CreateChild("Framework"), {m_dir / "updates.json", m_dir / "package"});
    ASSERT_EQ(Framework::Get<ResourceComponent>()->Mode(), ResourceMode::Updatable);
    Bitmap pixels = Sprite::Load("common/red")->texture->ReadPixels();
    // Green at column 1 and yellow at column 6 are the new picture's; the old packed form would
    // give red and blue.
    EXPECT_TRUE(Near(PixelAt(pixels, 1, 1), {0, 255, 0, 255}, 2)) << "the updated picture";
    EXPECT_TRUE(Near(PixelAt(pixels, 6, 1), {255, 255, 0, 255}, 2));
}

TEST_F(PackageAssetsTest, AGivenConfigFileReplacesThePackagesAndAssetsAreKnownBeforeStartUp)
{
    File::WriteAtomic(m_dir / "mine.json", R"({"Statistics": {"AppId": "mine"}})");
    test::Frames frames;
    AddFrameworkComponents(frames.Root(), {m_dir / "mine.json", m_dir / "package"});
    EXPECT_EQ(Framework::Get<ConfigComponent>()->GetString("Statistics.AppId"), "mine");
    auto* resources = Framework::Get<ResourceComponent>();
    // Asked before the first frame is stepped: the package's list must be known as soon as the
    // components are made.
    EXPECT_EQ(resources->HasAsset(std::string(PackageKeys::Terms)), HasAssetResult::AssetOnDisk);
    // The six are the two atlas files, the green picture, the terms, the rig and the config. The
    // two layouts aren't in the list.
    EXPECT_EQ(resources->GetResourceGroup("Base")->totalCount, 6);
}

TEST_F(PackageAssetsTest, AConfigAssetIsReadLaterWithAnEventThatCarriesTheUserData)
{
    // Added before the components are made, so the list they read already has it.
    m_package->Add(std::string(PackageKeys::DefaultConfig), R"({"Later": {"Value": 7}})");
    test::Frames frames;
    AddFrameworkComponents(frames.Root(), {{}, m_dir / "package"});
    std::vector<std::string> heard;
    Node owner;
    auto* events = Framework::Get<EventComponent>();
    events->Subscribe(LoadConfigSuccessEventArgs::EventId(), EventHandler::Of([&](Object*, GameEventArgs& e) {
                          auto& s = static_cast<LoadConfigSuccessEventArgs&>(e);
                          heard.push_back((s.Data.Is(&owner) ? "mine " : "other ") + s.ConfigAssetName);
                      }));
    events->Subscribe(LoadConfigFailureEventArgs::EventId(), EventHandler::Of([&](Object*, GameEventArgs& e) {
                          heard.push_back("failed " + static_cast<LoadConfigFailureEventArgs&>(e).ConfigAssetName);
                      }));
    auto* config = Framework::Get<ConfigComponent>();
    config->ReadData(std::string(PackageKeys::DefaultConfig), 0, &owner);
    // This key is in no list, so it must end in a failure event and not in silence or an
    // exception.
    config->ReadData("Assets/Configs/Nowhere.txt");
    frames.StepUntil([&] { return heard.size() == 2; });
    // The two reads may end in either order; sorting puts "failed" before "mine" whichever came
    // first.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"failed Assets/Configs/Nowhere.txt",
                                               "mine " + std::string(PackageKeys::DefaultConfig)}));
    EXPECT_EQ(config->GetInt("Later.Value"), 7);
    // Read from the package's config at start-up, it must still be there after the second file was
    // added.
    EXPECT_EQ(config->GetString("Statistics.AppId"), "from-package") << "added to, not replaced";
}

// The config the game ships with holds every host, id and key the game asks for.
TEST(GameConfig, TheShippedConfigNamesEverySetting)
{
    test::Frames frames;
    auto* config = frames.Root().AddComponent<ConfigComponent>();
    // The variable must name the source folder when the test runs, because the file is read from
    // there and not from a package.
    config->LoadFile(fs::path(std::getenv("TESSARY_SOURCE_DIR")) / "content" / "config.json");
    for (const char* name :
         {"BuildInfo.CheckVersionUrl", "BuildInfo.CheckVersionTestUrl", "BuildInfo.CheckVersionLocalServerUrl"}) {
        auto hosts = config->GetStrings(name);
        // Asserted before the loop, which would check nothing if the list were empty.
        ASSERT_EQ(hosts.size(), 2u) << name;
        // Every host needs the "{0}" slot, which is filled in when the address is used.
        for (auto& host : hosts) EXPECT_NE(host.find("{0}"), std::string::npos) << name;
    }
    for (const char* name : {"Statistics.AppId", "Support.Mailbox", "GameServer.BaseUrl", "AudioPlugin.CdnBaseUrl",
                             "QVService.Release.AppId", "QVService.Release.AppKey", "QVService.Test.AppKey"})
        EXPECT_FALSE(config->GetString(name).empty()) << name;
    EXPECT_EQ(config->GetString("CloudBackup.ArchiveKey").size(), 16u) << "AES-128: sixteen bytes";
    EXPECT_EQ(config->GetString("QVService.Release.AppKey").size(), 20u);
    EXPECT_TRUE(config->GetStrings("ResourceServers").empty()) << "package mode, no server, by default";
}

}  // namespace
}  // namespace tess
