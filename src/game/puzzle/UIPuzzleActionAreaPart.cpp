/*
 * Keeps the board's pieces and clusters: it creates them from pools or templates, restores them
 * from saved records, writes their state back and returns them to the pools. OnInit makes the
 * pools and hooks up the zoom signal, and RefreshUI then prepares a level, packs the piece shapes
 * into shared sheets and starts loading the reference picture. RecoverPieces rebuilds a saved
 * board through CreatePiece and CreatePieceItemCluster, and ResetUI empties it.
 * m_dictActionPieceItems and m_pieceItemClusters say what is on the board, and GetUnfinishedCount
 * is worked out from them.
 */
#include "game/puzzle/UIPuzzleActionAreaPart.h"

#include "engine/anim/Tween.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/data/LevelProgress.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/Utilities.h"
#include "game/puzzle/BoardServices.h"
#include "game/puzzle/PinchableScrollRect.h"
#include "game/puzzle/UIPuzzlePieceSelectionPart.h"

#include <algorithm>
#include <map>

namespace Tessary2 {

namespace {

constexpr int kCleanEffectUnits = 5;
constexpr int kCleanEffectOff = 4;
// Bounds the loop in ResetUI, for each layer, in case a child does not leave its layer when moved.
constexpr int kMaxLayerMoves = 400;
constexpr float kOriginalAlpha = 0.2f;
// Eight cells of 256 a side make a sheet of 2048 by 2048 with room for 64 shapes.
constexpr int kSheetCell = 256;
constexpr int kSheetCells = 8;  // cells a side: every piece shape of every layout fits

// Sheets of every shadow and every shape mask, built once a run from the pieces' own sprites.
struct Sheets {
    std::shared_ptr<tess::Texture> shadow, mask;
    std::map<std::string, std::shared_ptr<tess::Sprite>> shadows, masks;  // by the source sprite's name
    // Cell index by the shadow sprite's name; the mask uses the same index in its own sheet.
    // Entries are not removed, so the map's size is also the next free cell.
    std::map<std::string, int> cells;
};

Sheets& SharedSheets()
{
    // One set for the whole process, so a later level or another instance finds the shapes already
    // packed.
    static Sheets sheets;
    return sheets;
}

// Copies a sprite's shape into a cell of an alpha-only sheet; the sprite's colour goes with the
// cell's sprite.
void CopyInto(tess::AlphaBitmap& sheet, const tess::Sprite& sprite, int cell)
{
    if (!sprite.texture) return;
    // The decoded shape holds the very alpha its texture was filled with.
    tess::AlphaBitmap source;
    auto shape = BoardServices::ShapePixelsOf(sprite);
    // The region is given in texture pixels, so the decoded shape can stand in only when its size
    // matches the texture's. Otherwise the alpha is read back from the texture.
    if (shape && shape->width == sprite.texture->Width() && shape->height == sprite.texture->Height()) {
        source.width = shape->width;
        source.height = shape->height;
        source.alpha = shape->alpha;
    } else {
        source = sprite.texture->ReadAlpha();
    }
    // Cell 10 is column 2 of row 1, so its corner lies at (512, 256).
    int cx = (cell % kSheetCells) * kSheetCell, cy = (cell / kSheetCells) * kSheetCell;
    // A larger region is cropped, so that it cannot spill into the neighbouring cell.
    int w = std::min<int>(int(sprite.region.width), kSheetCell),
        h = std::min<int>(int(sprite.region.height), kSheetCell);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int sx = int(sprite.region.x) + x, sy = int(sprite.region.y) + y;
            // A region reaching past its source has those pixels skipped instead of read out of
            // bounds.
            if (sx < 0 || sy < 0 || sx >= source.width || sy >= source.height) continue;
            sheet.At(cx + x, cy + y) = source.At(sx, sy);
        }
}

std::shared_ptr<tess::Sprite> CellSprite(const std::shared_ptr<tess::Texture>& sheet, int cell, const tess::Sprite& of,
                                         glm::vec4 color)
{
    auto sprite = std::make_shared<tess::Sprite>();
    sprite->name = of.name;
    sprite->texture = sheet;
    // The cell counts from the start of the whole sheet, and the size is capped just as in
    // CopyInto; the two must agree, or the sprite would show the wrong pixels.
    sprite->region = {float((cell % kSheetCells) * kSheetCell), float((cell / kSheetCells) * kSheetCell),
                      std::min(of.region.width, float(kSheetCell)), std::min(of.region.height, float(kSheetCell))};
    sprite->textureSize = {float(sheet->Width()), float(sheet->Height())};
    sprite->pixelsPerUnit = of.pixelsPerUnit;
    sprite->color = color;
    return sprite;
}

}  // namespace

