/*
 * Turns a level's picture and the piece layout of its column count into one atlas texture, through
 * coroutines that share a single live generator. Each of the three generation paths takes a new
 * number, loads layout and shapes, loads the picture into a hidden element, and then either paints
 * the atlas band by band or adopts a ready-made one. The number and the live generator are the
 * shared state that decides whether a run may go on after a wait. Layout and atlas are kept apart
 * from the generator, so they outlast it when a run ends and drops it.
 */
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Sprite.h"
#include "framework/base/BaseComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "game/analytics/KTData.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/Awaitable.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/TextureSetComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/puzzle/BoardServices.h"
#include "game/shell/GameEntry.h"

#include <filesystem>

namespace Tessary2 {

namespace {

constexpr int kCancelTypeTransparentAtlas = 2;
constexpr const char* kAtlasTextureName = "JigsawRenderTextureCopy";

DataManagerComponent::LevelTempData* LevelBeingPlayed()
{
    // Null while there is no data manager, so callers test the result; without a level the pieces
    // are built with the shadow flag false and no progress is reset.
    return GameEntry::DataManager ? &GameEntry::DataManager->CurLevelTempData() : nullptr;
}

// The picture's part of the resources: the whole level picture, or its small
// icon when the picture's group is not there yet (or the resources are the
// development files).
bool UseIcon(const std::string& pictureUniqueName)
{
    // Editor mode is asked first and answers alone. After that a missing resource component means
    // the full picture, while an unknown group or one that is not ready means the icon.
    if (auto* base = tess::Framework::Get<tess::BaseComponent>(); base && base->EditorResourceMode()) return true;
    if (!GameEntry::Resource) return false;
    auto group = GameEntry::Resource->GetResourceGroup(pictureUniqueName);
    return !group || !group->ready;
}

// The colour every pixel of a shape shares, as the GPU would show it premultiplied (a shadow);
// white when its pixels differ (a mask and its light).
glm::vec4 ShapeColour(const tess::Bitmap& shape)
{
    // First pass: the most opaque pixel is the reference colour, since its channels are the least
    // affected by low alpha. On equal alpha the first one found stays.
    const uint8_t* most = nullptr;
    for (size_t i = 0; i + 3 < shape.pixels.size(); i += 4)
        if (!most || shape.pixels[i + 3] > most[3]) most = &shape.pixels[i];
    // An empty bitmap or one with no visible pixel has no colour to share, so it counts as white.
    if (!most || most[3] == 0) return glm::vec4(1);
    // Second pass: the channel difference is weighted by the pixel's alpha, so faint edge pixels
    // may stray further. At alpha 255 a difference of 2 gives 510 and passes, while 3 gives 765
    // and makes the result white; at alpha 10 a difference of 51 still passes and 52 does not.
    for (size_t i = 0; i + 3 < shape.pixels.size(); i += 4) {
        const uint8_t* p = &shape.pixels[i];
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(p[c]) - int(most[c])) * p[3] > 2 * 255) return glm::vec4(1);
    }
    return {most[0] / 255.f, most[1] / 255.f, most[2] / 255.f, 1};
}

}  // namespace

JigsawPuzzleGeneratorComponent::JigsawPuzzleGeneratorComponent() = default;

JigsawPuzzleGeneratorComponent::~JigsawPuzzleGeneratorComponent()
{
    // A plain or template generation may still be waiting on this source's token, and its code
    // goes on to use members of this object after the wait.
    if (m_loadLevelTextureCancellationTokenSource) m_loadLevelTextureCancellationTokenSource->Cancel();
}

void JigsawPuzzleGeneratorComponent::OnCreate()
{
    PictureElement();
    ResetJigsawPuzzleGenerators();
}

tess::RawImage* JigsawPuzzleGeneratorComponent::PictureElement()
{
    // The picture is held by an element of its own, so that the texture cache knows it is in use;
    // it is never drawn.
    if (!m_pictureImage) {
        tess::Node* picture = GetNode().CreateChild("PictureImage");
        picture->SetActive(false);
        m_pictureImage = picture->AddComponent<tess::RawImage>();
    }
    return m_pictureImage;
}

