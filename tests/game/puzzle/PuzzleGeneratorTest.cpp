#include "../analytics/AnalyticsFixture.h"
#include "../data/PlayerDataFixture.h"
#include "BakedPackage.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"

#include "engine/core/Json.h"
#include "engine/io/Codec.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Sprite.h"
#include "framework/event/EventComponent.h"
#include "framework/filesystem/FileSystemComponent.h"
#include "framework/pool/ObjectPoolComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "game/analytics/KTData.h"
#include "game/data/LevelProgress.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/Awaitable.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/TextureSetComponent.h"
#include "game/puzzle/GameDifficultyCacheInfo.h"
#include "support/Gate.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <thread>

using namespace Tessary2;
using tess::test::BakedPackage;

namespace {

namespace fs = std::filesystem;

constexpr int kColumnCounts[] = {6, 8, 10, 12, 15, 20};
const std::string kPicture = "animals-budgie";

// The baked package, and beside its files a few of our own: a damaged picture, a clear one, a
// layout asset that holds none, and a picture whose group is not there, with its icon.
struct TestPackage {
    fs::path root;
    tess::VersionList list;

    explicit TestPackage(const fs::path& dir) : root(dir / "package")
    {
        const BakedPackage& baked = BakedPackage::Get();
        fs::create_directories(root / "extra");
        fs::create_directory_symlink(fs::absolute(baked.root / "files"), root / "files");
        list = baked.list;
        tess::Bitmap clear(64, 64);
        auto png = tess::EncodePng(clear);
        Add("Assets/LevelOrgs/broken/broken-1.png", "not a picture at all");
        Add("Assets/LevelOrgs/clear/clear-1.png", std::string(png.begin(), png.end()));
        Add("Assets/PuzzleGenerators/Generator_7x7.prefab", R"({"PieceColumnCount": 7})");
        Add("Assets/LevelOrgs/late/late-1.png", baked.Text("Assets/LevelOrgs/animals/animals-budgie.png"));
        Add("Assets/LevelIcons/late/icon-late-1.png", baked.Text("Assets/LevelIcons/animals/icon-animals-budgie.png"));
    }
    void Add(const std::string& key, const std::string& bytes)
    {
        std::string name = "extra/" + std::to_string(list.Entries().size());
        tess::File::WriteAtomic(root / name, bytes);
        list.Set({key, name, static_cast<int64_t>(bytes.size()), tess::Codec::Sha256Hex(bytes), "Base"});
        tess::File::WriteAtomic(root / tess::VersionList::FileName, list.Write());
    }
};

// Holds the load of one resource on its pool thread until released, so that a test can act while
// a generation waits for its picture.
class HeldLoad {
public:
    explicit HeldLoad(std::string key)
    {
        ++s_holding;
        tess::ResourceComponent::RegisterDecoder(".png",
                                                 [key = std::move(key), arrived = m_arrived, released = m_released](
                                                     const std::string& name, tess::Bytes bytes) -> tess::AssetRef {
                                                     if (name == key) {
                                                         arrived.Open();
                                                         released.Wait(std::chrono::seconds(30));
                                                     }
                                                     return std::make_shared<tess::Asset>(name, std::move(bytes));
                                                 });
    }
    ~HeldLoad()
    {
        Release();
        tess::ResourceComponent::RegisterDecoder(".png", nullptr);
    }
    bool Waiting() const { return m_arrived.IsOpen(); }
    void Release()
    {
        if (!m_released.IsOpen()) --s_holding;
        m_released.Open();
    }
    // A load is held on a pool thread: the pool does not come to rest until it is released.
    static bool Holding() { return s_holding > 0; }

private:
    tess::test::Gate m_arrived, m_released;
    static inline int s_holding = 0;
};

class PuzzleGeneratorTest : public PlayerDataTest {
protected:
    void SetUp() override
    {
        PlayerDataTest::SetUp();
        tess::WindowOptions options;
        options.size = options.logicalSize = {32, 32};
        options.hidden = true;
        m_window = std::make_unique<tess::Window>(options);
        m_bridge = std::make_shared<RecordingBridge>(*m_device);
        tess::Native::SetBridge(m_bridge);
        KTData::Prepare();
        m_package = std::make_unique<TestPackage>(m_dir);

        auto* node = m_scene->Root().CreateChild("Generation");
        GameEntry::Event = node->AddComponent<tess::EventComponent>();
        node->AddComponent<tess::ObjectPoolComponent>();
        node->AddComponent<tess::FileSystemComponent>();
        GameEntry::Resource = node->AddComponent<tess::ResourceComponent>();
        GameEntry::Resource->SetReadOnlyPath(m_package->root);
        GameEntry::TextureSet = node->AddComponent<TextureSetComponent>();
        generator = node->AddComponent<JigsawPuzzleGeneratorComponent>();
        GameEntry::JigsawPuzzleGenerator = generator;
        Step();
        Awaitable::SubscribeEvent();
    }
    void TearDown() override
    {
        Awaitable::UnsubscribeEvent();
        m_scene.reset();
        m_window.reset();
        PlayerDataTest::TearDown();
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) {
            tess::Time::BeginFrame(tess::Time::kFrameSeconds);
            tess::Scheduler::Main().RunFrame();
            m_scene->Update(tess::Time::Delta());
            m_scene->LateUpdate(tess::Time::Delta());
            tess::Scheduler::Main().RunEndOfFrame();
            m_scene->EndOfFrame();
        }
    }
    // The work a frame handed to the pool threads is finished before the next frame. While a load
    // is held on one of them the pool never comes to rest, and the others get a moment of real
    // time instead.
    static void SettlePool()
    {
        if (HeldLoad::Holding())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        else
            tess::WaitForPoolThreads(std::chrono::seconds(60));
    }
    // Runs a generation to its end: its answer, or the error it ended with.
    // Steps frames until the task ends, for up to a minute of real time however loaded the
    // machine; a task that is still running is a failure, and its result is never read.
    template <class T> T Finish(tess::Task<T>& task)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!task.IsDone() && std::chrono::steady_clock::now() < until) {
            Step();
            SettlePool();
        }
        if (!task.IsDone()) {
            ADD_FAILURE() << "the generation had not ended after 60 s";
            return T{};
        }
        return task.await_resume();
    }
    bool Generate(const std::string& picture, int columns, bool allowIcon = false,
                  std::vector<float>* progress = nullptr)
    {
        auto task = generator->GenerateJigsawPuzzle(picture, columns, allowIcon, [progress](float p) {
            if (progress) progress->push_back(p);
        });
        return Finish(task);
    }
    std::vector<std::string> Tracked()
    {
        std::vector<std::string> names;
        for (auto& call : m_bridge->Calls("track")) names.push_back(call.args.at(0).AsText());
        return names;
    }
    static bool IsPermutation(const std::vector<int>& order, int count)
    {
        std::vector<int> sorted = order, all(static_cast<size_t>(count));
        std::sort(sorted.begin(), sorted.end());
        std::iota(all.begin(), all.end(), 0);
        return sorted == all;
    }

    std::unique_ptr<tess::Window> m_window;
    std::shared_ptr<RecordingBridge> m_bridge;
    std::unique_ptr<TestPackage> m_package;
    JigsawPuzzleGeneratorComponent* generator = nullptr;
};