UIPuzzleActionAreaPart::UIPuzzleActionAreaPart()
{
    m_dictPieceTriggerScale = {{36, {1.5f, 1.3f}},  {64, {1.5f, 1.3f}},  {100, {1.5f, 1.3f}},
                               {144, {1.7f, 1.3f}}, {225, {2.0f, 1.3f}}, {400, {2.3f, 1.3f}}};
}

UIPuzzleActionAreaPart::~UIPuzzleActionAreaPart() = default;

void UIPuzzleActionAreaPart::OnCreate()
{
    m_fDragOutThreshold = Utilities::WorldHeight() / 3;
    BindParts();
}

void UIPuzzleActionAreaPart::BindParts()
{
    // Nodes the layout lacks leave their members null or unchanged, so OnInit, RefreshUI and
    // ResetUI test them before use.
    tess::Node& root = GetNode();
    auto find = [&](const char* name) { return root.FindDeep(name); };
    if (tess::Node* view = find("ZoomView")) m_pinchableScrollRect = view->GetComponent<PinchableScrollRect>();
    m_actionContent = find("ActionContent");
    if (tess::Node* n = find("OriginalTexture")) m_originalTexture = n->GetComponent<tess::RawImage>();
    m_finishedLayer = find("FinishedLayer");
    m_activeLayer = find("ActiveLayer");
    m_inactiveLayer = find("InactiveLayer");
    if (tess::Node* n = find("ImageFrame")) m_imageFrame = n->GetOrAddComponent<tess::CanvasGroup>();
    if (tess::Node* n = find("FrameImage")) m_frameImage = n->GetComponent<tess::RawImage>();
    m_challengeFinishedTag = find("ChallengeFinishedTag");
    if (m_challengeFinishedTag)
        if (tess::Node* n = m_challengeFinishedTag->FindDeep("Count"))
            m_textFinishedPieceCount = n->GetComponent<tess::Text>();
    m_animationContent = find("AnimationContent");
    m_puzzlePieceActionItemTemplate = find("PieceTemplate");
    m_puzzlePieceActionClusterItemTemplate = find("ClusterTemplate");
    m_thumbTemplate = find("ThumbTemplate");
}

void UIPuzzleActionAreaPart::OnInit()
{
    if (m_actionContent) m_actionContent->EditRect().sizeDelta = {kBoardSize, kBoardSize};
    tess::ObjectPoolBase::Options options;
    options.capacity = kPiecePoolCapacity;
    m_pieceItemObjectPool =
        std::make_unique<tess::ObjectPool<UIPuzzlePieceActionItem::Object>>("ActionItemObject", options);
    options.capacity = kClusterPoolCapacity;
    m_pieceItemClusterObjectPool =
        std::make_unique<tess::ObjectPool<UIPuzzlePieceActionClusterItem::Object>>("ClusterItemObject", options);
    if (m_pinchableScrollRect)
        m_pinchableScrollRect->OnZoomChange.Add(this, &UIPuzzleActionAreaPart::OnScrollZoomChange);
    // The tray sits beside the board in the same screen.
    if (!m_uiPuzzlePieceSelectionPart)
        for (tess::Node* n = GetNode().Parent(); n && !m_uiPuzzlePieceSelectionPart; n = n->Parent())
            m_uiPuzzlePieceSelectionPart = n->GetComponentInChildren<UIPuzzlePieceSelectionPart>(true);
    // The loop above climbs from this node's parent until an ancestor has a selection part below
    // it, unless one was set already; this call gives that part its link back to the board.
    if (m_uiPuzzlePieceSelectionPart) m_uiPuzzlePieceSelectionPart->SetActionAreaPart(this);
}

void UIPuzzleActionAreaPart::OnDestroy()
{
    if (m_pinchableScrollRect)
        m_pinchableScrollRect->OnZoomChange.Remove(this, &UIPuzzleActionAreaPart::OnScrollZoomChange);
    if (m_pieceItemObjectPool) m_pieceItemObjectPool->Shutdown();
    if (m_pieceItemClusterObjectPool) m_pieceItemClusterObjectPool->Shutdown();
    // Stops picture loads still waiting, since they hold m_originalTexture.
    CancelLoadLevelIconCancellationToken();
    if (m_frameLoad) m_frameLoad->Cancel();
}