tess::Task<std::shared_ptr<JigsawPuzzleGenerator>>
JigsawPuzzleGeneratorComponent::LoadGenerator(int columnCount, int generation, tess::CancellationToken token)
{
    std::string path = AssetUtility::GetPuzzleGeneratorPath(columnCount);
    // The previous generator stays live during this wait; it is replaced only once the new asset
    // has arrived, so a failed load leaves it in place.
    auto asset = co_await Awaitable::LoadAssetAsync<tess::Asset>(GameEntry::Resource, path, 0, token, kLoadRetries);
    // A later generation owns the layout asset and the live generator.
    if (generation != m_generation) co_return nullptr;
    m_goJigsawPuzzleGeneratorAsset = asset;
    // From here an older run that still holds the previous generator fails its `Holds` check, even
    // though it keeps the object alive through its own pointer.
    DestroyGenerator();
    try {
        tess::Json json = tess::Json::Parse(asset->Text(), path);
        // The shapes' pixels first, a mask's with its light: the layout's sprites are then known.
        std::vector<JigsawPuzzleGenerator::PiecePixels> pixels;
        // One entry is pushed per record as the records are visited, so the pixel list runs
        // parallel to them; a sprite that cannot be decoded still takes its place with a null
        // pointer. Doing this before `FromJson` also means each shape is decoded once for both
        // sprite and pixels, instead of once for each.
        if (json.Contains("JigsawPuzzlePieceDatas"))
            json["JigsawPuzzlePieceDatas"].ForEach([&](const tess::Json& record) {
                pixels.push_back({ShapeOf(record.GetString("MaskSprite"), true),
                                  ShapeOf(record.GetString("MaskShadowSprite"), false)});
            });
        auto layout = Tessary2::JigsawPuzzleLayout::FromJson(json, path, [this](const std::string& key) {
            const MaskSprite* mask = MaskOf(key);
            return mask ? mask->sprite : nullptr;
        });
        co_return std::make_shared<JigsawPuzzleGenerator>(std::move(layout), std::move(pixels));
    } catch (const tess::Error& e) {
        // Only a cancellation leaves as an error from here; other engine errors while parsing or
        // building are logged and become a null generator, which the callers turn into false.
        if (e.Kind() == tess::ErrorKind::Cancelled) throw;
        tess::Log::Error("{} holds no piece layout: {}", path, e.Message());
        co_return nullptr;
    }
}

const JigsawPuzzleGeneratorComponent::MaskSprite*
JigsawPuzzleGeneratorComponent::MaskOf(const std::string& key, bool light,
                                       std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels>* pixels)
{
    if (key.empty()) return nullptr;
    // The slot is made before decoding, so a key that fails leaves an empty one behind. Later
    // requests find it and return null at once, without reading the file or logging again. The map
    // never moves its elements, so returned slot pointers stay valid as more keys are added.
    auto [it, fresh] = m_maskSprites.try_emplace(key);
    MaskSprite& slot = it->second;
    if (!fresh && !slot.sprite) return nullptr;
    if (!fresh && !pixels) return &slot;
    // Kept pixels serve any request that needs no light, and one that does only if they carry it.
    // A shape first read as a shadow (`light` false) and later wanted as a mask therefore falls
    // through and is decoded again, while its sprite is kept.
    if (!fresh)
        if (slot.pixels && (!light || slot.pixels->HasLight())) {
            *pixels = slot.pixels;
            return &slot;
        }
    try {
        std::filesystem::path file =
            GameEntry::Resource ? GameEntry::Resource->AssetPath(key) : std::filesystem::path{};
        if (file.empty()) tess::Throw(tess::ErrorKind::FileNotFound, "JigsawPuzzleGenerator", "no asset " + key);
        tess::Bitmap bitmap = tess::DecodeImage(tess::File::ReadBytes(file), key);
        if (!slot.sprite) {
            std::string name = tess::Asset::BaseName(key);
            // Only the piece sheets are drawn from these, at their own size: no smaller copies. The
            // GPU needs their shape alone, and the colour of a shape of one colour (a shadow); a
            // mask's light is for the atlas, drawn from the shape's pixels.
            auto texture = tess::Texture::CreateAlpha(bitmap, name, false);
            slot.sprite = tess::Sprite::FromTexture(texture, {bitmap.width, bitmap.height}, name);
            slot.sprite->color = ShapeColour(bitmap);
        }
        // Pixels are stored only when asked for. A second decoding replaces the slot's pointer,
        // and holders of the earlier pixels keep theirs through shared ownership.
        if (pixels) {
            *pixels = JigsawPuzzleGenerator::ShapePixels::FromBitmap(bitmap, light);
            slot.pixels = *pixels;
        }
    } catch (const tess::Error& e) {
        tess::Log::Error("The piece sprite {} is missing: {}", key, e.Message());
        // When only the second decoding fails, the sprite made earlier is still good and is
        // returned; the caller's `pixels` is left as it was, which is null when coming from
        // `ShapeOf`.
        return slot.sprite ? &slot : nullptr;
    }
    return &slot;
}