// The picture goes as soon as it is painted into the pieces, before the atlas's texture is made:
// the two never take memory at once.
TEST_F(PuzzleGeneratorTest, ThePictureGoesBeforeTheAtlasIsMade)
{
    ASSERT_EQ(generator->RenderTextureCopy(), nullptr);
    auto task = generator->GenerateJigsawPuzzle(kPicture, kColumnCounts[0], false, nullptr);
    std::weak_ptr<tess::Texture> picture;
    bool together = false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!task.IsDone() && std::chrono::steady_clock::now() < until) {
        Step();
        if (auto* element = generator->PictureImage(); element && element->GetTexture())
            picture = element->GetTexture();
        together = together || (generator->RenderTextureCopy() && !picture.expired());
        SettlePool();
    }
    ASSERT_TRUE(task.IsDone());
    EXPECT_TRUE(task.await_resume());
    ASSERT_TRUE(generator->RenderTextureCopy());
    EXPECT_TRUE(picture.expired());
    EXPECT_FALSE(together);
}

TEST_F(PuzzleGeneratorTest, EveryPieceCountBuildsItsAtlasLayoutAndTray)
{
    std::shared_ptr<tess::Texture> first;
    for (int n : kColumnCounts) {
        SCOPED_TRACE(n);
        std::vector<float> progress;
        ASSERT_TRUE(Generate(kPicture, n, false, &progress));
        EXPECT_EQ(progress.size(), 31u);
        EXPECT_FALSE(generator->IsGenerating());
        EXPECT_EQ(generator->LiveGenerator(), nullptr);
        EXPECT_EQ(generator->PictureImage()->GetTexture(), nullptr);  // the picture is let go

        auto layout = generator->JigsawPuzzleLayout();
        ASSERT_TRUE(layout);
        ASSERT_EQ(layout->JigsawPuzzlePieceDatas.size(), size_t(n * n));
        const JigsawPuzzlePieceData& corner = layout->JigsawPuzzlePieceDatas[0];
        ASSERT_TRUE(corner.MaskSprite && corner.MaskShadowSprite);
        // The shadow's name is the piece's side codes, top, right, bottom, left: a corner is flat
        // on top and on the left.
        EXPECT_EQ(corner.MaskShadowSprite->name.substr(0, 2), "f,");
        EXPECT_EQ(corner.MaskShadowSprite->name.back(), 'f');

        // One atlas texture for every puzzle, overwritten in place.
        auto atlas = generator->RenderTextureCopy();
        ASSERT_TRUE(atlas);
        EXPECT_EQ(atlas->Size(), glm::ivec2(2048, 2048));
        if (!first) first = atlas;
        EXPECT_EQ(atlas, first);
        tess::Bitmap pixels = atlas->ReadPixels();
        double cell = 2048.0 / n;
        EXPECT_EQ(pixels.At(int(cell / 2), int(cell / 2))[3], 255);
        EXPECT_EQ(pixels.At(int(cell * (n - 0.5)), int(cell * (n - 0.5)))[3], 255);
        EXPECT_EQ(pixels.At(1, 1)[3], 0);

        generator->RandomJigsawPuzzlePieces(false);
        EXPECT_TRUE(IsPermutation(generator->WaitingSelectionPieceIdList(), n * n));
    }
}