// -- a level --

void UIPuzzleActionAreaPart::RefreshUI(std::shared_ptr<LevelData> levelData, ProgressCallback updateGameProgressAction,
                                       int puzzlePieceCount, int guideType, float contentHeight,
                                       GuideZoomInCallback onGuideZoomIn, std::function<void()> onBeginDrag,
                                       std::function<void()> onEndDrag)
{
    m_bIsDifferentRange = BoardServices::QvTestFunctionIsOpen("different_piece_range", "is_different_range", "true");
    m_levelData = std::move(levelData);
    // Reads m_levelData, so it must come after the assignment above. LoadOriginalTexture uses the
    // name further down.
    m_sLevelName = BoardServices::PictureName(m_levelData.get());
    m_onGuideZoomIn = std::move(onGuideZoomIn);
    m_onBeginDragAction = std::move(onBeginDrag);
    m_onEndDragAction = std::move(onEndDrag);

    // Guide type 1 makes the upper zoom limit 1, so the board cannot be enlarged.
    m_fAreaMaxZoom = guideType == 1 ? 1.f : BoardServices::Puzzle().areaMaxZoom;
    m_fCurrentZoom = 1;
    if (m_pinchableScrollRect) {
        // InitZoom raises OnZoomChange at once, which calls back into this part once OnInit has
        // subscribed, so both zoom fields are set before it.
        m_pinchableScrollRect->InitZoom(m_fAreaMaxZoom);
        // InitZoom resets scale, pivot and position but not the size. View and content get the
        // same size here, so at zoom 1 the content fills the view exactly.
        m_pinchableScrollRect->GetNode().EditRect().sizeDelta = {kBoardSize, contentHeight};
        if (tess::Node* content = m_pinchableScrollRect->Content())
            content->EditRect().sizeDelta = {kBoardSize, contentHeight};
    }

    m_updateGameProgressAction = std::move(updateGameProgressAction);
    m_iPuzzlePieceCount = puzzlePieceCount;
    m_bIsShowEdges = false;
    // While this flag is set, OnUpdateGameProgressByPieceList ignores its calls.
    m_bGameFinished = false;
    if (m_imageFrame) {
        m_imageFrame->GetNode().SetActive(true);
        m_imageFrame->SetAlpha(0);
    }
    FitMaskToFrame(false);
    m_realActionBounds = {kBoardSize, contentHeight};
    BuildSheets();

    // Not waited for: RefreshUI returns while the picture loads, and ResetUI or the next load
    // cancels it.
    LoadOriginalTexture().Detach();
    m_lastAdhereTime = 0;
    showCleanEffect = false;
}

