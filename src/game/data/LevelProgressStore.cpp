/*
 * Holds the record of the level being played together with the lists about all levels, and moves
 * them between memory, the local database, the settings store and the preferences. A change in
 * play goes into the record in memory first and then into its row; the JSON copies and the summary
 * follow at a save, which ends by packing the lists into '&'-separated settings. Loading goes the
 * other way: the row first, the stored JSON when there is no row or the summary tells of a later
 * entry. InitLevelCacheData has to run before the lists can be saved, since SaveLevelCacheData
 * returns at once until then. Lookups in a list that is not filled yet answer as if it were empty.
 */
#include "game/data/LevelProgressStore.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/core/Time.h"
#include "engine/io/File.h"
#include "engine/io/Preferences.h"
#include "framework/base/FrameworkComponent.h"
#include "game/data/LocalDatabase.h"
#include "game/data/SettingMgr.h"
#include "game/data/SqlManager.h"
#include "game/foundation/Utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>

namespace Tessary2 {

using CloudBackup::Runtime::SettingMgr;

namespace {

constexpr const char* kTestThrowLevel = "mz2-home-136";

// Throws instead of returning null, so the callers here use the result without a test.
SettingMgr& Store()
{
    auto* store = SettingMgr::Instance();
    if (!store) tess::Throw(tess::ErrorKind::InvalidOperation, "LevelProgressStore", "there is no settings store");
    return *store;
}

// A stored list: missing or empty text is no entries.
std::vector<std::string> GetList(const std::string& key, char separator)
{
    // Missing and empty text are settled before the split, so no caller meets a single empty entry
    // made from an empty setting.
    std::string text = Store().GetString(key, "");
    if (text.empty()) return {};
    return tess::Split(text, separator);
}

// An empty list removes its key.
void SetList(const std::string& key, const std::vector<std::string>& values, char separator, bool isBackup)
{
    // GetList reads a removed key as no entries, so an emptied list still comes back empty.
    if (values.empty()) {
        Store().RemoveSetting(key);
        return;
    }
    Store().SetStringArray(key, values, separator, isBackup);
}

// The whole text has to be the number: "12" gives 12, while "", "12a", " 12" and a value too large
// for int give nothing.
std::optional<int> ToInt(const std::string& text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// As strict as ToInt, and independent of the locale: the decimal point is always '.', as in
// "0.35".
std::optional<double> ToNumber(const std::string& text)
{
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The same key names the level's JSON in the settings store and in the preferences.
std::string LevelKey(const std::string& levelName) { return LevelProgressStore::kLevelKeyPrefix + levelName; }

// Either copy will do, because GetLevelProgressInfo falls back to the preferences when the
// settings store has no such key.
bool HasLevelJson(const std::string& levelName)
{
    return Store().HasSetting(LevelKey(levelName)) || tess::Preferences::HasKey(LevelKey(levelName));
}

// Null means there is no stored object; a member of the wrong kind throws, and both callers catch
// that.
std::shared_ptr<LevelProgress> ReadStoredRecord(const std::string& levelName)
{
    auto json = Store().GetObject<tess::Json>(LevelKey(levelName));
    if (!json) return nullptr;
    return std::make_shared<LevelProgress>(LevelProgress::FromJson(*json));
}

// Entries of summaries compare by instant, whatever zone each was read in.
int64_t Instant(const tess::DateTime& time) { return time.ToUniversalTime().Ticks(); }

// Whether `entry` is a later entry into a level than `than`, to the second that the summaries and
// the database's rows keep.
bool EnteredLater(const tess::DateTime& entry, const tess::DateTime& than)
{
    // Both sides are cut to whole seconds before comparing. An entry at 10:00:00.7 is not later
    // than a row holding 10:00:00; without the cut, a record just entered would seem newer than
    // its own row.
    return Instant(entry) / tess::TimeSpan::kTicksPerSecond > Instant(than) / tess::TimeSpan::kTicksPerSecond;
}

// The store's own format is tried first, then whatever the general parser accepts. Text that fits
// neither throws, and InitLevelCacheData drops that one entry.
tess::DateTime ParsePostcardTime(const std::string& text)
{
    if (auto exact = tess::DateTime::TryParseExact(text, LevelProgressStore::kPostcardTimeFormat)) return *exact;
    if (auto lenient = tess::DateTime::TryParse(text)) return *lenient;
    tess::Throw(tess::ErrorKind::Format, "LevelProgressStore", "\"" + text + "\" is not a time");
}

std::string QuotedSql(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

}  // namespace

// -- the level being played --

void LevelProgressStore::InitPlayingLevelProgress(const std::string& levelName, int puzzlePieceCount,
                                                  std::shared_ptr<std::vector<int>> randomPieceIDs)
{
    if (hooks.clearPlayLater) hooks.clearPlayLater(levelName);
    m_currentLevelProgress = std::make_shared<LevelProgress>(levelName, puzzlePieceCount, std::move(randomPieceIDs));
    // Counted from zero, the interval has already passed once the game time reaches
    // kAutoSaveInterval, so the first automatic save need not wait for a full interval of play.
    m_fLastSaveLevelTime = 0;
    m_playSaved = false;
    // The old row of this name goes first, along with its piece rows; otherwise a search by level
    // name could find the earlier game.
    InsertLevelProgressToDataBase(*m_currentLevelProgress, true);
}

void LevelProgressStore::ContinueLevelProgress(std::shared_ptr<LevelProgress> levelProgress)
{
    // A null record leaves the level being played as it is.
    if (!levelProgress) return;
    levelProgress->EnterDateTime = tess::DateTime::Now();
    // A level continued from the main page has its summary stored already.
    m_playSaved = GetLevelSimpleProgressInfo(levelProgress->LevelName) != nullptr;
    // The argument is empty after the move, so its name is read above and the steps below go
    // through the member.
    m_currentLevelProgress = std::move(levelProgress);
    // A progress with no row of its own (its stored copy, read as newer than a row the database
    // kept while it refused changes) takes that row's place, so that the changes to come reach it.
    InsertLevelProgressToDataBase(*m_currentLevelProgress, !m_currentLevelProgress->IsInLocalDatabase);
}

void LevelProgressStore::UpdatePlayingLevelJigsawPuzzlePieceDatas(std::shared_ptr<std::vector<int>> randomPieceIDs)
{
    if (!m_currentLevelProgress) return;
    // The record changes before its row is written, because the row is made from the record's
    // present state. The other playing-level steps keep the same order.
    m_currentLevelProgress->UpdateLevelJigsawPuzzlePieceDatas(std::move(randomPieceIDs));
    UpdateLevelProgressInDataBase(*m_currentLevelProgress);
}

void LevelProgressStore::CreatePlayingLevelPuzzlePieceCacheInfo(int pieceID)
{
    if (!m_currentLevelProgress) return;
    // The record sees to the piece's own row, and the update below then writes the list of placed
    // ids. Reading a level row drops ids that have no piece row, so the piece's row has to be
    // there for the id to count.
    m_currentLevelProgress->CreatePuzzlePieceCacheInfo(pieceID);
    UpdateLevelProgressInDataBase(*m_currentLevelProgress);
}

void LevelProgressStore::RemovePlayingLevelPuzzlePieceCacheInfo(int pieceID)
{
    if (!m_currentLevelProgress) return;
    m_currentLevelProgress->RemovePuzzlePieceCacheInfo(pieceID);
    UpdateLevelProgressInDataBase(*m_currentLevelProgress);
}

void LevelProgressStore::UpdatePlayingLevelProgress(float progress)
{
    if (!m_currentLevelProgress) return;
    // At 1 or more this also empties the tray and the placed pieces, so the row written next holds
    // the emptied lists.
    m_currentLevelProgress->UpdateProgress(progress);
    UpdateLevelProgressInDataBase(*m_currentLevelProgress);
}

void LevelProgressStore::UpdatePlayingLevelPuzzlePieceCacheInfo(int pieceID, glm::vec3 localPosition,
                                                                glm::quat localRotation, int siblingIndex,
                                                                const std::string& clusterItemName,
                                                                int clusterSiblingIndex,
                                                                EnumPuzzlePieceStatue pieceStatue, bool autoSave)
{
    if (!m_currentLevelProgress) return;
    // No update of the level's row follows: moving a piece that is already placed changes neither
    // the tray nor the list of placed ids.
    m_currentLevelProgress->UpdatePuzzlePieceCacheInfo(pieceID, localPosition, localRotation, siblingIndex,
                                                       clusterItemName, clusterSiblingIndex, pieceStatue);
    // The drop's rows are the level's record, committed at the end of this frame; its JSON is the
    // copy for a database that is off or lost, which need not hold the frame up. The first save
    // of a level's play is written in the frame all the same: its summary is what offers the
    // level to be continued rather than begun again over its rows.
    if (autoSave && tess::Time::GameTime() - m_fLastSaveLevelTime >= kAutoSaveInterval) {
        // Background writing needs both conditions: a save of this play already written in the
        // frame, and a database that is on to hold the newest state meanwhile.
        bool inBackground = m_playSaved && LocalDatabase::IsOn();
        SavePlayingLevelProgress(false, inBackground);
        // Set after the save has returned, so if it throws, the next automatic save is again
        // written in the frame.
        m_playSaved = true;
    }
}

void LevelProgressStore::SavePlayingLevelProgress(bool deleteCurrentProgress)
{
    SavePlayingLevelProgress(deleteCurrentProgress, false);
}

void LevelProgressStore::SavePlayingLevelProgress(bool deleteCurrentProgress, bool inBackground)
{
    if (!m_currentLevelProgress) return;
    auto& p = *m_currentLevelProgress;
    // Any save restarts the automatic interval, including one asked for by a caller or by the life
    // cycle.
    m_fLastSaveLevelTime = tess::Time::GameTime();
    tess::Json json = p.ToJson();
    // The JSON is handed to both stores here; SaveLevelCacheData below has them written out, and
    // does nothing before the caches are loaded.
    Store().SetObject(LevelKey(p.LevelName), json, false);
    tess::Preferences::SetString(LevelKey(p.LevelName), json.Dump(2));
    if (m_allLevelProgressMap)
        m_allLevelProgressMap->insert_or_assign(
            p.LevelName, LevelSimpleProgress(p.LevelName, p.Progress, p.PuzzlePieceCount, p.EnterDateTime));
    // The search keeps a level that is finished again from being listed twice.
    if (p.Progress >= 1 && m_completedLevels &&
        std::find(m_completedLevels->begin(), m_completedLevels->end(), p.LevelName) == m_completedLevels->end())
        m_completedLevels->push_back(p.LevelName);
    SaveLevelCacheData(inBackground);
    // `p` refers to this very record, so releasing it has to be the last step.
    if (deleteCurrentProgress) m_currentLevelProgress.reset();
}

// -- saved levels --

std::shared_ptr<LevelProgress> LevelProgressStore::GetLevelProgressInfo(const std::string& levelName)
{
    // A record that comes from here is marked as having a row; one read from JSON below is not,
    // and ContinueLevelProgress goes by that mark.
    auto record = GetLevelProgressFromDataBase(levelName);
    // The row is written at every change and so is the newest record, unless the database has
    // refused the level's changes since (a file it can read but not write, a lock held by another
    // program): the stored copy of a later entry into the level then holds what was played.
    bool copyIsLater = false;
    if (record) {
        // The summary is already in memory, so the JSON is parsed only when it may win. With a row
        // entered at 10:00:00 and a summary at 10:05:00 the copy is read; with equal times it is
        // not.
        const LevelSimpleProgress* summary = GetLevelSimpleProgressInfo(levelName);
        copyIsLater = summary && EnteredLater(summary->EnterDateTime, record->EnterDateTime);
    }
    if (!record || copyIsLater) {
        std::shared_ptr<LevelProgress> copy;
        std::string key = LevelKey(levelName);
        try {
            // The settings store is preferred, and the preferences count only when it has no such
            // key, not when its value is unreadable.
            if (Store().HasSetting(key)) {
                copy = ReadStoredRecord(levelName);
            } else if (tess::Preferences::HasKey(key)) {
                copy = std::make_shared<LevelProgress>(
                    LevelProgress::FromJson(tess::Json::Parse(tess::Preferences::GetString(key), key)));
            }
        } catch (const std::exception& e) {
            tess::Log::Warn("The saved progress of '{}' is unreadable: {}", levelName, e.what());
            // With a row at hand an unreadable copy is no loss: `copy` stays null and the row is
            // kept.
            if (!record) return nullptr;
        }
        // The copy's own time is checked as well, since the summary that led here is stored apart
        // from it and may be of another entry. Without a row the copy is taken whatever its time,
        // even if it is null.
        if (!record || (copy && EnteredLater(copy->EnterDateTime, record->EnterDateTime))) {
            if (record)
                tess::Log::Warn("The progress of '{}' in the database is older than its stored copy", levelName);
            // The record taken now has no row of its own, so continuing it replaces the older row.
            record = copy;
        }
    }
    if (!record) return nullptr;
    // Runs for either source, so callers get a record in which no piece is both in the tray and
    // placed.
    record->CheckCacheIsValidity();
    return record;
}

// The pointer leads into the map and is good until that entry is erased or the map is cleared; a
// later save of the same level overwrites the summary it points to.
const LevelSimpleProgress* LevelProgressStore::GetLevelSimpleProgressInfo(const std::string& levelName) const
{
    if (!m_allLevelProgressMap) return nullptr;
    auto it = m_allLevelProgressMap->find(levelName);
    return it == m_allLevelProgressMap->end() ? nullptr : &it->second;
}

// A level without a summary counts as 0, which is below the 0.01 that a started level has.
float LevelProgressStore::GetLevelProgress(const std::string& levelName) const
{
    auto* summary = GetLevelSimpleProgressInfo(levelName);
    return summary ? summary->Progress : 0.0f;
}

std::vector<std::string>
LevelProgressStore::SortedNames(const std::function<bool(const LevelSimpleProgress&)>& keep) const
{
    std::vector<const LevelSimpleProgress*> picked;
    if (m_allLevelProgressMap)
        for (auto& [name, summary] : *m_allLevelProgressMap)
            if (keep(summary)) picked.push_back(&summary);
    // Latest entry first. Entries made at the same instant come in no fixed order.
    std::sort(picked.begin(), picked.end(),
              [](auto* a, auto* b) { return Instant(a->EnterDateTime) > Instant(b->EnterDateTime); });
    std::vector<std::string> names;
    for (auto* s : picked) names.push_back(s->LevelName);
    return names;
}

std::vector<std::string> LevelProgressStore::GetAllSavedLevels() const
{
    return SortedNames([](const LevelSimpleProgress&) { return true; });
}

std::vector<std::string> LevelProgressStore::GetAllInProgressLevels() const
{
    // A level just begun is at 0.01 and so belongs here; one at exactly 0 appears only among the
    // saved levels.
    return SortedNames([](const LevelSimpleProgress& s) { return s.Progress > 0 && s.Progress < 1; });
}

std::vector<std::string> LevelProgressStore::GetAllCompletedLevels() const
{
    return SortedNames([](const LevelSimpleProgress& s) { return s.Progress >= 1; });
}

// Asks the list of completed levels, not the summaries. The list keeps a level that was begun
// again or deleted, while GetAllCompletedLevels goes by its present progress.
bool LevelProgressStore::HasLevelsBeenCompleted(const std::string& levelName) const
{
    return m_completedLevels &&
           std::find(m_completedLevels->begin(), m_completedLevels->end(), levelName) != m_completedLevels->end();
}

void LevelProgressStore::CheckUpdatedLevelProgressIsRecorded(const std::vector<std::string>& levelNames)
{
    if (!m_allLevelProgressMap) return;
    // The tables list thousands of levels and the database holds a few: one statement tells which.
    std::set<std::string> stored = LevelNamesInDataBase();
    for (auto& name : levelNames) {
        // A summary already present is left alone, even if the row differs; only levels that have
        // a row and no summary get the full read below.
        if (m_allLevelProgressMap->count(name) || !stored.count(name)) continue;
        if (auto row = GetLevelProgressFromDataBase(name))
            m_allLevelProgressMap->insert_or_assign(
                name, LevelSimpleProgress(name, row->Progress, row->PuzzlePieceCount, row->EnterDateTime));
    }
}

void LevelProgressStore::DeleteLevelProgress(const std::string& levelName)
{
    // The row, both JSON copies and the summary all have to go, because GetLevelProgressInfo would
    // bring the level back from any copy left behind.
    DeleteLevelProgressInDataBase(levelName);
    Store().RemoveSetting(LevelKey(levelName));
    tess::Preferences::DeleteKey(LevelKey(levelName));
    if (m_allLevelProgressMap) m_allLevelProgressMap->erase(levelName);
    SaveLevelCacheData();
    if (hooks.levelsChanged) hooks.levelsChanged();
    // Released last, so `levelName` stays valid through the steps above even when it refers to
    // this record's own name. The hook therefore still runs with the record in place.
    if (m_currentLevelProgress && m_currentLevelProgress->LevelName == levelName) m_currentLevelProgress.reset();
}

void LevelProgressStore::DeleteAllLevelProgress()
{
    // The names are copied out, so the map can be cleared afterwards. Only levels with a summary
    // are reached; the list of completed levels and the level being played stay.
    for (auto& name : GetAllSavedLevels()) {
        DeleteLevelProgressInDataBase(name);
        Store().RemoveSetting(LevelKey(name));
        tess::Preferences::DeleteKey(LevelKey(name));
    }
    if (m_allLevelProgressMap) m_allLevelProgressMap->clear();
}

// -- level caches --

void LevelProgressStore::Migrate(const std::string& oldKey, const std::string& newKey)
{
    // Removing the old key at the end makes this a single conversion: "a,b" under the old key
    // becomes "a&b" under the new one, and later calls return here.
    if (!Store().HasSetting(oldKey)) return;
    std::string text = Store().GetString(oldKey, "");
    std::replace(text.begin(), text.end(), ',', '&');
    Store().SetString(newKey, text, false);
    Store().RemoveSetting(oldKey);
}

// Each list is loaded only while it is unfilled, so a second call reads nothing again and just
// saves.
void LevelProgressStore::InitLevelCacheData()
{
    if (!m_allLevelProgressMap) {
        CreateLevelProgressTable();
        m_allLevelProgressMap.emplace();
        // Comes before the test below, which looks for the new name of this key.
        Migrate("AllLevelProgressKey", kOldProgressListKey);
        // Summaries are read when the conversion is done or there is nothing to convert, as on a
        // first start. Otherwise they are built from the full records named in the old list.
        if (Store().HasSetting(kConvertedKey) || !Store().HasSetting(kOldProgressListKey)) {
            bool upgraded = hooks.upgradedFromOlderVersion && hooks.upgradedFromOlderVersion();
            for (auto& entry : GetList(kSummariesKey, '&')) {
                auto parts = tess::Split(entry, '_');
                // An entry is name, progress, piece count and seconds:
                // "home-1_0.35_144_1700000000" gives level home-1 at 0.35 with 144 pieces.
                // Anything shorter is dropped.
                if (parts.size() < 4) continue;
                // Unreadable progress becomes 0, and the entry then survives only if the level's
                // JSON exists. An unreadable piece count drops the entry altogether.
                float progress = static_cast<float>(ToNumber(parts[1]).value_or(0));
                auto pieces = ToInt(parts[2]);
                if (!pieces) continue;
                // Stays in force when the seconds are unreadable, which puts the level among the
                // latest entered.
                tess::DateTime entered = tess::DateTime::Now();
                if (auto seconds = ToNumber(parts[3])) entered = Utils::ConvertFromUnixTimestamp(*seconds);
                if (progress >= 1 && *pieces >= 144 && upgraded && hooks.hasZoomCompletedHardLevel &&
                    !hooks.hasZoomCompletedHardLevel() && hooks.setZoomCompletedHardLevel)
                    hooks.setZoomCompletedHardLevel();
                // An unfinished level without its JSON is not offered for continuing; a finished
                // one needs no record. If a dropped level still has a row,
                // CheckUpdatedLevelProgressIsRecorded can restore its summary.
                if (progress < 1 && !HasLevelJson(parts[0])) continue;
                m_allLevelProgressMap->insert_or_assign(parts[0],
                                                        LevelSimpleProgress(parts[0], progress, *pieces, entered));
            }
        } else {
            for (auto& name : GetList(kOldProgressListKey, '&')) {
                if (!Store().HasSetting(LevelKey(name))) continue;
                std::shared_ptr<LevelProgress> record;
                try {
                    record = ReadStoredRecord(name);
                } catch (const std::exception&) {
                    // One unreadable record costs only its own summary, and the conversion goes
                    // on.
                    continue;
                }
                if (!record || record->Progress <= 0) continue;
                m_allLevelProgressMap->insert_or_assign(
                    record->LevelName, LevelSimpleProgress(record->LevelName, record->Progress,
                                                           record->PuzzlePieceCount, record->EnterDateTime));
            }
            // The old list stays in the store, so this mark is what sends later starts to the
            // summaries. It is set even when no record could be read.
            Store().SetInt(kConvertedKey, 1, false);
        }
    }
    if (!m_completedLevels) {
        Migrate("CompletedLevelsCacheKey", kCompletedKey);
        m_completedLevels = GetList(kCompletedKey, '&');
    }
    if (!m_allLevelEnterTimesMap) {
        Migrate("LevelEnterTimesKey", kEnterTimesKey);
        m_allLevelEnterTimesMap.emplace();
        for (auto& entry : GetList(kEnterTimesKey, '&')) {
            auto parts = tess::Split(entry, '|');
            // An entry is "name|count". Without the separator it is dropped; with an unreadable
            // count the level is kept at 0.
            if (parts.size() < 2) continue;
            m_allLevelEnterTimesMap->insert_or_assign(parts[0], ToInt(parts[1]).value_or(0));
        }
    }
    if (!m_allUnlockedLevelAndCollections) {
        Migrate("AllUnlockedLevelNamesCacheKey", kUnlockedKey);
        m_allUnlockedLevelAndCollections = GetList(kUnlockedKey, '&');
        // With no list stored, the names are gathered from the settings that mark single unlocks.
        // The mark is cut out of the setting's name wherever it stands, and what lies before and
        // after it is joined.
        if (m_allUnlockedLevelAndCollections->empty()) {
            std::vector<std::string> names;
            Store().GetAllSettingNames(&names);
            for (auto& name : names)
                if (auto at = name.find(kUnlockMarkPrefix); at != std::string::npos)
                    m_allUnlockedLevelAndCollections->push_back(
                        name.substr(0, at) + name.substr(at + std::string_view(kUnlockMarkPrefix).size()));
        }
        // SaveLevelCacheData does not write this list, so it has to be put into the store here.
        SaveAllUnlockedSomethings();
    }
    if (!m_allPostcardCompletedMap) {
        Migrate("PostcardCompletedTimeMapCacheKey", kPostcardsKey);
        m_allPostcardCompletedMap.emplace();
        for (auto& entry : GetList(kPostcardsKey, '&')) {
            auto parts = tess::Split(entry, '|');
            if (parts.size() < 2) continue;
            auto id = ToInt(parts[0]);
            if (!id) continue;
            // Caught entry by entry, so one bad time does not cost the rest. The right side of an
            // assignment is evaluated first, so a time that throws leaves no empty entry in the
            // map.
            try {
                (*m_allPostcardCompletedMap)[*id] = ParsePostcardTime(parts[1]);
            } catch (const tess::Error&) {
            }
        }
    }
    // Set once all the lists are filled, because SaveLevelCacheData dereferences them without a
    // test.
    m_cachesLoaded = true;
    SaveLevelCacheData();
}

void LevelProgressStore::SaveLevelCacheData() { SaveLevelCacheData(false); }

void LevelProgressStore::SaveLevelCacheData(bool inBackground)
{
    // An earlier save would find lists that are not loaded, and writing them would replace the
    // stored ones.
    if (!m_cachesLoaded) return;
    std::vector<std::string> summaries;
    for (auto& [name, s] : *m_allLevelProgressMap) {
        // Fractions of a second are lost here, which is why EnteredLater compares whole seconds.
        auto seconds = static_cast<int64_t>(Utils::ConvertToUnixTimestamp(s.EnterDateTime));
        // Has to match the order and separators that InitLevelCacheData splits by.
        summaries.push_back(name + "_" + ShortestText(s.Progress) + "_" + std::to_string(s.PuzzlePieceCount) + "_" +
                            std::to_string(seconds));
    }
    SetList(kSummariesKey, summaries, '&', true);
    SetList(kCompletedKey, *m_completedLevels, '&', false);
    std::vector<std::string> enters;
    for (auto& [name, count] : *m_allLevelEnterTimesMap) enters.push_back(name + "|" + std::to_string(count));
    SetList(kEnterTimesKey, enters, '&', false);
    std::vector<std::string> postcards;
    for (auto& [id, time] : *m_allPostcardCompletedMap)
        postcards.push_back(std::to_string(id) + "|" + time.ToString(kPostcardTimeFormat));
    SetList(kPostcardsKey, postcards, '&', true);
    if (inBackground) {
        // The preferences are included because a save in play has just put the level's JSON there
        // too.
        Store().SaveInBackground();
        tess::Preferences::SaveInBackground();
    } else {
        Store().Save();
    }
}

int LevelProgressStore::GetLevelEnterTimes(const std::string& levelName) const
{
    if (!m_allLevelEnterTimesMap) return 0;
    auto it = m_allLevelEnterTimesMap->find(levelName);
    return it == m_allLevelEnterTimesMap->end() ? 0 : it->second;
}

void LevelProgressStore::RecordLevelEnterTimes(const std::string& levelName)
{
    // The count changes in memory and reaches the store with the next SaveLevelCacheData.
    if (!m_allLevelEnterTimesMap) m_allLevelEnterTimesMap.emplace();
    (*m_allLevelEnterTimesMap)[levelName] = GetLevelEnterTimes(levelName) + 1;
}

void LevelProgressStore::SaveAllUnlockedSomethings()
{
    // An unfilled or empty list removes the key, and the next start then gathers the names from
    // the unlock marks again.
    SetList(kUnlockedKey, m_allUnlockedLevelAndCollections.value_or(std::vector<std::string>()), '&', true);
}

void LevelProgressStore::UnlockSomething(const std::string& levelName, bool updateLevels, bool uploadPlayerData)
{
    if (!m_allUnlockedLevelAndCollections) m_allUnlockedLevelAndCollections.emplace();
    m_allUnlockedLevelAndCollections->push_back(levelName);
    // Stored before the hooks run, so an upload that reads the settings finds the new name. A name
    // unlocked twice is listed twice, which the lookup does not mind.
    SaveAllUnlockedSomethings();
    if (uploadPlayerData && hooks.uploadPlayerData) hooks.uploadPlayerData();
    if (updateLevels && hooks.levelsChanged) hooks.levelsChanged();
}

bool LevelProgressStore::GetSomethingIsUnlock(const std::string& levelName) const
{
    return m_allUnlockedLevelAndCollections &&
           std::find(m_allUnlockedLevelAndCollections->begin(), m_allUnlockedLevelAndCollections->end(), levelName) !=
               m_allUnlockedLevelAndCollections->end();
}

void LevelProgressStore::RecordPostcardCompletedTime(int postcardId)
{
    // Completing a postcard again replaces its earlier time.
    if (!m_allPostcardCompletedMap) m_allPostcardCompletedMap.emplace();
    (*m_allPostcardCompletedMap)[postcardId] = tess::DateTime::Now();
}

tess::DateTime LevelProgressStore::GetPostcardCompletedTime(int postcardId) const
{
    if (m_allPostcardCompletedMap)
        if (auto it = m_allPostcardCompletedMap->find(postcardId); it != m_allPostcardCompletedMap->end())
            return it->second;
    // A postcard not completed gives the present time, so GetPostcardIsCompleted is the way to
    // tell the two apart.
    return tess::DateTime::Now();
}

bool LevelProgressStore::GetPostcardIsCompleted(int postcardId) const
{
    return m_allPostcardCompletedMap && m_allPostcardCompletedMap->count(postcardId);
}

std::vector<int> LevelProgressStore::GetAllCompletedPostcard() const
{
    std::vector<int> ids;
    if (m_allPostcardCompletedMap)
        for (auto& [id, time] : *m_allPostcardCompletedMap) ids.push_back(id);
    return ids;
}

// -- life cycle --

void LevelProgressStore::SaveSettingsOnLifeCycle(double now, double interval, bool launchSucceeded)
{
    // Focus loss and pause share one time stamp, so a pause right after a focus loss does not save
    // again. With an interval of 5 and a save at 100, calls up to and including 105 do nothing.
    if (!launchSucceeded || now - m_fPauseSaveSettingTime <= interval) return;
    if (hooks.saveDifficulty) hooks.saveDifficulty();
    SavePlayingLevelProgress(false);
    // Saving a level in play has already saved the lists; this covers the case of no level.
    if (!m_currentLevelProgress) SaveLevelCacheData();
    m_fPauseSaveSettingTime = now;
}

void LevelProgressStore::OnFocusLost(double now, bool launchSucceeded)
{
    SaveSettingsOnLifeCycle(now, kFocusSaveInterval, launchSucceeded);
}

void LevelProgressStore::OnPaused(double now, bool launchSucceeded)
{
    SaveSettingsOnLifeCycle(now, kPauseSaveInterval, launchSucceeded);
}

void LevelProgressStore::OnQuit()
{
    // Quitting saves regardless of the interval and of whether the launch succeeded.
    SavePlayingLevelProgress(false);
    if (!m_currentLevelProgress) SaveLevelCacheData();
    if (hooks.saveDifficulty) hooks.saveDifficulty();
}

// -- database steps --

void LevelProgressStore::CreateLevelProgressTable()
{
    LocalDatabase::Run("DataManagerComponent.CreateLevelProgressTable", [&](tess::Database& db) {
        auto temp = std::filesystem::path(tess::Framework::PersistentDataPath()) / SqlManager::kTempDirectory;
        tess::File::CreateDirectories(temp);
        db.Execute("PRAGMA temp_store_directory = " + QuotedSql(temp.string()));
        db.CreateTable<LevelProgress>();
        db.CreateTable<PuzzlePieceCacheInfo>();
    });
}

std::shared_ptr<LevelProgress> LevelProgressStore::GetLevelProgressFromDataBase(const std::string& levelName)
{
    return LocalDatabase::Run("DataManagerComponent.GetLevelProgressFromDataBase", std::shared_ptr<LevelProgress>(),
                              [&](tess::Database& db) -> std::shared_ptr<LevelProgress> {
                                  auto row = db.First<LevelProgress>("LevelName = ?", {levelName});
                                  if (!row) return nullptr;
                                  auto record = std::make_shared<LevelProgress>(std::move(*row));
                                  // The mark is not part of the row, so it is set by hand; without
                                  // it InsertLevelProgressToDataBase would add a second row.
                                  record->IsInLocalDatabase = true;
                                  return record;
                              });
}

std::set<std::string> LevelProgressStore::LevelNamesInDataBase()
{
    return LocalDatabase::Run(
        "DataManagerComponent.LevelNamesInDataBase", std::set<std::string>(), [](tess::Database& db) {
            // Reads the name column alone, which spares building each record and fetching its
            // piece rows. A cell that is not text is skipped.
            std::set<std::string> names;
            for (auto& row :
                 db.Query("SELECT LevelName FROM " + tess::Database::Quote(tess::TableOf<LevelProgress>().name)))
                if (auto* name = row.empty() ? nullptr : std::get_if<std::string>(&row[0])) names.insert(*name);
            return names;
        });
}

void LevelProgressStore::InsertLevelProgressToDataBase(LevelProgress& levelProgress, bool deleteOtherProgress)
{
    if (deleteOtherProgress) DeleteLevelProgressInDataBase(levelProgress.LevelName);
    LocalDatabase::Run("DataManagerComponent.InsertLevelProgressToDataBase", [&](tess::Database& db) {
        // A record read from the database keeps its row. ContinueLevelProgress relies on this, and
        // the new entry time reaches that row with the next update.
        if (levelProgress.IsInLocalDatabase) return;
        db.Insert(levelProgress);
        // Set after the insert, so if that throws, the record still counts as having no row.
        levelProgress.IsInLocalDatabase = true;
    });
}

void LevelProgressStore::UpdateLevelProgressInDataBase(const LevelProgress& levelProgress)
{
    LocalDatabase::Run("DataManagerComponent.UpdateLevelProgressInDataBase",
                       [&](tess::Database& db) { db.Update(levelProgress); });
}

void LevelProgressStore::DeleteLevelProgressInDataBase(const std::string& levelName)
{
    LocalDatabase::Run("DataManagerComponent.DeleteLevelProgressInDataBase", [&](tess::Database& db) {
        auto row = db.First<LevelProgress>("LevelName = ?", {levelName});
        if (!row) return;
        // The piece rows are removed through the record while it is still at hand; deleting only
        // the level's row would leave them behind.
        row->RemoveAllPuzzlePieceCacheInfo();
        db.Delete(*row);
        // With the test switch on, this level makes the step fail after both deletions have been
        // issued, inside LocalDatabase::Run.
        if (levelName == kTestThrowLevel && hooks.testSwitchOn && hooks.testSwitchOn())
            tess::Throw(tess::ErrorKind::Database, "DataManagerComponent", "Test throw :" + levelName);
    });
}

}  // namespace Tessary2