TEST_F(PuzzleGeneratorTest, OnePictureGivesOneAtlas)
{
    EXPECT_FALSE(generator->SaveRenderTextureCopy());
    ASSERT_TRUE(Generate(kPicture, 8));
    // The debug panel's copy of the atlas.
    ASSERT_TRUE(generator->SaveRenderTextureCopy());
    EXPECT_EQ(tess::LoadImage((m_dir / "ImageTemp.png").string()).width, 2048);
    tess::Bitmap once = generator->RenderTextureCopy()->ReadPixels();
    ASSERT_TRUE(Generate("animals-dragonfly", 8));
    ASSERT_TRUE(Generate(kPicture, 8));
    EXPECT_TRUE(once.pixels == generator->RenderTextureCopy()->ReadPixels().pixels);
}

// Every failure answers false (or ends with the load's error), and the next generation works.
TEST_F(PuzzleGeneratorTest, FailuresAreSurvived)
{
    EXPECT_FALSE(Generate(kPicture, 0));
    ASSERT_EQ(Tracked(), std::vector<std::string>{"logicErrorCatch"});
    EXPECT_NE(m_bridge->Calls("track")[0].args.at(1).AsText().find(
                  "GenerateJigsawPuzzle columnCount == 0 pictureUniqueName:animals-budgie"),
              std::string::npos);

    EXPECT_FALSE(Generate("none-1", 6));    // not among the resources
    EXPECT_FALSE(Generate("broken-1", 6));  // no picture in its bytes
    EXPECT_FALSE(Generate(kPicture, 7));    // a layout asset that holds no layout
    auto missing = generator->GenerateJigsawPuzzle(kPicture, 9, false);
    EXPECT_THROW(Finish(missing), tess::Error);
    generator->Clear();

    ASSERT_TRUE(Generate(kPicture, 6));
    generator->RandomJigsawPuzzlePieces(false);
    EXPECT_TRUE(IsPermutation(generator->WaitingSelectionPieceIdList(), 36));
}