void UIPuzzleActionAreaPart::BuildSheets()
{
    // Packs shapes that have no cell yet, then copies the shared sheets and sprites into the
    // members. The copying also happens when nothing is missing, which is how a new instance gets
    // sheets that were built earlier.
    Sheets& sheets = SharedSheets();
    std::vector<std::pair<std::shared_ptr<tess::Sprite>, std::shared_ptr<tess::Sprite>>> missing;
    for (const auto& p : BoardServices::Puzzle().pieces) {
        if (!p.MaskShadowSprite || !p.MaskShadowSprite->texture) continue;
        // Shapes are told apart by name, so pieces with the same shadow name share one cell.
        if (sheets.cells.count(p.MaskShadowSprite->name)) continue;
        // With 64 cells taken the remaining shapes get none, and SheetShadowSprite and
        // SheetMaskSprite hand back their own sprites.
        if (int(sheets.cells.size()) >= kSheetCells * kSheetCells) break;
        int cell = int(sheets.cells.size());
        sheets.cells[p.MaskShadowSprite->name] = cell;
        missing.emplace_back(p.MaskShadowSprite, p.MaskSprite);
    }
    if (!missing.empty()) {
        // The new shapes take the cells after the last one taken, so the sheets stay one texture
        // each. A new sheet is drawn whole; one that is there already has only the rows of its new
        // cells filled, the cells before them in their first row left as they are: reading a
        // sheet back costs far more than filling a few rows of it. One sheet at a time. The
        // sheets keep the shapes' alpha alone: each cell's sprite carries its shadow's colour,
        // and the masks show as white shapes, so only the alpha is drawn.
        int size = kSheetCell * kSheetCells;
        // Nine new shapes starting at cell 10 take cells 10 to 18: firstRow is 10 / 8 = 1, and
        // rows is 18 / 8 - 1 + 1 = 2.
        int first = sheets.cells[missing.front().first->name];
        int firstRow = first / kSheetCells;
        int rows = (first + int(missing.size()) - 1) / kSheetCells - firstRow + 1;
        auto redraw = [&](std::shared_ptr<tess::Texture>& sheet, bool masks, const char* name) {
            bool whole = !sheet;
            // For a partial update the bitmap begins at firstRow, so cell numbers are made
            // relative to it: with firstRow 1, cell 10 becomes 2. Taking off whole rows leaves the
            // column unchanged.
            int from = whole ? 0 : firstRow * kSheetCells;
            tess::AlphaBitmap pixels(size, whole ? size : rows * kSheetCell);
            for (auto& [shadowSprite, maskSprite] : missing) {
                const std::shared_ptr<tess::Sprite>& sprite = masks ? maskSprite : shadowSprite;
                if (sprite) CopyInto(pixels, *sprite, sheets.cells[shadowSprite->name] - from);
            }
            if (whole) {
                sheet = tess::Texture::CreateAlpha(pixels, name);
                return;
            }
            // The part of `pixels` from (x, y) to the right edge and `height` rows down.
            auto fill = [&](int x, int y, int height) {
                if (x == 0 && y == 0 && height == pixels.height) {
                    sheet->Update(0, firstRow * kSheetCell, pixels);
                    return;
                }
                // Copies the wanted rectangle into a bitmap of its own, because Update is given a
                // whole bitmap and a corner to put it at.
                tess::AlphaBitmap part(size - x, height);
                for (int row = 0; row < height; ++row)
                    std::copy_n(&pixels.At(x, y + row), part.width, &part.At(0, row));
                sheet->Update(x, firstRow * kSheetCell + y, part);
            };
            int firstColumn = first % kSheetCells;
            if (firstColumn == 0) {
                fill(0, 0, pixels.height);
            } else {
                // In the example of cells 10 to 18 this writes row 1 from x = 512, leaving cells 8
                // and 9 alone, and the next line writes row 2 in full. Writing row 1 from x = 0
                // would overwrite two shapes that `pixels` does not contain.
                fill(firstColumn * kSheetCell, 0, kSheetCell);
                if (rows > 1) fill(0, kSheetCell, pixels.height - kSheetCell);
            }
        };
        try {
            // CopyInto needs the sprites' own textures for both sheets, so these are released only
            // after both calls and the cell sprites are done. If a call throws, the textures are
            // still there for the pieces to draw.
            redraw(sheets.shadow, false, "PieceShadowSheet");
            redraw(sheets.mask, true, "PieceMaskSheet");
            for (auto& [shadowSprite, maskSprite] : missing) {
                int cell = sheets.cells[shadowSprite->name];
                sheets.shadows[shadowSprite->name] =
                    CellSprite(sheets.shadow, cell, *shadowSprite, shadowSprite->color);
                if (maskSprite)
                    sheets.masks[maskSprite->name] = CellSprite(sheets.mask, cell, *maskSprite, glm::vec4(1));
            }
            // The pieces draw their shapes from the sheets: the shapes' own textures are let go.
            for (auto& [shadowSprite, maskSprite] : missing) {
                shadowSprite->texture.reset();
                if (maskSprite) maskSprite->texture.reset();
            }
        } catch (const std::exception& e) {
            // Without the sheets every piece draws its own sprites: slower, never wrong.
            tess::Log::Warn("The piece sheets could not be built: {}", e.what());
        }
    }
    m_shadowSheet = sheets.shadow;
    m_maskSheet = sheets.mask;
    m_shadowSprites = sheets.shadows;
    m_maskSprites = sheets.masks;
}

std::shared_ptr<tess::Sprite>
UIPuzzleActionAreaPart::SheetShadowSprite(const std::shared_ptr<tess::Sprite>& shadow) const
{
    // Looks up the cell sprite by name and falls back to the sprite passed in, so callers need not
    // know whether the shape was packed.
    if (!shadow) return nullptr;
    auto it = m_shadowSprites.find(shadow->name);
    return it != m_shadowSprites.end() ? it->second : shadow;
}

std::shared_ptr<tess::Sprite> UIPuzzleActionAreaPart::SheetMaskSprite(const std::shared_ptr<tess::Sprite>& mask) const
{
    if (!mask) return nullptr;
    auto it = m_maskSprites.find(mask->name);
    return it != m_maskSprites.end() ? it->second : mask;
}