std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels>
JigsawPuzzleGeneratorComponent::ShapeOf(const std::string& key, bool light)
{
    std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels> pixels;
    MaskOf(key, light, &pixels);
    return pixels;
}

std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels>
JigsawPuzzleGeneratorComponent::ShapePixelsOf(const tess::Sprite& sprite) const
{
    // The match is by the sprite's address, not its name or content, so an equal sprite made
    // elsewhere yields null. So does a sprite of this map that was only ever requested without
    // pixels.
    for (const auto& [key, slot] : m_maskSprites)
        if (slot.sprite.get() == &sprite) return slot.pixels;
    return nullptr;
}

void JigsawPuzzleGeneratorComponent::DestroyGenerator()
{
    // Hiding comes before the reset because a suspended generation may own the generator too:
    // dropping this pointer alone would not stop its progress.
    if (m_jigsawPuzzleGenerator) m_jigsawPuzzleGenerator->Hide();
    m_jigsawPuzzleGenerator.reset();
}

void JigsawPuzzleGeneratorComponent::DestroyGenerator(const std::shared_ptr<JigsawPuzzleGenerator>& generator)
{
    if (generator && m_jigsawPuzzleGenerator == generator) DestroyGenerator();
}

bool JigsawPuzzleGeneratorComponent::Holds(int generation,
                                           const std::shared_ptr<JigsawPuzzleGenerator>& generator) const
{
    // Both tests are needed. If run 5 is waiting when run 6 begins, the number rejects 5 before 6
    // has a generator; if a reset happens with no new run, the number still matches and only the
    // missing live generator stops it. The null test keeps an empty generator from matching an
    // empty live one.
    return generation == m_generation && generator && m_jigsawPuzzleGenerator == generator;
}

tess::Task<bool> JigsawPuzzleGeneratorComponent::GenerateJigsawPuzzle(std::string pictureUniqueName, int columnCount,
                                                                      bool allowIconGenerate,
                                                                      ProgressCallback onProgressUpdate)
{
    m_bFailureReported = false;
    // Leaves before a number is taken, so a bad request does not disturb a generation that is
    // already running.
    if (columnCount == 0) {
        KTData::Event::Send(KTData::Event::logicErrorCatch("GenerateJigsawPuzzle columnCount == 0 pictureUniqueName:" +
                                                           pictureUniqueName));
        co_return false;
    }
    // Taking the number is what retires any earlier run. Its cancellation source is replaced below
    // but not cancelled, so that run ends at its next check of the number or of its generator.
    const int generation = ++m_generation;
    auto cancellation = std::make_shared<tess::CancellationSource>();
    m_loadLevelTextureCancellationTokenSource = cancellation;
    tess::CancellationToken token = cancellation->Token();

    auto generator = co_await LoadGenerator(columnCount, generation, token);
    if (!generator || generation != m_generation) co_return false;
    m_jigsawPuzzleGenerator = generator;

    m_bGenerateWithIconTexture = false;
    std::string file = AssetUtility::GetLevelTextureAsset(pictureUniqueName);
    // The icon flag is cleared first and set only here, and it is what later lets
    // `GenerateJigsawPuzzleWithHdTexture` do its work.
    if (allowIconGenerate && UseIcon(pictureUniqueName)) {
        file = AssetUtility::GetLevelIconAsset(pictureUniqueName);
        m_bGenerateWithIconTexture = true;
    }
    auto picture =
        co_await SetTextureExtensions::SetTextureByResourcesAsync(PictureElement(), file, 0, kLoadRetries, token);
    if (!picture || !Holds(generation, generator)) co_return false;

    m_active = true;
    // The layout is copied because the generator is dropped at the end of the run, while the board
    // goes on reading the layout.
    m_currentJigsawPuzzleLayout = std::make_shared<Tessary2::JigsawPuzzleLayout>(generator->Layout());

    auto* level = LevelBeingPlayed();
    bool cancelled = false;
    try {
        co_await generator->SetMainTextureAsync(picture, cancellation, onProgressUpdate,
                                                level && level->IsRenderShadow);
    } catch (const tess::Error& e) {
        if (e.Kind() != tess::ErrorKind::Cancelled) throw;
        cancelled = true;
    }
    // A cancellation can show up as an error, as a cancelled token or as a generator that was let
    // go, so all three lead to the same ending.
    if (cancelled || token.IsCancelled() || !Holds(generation, generator)) {
        // A later generation speaks for the level being played itself.
        if (generation == m_generation)
            if (auto* current = LevelBeingPlayed()) current->PuzzleGenerationProgress = 0;
        co_return false;
    }

    // The picture is moved, not copied: `RenderAtlas` counts its owners, and a reference left in
    // this frame would keep it from ever being the last one.
    if (!co_await RenderAtlas(generation, generator, std::move(picture), token)) co_return false;
    ResetJigsawPuzzleGenerators();

    // Runs after the reset, which touches neither the atlas nor its transparency flag.
    if (IsTextureCompletelyTransparent(m_renderTextureCopy)) {
        ReportTransparentAtlas();
        co_return false;
    }
    co_return true;
}