TEST_F(PuzzleGeneratorTest, AClearAtlasCancelsTheEntryAndSaysTryLater)
{
    std::vector<int> cancels;
    GameEntry::Event->Subscribe(CancelEnterGameEventArgs::EventId(),
                                tess::EventHandler::Of([&](tess::Object*, tess::GameEventArgs& e) {
                                    cancels.push_back(static_cast<CancelEnterGameEventArgs&>(e).CancelType);
                                }));
    EXPECT_FALSE(Generate("clear-1", 6));
    Step();
    EXPECT_EQ(cancels, std::vector<int>{2});
    EXPECT_EQ(Tracked(), std::vector<std::string>{"generateJigsawPuzzleFailure"});
    EXPECT_FALSE(generator->IsGenerating());
    EXPECT_TRUE(Generate(kPicture, 6));
}

TEST_F(PuzzleGeneratorTest, CancellingWhileThePictureGoesInStopsAtProgressZero)
{
    auto& level = m_data->CurLevelTempData();
    level.PuzzleGenerationProgress = 0.5f;
    std::vector<float> progress;
    auto task = generator->GenerateJigsawPuzzle(kPicture, 10, false, [&](float p) { progress.push_back(p); });
    for (int i = 0; i < 3000 && progress.size() < 3; ++i) {
        Step();
        SettlePool();
    }
    ASSERT_GE(progress.size(), 3u);
    generator->CancelLoadLevelTextureCancellationToken();
    EXPECT_FALSE(Finish(task));
    EXPECT_LT(progress.size(), 31u);
    EXPECT_EQ(level.PuzzleGenerationProgress, 0);
    generator->Clear();
    EXPECT_TRUE(Generate(kPicture, 10));
}

