// Builds the puzzle of a level: loads the piece layout of its column count, shows the level
// picture through every piece, renders the layout into the piece atlas (one texture of 2048
// square), and fills the tray order. Reached as `GameEntry::JigsawPuzzleGenerator`.
//
// The current layout, the atlas and the tray order stay valid from a successful generation to the
// next one or to `Clear()`; the board, the tray, the pieces and the hints only read them. The atlas
// texture is kept and overwritten in place by the next generation when it is the component's own;
// a template atlas (a picture of the resources) is never written to.
//
// One generation at a time, on the main thread. Cancelling the stored source (through
// `ResetJigsawPuzzleGenerators`, `Clear` or `CancelLoadLevelTextureCancellationToken`) ends a
// running plain or template generation at its next wait. Each generation holds the generator it
// built; after every wait it goes on only while that generator is still the live one and no later
// generation has begun, and otherwise ends as cancelled (false), leaving the state to the later
// one.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/render/Bitmap.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/resource/Asset.h"
#include "game/puzzle/JigsawPuzzleGenerator.h"
#include "game/puzzle/JigsawPuzzleLayout.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tess {
class RawImage;
class Texture;
}  // namespace tess

namespace Tessary2 {

class LevelProgress;

class JigsawPuzzleGeneratorComponent final : public tess::FrameworkComponent {
public:
    using ProgressCallback = std::function<void(float progress)>;
    static constexpr const char* kDebugAtlasFile = "ImageTemp.png";
    static constexpr float kTryLaterSeconds = 3.0f;
    static constexpr int kLoadRetries = 3;

    JigsawPuzzleGeneratorComponent();
    ~JigsawPuzzleGeneratorComponent() override;

    // -- generation --
    // Builds the atlas and sets the current layout; true on success. False for column count 0
    // (reported as `logicErrorCatch`), a layout asset that holds no layout, a picture the
    // resources lack or cannot decode, a cancellation while the picture goes into the pieces
    // (the level's generation progress back to 0), and an atlas with nothing in its corner (the
    // level's entry is cancelled, "TryLater" shows for 3 s, `generateJigsawPuzzleFailure` is
    // sent). With `allowIconGenerate`, a picture whose resource group is not ready is built from
    // its small icon. A layout that fails to load, or a cancellation at a later wait, ends the task
    // with that error.
    tess::Task<bool> GenerateJigsawPuzzle(std::string pictureUniqueName, int columnCount, bool allowIconGenerate,
                                          ProgressCallback onProgressUpdate = nullptr);
    // After an icon build, the atlas again from the full picture; false at once otherwise. Uses the
    // caller's cancellation source only.
    tess::Task<bool> GenerateJigsawPuzzleWithHdTexture(std::string pictureUniqueName, int columnCount,
                                                       std::shared_ptr<tess::CancellationSource> cancellation);
    // A ready-made atlas picture ("template-{name}") in place of a render; it must be laid out as
    // the rendered atlas of that layout is.
    tess::Task<bool> GenerateJigsawPuzzleWithLevelTemplateTexture(std::string pictureUniqueName, int columnCount);

    // Drops the live layout, lets go of the picture, deactivates and cancels the running load.
    void ResetJigsawPuzzleGenerators();
    // The same, and empties the tray order, forgets the layout and unloads the layout asset.
    void Clear();
    void CancelLoadLevelTextureCancellationToken();
    // The level is left: a ready-made atlas goes, and the element that received it lets go of it.
    // An atlas of the component's own stays, for the next level of its size.
    void LetGoOfLevel();

    // The decoded pixels of a mask or shadow sprite of the loaded layouts, or none: the piece
    // sheets copy a shape from them rather than read its texture back.
    std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels> ShapePixelsOf(const tess::Sprite& sprite) const;

    // The atlas texture: the kept one when it is the component's own and of that size, else a new
    // one, which is kept.
    std::shared_ptr<tess::Texture> GetRenderTextureCopy(int width, int height);
    // `JigsawPuzzleGenerator::IsCompletelyTransparent` of its pixels. False for no texture and for
    // one whose pixels the component does not hold (a template atlas).
    bool IsTextureCompletelyTransparent(const std::shared_ptr<tess::Texture>& texture) const;
    // Writes the atlas as "ImageTemp.png" in the persistent data folder (the debug panel). False
    // when there is none or it cannot be written.
    bool SaveRenderTextureCopy();

    // -- tray order; each replaces the content of `WaitingSelectionPieceIdList`, after a
    // successful generation --
    // The order of the strategy that the day's difficulty record selects; with `isGuided`, ids 0
    // and 1 in the second and third places.
    void RandomJigsawPuzzlePieces(bool isGuided);
    // The drag tutorial: a difficulty template of that piece count, then the ids it lacks
    // shuffled, with 0 and 1 second and third; the guided strategy order when there is none.
    void UseGuideJigsawPuzzlePieces(int totalPieceCount);
    // The final-phase tutorial: three fixed pieces (those on the board), ascending.
    void UseFinalPhaseGuideJigsawPuzzlePieces(int totalPieceCount);
    // The saved order of a continued level. A record of another piece count cannot continue on
    // this layout: the level starts afresh with a strategy order (the level being played is no
    // longer a continued one). No record leaves the order as it is.
    void RecoverJigsawPuzzlePieces(const LevelProgress* levelProgress);