tess::Task<bool> JigsawPuzzleGeneratorComponent::RenderAtlas(int generation,
                                                             std::shared_ptr<JigsawPuzzleGenerator> generator,
                                                             std::shared_ptr<tess::Texture> picture,
                                                             tess::CancellationToken token)
{
    constexpr int size = JigsawPuzzleGenerator::kAtlasSize;
    // Generator and element must both let go before the owner count is taken below, or the picture
    // would always seem to be in use elsewhere.
    generator->ReleaseMainTexture();
    ReleasePicture();
    // Shown by nothing else, the picture lives on in its pixels until the pieces are painted and
    // its texture goes now, so that it never takes memory beside both the pixels and the atlas's
    // texture. Still shown elsewhere (the level form's picture), it stays anyway: each band reads
    // only the rows of it that it paints.
    tess::Bitmap pixels;
    if (picture.use_count() == 1) {
        pixels = picture->ReadPixels();
        picture.reset();
    }
    co_await tess::EndOfFrame(token);
    if (!Holds(generation, generator)) co_return false;
    // Painted a band at a time straight into the atlas's texture: the whole atlas is never in
    // memory beside it.
    bool transparent = true;
    // Paints the rows from `y` down to the band's height. When the picture is still a texture, the
    // rows needed form a half-open range: first 100 and end 140 read 40 rows, and `PictureRows`
    // carries the offset 100 and the full height so that positions still refer to the whole
    // picture.
    auto paint = [&](tess::Bitmap& band, int y) {
        if (picture) {
            auto [first, end] = generator->PictureRowsRead(y, band.height, picture->Height());
            tess::Bitmap rows = picture->ReadPixels(first, end - first);
            generator->RenderRows(band, y, JigsawPuzzleGenerator::PictureRows{&rows, first, picture->Height()});
        } else {
            generator->RenderRows(band, y, pixels);
        }
        // One band with a pixel settles the answer as false, and the short circuit then spares the
        // later bands the test.
        transparent = transparent && JigsawPuzzleGenerator::IsCompletelyTransparent(band, y);
    };
    // A template atlas fails this test even at the same size, so the shared resource picture is
    // replaced here and not painted over.
    if (ReusableAtlas(size, size)) {
        m_renderTextureCopy->Repaint(size, size, paint);
    } else {
        m_renderTextureCopy = tess::Texture::Paint(size, size, paint, kAtlasTextureName);
        m_renderTextureCopyIsOwn = true;
    }
    // What is still asked of the atlas's pixels is whether there are any.
    m_atlasTransparent = transparent;
    // Both are dropped before the wait, because locals of a suspended coroutine stay in memory
    // until it resumes.
    pixels = {};
    picture.reset();
    // The atlas is already repainted at this point, so a false result or a cancellation from here
    // on does not bring the old one back.
    co_await tess::EndOfFrame(token);
    co_return Holds(generation, generator);
}