// While a generation (plain, from a template or the full picture after an icon build) waits for its
// picture, the level is left, or a later generation takes the generator and fails or finishes:
// once the picture comes, the first one ends as cancelled and leaves the later one's puzzle as it
// is, and the next generation works.
TEST_F(PuzzleGeneratorTest, AGenerationThatLosesItsGeneratorWhileItsPictureLoadsEndsCancelled)
{
    enum class Path { Plain, Template, FullPicture };
    enum class Meanwhile { LevelLeft, LaterFails, LaterFinishes };
    struct Case {
        const char* name;
        std::string picture;  // each its own, so that none comes from the texture cache at once
        Path path;
        Meanwhile meanwhile;
    };
    const Case cases[] = {
        {"the level is left", "animals-friends", Path::Plain, Meanwhile::LevelLeft},
        {"a later generation fails", "things-brushes", Path::Plain, Meanwhile::LaterFails},
        {"a later generation finishes", "art-landing", Path::Plain, Meanwhile::LaterFinishes},
        {"a template, a later generation fails", "mz2-landmarks-113", Path::Template, Meanwhile::LaterFails},
        {"the full picture, a later generation finishes", "late-1", Path::FullPicture, Meanwhile::LaterFinishes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        generator->Clear();
        auto& level = m_data->CurLevelTempData();
        HeldLoad held(c.path == Path::Template ? AssetUtility::GetLevelTemplateTextureAsset(c.picture)
                                               : AssetUtility::GetLevelTextureAsset(c.picture));
        tess::Task<bool> first;
        switch (c.path) {
        case Path::Plain: first = generator->GenerateJigsawPuzzle(c.picture, 6, false); break;
        case Path::Template: first = generator->GenerateJigsawPuzzleWithLevelTemplateTexture(c.picture, 6); break;
        case Path::FullPicture:
            ASSERT_TRUE(Generate(c.picture, 6, true));  // its group is not there: from the icon
            first = generator->GenerateJigsawPuzzleWithHdTexture(c.picture, 6, nullptr);
            break;
        }
        for (int i = 0; i < 3000 && !held.Waiting(); ++i) {
            Step();
            SettlePool();
        }
        ASSERT_TRUE(held.Waiting());
        ASSERT_NE(generator->LiveGenerator(), nullptr);

        tess::Bitmap later;
        switch (c.meanwhile) {
        case Meanwhile::LevelLeft: generator->Clear(); break;
        case Meanwhile::LaterFails: EXPECT_FALSE(Generate(kPicture, 7)); break;
        case Meanwhile::LaterFinishes:
            ASSERT_TRUE(Generate("animals-dragonfly", 8));
            later = generator->RenderTextureCopy()->ReadPixels();
            level.PuzzleGenerationProgress = 1;
            break;
        }
        held.Release();
        EXPECT_FALSE(Finish(first));
        Step(3);
        EXPECT_FALSE(generator->IsGenerating());
        EXPECT_EQ(generator->LiveGenerator(), nullptr);
        if (c.meanwhile == Meanwhile::LaterFinishes) {
            ASSERT_TRUE(generator->JigsawPuzzleLayout());
            EXPECT_EQ(generator->JigsawPuzzleLayout()->PieceColumnCount, 8);
            EXPECT_TRUE(later.pixels == generator->RenderTextureCopy()->ReadPixels().pixels);
            EXPECT_EQ(level.PuzzleGenerationProgress, 1) << "the later generation's level keeps its progress";
        }
        EXPECT_TRUE(Generate("animals-dragonfly", 10));
    }
}

TEST_F(PuzzleGeneratorTest, TheIconBuildIsReplacedByTheFullPicture)
{
    auto hd = std::make_shared<tess::CancellationSource>();
    ASSERT_TRUE(Generate("late-1", 6, false));
    EXPECT_FALSE(generator->GeneratedWithIconTexture());
    auto refused = generator->GenerateJigsawPuzzleWithHdTexture("late-1", 6, hd);
    EXPECT_FALSE(Finish(refused));

    ASSERT_TRUE(Generate("late-1", 6, true));  // its group is not there: the icon
    EXPECT_TRUE(generator->GeneratedWithIconTexture());
    tess::Bitmap fromIcon = generator->RenderTextureCopy()->ReadPixels();
    auto rebuilt = generator->GenerateJigsawPuzzleWithHdTexture("late-1", 6, hd);
    EXPECT_TRUE(Finish(rebuilt));
    EXPECT_FALSE(fromIcon.pixels == generator->RenderTextureCopy()->ReadPixels().pixels);
    EXPECT_EQ(generator->JigsawPuzzleLayout()->PieceColumnCount, 6);
}

// A template atlas is a picture of the resources, shared with the texture cache: the next puzzle
// gets a texture of its own instead of drawing over it.
TEST_F(PuzzleGeneratorTest, ATemplateAtlasIsNeverWrittenTo)
{
    auto task = generator->GenerateJigsawPuzzleWithLevelTemplateTexture("mz2-landmarks-113", 6);
    ASSERT_TRUE(Finish(task));
    auto made = generator->RenderTextureCopy();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Name(), "template-mz2-landmarks-113");
    EXPECT_EQ(generator->JigsawPuzzleLayout()->JigsawPuzzlePieceDatas.size(), 36u);
    EXPECT_FALSE(generator->IsTextureCompletelyTransparent(made));  // not readable here
    tess::Bitmap before = made->ReadPixels();

    ASSERT_TRUE(Generate(kPicture, 6));
    EXPECT_NE(generator->RenderTextureCopy(), made);
    EXPECT_TRUE(before.pixels == made->ReadPixels().pixels);
}

