/*
 * Keeps the saved state of one level, meaning its progress, the ids of the pieces still in the
 * tray and a record for each placed piece, and converts it to and from database rows and JSON. The
 * placed records sit in a list, which keeps their order, and in an optional map by piece id; both
 * point to the same objects, so an edit through one shows in the other. A level row stores only
 * the ids of its placed pieces, and their details live in a table of their own, found by level
 * name and piece id. A level read from JSON has its map unset, which marks its pieces as not yet
 * indexed or written as rows; UpdatePuzzlePieceCacheMap does both. CheckCacheIsValidity then
 * brings tray and board into line with the piece count.
 */
#include "game/data/LevelProgress.h"

#include "engine/core/Error.h"
#include "engine/core/Strings.h"
#include "game/data/LocalDatabase.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <set>

namespace Tessary2 {

namespace {

// Accepts a whole decimal integer with spaces around it. The trimming is needed because from_chars
// does not skip leading spaces, and the check on end is needed because it stops quietly at the
// first foreign character: "12a" would otherwise read as 12. Empty and overflowing text give
// nullopt.
std::optional<int> ToInt(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Follows the same rules as ToInt but throws on bad text. from_chars ignores the locale, so the
// decimal sign is a point on every device.
float ToFloat(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        tess::Throw(tess::ErrorKind::Format, "PuzzlePieceCacheInfo", "\"" + std::string(text) + "\" is not a number");
    return value;
}

tess::Json Vector(glm::vec3 v) { return tess::Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }

tess::Json Quaternion(glm::quat q) { return tess::Json{{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }

float Member(const tess::Json& json, const char* key)
{
    auto* found = json.Find(key);
    return found && !found->IsNull() ? found->AsFloat() : 0.0f;
}

// A missing or null node gives a default DateTime. The exact format that ToJson writes is tried
// first, then the looser parser, and text that neither can read throws.
tess::DateTime ReadJsonTime(const tess::Json* node)
{
    if (!node || node->IsNull()) return {};
    const std::string& text = node->AsString();
    if (auto exact = tess::DateTime::TryParseExact(text, LevelProgress::kJsonTimeFormat)) return *exact;
    if (auto parsed = tess::DateTime::TryParse(text)) return *parsed;
    tess::Throw(tess::ErrorKind::Json, "LevelProgress", "\"" + text + "\" is not a date");
}

}  // namespace

// fmt writes the shortest decimal that reads back as the same float, so 0.1f becomes "0.1" and a
// position survives being saved and loaded without drift.
std::string ShortestText(float value) { return fmt::format("{}", value); }

// -- PuzzlePieceCacheInfo --

PuzzlePieceCacheInfo::PuzzlePieceCacheInfo(int pieceID, std::string levelName)
    : PieceID(pieceID), LevelName(std::move(levelName)), LocalRotation(1, 0, 0, 0), SiblingIndex(kNewSiblingIndex)
{
}

// Changes the object in memory only; the caller has to write the row, as
// UpdatePuzzlePieceCacheInfo does.
void PuzzlePieceCacheInfo::UpdateInfo(glm::vec3 localPosition, glm::quat localRotation, int siblingIndex,
                                      std::string clusterItemName, int clusterSiblingIndex,
                                      EnumPuzzlePieceStatue pieceStatue)
{
    LocalPosition = localPosition;
    LocalRotation = localRotation;
    SiblingIndex = siblingIndex;
    ClusterItemName = std::move(clusterItemName);
    ClusterSiblingIndex = clusterSiblingIndex;
    PieceStatue = pieceStatue;
}

// The position (1.5, -2.25, 0.5) becomes "1.5&-2.25&0.5".
std::string PuzzlePieceCacheInfo::LocalPositionSerialized() const
{
    return ShortestText(LocalPosition.x) + "&" + ShortestText(LocalPosition.y) + "&" + ShortestText(LocalPosition.z);
}

// Reads the '&' form and also a bracketed comma form: "(1.5, -2.25, 0.5)" turns into "1.5& -2.25&
// 0.5", and ToFloat trims the spaces. Commas are replaced only when there is no '&' in the text.
// Any number of parts other than three leaves the position as it was; three parts of which one is
// not a number throw, also before the position is touched.
void PuzzlePieceCacheInfo::SetLocalPositionSerialized(const std::string& text)
{
    std::string t = text;
    if (t.find('&') == std::string::npos) std::replace(t.begin(), t.end(), ',', '&');
    std::erase(t, '(');
    std::erase(t, ')');
    auto parts = tess::Split(t, '&');
    if (parts.size() != 3) return;
    LocalPosition = {ToFloat(parts[0]), ToFloat(parts[1]), ToFloat(parts[2])};
}

// LevelName and ID are not written. UpdatePuzzlePieceCacheMap puts the name back from the owning
// level after a load.
tess::Json PuzzlePieceCacheInfo::ToJson() const
{
    return tess::Json{{"PieceID", PieceID},
                      {"LocalPosition", Vector(LocalPosition)},
                      {"LocalRotation", Quaternion(LocalRotation)},
                      {"SiblingIndex", SiblingIndex},
                      {"ClusterItemName", ClusterItemName},
                      {"ClusterSiblingIndex", ClusterSiblingIndex},
                      {"PieceStatue", static_cast<int>(PieceStatue)}};
}

// A missing key keeps the member's default, while a coordinate missing inside a position or
// rotation object reads as 0.
PuzzlePieceCacheInfo PuzzlePieceCacheInfo::FromJson(const tess::Json& json)
{
    PuzzlePieceCacheInfo info;
    if (auto* v = json.Find("PieceID")) info.PieceID = v->AsInt();
    if (auto* v = json.Find("LocalPosition"); v && v->IsObject())
        info.LocalPosition = {Member(*v, "x"), Member(*v, "y"), Member(*v, "z")};
    // The quaternion constructor takes w first, although ToJson writes it last.
    if (auto* v = json.Find("LocalRotation"); v && v->IsObject())
        info.LocalRotation = glm::quat(Member(*v, "w"), Member(*v, "x"), Member(*v, "y"), Member(*v, "z"));
    if (auto* v = json.Find("SiblingIndex")) info.SiblingIndex = v->AsInt();
    if (auto* v = json.Find("ClusterItemName"); v && !v->IsNull()) info.ClusterItemName = v->AsString();
    if (auto* v = json.Find("ClusterSiblingIndex")) info.ClusterSiblingIndex = v->AsInt();
    if (auto* v = json.Find("PieceStatue")) info.PieceStatue = static_cast<EnumPuzzlePieceStatue>(v->AsInt());
    return info;
}

// The position is stored as text through its serialized form and the status as an integer.
// LocalRotation has no column, so only the JSON form carries it.
tess::TableSpec<PuzzlePieceCacheInfo> PuzzlePieceCacheInfo::DescribeTable()
{
    using R = PuzzlePieceCacheInfo;
    tess::ColumnSpec<R> position;
    position.name = "LocalPositionSerialized";
    position.sqlType = "TEXT";
    position.get = [](const R& r) { return tess::DbValue(r.LocalPositionSerialized()); };
    position.set = [](R& r, const tess::DbValue& v) {
        std::string text;
        tess::detail::DbField<std::string>::Set(text, v);
        r.SetLocalPositionSerialized(text);
    };
    tess::ColumnSpec<R> state;
    state.name = "PieceStatue";
    state.sqlType = "INTEGER";
    state.get = [](const R& r) { return tess::DbValue(static_cast<int64_t>(r.PieceStatue)); };
    state.set = [](R& r, const tess::DbValue& v) {
        int n = 0;
        tess::detail::DbField<int>::Set(n, v);
        r.PieceStatue = static_cast<EnumPuzzlePieceStatue>(n);
    };
    return {"PuzzlePieceCacheInfo",
            {tess::Column("ID", &R::ID).AutoIncrement(), tess::Column("PieceID", &R::PieceID).NotNull(),
             tess::Column("LevelName", &R::LevelName).NotNull(), position,
             tess::Column("SiblingIndex", &R::SiblingIndex), tess::Column("ClusterItemName", &R::ClusterItemName),
             tess::Column("ClusterSiblingIndex", &R::ClusterSiblingIndex), state}};
}

// -- LevelProgress --

LevelProgress::LevelProgress(std::string levelName, int puzzlePieceCount,
                             std::shared_ptr<std::vector<int>> randomPieceIDs)
    : LevelName(std::move(levelName)), Progress(kNewProgress), PuzzlePieceCount(puzzlePieceCount),
      EnterDateTime(tess::DateTime::Now()), RandomPieceIDs(std::move(randomPieceIDs))
{
}

// Below 1 only the number is stored. From 1 on, the level is marked finished and its tray, piece
// records and piece rows are dropped, as there is no board left to restore. IsFinished stays set
// if a lower value arrives later. The tray is cleared in place, so other holders of the shared
// vector see it empty too.
void LevelProgress::UpdateProgress(float progress)
{
    Progress = progress;
    if (progress < 1) return;
    IsFinished = true;
    if (RandomPieceIDs) RandomPieceIDs->clear();
    PuzzlePieceCacheList.clear();
    DeleteAllPieceCacheInfoInDataBase();
    if (m_puzzlePieceCacheMap) m_puzzlePieceCacheMap->clear();
}

// Shares the caller's vector instead of copying it, so later changes on either side are seen by
// both.
void LevelProgress::UpdateLevelJigsawPuzzlePieceDatas(std::shared_ptr<std::vector<int>> randomPieceIDs)
{
    RandomPieceIDs = std::move(randomPieceIDs);
}

// Adds the record to list, map and database together, and ignores an id that already has one. On a
// level read from JSON, UpdatePuzzlePieceCacheMap has to run first: the empty map created here
// counts as built, and the loaded pieces would then never be indexed.
void LevelProgress::CreatePuzzlePieceCacheInfo(int pieceID)
{
    if (!m_puzzlePieceCacheMap) m_puzzlePieceCacheMap.emplace();
    if (m_puzzlePieceCacheMap->count(pieceID)) return;
    auto info = std::make_shared<PuzzlePieceCacheInfo>(pieceID, LevelName);
    PuzzlePieceCacheList.push_back(info);
    (*m_puzzlePieceCacheMap)[pieceID] = info;
    InsertPieceCacheInfoToDataBase(*info);
}

void LevelProgress::RemovePuzzlePieceCacheInfo(int pieceID)
{
    if (m_puzzlePieceCacheMap) {
        auto it = m_puzzlePieceCacheMap->find(pieceID);
        if (it != m_puzzlePieceCacheMap->end()) {
            // The row goes first, because erasing the map entry invalidates the iterator that
            // leads to the record.
            DeletePieceCacheInfoInDataBase(*it->second);
            m_puzzlePieceCacheMap->erase(it);
        }
    }
    // The list is searched on its own, so a record is also removed while the map is unset.
    auto it = std::find_if(PuzzlePieceCacheList.begin(), PuzzlePieceCacheList.end(),
                           [&](const PieceCacheRef& p) { return p->PieceID == pieceID; });
    if (it != PuzzlePieceCacheList.end()) PuzzlePieceCacheList.erase(it);
}

// Clears the board only; progress, the finished flag and the tray keep their values.
void LevelProgress::RemoveAllPuzzlePieceCacheInfo()
{
    DeleteAllPieceCacheInfoInDataBase();
    if (m_puzzlePieceCacheMap) m_puzzlePieceCacheMap->clear();
    PuzzlePieceCacheList.clear();
}

void LevelProgress::UpdatePuzzlePieceCacheInfo(int pieceID, glm::vec3 localPosition, glm::quat localRotation,
                                               int siblingIndex, const std::string& clusterItemName,
                                               int clusterSiblingIndex, EnumPuzzlePieceStatue pieceStatue)
{
    // A finished level has given up its piece records, so late moves are ignored, as are moves of
    // a piece without a record.
    if (IsFinished) return;
    auto info = GetCacheInfoByPieceID(pieceID);
    if (!info) return;
    info->UpdateInfo(localPosition, localRotation, siblingIndex, clusterItemName, clusterSiblingIndex, pieceStatue);
    UpdatePieceCacheInfoInDataBase(*info);
}

// Returns the shared record itself, not a copy, or null when the map is unset or lacks the id.
PieceCacheRef LevelProgress::GetCacheInfoByPieceID(int pieceId) const
{
    if (!m_puzzlePieceCacheMap) return nullptr;
    auto it = m_puzzlePieceCacheMap->find(pieceId);
    return it == m_puzzlePieceCacheMap->end() ? nullptr : it->second;
}

// Does its work only while the map is unset, so repeated calls cost nothing. The level name must
// be set on each record before the insert, because the piece rows are looked up by it.
void LevelProgress::UpdatePuzzlePieceCacheMap()
{
    if (m_puzzlePieceCacheMap) return;
    m_puzzlePieceCacheMap.emplace();
    for (auto& info : PuzzlePieceCacheList) {
        info->LevelName = LevelName;
        (*m_puzzlePieceCacheMap)[info->PieceID] = info;
        InsertPieceCacheInfoToDataBase(*info);
    }
}

// Repairs a save in which tray and board together do not hold PuzzlePieceCount pieces. Take 4
// pieces, tray {0, 1} and board {1}: the total is 3, so 2 and 3 are added to the tray, and piece
// 1, found in both places, loses its board record. The result is tray {0, 1, 2, 3} and an empty
// board.
void LevelProgress::CheckCacheIsValidity()
{
    UpdatePuzzlePieceCacheMap();
    if (!RandomPieceIDs) RandomPieceIDs = std::make_shared<std::vector<int>>();
    auto& tray = *RandomPieceIDs;
    auto& map = *m_puzzlePieceCacheMap;
    if (static_cast<int>(tray.size() + map.size()) == PuzzlePieceCount) return;

    std::set<int> seen(tray.begin(), tray.end());
    for (auto& [id, info] : map) seen.insert(id);
    // Taken before missing ids are added to the tray, so after an addition the comparison below
    // differs and the overlap loop runs, even if it then finds nothing to remove.
    size_t distinct = seen.size();
    // Piece ids run from 0 to PuzzlePieceCount - 1. Any id found neither in the tray nor on the
    // board goes to the tray, so that the puzzle can be completed.
    if (static_cast<int>(distinct) != PuzzlePieceCount && PuzzlePieceCount > 0)
        for (int id = 0; id < PuzzlePieceCount; ++id)
            if (!seen.count(id)) tray.push_back(id);

    // Equal when nothing was added and no id occurs twice, for example when PuzzlePieceCount is 0.
    if (distinct == tray.size() + map.size()) return;
    // A piece both in the tray and on the board stays in the tray; its placed record goes
    // everywhere, or it would show twice.
    for (int id : tray) {
        auto it = map.find(id);
        if (it == map.end()) continue;
        DeletePieceCacheInfoInDataBase(*it->second);
        // Matches by object, not by id. The map entry still holds the record at this point, so it
        // stays alive until the erase that follows.
        std::erase_if(PuzzlePieceCacheList, [&](const PieceCacheRef& p) { return p.get() == it->second.get(); });
        map.erase(it);
    }
}

// -- row form --

std::string LevelProgress::EnterDateTimeSerialized() const { return EnterDateTime.ToString(kRowTimeFormat); }

// Unreadable text becomes MinValue instead of an error, unlike the date in the JSON form, which
// throws.
void LevelProgress::SetEnterDateTimeSerialized(const std::string& text)
{
    EnterDateTime = tess::DateTime::TryParseExact(text, kRowTimeFormat).value_or(tess::DateTime::MinValue());
}

// Writes ids in tray order, such as "3,0,7". A null tray and an empty one both give an empty
// string, and the setter turns that into an empty vector.
std::string LevelProgress::RandomPieceIDsSerialized() const
{
    std::string out;
    if (!RandomPieceIDs) return out;
    for (size_t i = 0; i < RandomPieceIDs->size(); ++i) out += (i ? "," : "") + std::to_string((*RandomPieceIDs)[i]);
    return out;
}

// Strict, unlike the setter for placed pieces: one bad id throws. An existing vector is refilled
// in place, so its other holders see the new ids.
void LevelProgress::SetRandomPieceIDsSerialized(const std::string& text)
{
    if (!RandomPieceIDs) RandomPieceIDs = std::make_shared<std::vector<int>>();
    RandomPieceIDs->clear();
    if (text.empty()) return;
    for (auto& part : tess::Split(text, ',')) {
        auto id = ToInt(part);
        if (!id) tess::Throw(tess::ErrorKind::Format, "LevelProgress", "the tray id \"" + part + "\" is not a number");
        RandomPieceIDs->push_back(*id);
    }
}

std::string LevelProgress::PuzzlePieceCacheSerialized() const
{
    // In the order the records were made, as the list holds them, not by id: a restore regroups
    // each cluster's members in this order, and the cluster's name follows it.
    std::string out;
    if (!m_puzzlePieceCacheMap) return out;
    std::set<int> written;
    for (auto& info : PuzzlePieceCacheList) {
        // Skips null entries, records the map does not know and repeated ids, so a list of 5, 2, 5
        // gives "5,2".
        if (!info || !m_puzzlePieceCacheMap->count(info->PieceID) || !written.insert(info->PieceID).second) continue;
        out += (out.empty() ? "" : ",") + std::to_string(info->PieceID);
    }
    return out;
}

// LevelName must be set before this runs, since the piece rows are queried by it. Only ids that
// have a stored row come back: "5,2,9" with rows for 5 and 9 restores 5 and 9 in that order.
// CheckCacheIsValidity can then return piece 2 to the tray.
void LevelProgress::SetPuzzlePieceCacheSerialized(const std::string& text)
{
    // Creates the map even for empty text, so UpdatePuzzlePieceCacheMap takes the level as indexed
    // and does not insert its pieces again.
    m_puzzlePieceCacheMap.emplace();
    PuzzlePieceCacheList.clear();
    if (text.empty()) return;
    // One query for the level, not one a piece: a 400-piece board reads back at once.
    auto stored = GetPieceCacheInfosFromDataBase(LevelName);
    for (auto& part : tess::Split(text, ',')) {
        auto id = ToInt(part);
        if (!id) continue;
        auto found = stored.find(*id);
        if (found == stored.end() || m_puzzlePieceCacheMap->count(*id)) continue;
        (*m_puzzlePieceCacheMap)[*id] = found->second;
        PuzzlePieceCacheList.push_back(found->second);
    }
}

tess::TableSpec<LevelProgress> LevelProgress::DescribeTable()
{
    using R = LevelProgress;
    // Builds a text column from a getter and setter pair, for members that have no direct column
    // type. The member pointers are captured by value, because the column outlives this call.
    auto text = [](const char* name, std::string (R::*get)() const, void (R::*set)(const std::string&)) {
        tess::ColumnSpec<R> c;
        c.name = name;
        c.sqlType = "TEXT";
        c.get = [get](const R& r) { return tess::DbValue((r.*get)()); };
        c.set = [set](R& r, const tess::DbValue& v) {
            std::string s;
            tess::detail::DbField<std::string>::Set(s, v);
            (r.*set)(s);
        };
        return c;
    };
    // LevelName stands ahead of PuzzlePieceCacheSerialized, whose setter depends on it. Keep that
    // order when adding columns.
    return {"LevelProgress",
            {tess::Column("ID", &R::ID).AutoIncrement(), tess::Column("LevelName", &R::LevelName).NotNull().Unique(),
             tess::Column("Progress", &R::Progress), tess::Column("AllEdgeFinished", &R::AllEdgeFinished),
             tess::Column("PuzzlePieceCount", &R::PuzzlePieceCount),
             text("EnterDateTimeSerialized", &R::EnterDateTimeSerialized, &R::SetEnterDateTimeSerialized),
             tess::Column("IsFinished", &R::IsFinished),
             text("RandomPieceIDsSerialized", &R::RandomPieceIDsSerialized, &R::SetRandomPieceIDsSerialized),
             text("PuzzlePieceCacheSerialized", &R::PuzzlePieceCacheSerialized, &R::SetPuzzlePieceCacheSerialized)}};
}

// -- JSON form --

tess::Json LevelProgress::ToJson() const
{
    // A null tray is written as an empty array, so it reads back as an empty vector, not as null.
    tess::Json tray = tess::Json::Array();
    if (RandomPieceIDs)
        for (int id : *RandomPieceIDs) tray.Push(id);
    tess::Json pieces = tess::Json::Array();
    for (auto& info : PuzzlePieceCacheList) pieces.Push(info->ToJson());
    return tess::Json{{"LevelName", LevelName},
                      {"Progress", Progress},
                      {"AllEdgeFinished", AllEdgeFinished},
                      {"PuzzlePieceCount", PuzzlePieceCount},
                      {"EnterDateTime", EnterDateTime.ToString(kJsonTimeFormat)},
                      {"IsFinished", IsFinished},
                      {"RandomPieceIDs", std::move(tray)},
                      {"PuzzlePieceCacheList", std::move(pieces)}};
}

// Touches no database. Missing keys keep their defaults, except the date, which ReadJsonTime
// always sets; anything but an object throws.
LevelProgress LevelProgress::FromJson(const tess::Json& json)
{
    if (!json.IsObject()) tess::Throw(tess::ErrorKind::Json, "LevelProgress", "a level record is a JSON object");
    LevelProgress p;
    // Left unset so that the first UpdatePuzzlePieceCacheMap call names, indexes and stores the
    // pieces read below.
    p.m_puzzlePieceCacheMap.reset();
    if (auto* v = json.Find("LevelName"); v && !v->IsNull()) p.LevelName = v->AsString();
    if (auto* v = json.Find("Progress")) p.Progress = v->AsFloat();
    if (auto* v = json.Find("AllEdgeFinished")) p.AllEdgeFinished = v->AsBool();
    if (auto* v = json.Find("PuzzlePieceCount")) p.PuzzlePieceCount = v->AsInt();
    p.EnterDateTime = ReadJsonTime(json.Find("EnterDateTime"));
    if (auto* v = json.Find("IsFinished")) p.IsFinished = v->AsBool();
    if (auto* v = json.Find("RandomPieceIDs"); v && v->IsArray()) {
        p.RandomPieceIDs = std::make_shared<std::vector<int>>();
        v->ForEach([&](const tess::Json& id) { p.RandomPieceIDs->push_back(id.AsInt()); });
    }
    if (auto* v = json.Find("PuzzlePieceCacheList"); v && v->IsArray())
        v->ForEach([&](const tess::Json& piece) {
            p.PuzzlePieceCacheList.push_back(
                std::make_shared<PuzzlePieceCacheInfo>(PuzzlePieceCacheInfo::FromJson(piece)));
        });
    return p;
}

// -- piece rows --

PieceCacheRef LevelProgress::GetPieceCacheInfoFromDataBase(const std::string& levelName, int pieceID)
{
    // Builds a new object from the row, separate from the one a loaded level holds, so changing it
    // does not change the level. No matching row gives null.
    return LocalDatabase::Run(
        "LevelProgress.GetPieceCacheInfoFromDataBase", PieceCacheRef(), [&](tess::Database& db) -> PieceCacheRef {
            auto row = db.First<PuzzlePieceCacheInfo>("LevelName = ? AND PieceID = ?", {levelName, int64_t(pieceID)});
            return row ? std::make_shared<PuzzlePieceCacheInfo>(std::move(*row)) : nullptr;
        });
}

std::map<int, PieceCacheRef> LevelProgress::GetPieceCacheInfosFromDataBase(const std::string& levelName)
{
    return LocalDatabase::Run(
        "LevelProgress.GetPieceCacheInfosFromDataBase", std::map<int, PieceCacheRef>(), [&](tess::Database& db) {
            std::map<int, PieceCacheRef> byPiece;
            for (auto& row : db.Where<PuzzlePieceCacheInfo>("LevelName = ?", {levelName}))
                byPiece.try_emplace(row.PieceID, std::make_shared<PuzzlePieceCacheInfo>(std::move(row)));
            return byPiece;
        });
}

// The table sets no unique rule on level name and piece id, so this count is what prevents a
// second row. An existing row is left as it is, even when info holds newer values.
void LevelProgress::InsertPieceCacheInfoToDataBase(PuzzlePieceCacheInfo& info)
{
    LocalDatabase::Run("LevelProgress.InsertPieceCacheInfoToDataBase", [&](tess::Database& db) {
        if (db.Count<PuzzlePieceCacheInfo>("LevelName = ? AND PieceID = ?", {info.LevelName, int64_t(info.PieceID)}))
            return;
        db.Insert(info);
    });
}

void LevelProgress::DeletePieceCacheInfoInDataBase(const PuzzlePieceCacheInfo& info)
{
    LocalDatabase::Run("LevelProgress.DeletePieceCacheInfoInDataBase", [&](tess::Database& db) { db.Delete(info); });
}

// Deletes by level name, so it also reaches rows whose records are not in memory.
void LevelProgress::DeleteAllPieceCacheInfoInDataBase() const
{
    LocalDatabase::Run("LevelProgress.DeleteAllPieceCacheInfoInDataBase",
                       [&](tess::Database& db) { db.DeleteWhere<PuzzlePieceCacheInfo>("LevelName = ?", {LevelName}); });
}

void LevelProgress::UpdatePieceCacheInfoInDataBase(PuzzlePieceCacheInfo& info)
{
    LocalDatabase::Run("LevelProgress.UpdatePieceCacheInfoInDataBase", [&](tess::Database& db) {
        // One updated row means info was tied to its stored row. Otherwise, as when the insert was
        // skipped because a row already existed, the row is looked up by name and piece id and
        // replaced.
        if (db.Update(info) == 1) return;
        auto old =
            db.First<PuzzlePieceCacheInfo>("LevelName = ? AND PieceID = ?", {info.LevelName, int64_t(info.PieceID)});
        // With no stored row nothing is written, so an update cannot bring back a piece that was
        // deleted.
        if (!old) return;
        db.Delete(*old);
        // Drops the ID that matched no row before the record is inserted anew.
        info.ID = 0;
        db.Insert(info);
    });
}

}  // namespace Tessary2