void JigsawPuzzleGeneratorComponent::ReportTransparentAtlas()
{
    m_bFailureReported = true;
    if (GameEntry::Event)
        GameEntry::Event->Fire(this, CancelEnterGameEventArgs::Create(kCancelTypeTransparentAtlas, {}));
    if (GameEntry::UI)
        UIExtension::OpenUIForm(
            GameEntry::UI, EnumUIForm::UISmallDialogForm,
            OpenSmallDialogFormParam::Create(kTryLaterSeconds, Loc::Get("TryLater"), false, nullptr));
    KTData::Event::Send(KTData::Event::generateJigsawPuzzleFailure());
}

tess::Task<bool> JigsawPuzzleGeneratorComponent::GenerateJigsawPuzzleWithHdTexture(
    std::string pictureUniqueName, int columnCount, std::shared_ptr<tess::CancellationSource> cancellation)
{
    if (!m_bGenerateWithIconTexture) co_return false;
    const int generation = ++m_generation;
    // This source is not stored in the component, so `CancelLoadLevelTextureCancellationToken`
    // does not reach this run. A reset still ends it, because it drops the live generator and
    // `Holds` then fails.
    if (!cancellation) cancellation = std::make_shared<tess::CancellationSource>();
    tess::CancellationToken token = cancellation->Token();
    auto generator = co_await LoadGenerator(columnCount, generation, token);
    if (!generator || generation != m_generation) co_return false;
    m_jigsawPuzzleGenerator = generator;

    auto picture = co_await SetTextureExtensions::SetTextureByResourcesAsync(
        PictureElement(), AssetUtility::GetLevelTextureAsset(pictureUniqueName), 0, kLoadRetries, token);
    if (!picture || !Holds(generation, generator)) {
        // The overload with an argument matters here: if a later run has already made its own
        // generator live, that one is left alone.
        DestroyGenerator(generator);
        co_return false;
    }
    m_active = true;
    m_currentJigsawPuzzleLayout = std::make_shared<Tessary2::JigsawPuzzleLayout>(generator->Layout());
    bool cancelled = false;
    try {
        auto* level = LevelBeingPlayed();
        co_await generator->SetMainTextureAsync(picture, cancellation, nullptr, level && level->IsRenderShadow);
        // The order of the two tests is needed: painting starts only while the generation still
        // holds its generator. The call stands inside the `try`, so a cancellation during the
        // waits of `RenderAtlas` ends as false too, whereas in `GenerateJigsawPuzzle` it leaves
        // the task as an error.
        cancelled =
            !Holds(generation, generator) || !co_await RenderAtlas(generation, generator, std::move(picture), token);
    } catch (const tess::Error& e) {
        if (e.Kind() != tess::ErrorKind::Cancelled) throw;
        cancelled = true;
    }
    if (cancelled) {
        DestroyGenerator(generator);
        co_return false;
    }
    ResetJigsawPuzzleGenerators();
    co_return true;
}

tess::Task<bool>
JigsawPuzzleGeneratorComponent::GenerateJigsawPuzzleWithLevelTemplateTexture(std::string pictureUniqueName,
                                                                             int columnCount)
{
    m_bFailureReported = false;
    const int generation = ++m_generation;
    auto cancellation = std::make_shared<tess::CancellationSource>();
    m_loadLevelTextureCancellationTokenSource = cancellation;
    tess::CancellationToken token = cancellation->Token();
    auto generator = co_await LoadGenerator(columnCount, generation, token);
    if (!generator || generation != m_generation) co_return false;
    m_jigsawPuzzleGenerator = generator;

    auto picture = co_await SetTextureExtensions::SetTextureByResourcesAsync(
        PictureElement(), AssetUtility::GetLevelTemplateTextureAsset(pictureUniqueName), 0, kLoadRetries, token);
    if (!picture || !Holds(generation, generator)) co_return false;
    m_active = true;
    // The picture of the resources itself: shared with the texture cache, so
    // never written to.
    m_renderTextureCopy = picture;
    // Goes together with the assignment above: with the flag left true, the next render could
    // paint into the cached resource picture if the sizes matched.
    m_renderTextureCopyIsOwn = false;
    co_await tess::EndOfFrame(token);
    if (!Holds(generation, generator)) co_return false;
    m_currentJigsawPuzzleLayout = std::make_shared<Tessary2::JigsawPuzzleLayout>(generator->Layout());
    // Only the generator goes, without a full reset: the element keeps holding the picture, which
    // is now the atlas, until `LetGoOfLevel` or a later release.
    DestroyGenerator();
    co_return true;
}