TEST_F(PuzzleGeneratorTest, TutorialOrders)
{
    ASSERT_TRUE(Generate(kPicture, 6));
    for (int round = 0; round < 5; ++round) {
        generator->UseGuideJigsawPuzzlePieces(36);
        const auto& order = generator->WaitingSelectionPieceIdList();
        ASSERT_TRUE(IsPermutation(order, 36));
        EXPECT_EQ(order[1], 0);
        EXPECT_EQ(order[2], 1);
    }
    // No template of that count: the guided strategy order.
    generator->UseGuideJigsawPuzzlePieces(100);
    EXPECT_EQ(generator->WaitingSelectionPieceIdList()[1], 0);

    generator->UseFinalPhaseGuideJigsawPuzzlePieces(36);
    EXPECT_EQ(generator->WaitingSelectionPieceIdList(), (std::vector<int>{13, 18, 27}));
    generator->UseFinalPhaseGuideJigsawPuzzlePieces(20);
    EXPECT_EQ(generator->WaitingSelectionPieceIdList(), (std::vector<int>{13, 18}));
}

TEST_F(PuzzleGeneratorTest, AContinuedLevelGetsItsTrayBackUnlessItWasAnotherBoard)
{
    ASSERT_TRUE(Generate(kPicture, 6));
    generator->RecoverJigsawPuzzlePieces(nullptr);
    EXPECT_TRUE(generator->WaitingSelectionPieceIdList().empty());

    auto& level = m_data->CurLevelTempData();
    level.IsContinueLevel = true;
    level.PlayingLevelProgress =
        std::make_shared<LevelProgress>(kPicture, 36, std::make_shared<std::vector<int>>(std::vector<int>{9, 4, 30}));
    generator->RecoverJigsawPuzzlePieces(level.PlayingLevelProgress.get());
    EXPECT_EQ(generator->WaitingSelectionPieceIdList(), (std::vector<int>{9, 4, 30}));
    EXPECT_TRUE(level.IsContinueLevel);

    // Saved for 64 pieces: its tray cannot be this puzzle's, so the level starts afresh.
    level.PlayingLevelProgress =
        std::make_shared<LevelProgress>(kPicture, 64, std::make_shared<std::vector<int>>(std::vector<int>{60, 61}));
    generator->RecoverJigsawPuzzlePieces(level.PlayingLevelProgress.get());
    EXPECT_TRUE(IsPermutation(generator->WaitingSelectionPieceIdList(), 36));
    EXPECT_FALSE(level.IsContinueLevel);
    EXPECT_EQ(level.PlayingLevelProgress, nullptr);
}

TEST_F(PuzzleGeneratorTest, TheDifficultyRecordChoosesTheStrategy)
{
    ASSERT_TRUE(Generate(kPicture, 6));
    auto& record = m_data->GameDifficultyCacheInfo();
    record.CurrentDifficulty = 3;
    auto edgesUpFront = [&] {
        const auto& order = generator->WaitingSelectionPieceIdList();
        return std::count_if(order.begin(), order.begin() + 12,
                             [](int id) { return id / 6 == 0 || id / 6 == 5 || id % 6 == 0 || id % 6 == 5; });
    };
    for (int round = 0; round < 10; ++round) {
        generator->RandomJigsawPuzzlePieces(false);
        EXPECT_LE(edgesUpFront(), 5);
    }
    record.CurrentDifficulty = 0;
    for (int round = 0; round < 10; ++round) {
        generator->RandomJigsawPuzzlePieces(true);
        EXPECT_GE(edgesUpFront(), 6);
        EXPECT_EQ(generator->WaitingSelectionPieceIdList()[1], 0);
    }
    generator->Clear();
    EXPECT_TRUE(generator->WaitingSelectionPieceIdList().empty());
    EXPECT_EQ(generator->JigsawPuzzleLayout(), nullptr);
}

}  // namespace