const std::shared_ptr<tess::Texture>& UIPuzzleActionAreaPart::PieceAtlas() const
{
    return BoardServices::Puzzle().atlas;
}

// -- piece views --

UIPuzzlePieceActionItem* UIPuzzleActionAreaPart::CreatePiece(const JigsawPuzzlePieceData& pieceData)
{
    // Either the piece ends up on the board with a record, or what this call did is undone and
    // null comes back. Null is also the answer for a piece that is already there, which leaves the
    // existing view untouched.
    int id = pieceData.PieceID;
    if (m_dictActionPieceItems.count(id)) return nullptr;
    LevelProgress* progress = BoardServices::CurrentLevelProgress();
    // Remembered so that the clean-up removes a record that appeared during this call, not one
    // saved earlier.
    bool hadRecord = progress && progress->GetCacheInfoByPieceID(id);

    UIPuzzlePieceActionItem* view = nullptr;
    bool added = false;
    try {
        // A pooled view is preferred. When there is none the template is cloned and the clone
        // registered, so that HidePieceItem can hand it back later.
        if (m_pieceItemObjectPool)
            if (auto* o = m_pieceItemObjectPool->Spawn()) view = o->Target();
        if (!view && m_puzzlePieceActionItemTemplate && m_activeLayer) {
            tess::Node* node = m_puzzlePieceActionItemTemplate->CloneInto(*m_activeLayer);
            node->SetActive(true);
            view = node->GetComponent<UIPuzzlePieceActionItem>();
            if (view && m_pieceItemObjectPool)
                m_pieceItemObjectPool->Register(UIPuzzlePieceActionItem::Object::Create(view), true);
        }
        if (!view) throw std::runtime_error("no piece view");
        view->GetNode().SetActive(true);
        view->SetData(PieceAtlas(), pieceData, m_realActionBounds, this, m_finishedLayer, m_activeLayer);
        // Passes the zoom as a share of the maximum: 1 of 2 gives 0.5. A maximum of 0 would divide
        // by zero, so 1 is used.
        view->RefreshShadowState(m_fAreaMaxZoom > 0 ? m_fCurrentZoom / m_fAreaMaxZoom : 1);
        if (m_bIsDifferentRange) ApplyTriggerScale(view);
        progress = BoardServices::CurrentLevelProgress();
        // The record is looked up again after SetData; a piece still without one counts as failed
        // and goes through the clean-up below.
        if (!progress || !progress->GetCacheInfoByPieceID(id)) throw std::runtime_error("no record");
        m_dictActionPieceItems[id] = view;
        added = true;
        // The new piece is already in the map and is counted. The effect comes on at 5 units, and
        // HidePieceItem turns it off again at 4.
        if (GetUnfinishedCount(0) >= kCleanEffectUnits) showCleanEffect = true;
        return view;
    } catch (const std::exception& e) {
        tess::Log::Warn("Piece {} could not be put on the board: {}", id, e.what());
        // The map entry goes first, so that the map does not point at a view that has been given
        // back to the pool.
        if (added) m_dictActionPieceItems.erase(id);
        if (view) RecycleUncommittedPieceItem(view);
        if (!hadRecord) {
            // A failure while removing the record is swallowed, so that the caller still gets null
            // instead of an exception.
            try {
                if (LevelProgress* now = BoardServices::CurrentLevelProgress(); now && now->GetCacheInfoByPieceID(id))
                    BoardServices::RemovePieceRecord(id);
            } catch (const std::exception&) {
            }
        }
        return nullptr;
    }
}

void UIPuzzleActionAreaPart::RecycleUncommittedPieceItem(UIPuzzlePieceActionItem* view)
{
    // If a step here throws, the view is merely hidden, which keeps it off the screen even when it
    // did not get back to the pool.
    try {
        view->ResetUI();
        if (m_inactiveLayer) view->GetNode().SetParent(m_inactiveLayer, false);
        if (m_pieceItemObjectPool) m_pieceItemObjectPool->Unspawn(view);
    } catch (const std::exception&) {
        view->GetNode().SetActive(false);
    }
}