void JigsawPuzzleGeneratorComponent::ResetJigsawPuzzleGenerators()
{
    DestroyGenerator();
    ReleasePicture();
    m_active = false;
    CancelLoadLevelTextureCancellationToken();
}

void JigsawPuzzleGeneratorComponent::ReleasePicture()
{
    // With nothing shown there is nothing to free, so repeated resets do not sweep the texture
    // pool each time.
    if (!m_pictureImage || !m_pictureImage->GetTexture()) return;
    // Must come before `ReleaseIdle`, since the element's hold is what marks the picture as in
    // use.
    m_pictureImage->SetTexture(nullptr);
    // The picture is on the atlas now: it goes at once, not after the texture pool's idle time.
    if (GameEntry::TextureSet) GameEntry::TextureSet->ReleaseIdle();
}

void JigsawPuzzleGeneratorComponent::Clear()
{
    // The atlas texture and the decoded mask sprites are not part of this clean-up; the next
    // generation can use both again.
    ResetJigsawPuzzleGenerators();
    m_waitingSelectionPieceIdList.clear();
    m_currentJigsawPuzzleLayout.reset();
    if (m_goJigsawPuzzleGeneratorAsset) {
        if (GameEntry::Resource) GameEntry::Resource->UnloadAsset(m_goJigsawPuzzleGeneratorAsset);
        m_goJigsawPuzzleGeneratorAsset.reset();
    }
}

void JigsawPuzzleGeneratorComponent::LetGoOfLevel()
{
    if (m_pictureImage) m_pictureImage->SetTexture(nullptr);
    // An atlas of the component's own is kept for repainting, so the board's puzzle has nothing to
    // give up and is not asked for.
    if (m_renderTextureCopyIsOwn) return;
    m_renderTextureCopy.reset();
    // The board's puzzle keeps the atlas it was made with until it is asked for again.
    BoardServices::Puzzle();
}

void JigsawPuzzleGeneratorComponent::CancelLoadLevelTextureCancellationToken()
{
    // Makes repeated calls harmless: the source is dropped after its first cancellation. The run
    // it belongs to has its own pointer to it and can still read the token.
    if (!m_loadLevelTextureCancellationTokenSource) return;
    m_loadLevelTextureCancellationTokenSource->Cancel();
    m_loadLevelTextureCancellationTokenSource.reset();
}

bool JigsawPuzzleGeneratorComponent::ReusableAtlas(int width, int height) const
{
    return m_renderTextureCopy && m_renderTextureCopyIsOwn && m_renderTextureCopy->Width() == width &&
           m_renderTextureCopy->Height() == height;
}

std::shared_ptr<tess::Texture> JigsawPuzzleGeneratorComponent::GetRenderTextureCopy(int width, int height)
{
    if (ReusableAtlas(width, height)) return m_renderTextureCopy;
    // Replaces only this component's hold. If the kept atlas is 2048 square and 1024 is asked for,
    // whoever still shows the old texture keeps it, and the next 2048 render has to make a new
    // one.
    m_renderTextureCopy = tess::Texture::Create(tess::Bitmap(width, height), kAtlasTextureName);
    m_renderTextureCopyIsOwn = true;
    // The flag describes the last painted atlas, so it must not carry over to this new texture.
    m_atlasTransparent = false;
    return m_renderTextureCopy;
}

bool JigsawPuzzleGeneratorComponent::IsTextureCompletelyTransparent(const std::shared_ptr<tess::Texture>& texture) const
{
    // Only the component's own atlas is known here: whether the surface it was copied from
    // held any pixel.
    if (!texture || texture != m_renderTextureCopy || !m_renderTextureCopyIsOwn) return false;
    // Read from the flag set while painting, so no pixels are fetched from the GPU. False can
    // therefore also mean that nothing is known about the texture.
    return m_atlasTransparent;
}

bool JigsawPuzzleGeneratorComponent::SaveRenderTextureCopy()
{
    if (!m_renderTextureCopy) return false;
    try {
        // Reading the pixels back and writing the file share one `try`, so an engine error in
        // either is logged and reported as false.
        tess::SavePng(m_renderTextureCopy->ReadPixels(),
                      (std::filesystem::path(tess::Framework::PersistentDataPath()) / kDebugAtlasFile).string());
        return true;
    } catch (const tess::Error& e) {
        tess::Log::Error("The atlas could not be written: {}", e.Message());
        return false;
    }
}

}  // namespace Tessary2