    // -- what the board, the tray and the game screen read --
    const std::shared_ptr<const Tessary2::JigsawPuzzleLayout>& JigsawPuzzleLayout() const
    {
        return m_currentJigsawPuzzleLayout;
    }
    const std::shared_ptr<tess::Texture>& RenderTextureCopy() const { return m_renderTextureCopy; }
    const std::vector<int>& WaitingSelectionPieceIdList() const { return m_waitingSelectionPieceIdList; }

    // -- state, for tests and tools --
    bool GeneratedWithIconTexture() const { return m_bGenerateWithIconTexture; }
    // The last generation failed on an empty atlas and has itself cancelled the entry and told
    // the player.
    bool FailureReported() const { return m_bFailureReported; }
    const JigsawPuzzleGenerator* LiveGenerator() const { return m_jigsawPuzzleGenerator.get(); }
    bool IsGenerating() const { return m_active; }
    tess::RawImage* PictureImage() const { return m_pictureImage; }

protected:
    void OnCreate() override;

private:
    struct MaskSprite {
        std::shared_ptr<tess::Sprite> sprite;
        // Kept for the next levels: decoding a layout's shapes again takes longer than painting.
        std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels> pixels;
    };
    // Loads the layout asset of `columnCount` and makes it live, its sprites from the mask library;
    // null when the asset holds no layout. Load errors propagate.
    // Null as well when a later generation than `generation` began during the load.
    tess::Task<std::shared_ptr<JigsawPuzzleGenerator>> LoadGenerator(int columnCount, int generation,
                                                                     tess::CancellationToken token);
    // The mask or shadow sprite of a key, decoded once for the component's life; none when the
    // resources lack it or it is no image. With `pixels`, also the shape's pixels for painting, a
    // mask's with its `light`, which a shadow does without (decoded again should a mask need it).
    const MaskSprite* MaskOf(const std::string& key, bool light = false,
                             std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels>* pixels = nullptr);
    // Those pixels alone; none as above.
    std::shared_ptr<const JigsawPuzzleGenerator::ShapePixels> ShapeOf(const std::string& key, bool light);
    // Renders the generator with the picture into the atlas; false, the atlas untouched, when the
    // generation lost its generator during the wait before the painting. A picture that nothing
    // else shows is let go once its pixels are read, before the atlas's texture is made.
    tess::Task<bool> RenderAtlas(int generation, std::shared_ptr<JigsawPuzzleGenerator> generator,
                                 std::shared_ptr<tess::Texture> picture, tess::CancellationToken token);
    // Lets go of the live generator; a generation still holding it hides it, which ends its rise
    // of progress, and stops at its next wait.
    void DestroyGenerator();
    // Lets go of `generator` when it is still the live one, and of no other.
    void DestroyGenerator(const std::shared_ptr<JigsawPuzzleGenerator>& generator);
    // Generation `generation` may go on with `generator`: no later one has begun, and the
    // generator was not let go.
    bool Holds(int generation, const std::shared_ptr<JigsawPuzzleGenerator>& generator) const;
    // The element that receives the picture, made on first use.
    tess::RawImage* PictureElement();
    // The element and the texture pool let go of the picture, at once.
    void ReleasePicture();
    // The kept atlas is the component's own texture of that size.
    bool ReusableAtlas(int width, int height) const;
    void SetOrder(std::vector<int> order);
    void ReportTransparentAtlas();

    tess::RawImage* m_pictureImage = nullptr;  // a child: receives the loaded picture
    std::shared_ptr<const Tessary2::JigsawPuzzleLayout> m_currentJigsawPuzzleLayout;
    std::vector<int> m_waitingSelectionPieceIdList;
    std::shared_ptr<tess::CancellationSource> m_loadLevelTextureCancellationTokenSource;
    bool m_bGenerateWithIconTexture = false;
    bool m_bFailureReported = false;
    bool m_active = false;
    bool m_atlasTransparent = false;  // the last atlas drawn had no pixel
    std::shared_ptr<tess::Texture> m_renderTextureCopy;
    bool m_renderTextureCopyIsOwn = false;  // the atlas is the component's texture, not a resource
    tess::AssetRef m_goJigsawPuzzleGeneratorAsset;
    std::shared_ptr<JigsawPuzzleGenerator> m_jigsawPuzzleGenerator;
    int m_generation = 0;  // the number of the latest generation begun
    std::map<std::string, MaskSprite> m_maskSprites;
};

}  // namespace Tessary2