void UIPuzzleActionAreaPart::HidePieceItem(UIPuzzlePieceActionItem* view, bool remove)
{
    if (!view) return;
    view->ResetUI();
    if (m_inactiveLayer) view->GetNode().SetParent(m_inactiveLayer, false);
    // ClearAllPieceListItems passes false, because it empties the map itself afterwards and resets
    // no counts on the way.
    if (remove) {
        // The ID is read after ResetUI, so ResetUI has to leave the piece data in place.
        m_dictActionPieceItems.erase(view->PieceData().PieceID);
        if (GetUnfinishedCount(0) <= kCleanEffectOff) showCleanEffect = false;
    }
    // Let go before the view returns to the pool, from where it may be handed out for a different
    // piece.
    if (m_continueDragActionItem == view) m_continueDragActionItem.Reset();
    if (m_pieceItemObjectPool) m_pieceItemObjectPool->Unspawn(view);
}

UIPuzzlePieceActionClusterItem* UIPuzzleActionAreaPart::CreatePieceItemCluster()
{
    // Follows the same order as CreatePiece, pool first and template second, but reports failure
    // by null alone. The cluster starts without pieces; RecoverCacheInfo adds them when a board is
    // restored.
    UIPuzzlePieceActionClusterItem* cluster = nullptr;
    if (m_pieceItemClusterObjectPool)
        if (auto* o = m_pieceItemClusterObjectPool->Spawn()) cluster = o->Target();
    if (!cluster && m_puzzlePieceActionClusterItemTemplate && m_activeLayer) {
        tess::Node* node = m_puzzlePieceActionClusterItemTemplate->CloneInto(*m_activeLayer);
        node->SetActive(true);
        cluster = node->GetComponent<UIPuzzlePieceActionClusterItem>();
        if (cluster && m_pieceItemClusterObjectPool)
            m_pieceItemClusterObjectPool->Register(UIPuzzlePieceActionClusterItem::Object::Create(cluster), true);
    }
    if (!cluster) return nullptr;
    cluster->SetData(this, m_activeLayer);
    m_pieceItemClusters.push_back(cluster);
    return cluster;
}

void UIPuzzleActionAreaPart::HidePieceItemCluster(UIPuzzlePieceActionClusterItem* cluster)
{
    if (!cluster) return;
    cluster->ResetUI();
    if (m_inactiveLayer) cluster->GetNode().SetParent(m_inactiveLayer, false);
    std::erase(m_pieceItemClusters, cluster);
    if (m_pieceItemClusterObjectPool) m_pieceItemClusterObjectPool->Unspawn(cluster);
}

UIPuzzlePieceActionItem* UIPuzzleActionAreaPart::GetPieceActionItemFormID(int pieceID) const
{
    auto it = m_dictActionPieceItems.find(pieceID);
    return it != m_dictActionPieceItems.end() ? it->second : nullptr;
}

int UIPuzzleActionAreaPart::GetUnfinishedCount(int reduce) const
{
    // A cluster counts as one unit whatever its size, and so does a piece in state None; pieces in
    // other states add nothing of their own. Two clusters, three loose pieces and a reduce of 1
    // give 4.
    int loose = 0;
    for (auto& [id, view] : m_dictActionPieceItems)
        if (view->PieceStatue() == EnumPuzzlePieceStatue::None) ++loose;
    return int(m_pieceItemClusters.size()) + loose - reduce;
}

// -- restoring and saving --

