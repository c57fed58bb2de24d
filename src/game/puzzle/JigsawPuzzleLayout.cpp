/*
 * Turns a stored layout asset into piece records and answers lookups over them. `FromJson` checks
 * the grid first and then each record's id, and hands the sprite keys to the caller's resolver;
 * `SpriteKeys` walks the same list but collects only the keys. A loaded list holds unique ids
 * inside the grid, yet it may have gaps or be out of order, so an id and an index are not
 * interchangeable.
 */
#include "game/puzzle/JigsawPuzzleLayout.h"

#include "engine/core/Error.h"

#include <algorithm>
#include <set>

namespace Tessary2 {

namespace {

constexpr const char* kRecordsKey = "JigsawPuzzlePieceDatas";

// The numbers of an array member, or `fallback` when it is missing or short.
template <size_t N> std::array<float, N> Numbers(const tess::Json& record, std::string_view key)
{
    // Starts as zeros, which is what a missing, non-array or short member yields. A non-number
    // leaves 0 in its own slot only, so [1, "x", 3] gives 1, 0, 3; elements past N are ignored.
    std::array<float, N> out{};
    const tess::Json* array = record.Find(key);
    if (!array || !array->IsArray() || array->Size() < N) return out;
    for (size_t i = 0; i < N; ++i)
        if ((*array)[i].IsNumber()) out[i] = (*array)[i].AsFloat();
    return out;
}

}  // namespace

const MaskInfo* MaskCatalog::GetMaskInfoByDirection(const std::array<std::string, 4>& directions) const
{
    auto it = std::find_if(MaskInfos.begin(), MaskInfos.end(),
                           [&](const MaskInfo& info) { return info.Directions == directions; });
    return it == MaskInfos.end() ? nullptr : &*it;
}

bool JigsawPuzzleLayout::GetPieceDataFormPieceId(int pieceId, JigsawPuzzlePieceData& record) const
{
    // Records are stored in id order, so the id is usually its own index.
    if (pieceId >= 0 && size_t(pieceId) < JigsawPuzzlePieceDatas.size() &&
        JigsawPuzzlePieceDatas[size_t(pieceId)].PieceID == pieceId) {
        record = JigsawPuzzlePieceDatas[size_t(pieceId)];
        return true;
    }
    // Covers a list with gaps or in another order: with no record for id 3, id 4 may sit at index
    // 3, and the index test above misses it.
    for (auto& piece : JigsawPuzzlePieceDatas) {
        if (piece.PieceID == pieceId) {
            record = piece;
            return true;
        }
    }
    record = JigsawPuzzlePieceData::Empty();
    return false;
}

std::vector<int> JigsawPuzzleLayout::GetAllEdgePieceIdList() const
{
    std::vector<int> ids;
    for (auto& piece : JigsawPuzzlePieceDatas)
        if (piece.IsEdgePiece) ids.push_back(piece.PieceID);
    return ids;
}

// `index` is a place in the record list, not a piece id; the two agree only while the list is
// complete and in id order.
void JigsawPuzzleLayout::UpdateMaskInfo(int index, const MaskInfo& maskInfo)
{
    if (index < 0 || size_t(index) >= JigsawPuzzlePieceDatas.size())
        tess::Throw(tess::ErrorKind::Argument, "JigsawPuzzleLayout::UpdateMaskInfo", "no record at that index");
    auto& record = JigsawPuzzlePieceDatas[size_t(index)];
    record.MaskSprite = maskInfo.MaskSprite;
    record.MaskShadowSprite = maskInfo.MaskShadowSprite;
}

std::vector<std::string> JigsawPuzzleLayout::SpriteKeys(const tess::Json& json)
{
    std::vector<std::string> keys;
    std::set<std::string> seen;
    if (const tess::Json* records = json.Find(kRecordsKey))
        records->ForEach([&](const tess::Json& record) {
            for (auto member : {"MaskSprite", "MaskShadowSprite"}) {
                std::string key = record.GetString(member);
                // `insert` copies the key into `seen` before the string is moved into `keys`; the
                // other way round, `seen` would be given a moved-from string.
                if (!key.empty() && seen.insert(key).second) keys.push_back(std::move(key));
            }
        });
    return keys;
}

JigsawPuzzleLayout JigsawPuzzleLayout::FromJson(const tess::Json& json, const std::string& origin,
                                                const SpriteResolver& sprites)
{
    // Does not return, so the code below relies on the tests: `records` is dereferenced without
    // another null check.
    auto fail = [&](const std::string& why) { tess::Throw(tess::ErrorKind::Format, origin, why); };
    const tess::Json* records = json.IsObject() ? json.Find(kRecordsKey) : nullptr;
    if (!records || !records->IsArray()) fail("no piece records");
    JigsawPuzzleLayout layout;
    layout.PieceColumnCount = json.GetInt("PieceColumnCount", layout.PieceColumnCount);
    layout.PieceWidth = json.GetFloat("PieceWidth", layout.PieceWidth);
    layout.AreaMaxZoom = json.GetFloat("AreaMaxZoom", layout.AreaMaxZoom);
    layout.IsRenderShadow = json.GetBool("IsRenderShadow", layout.IsRenderShadow);
    layout.EdgePieceCount = json.GetInt("EdgePieceCount", layout.EdgePieceCount);
    int n = layout.PieceColumnCount;
    // The form !(w > 0) refuses NaN along with zero and negative widths.
    if (n < 1 || !(layout.PieceWidth > 0)) fail("a grid of no cells");
    std::set<int> ids;
    records->ForEach([&](const tess::Json& record) {
        const tess::Json* id = record.Find("PieceID");
        if (!id || !id->IsInt()) fail("a piece record without an id");
        int pieceId = id->AsInt();
        // The grid is n x n, so 6 columns admit ids 0 to 35. The id is inserted only after passing
        // the range test. How many records there are is not checked against n x n.
        if (pieceId < 0 || pieceId >= n * n || !ids.insert(pieceId).second)
            fail("piece id " + std::to_string(pieceId) + " is outside the grid or given twice");
        auto uv = Numbers<4>(record, "UVRect");
        auto position = Numbers<3>(record, "PieceFinalPosition");
        auto size = Numbers<2>(record, "MaskSizeDelta");
        // Both tests come before the call because calling an empty std::function throws.
        auto sprite = [&](const char* member) {
            std::string key = record.GetString(member);
            return key.empty() || !sprites ? nullptr : sprites(key);
        };
        layout.JigsawPuzzlePieceDatas.emplace_back(
            pieceId, record.GetBool("IsEdgePiece"), tess::Rect{uv[0], uv[1], uv[2], uv[3]}, sprite("MaskSprite"),
            sprite("MaskShadowSprite"), glm::vec3(position[0], position[1], position[2]), glm::vec2(size[0], size[1]));
    });
    return layout;
}

}  // namespace Tessary2