void UIPuzzleActionAreaPart::RecoverPieces(const LevelProgress& levelProgress)
{
    struct Restored {
        UIPuzzlePieceActionItem* view;
        int siblingIndex;
    };
    // Works in passes: first the pieces, then the clusters from the pieces grouped by saved name,
    // and last the sibling order. The order has to wait, because creating views and clusters adds
    // nodes to the layers and would shift indexes set earlier.
    std::vector<Restored> restored;
    // Keeps the names in the order they first appear in the records; the maps alone would sort
    // them by name.
    std::vector<std::string> clusterNames;
    std::map<std::string, std::vector<UIPuzzlePieceActionItem*>> groups;
    std::map<std::string, int> clusterSiblings;
    // The list may change while pieces are made (a record removed by a failed creation).
    auto records = levelProgress.PuzzlePieceCacheList;
    for (const auto& record : records) {
        if (!record) continue;
        JigsawPuzzlePieceData data;
        // Records whose piece data cannot be found are passed over.
        if (!BoardServices::GetPieceData(record->PieceID, data)) continue;
        UIPuzzlePieceActionItem* view = CreatePiece(data);
        if (!view) continue;
        view->RecoverCacheInfo(*record);
        restored.push_back({view, record->SiblingIndex});
        if (record->PieceStatue == EnumPuzzlePieceStatue::InCluster) {
            if (!groups.count(record->ClusterItemName)) {
                clusterNames.push_back(record->ClusterItemName);
                // The first record of a cluster decides its index; later records of the same
                // cluster add their piece alone.
                clusterSiblings[record->ClusterItemName] = record->ClusterSiblingIndex;
            }
            groups[record->ClusterItemName].push_back(view);
        }
    }
    std::vector<std::pair<UIPuzzlePieceActionClusterItem*, int>> clusters;
    for (const auto& name : clusterNames) {
        UIPuzzlePieceActionClusterItem* cluster = CreatePieceItemCluster();
        if (!cluster) continue;
        cluster->RecoverCacheInfo(groups[name]);
        clusters.emplace_back(cluster, clusterSiblings[name]);
    }
    for (auto& r : restored) r.view->SetSiblingIndex(r.siblingIndex);
    for (auto& [cluster, index] : clusters) cluster->SetSiblingIndex(index);
    // Writes the board back as rebuilt, so that the records match the new views and clusters
    // before progress is reported.
    UpdatePuzzlePiecesCacheInfo();
    UpdateGameProgress();
}

void UIPuzzleActionAreaPart::UpdatePuzzlePiecesCacheInfo()
{
    // A copy: writing a record never changes the board, but a failed write must not skip the rest.
    auto views = m_dictActionPieceItems;
    for (auto& [id, view] : views) view->UpdateCacheInfo();
}

void UIPuzzleActionAreaPart::UpdateAllPieceItemsCache()
{
    auto views = m_dictActionPieceItems;
    for (auto& [id, view] : views) OnUpdatePuzzleCacheInfoByPiece(view);
}

void UIPuzzleActionAreaPart::OnUpdatePuzzleCacheInfoByPiece(UIPuzzlePieceActionItem* piece)
{
    // Saves a position that makes sense without the cluster node. The view itself is not moved
    // here; corrections go into the record.
    if (!piece) return;
    const tess::Node& node = piece->GetNode();
    int siblingIndex = node.SiblingIndex();
    glm::vec2 local = node.Rect().anchoredPosition;
    glm::vec3 position{local.x, local.y, 0};
    std::string clusterName;
    // Stays -1, with an empty cluster name, for a piece outside a cluster.
    int clusterSiblingIndex = -1;
    UIPuzzlePieceActionClusterItem* cluster = piece->PuzzlePieceActionClusterItem();
    if (piece->PieceStatue() == EnumPuzzlePieceStatue::InCluster && cluster) {
        // A clustered piece's position is relative to its cluster: (40, 0) inside a cluster at
        // (300, -200) is saved as (340, -200).
        position += cluster->GetLocalPosition();
        clusterName = cluster->Name();
        clusterSiblingIndex = cluster->GetNode().SiblingIndex();
    } else {
        glm::vec3 offset;
        // The offset is filled in by the call and used only when the piece lies out of bounds.
        if (piece->IsOutOfPuzzleBounds(offset)) position += offset;
    }
    BoardServices::UpdatePieceRecord(piece->PieceData().PieceID, position, siblingIndex, clusterName,
                                     clusterSiblingIndex, int(piece->PieceStatue()));
}

void UIPuzzleActionAreaPart::OnUpdateGameProgressByPieceList(const std::vector<int>& pieceIds)
{
    if (m_bGameFinished) return;
    auto& states = BoardServices::Level().PuzzlePieceStateList;
    // Marks a piece by storing its own ID at its index. IDs outside the list are not marked, yet
    // the callback still receives the full list.
    for (int id : pieceIds)
        if (id >= 0 && id < int(states.size())) states[id] = id;
    if (m_updateGameProgressAction) m_updateGameProgressAction(pieceIds);
}

void UIPuzzleActionAreaPart::UpdateGameProgress()
{
    if (m_bGameFinished) return;
    // An empty list marks nothing but still runs the callback, which lets it bring the shown
    // progress up to date.
    OnUpdateGameProgressByPieceList({});
}

// -- resetting --

void UIPuzzleActionAreaPart::ClearAllPieceListItems()
{
    auto views = m_dictActionPieceItems;
    for (auto& [id, view] : views) HidePieceItem(view, false);
    m_dictActionPieceItems.clear();
}

void UIPuzzleActionAreaPart::ClearPieceItemClusters()
{
    // HidePieceItemCluster erases from the member list, so the loop runs over a copy, newest
    // cluster first.
    auto clusters = m_pieceItemClusters;
    for (auto it = clusters.rbegin(); it != clusters.rend(); ++it) HidePieceItemCluster(*it);
    m_pieceItemClusters.clear();
}

void UIPuzzleActionAreaPart::ResetUI()
{
    m_continueDragActionItem.Reset();
    if (m_challengeFinishedTag) m_challengeFinishedTag->SetActive(false);
    m_bGameFinished = false;
    showCleanEffect = false;
    if (m_imageFrame) m_imageFrame->SetAlpha(0);
    if (m_frameLoad) m_frameLoad->Cancel();
    m_frameLoad.reset();
    // The frame the picture was finished in too: the next finish loads its own as the pieces
    // sweep, before it shows.
    if (m_frameImage) m_frameImage->SetTexture(nullptr);
    FitMaskToFrame(false);
    ClearAllPieceListItems();
    ClearPieceItemClusters();
    // Comes before the texture is cleared, so that a load still under way cannot put the old
    // picture back afterwards.
    CancelLoadLevelIconCancellationToken();
    // The level's picture goes with it; the next level loads its own.
    if (m_originalTexture) m_originalTexture->SetTexture(nullptr);
    for (tess::Node* layer : {m_activeLayer, m_finishedLayer}) {
        if (!layer || !m_inactiveLayer) continue;
        // Takes child 0 again and again because the remaining children move up after each removal.
        // This catches nodes that the two clearing calls above did not move.
        for (int i = 0; i < kMaxLayerMoves && layer->ChildCount() > 0; ++i)
            layer->Child(0)->SetParent(m_inactiveLayer, false);
    }
}

// -- the reference picture --

void UIPuzzleActionAreaPart::ShowOriginalTexture(bool show)
{
    if (m_originalTexture) m_originalTexture->GetNode().SetActive(show);
}

void UIPuzzleActionAreaPart::CancelLoadLevelIconCancellationToken()
{
    // May be called with no load running. Cancelling reaches the tokens already handed out, and
    // the reset makes room for the next source.
    if (m_waitLoadIconCancellationTokenSource) m_waitLoadIconCancellationTokenSource->Cancel();
    m_waitLoadIconCancellationTokenSource.reset();
}

tess::Task<> UIPuzzleActionAreaPart::LoadOriginalTexture()
{
    if (!m_originalTexture) co_return;
    m_originalTexture->SetAlpha(kOriginalAlpha);
    // A single source serves both picture loads, so starting one ends whichever came before it.
    CancelLoadLevelIconCancellationToken();
    m_waitLoadIconCancellationTokenSource.emplace();
    tess::CancellationToken token = m_waitLoadIconCancellationTokenSource->Token();
    std::string name = m_sLevelName;
    // Without a dash in the name no picture is requested.
    if (name.find('-') == std::string::npos) co_return;
    try {
        co_await SetTextureExtensions::SetTextureByResourcesAsync(m_originalTexture,
                                                                  AssetUtility::GetLevelIconAsset(name), 0, 3, token);
    } catch (const tess::Error& e) {
        // Cancelling is a normal end and is not logged. Other failures are logged and execution
        // goes on below, so the full picture is tried even when the icon failed.
        if (e.Kind() != tess::ErrorKind::Cancelled)
            tess::Log::Warn("The reference picture did not load: {}", e.Message());
    }
    // The full picture follows at once, over the icon that shows until it arrives.
    if (token.IsCancelled()) co_return;
    LoadOriginalHdTexture().Detach();
}

tess::Task<> UIPuzzleActionAreaPart::LoadOriginalHdTexture()
{
    if (!m_originalTexture) co_return;
    CancelLoadLevelIconCancellationToken();
    m_waitLoadIconCancellationTokenSource.emplace();
    tess::CancellationToken token = m_waitLoadIconCancellationTokenSource->Token();
    // On failure the texture already shown stays, which is the icon if that one loaded.
    try {
        co_await SetTextureExtensions::SetTextureByResourcesAsync(
            m_originalTexture, AssetUtility::GetLevelTextureAsset(m_sLevelName), 0, 3, token);
    } catch (const tess::Error& e) {
        if (e.Kind() != tess::ErrorKind::Cancelled) tess::Log::Warn("The full picture did not load: {}", e.Message());
    }
}

}  // namespace Tessary2
