// Building the catalogue from the data tables, its lookups, and the attribution levels.
#include "game/data/LevelDataComponent.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/resource/ResourceEvents.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/RoAppConfig.h"
#include "game/analytics/SDKAdjust.h"
#include "game/data/DailyBonus.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelTempData.h"
#include "game/data/tables/DRAllLevelData.h"
#include "game/data/tables/DRDailyPuzzles.h"
#include "game/data/tables/DRDailyReward.h"
#include "game/data/tables/DRDifficultyTemplate.h"
#include "game/data/tables/DRLocalLevelData.h"
#include "game/data/tables/DRPostcards.h"
#include "game/data/tables/DRPostcardsEvents.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/Awaitable.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/Utilities.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <charconv>
#include <unordered_set>

namespace Tessary2 {

namespace {

// A missing component or table gives an empty list, so the builders run as if the table had no
// rows. The pointers lead to the table's own rows, so whatever must outlive a reload has to be
// copied.
template <class T> std::vector<const T*> Rows(tess::DataTableComponent* tables)
{
    if (!tables) return {};
    auto* table = tables->GetDataTable<T>();
    return table ? table->GetAllDataRows() : std::vector<const T*>{};
}

std::optional<int> ParseDecimal(const std::string& text)
{
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number that fits an int: "12" gives 12, while "12-a", an empty text
    // and an overflowing number give nothing.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// The month is not padded, so as text "2024/3" sorts after "2024/12". The month map therefore
// depends on insertion order, not on its keys.
std::string MonthKey(const tess::DateTime& day)
{
    return std::to_string(day.Year()) + "/" + std::to_string(day.Month());
}

bool InWindow(const tess::DateTime& start, const tess::DateTime& end, const tess::DateTime& today)
{
    // The start day is included and the end day is not: a window from 1 to 5 May covers 1 to 4
    // May.
    return start.Date() <= today && end.Date() > today;
}

}  // namespace

LevelDataComponent::LevelDataComponent() = default;
LevelDataComponent::~LevelDataComponent() = default;

tess::DateTime LevelDataComponent::Today() { return tess::DateTime::Today(); }

void LevelDataComponent::OnDestroy()
{
    // The attribution task is detached and uses this object after its waits, so the token it waits
    // with is cancelled here.
    m_destroyed.Cancel();
    if (m_subscribed && GameEntry::Event)
        GameEntry::Event->Unsubscribe(tess::ResourceUpdateSuccessEventArgs::EventId(),
                                      tess::EventHandler(this, &LevelDataComponent::OnResourceUpdateSuccess));
}

DataManagerComponent* LevelDataComponent::PlayerState() const { return Player ? Player : GameEntry::DataManager; }

tess::DataTableComponent* LevelDataComponent::DataTables() const
{
    return Tables ? Tables : tess::Framework::Get<tess::DataTableComponent>();
}

int LevelDataComponent::LoginDay(const tess::DateTime& date) const
{
    // With no player the login day is 0, which `RecommendedOf` reads as the first group.
    auto* player = PlayerState();
    return player ? player->GetDayOfLogin(date) : 0;
}

// -- building --

void LevelDataComponent::ProcessAllLevelResourceData(bool isForce)
{
    tess::DateTime today = Today();
    // The stored value is a calendar day, so a second call on the same day returns at once and the
    // first call after midnight builds again.
    if (!isForce && m_lastProcessDatasTime == today) return;
    m_lastProcessDatasTime = today;

    // The order matters: `BuildLevels` clears the by-name map that the bonus and daily steps add
    // to, and fills the collection map that `BuildCollections` reads. Banners need the daily
    // puzzles, collections and postcard events, so they come after these.
    BuildLevels();
    BuildBonusLevels();
    BuildLibraryList();
    BuildCollections();
    BuildDailyPuzzles();
    BuildCategories();
    BuildPostcards();
    BuildBanners();
    BuildTemplates();
    m_localLevelList.clear();
    for (auto* row : Rows<DRLocalLevelData>(DataTables())) m_localLevelList.push_back(row->PictureUniqueName);

    if (auto* player = PlayerState()) {
        std::vector<std::string> names;
        // By now the map also holds the unlocked bonus pictures and the daily puzzles up to today,
        // so their progress is checked too.
        for (auto& [name, level] : m_allLevelDataMap) names.push_back(name);
        player->CheckUpdatedLevelProgressIsRecorded(names);
    }
    // Fired last, so that listeners find a finished catalogue.
    if (GameEntry::Event) GameEntry::Event->Fire(this, UpdatePuzzleLevelsEventArgs::Create(nullptr));
}

void LevelDataComponent::BuildLevels()
{
    tess::DateTime today = Today();
    m_allLevelDataMap.clear();
    m_allValidLevelMap.clear();
    m_libraryLevelDataMap.clear();
    m_recommendLibraryLevelDataMap.clear();
    m_recommendLevelMap.clear();
    m_updatedDailyLibraryLevelDataMap.clear();
    m_collectionsLevelMap.clear();
    m_allLevelNamesAndIDsMap.clear();

    for (auto* row : Rows<DRAllLevelData>(DataTables())) {
        // Recorded before the validity check, so an id maps to its name even when the row is
        // switched off.
        m_allLevelNamesAndIDsMap[row->Id()] = row->PictureUniqueName;
        if (row->Valid <= 0) continue;
        auto level = std::make_shared<LevelData>(*row);
        const std::string& name = level->PictureUniqueName;
        // With repeated names the first valid row stays here, future dates included. The map on
        // the next line takes the last row dated up to today instead.
        if (!m_allValidLevelMap.contains(name)) m_allValidLevelMap[name] = level;
        if (level->DisplayDate.Date() <= today) m_allLevelDataMap[name] = level;
        // Each level goes one way only: to its collection, to a recommendation group, or to the
        // dated library. A collection number wins over a group number.
        if (level->CollectionsId > 0) {
            m_collectionsLevelMap[level->CollectionsId].push_back(level);
        } else if (row->RecommendGroupNumber > 0) {
            m_recommendLibraryLevelDataMap[name] = level;
            m_recommendLevelMap[row->RecommendGroupNumber].push_back(name);
        } else {
            // A picture the library shows again on later days stands, by its name, for its latest
            // showing up to today, as the walk back over the days finds it: a list restored from the
            // cache has the levels, and the dates, that it was made of.
            auto known = m_libraryLevelDataMap.find(name);
            // With today 10 May, rows dated 1, 8 and 20 May leave the one of 8 May, in whatever
            // order they come. A future row stands only while no past one is known, and on equal
            // dates the later row wins.
            if (known == m_libraryLevelDataMap.end())
                m_libraryLevelDataMap[name] = level;
            else if (level->DisplayDate.Date() <= today &&
                     (known->second->DisplayDate.Date() > today || level->DisplayDate >= known->second->DisplayDate))
                known.value() = level;
            // Every showing is kept under its day, future ones too; the library walk starts at
            // today and goes back, so it does not reach those.
            m_updatedDailyLibraryLevelDataMap[level->DisplayDate.Date()].push_back(level);
        }
    }
    for (auto& [id, levels] : m_collectionsLevelMap)
        std::sort(levels.begin(), levels.end(), [](const LevelDataPtr& a, const LevelDataPtr& b) {
            // Higher `IsCollectionFree` values come first, then lower ids: (free 0, id 3), (free
            // 1, id 9), (free 0, id 1) becomes 9, 1, 3.
            if (a->IsCollectionFree != b->IsCollectionFree) return a->IsCollectionFree > b->IsCollectionFree;
            return a->Id < b->Id;
        });
}

void LevelDataComponent::BuildBonusLevels()
{
    m_allBonusLevelList.clear();
    for (auto* row : Rows<DRDailyReward>(DataTables()))
        if (row->Valid > 0) m_allBonusLevelList.push_back(std::make_shared<LevelData>(*row));
    BuildUnlockedBonusLevels();
}

// The stored count unlocks a prefix of the bonus table, so the order of its valid rows is the
// order of unlocking. A negative count is taken as 0, and a count of 12 with 10 pictures as 10.
void LevelDataComponent::BuildUnlockedBonusLevels()
{
    auto* player = PlayerState();
    int unlocked = player ? player->DailyBonusData().UnlockLevelCount() : 0;
    // Never more than there are.
    size_t n = std::min(m_allBonusLevelList.size(), size_t(std::max(unlocked, 0)));
    m_unlockedBonusLevelList.assign(m_allBonusLevelList.begin(), m_allBonusLevelList.begin() + std::ptrdiff_t(n));
    // Only unlocked pictures enter the by-name map, so `GetLevelDataFormName` does not find a
    // locked one through this step.
    for (auto& level : m_unlockedBonusLevelList) m_allLevelDataMap[level->PictureUniqueName] = level;
    // Puts the latest unlock first: three unlocked of A, B, C, D give C, B, A.
    std::reverse(m_unlockedBonusLevelList.begin(), m_unlockedBonusLevelList.end());
}

void LevelDataComponent::UnlockOneBonusLevel()
{
    if (auto* player = PlayerState()) {
        auto& bonus = player->DailyBonusData();
        // The count must go up before the rebuild below, which reads it again. Without a player
        // nothing is unlocked.
        bonus.SetUnlockLevelCount(bonus.UnlockLevelCount() + 1);
    }
    BuildUnlockedBonusLevels();
}

LevelDataPtr LevelDataComponent::GetNextLockedBonusLevel() const
{
    if (m_allBonusLevelList.empty()) return nullptr;
    auto* player = PlayerState();
    int at = player ? player->DailyBonusData().UnlockLevelCount() : 0;
    // The count is also the index of the next picture: with 3 unlocked, index 3 is the fourth.
    // Once all are unlocked the last one is returned.
    at = std::clamp(at, 0, int(m_allBonusLevelList.size()) - 1);
    return m_allBonusLevelList[size_t(at)];
}

std::vector<LevelDataPtr> LevelDataComponent::RecommendedOf(const tess::DateTime& day) const
{
    std::vector<LevelDataPtr> out;
    // Login day 0 takes group 1 and login day 6 takes group 7; days outside that range have no
    // recommendations.
    int group = LoginDay(day) + 1;
    if (group < 1 || group > kRecommendDays) return out;
    auto it = m_recommendLevelMap.find(group);
    if (it == m_recommendLevelMap.end()) return out;
    for (auto& name : it->second)
        if (auto found = m_recommendLibraryLevelDataMap.find(name); found != m_recommendLibraryLevelDataMap.end())
            out.push_back(found->second);
    return out;
}

std::vector<LevelDataPtr> LevelDataComponent::ResolveCached(const std::vector<std::string>& names) const
{
    std::vector<LevelDataPtr> out;
    for (const auto& entry : names) {
        std::string name = entry;
        // An entry may be a picture name or a decimal id. A known id is replaced by its name, and
        // an unknown number is tried as a name.
        if (auto id = ParseDecimal(entry))
            if (auto it = m_allLevelNamesAndIDsMap.find(*id); it != m_allLevelNamesAndIDsMap.end()) name = it->second;
        // The recommended record wins over the library one, and a name found in neither map is
        // dropped, so the result can be shorter than the input.
        if (auto it = m_recommendLibraryLevelDataMap.find(name); it != m_recommendLibraryLevelDataMap.end())
            out.push_back(it->second);
        else if (auto it2 = m_libraryLevelDataMap.find(name); it2 != m_libraryLevelDataMap.end())
            out.push_back(it2->second);
    }
    return out;
}

// Today's cache is restored as it is. Otherwise the list is today's levels, then earlier days
// going back, then the older cached list, with repeats removed. The maps of `BuildLevels` must be
// filled first.
void LevelDataComponent::BuildLibraryList()
{
    tess::DateTime today = Today();
    auto* settings = GameEntry::Setting;
    std::optional<LibraryLevelsCacheInfo> cache;
    if (settings && settings->HasSetting(LibraryLevelsCacheInfo::kSettingKey)) {
        try {
            cache = LibraryLevelsCacheInfo::FromJson(settings->GetObject(LibraryLevelsCacheInfo::kSettingKey));
        } catch (const tess::Error& e) {
            // After this the cache counts as absent, so the walk below goes back over the full
            // history instead of stopping at the cached day.
            tess::Log::Warn("LevelDataComponent: the library cache is unreadable ({}); the list is built anew",
                            e.Message());
        }
    }

    std::vector<LevelDataPtr> list;
    int newCount = 0;
    auto datedOf = [this](const tess::DateTime& day) -> const std::vector<LevelDataPtr>* {
        auto it = m_updatedDailyLibraryLevelDataMap.find(day);
        return it == m_updatedDailyLibraryLevelDataMap.end() || it->second.empty() ? nullptr : &it->second;
    };
    if (cache && cache->UpdateDateTime == today) {
        list = ResolveCached(cache->LibraryCacheLevels);
        // The stored count goes with the stored order, so the same levels are marked new again.
        newCount = cache->UpdateLevelCount;
    } else {
        list = RecommendedOf(today);
        if (auto* dated = datedOf(today)) list.insert(list.end(), dated->begin(), dated->end());
        auto* player = PlayerState();
        if (player && player->GetIsFirstDay() && m_adAttributionLevels) {
            size_t inserted = 0;
            for (auto& name : *m_adAttributionLevels) {
                // Positions refer to the list as it stands at each insertion: X at 0 and Y at 3
                // turn a, b, c, d into X, a, b, Y, c, d. A short list takes the level at its end,
                // and an unknown name uses up no position.
                if (inserted >= m_adAttributionLevelIndex.size()) break;
                auto it = m_allValidLevelMap.find(name);
                if (it == m_allValidLevelMap.end()) continue;
                size_t at = std::min(size_t(m_adAttributionLevelIndex[inserted]), list.size());
                list.insert(list.begin() + std::ptrdiff_t(at), it->second);
                ++inserted;
            }
        }
        // Taken before older days are appended, so it counts today's recommended, dated and
        // inserted levels.
        newCount = int(list.size());

        int budget = kEmptyDayBudget;
        // With a cache of 7 May and today 10 May, only 9 and 8 May are walked, as the cached list
        // covers the rest. Without a cache only the empty-day budget ends the loop.
        for (tess::DateTime day = today.AddDays(-1); !cache || day > cache->UpdateDateTime; day = day.AddDays(-1)) {
            auto recommended = RecommendedOf(day);
            list.insert(list.end(), recommended.begin(), recommended.end());
            auto* dated = datedOf(day);
            if (!dated) {
                // The budget is a total and does not start again after a dated day: 100 undated
                // days are passed and the next one ends the walk. Such days still add their
                // recommendations above.
                if (budget == 0) break;
                --budget;
                continue;
            }
            list.insert(list.end(), dated->begin(), dated->end());
        }
        if (cache) {
            auto cached = ResolveCached(cache->LibraryCacheLevels);
            list.insert(list.end(), cached.begin(), cached.end());
        }
        std::unordered_set<std::string> seen;
        // The first occurrence stays, so a picture shown again today moves up to today's place and
        // its older entry goes.
        std::erase_if(list, [&](const LevelDataPtr& l) { return !seen.insert(l->PictureUniqueName).second; });
        // A day without dated levels is not stored; the older cache stays, and the next build
        // walks from its day again.
        if (datedOf(today) && settings) {
            std::vector<std::string> names;
            for (auto& level : list) names.push_back(level->PictureUniqueName);
            settings->SetObject(LibraryLevelsCacheInfo::kSettingKey,
                                LibraryLevelsCacheInfo(today, newCount, std::move(names)).ToJson());
        }
    }
    // Written for each level in the list, so marks from an earlier build are cleared as well. A
    // count of 12 marks the first 10, a count of 3 the first 3.
    for (size_t i = 0; i < list.size(); ++i) list[i]->IsNew = int(i) < kNewLevelLimit && int(i) < newCount;
    m_libraryUpdatedLevelList = std::move(list);

    m_LevelCategoriesMap.clear();
    // Built from the final list, so each category keeps the library order; levels without a
    // category list are skipped.
    for (auto& level : m_libraryUpdatedLevelList)
        if (level->CategoriesIds)
            for (int id : *level->CategoriesIds) m_LevelCategoriesMap[id].push_back(level);
}

// Keeps collections that have started, ended ones included, since the end date is checked only for
// banners. An unlock stored under the id is carried over to the name, unless the name is already
// unlocked.
void LevelDataComponent::BuildCollections()
{
    tess::DateTime today = Today();
    m_collectionDataMap.clear();
    auto* player = PlayerState();
    for (auto* row : Rows<DRNewCollectionLevels>(DataTables())) {
        if (row->Valid <= 0 || row->StartDisplayDate.Date() > today) continue;
        auto collection = std::make_shared<CollectionData>(*row, GetLevelsFormCollectionId(row->Id()));
        // Older stores unlocked collections by id.
        if (player && player->GetSomethingIsUnlock(std::to_string(row->Id())) &&
            !player->GetSomethingIsUnlock(collection->Name))
            player->UnlockSomething(collection->Name, false, false);
        m_collectionDataMap[row->Id()] = std::move(collection);
    }
}

void LevelDataComponent::BuildDailyPuzzles()
{
    tess::DateTime today = Today();
    m_dailyPuzzlesMap.clear();
    m_monthDailyPuzzlesMap.clear();
    m_earliestChallengeDay.reset();
    auto rows = Rows<DRDailyPuzzles>(DataTables());
    // A separate pass, because the row with id 1 need not come first in the table.
    for (auto* row : rows)
        if (row->Id() == 1) m_earliestChallengeDay = row->DisplayDate.Date();
    for (auto* row : rows) {
        auto level = std::make_shared<LevelData>(*row);
        tess::DateTime day = level->DisplayDate.Date();
        if (day <= today) m_allLevelDataMap[level->PictureUniqueName] = level;
        // Holds future days too, unlike the by-name map above. If two rows share a day, the first
        // keeps it.
        m_dailyPuzzlesMap.emplace(day, level);
    }
    // Without a first row the walk starts from the earliest puzzle there is.
    tess::DateTime earliest =
        m_earliestChallengeDay.value_or(m_dailyPuzzlesMap.empty() ? today : m_dailyPuzzlesMap.begin()->first);
    // Starts just past today and steps back, so with today 2 May the order is 2 May, 1 May, 30
    // April. That makes the newest month the first key inserted.
    for (auto it = m_dailyPuzzlesMap.upper_bound(today); it != m_dailyPuzzlesMap.begin();) {
        --it;
        if (it->first < earliest) break;
        std::string key = MonthKey(it->first);
        // The fold map is not cleared on a rebuild, and an existing entry is left alone, so months
        // stay folded or open as they were.
        m_monthFoldState.try_emplace(key, false);
        m_monthDailyPuzzlesMap[key].push_back(it->second);
    }
    if (auto* player = PlayerState()) player->DailyChallenge().RefreshAllChallengeRecord();
}

void LevelDataComponent::BuildCategories()
{
    m_levelCategories.clear();
    m_bonusCategoriesId = 0;
    std::vector<std::shared_ptr<const DRLevelCategories>> list;
    std::shared_ptr<const DRLevelCategories> bonus;
    for (auto* row : Rows<DRLevelCategories>(DataTables())) {
        if (row->Valid <= 0) continue;
        auto copy = std::make_shared<const DRLevelCategories>(*row);
        // The bonus category is held back from the list, but its id is remembered even while the
        // bonus is closed.
        if (row->Name == "Bonus") {
            bonus = copy;
            m_bonusCategoriesId = row->Id();
        } else {
            list.push_back(copy);
        }
    }
    auto* player = PlayerState();
    if (bonus && player && player->DailyBonusData().IsOpen()) {
        // While open, the bonus takes the place of the first category instead of moving it along:
        // A, B, C becomes Bonus, B, C.
        if (list.empty())
            list.push_back(bonus);
        else
            list.front() = bonus;
    }
    m_levelCategories = Utilities::GetGroupLists(list, m_numberOfCellsPreRow);
}

void LevelDataComponent::BuildPostcards()
{
    m_postcardMap.clear();
    m_allPostcardLevels.clear();
    m_postcardEvents.clear();
    auto* player = PlayerState();
    // The player may be inside a postcard event during a rebuild. Matching ids below swap in the
    // new records, so that the play state and the catalogue share the same objects.
    auto* playing = player ? &player->CurPostcardEventTempData() : nullptr;
    for (auto* row : Rows<DRPostcards>(DataTables())) {
        // Only a value of 0 drops a row here; the level tables also drop negative values.
        if (row->Valid == 0) continue;
        auto postcard = std::make_shared<PostcardData>(*row, *this);
        for (auto& name : row->LevelNames.value_or(std::vector<std::string>{})) m_allPostcardLevels.insert(name);
        if (playing && playing->PostcardData && playing->PostcardData->Id == postcard->Id)
            playing->PostcardData = postcard;
        m_postcardMap[row->Id()] = std::move(postcard);
    }
    for (auto* row : Rows<DRPostcardsEvents>(DataTables())) {
        if (row->Valid == 0) continue;
        // The postcards are stored before this loop, so lookups through the component passed in
        // already find them.
        auto event = std::make_shared<PostcardEventsData>(*row, *this);
        if (playing && playing->PostcardEventsData && playing->PostcardEventsData->Id == event->Id)
            playing->PostcardEventsData = event;
        m_postcardEvents.push_back(std::move(event));
    }
}

void LevelDataComponent::BuildBanners()
{
    tess::DateTime today = Today();
    m_offlineBanners = {std::make_shared<LibraryBannerData>(std::string("offline_icon1")),
                        std::make_shared<LibraryBannerData>(std::string("offline_icon2"))};
    // The order of the steps is the order of the carousel: today's puzzle, the running postcard
    // event, adverts from the last row to the first, then collections from the highest id down.
    m_libraryBanners.clear();
    if (auto it = m_dailyPuzzlesMap.find(today); it != m_dailyPuzzlesMap.end())
        m_libraryBanners.push_back(
            std::make_shared<LibraryBannerData>(it->second, it->second->PictureUniqueName, std::string()));
    if (auto event = GetOngoingPostcardEventsData())
        m_libraryBanners.push_back(std::make_shared<LibraryBannerData>(event));
    auto adRows = Rows<DRNewAdBanner>(DataTables());
    std::reverse(adRows.begin(), adRows.end());
    for (auto* row : adRows)
        if (InWindow(row->StartDisplayDate, row->EndDisplayDate, today))
            m_libraryBanners.push_back(std::make_shared<LibraryBannerData>(*row, *this));
    bool anyCollection = false;
    for (auto it = m_collectionDataMap.rbegin(); it != m_collectionDataMap.rend(); ++it) {
        if (!InWindow(it->second->DataRow.StartDisplayDate, it->second->DataRow.EndDisplayDate, today)) continue;
        m_libraryBanners.push_back(std::make_shared<LibraryBannerData>(it->second));
        anyCollection = true;
    }
    // With no collection in its window, the one with the highest id is shown, even if it has
    // ended.
    if (!anyCollection && !m_collectionDataMap.empty())
        m_libraryBanners.push_back(std::make_shared<LibraryBannerData>(m_collectionDataMap.rbegin()->second));
}

void LevelDataComponent::BuildTemplates()
{
    m_difficultyTemplates.clear();
    // Rows with an id below 2 are left out. The rest are grouped by piece count, and a row without
    // a template adds an empty one.
    for (auto* row : Rows<DRDifficultyTemplate>(DataTables()))
        if (row->Id() >= 2)
            m_difficultyTemplates[row->TotalPieceCount].push_back(row->Template.value_or(std::vector<int>{}));
}

// -- events --

void LevelDataComponent::SubscribeEvent()
{
    // Without an event component the flag stays false, so a later call can still subscribe.
    if (m_subscribed || !GameEntry::Event) return;
    m_subscribed = true;
    GameEntry::Event->Subscribe(tess::ResourceUpdateSuccessEventArgs::EventId(),
                                tess::EventHandler(this, &LevelDataComponent::OnResourceUpdateSuccess));
}

void LevelDataComponent::OnResourceUpdateSuccess(tess::Object*, tess::GameEventArgs&)
{
    // Only notes the success; no rebuild starts here.
    m_isResourceUpdateSucceed = true;
}

// -- lookups --

LevelDataPtr LevelDataComponent::GetLevelDataFormName(const std::string& levelName) const
{
    // Finds levels dated up to today, past and current daily puzzles and unlocked bonus pictures;
    // others give null.
    auto it = m_allLevelDataMap.find(levelName);
    return it == m_allLevelDataMap.end() ? nullptr : it->second;
}

LevelDataPtr LevelDataComponent::GetValidLevelInfoFormName(const std::string& levelName) const
{
    // Covers valid rows of the main level table only, but with future dates too.
    auto it = m_allValidLevelMap.find(levelName);
    return it == m_allValidLevelMap.end() ? nullptr : it->second;
}

std::vector<LevelDataPtr> LevelDataComponent::GetLevelListFormNames(const std::vector<std::string>& levelNames) const
{
    std::vector<LevelDataPtr> out;
    // Unknown names are skipped, so positions in the result need not match those in the input.
    for (auto& name : levelNames)
        if (auto level = GetLevelDataFormName(name)) out.push_back(std::move(level));
    return out;
}

std::vector<LevelDataPtr> LevelDataComponent::GetLevelsFormCollectionId(int collectionId) const
{
    auto it = m_collectionsLevelMap.find(collectionId);
    return it == m_collectionsLevelMap.end() ? std::vector<LevelDataPtr>{} : it->second;
}

std::shared_ptr<CollectionData> LevelDataComponent::GetCollectionDataFormId(int id) const
{
    auto it = m_collectionDataMap.find(id);
    return it == m_collectionDataMap.end() ? nullptr : it->second;
}

bool LevelDataComponent::IsLocalLevel(const std::string& pictureUniqueName) const
{
    return std::find(m_localLevelList.begin(), m_localLevelList.end(), pictureUniqueName) != m_localLevelList.end();
}

PostcardDataPtr LevelDataComponent::GetPostcardDataFromId(int id) const
{
    auto it = m_postcardMap.find(id);
    return it == m_postcardMap.end() ? nullptr : it->second;
}

bool LevelDataComponent::GetIsPostcardLevel(const std::string& levelName) const
{
    return m_allPostcardLevels.contains(levelName);
}

PostcardEventsDataPtr LevelDataComponent::GetOngoingPostcardEventsData() const
{
    // This test switch returns the last event whatever its dates and the player's login day.
    if (KWJni::IsTestOn("test") && tess::Preferences::GetInt("ShowPostcard", 0) == 1)
        return m_postcardEvents.empty() ? nullptr : m_postcardEvents.back();
    tess::DateTime today = Today();
    if (LoginDay(today) < kPostcardFirstLoginDay) return nullptr;
    // If windows overlap, the first event in table order wins.
    for (auto& event : m_postcardEvents)
        if (InWindow(event->StartDisplayDate, event->EndDisplayDate, today)) return event;
    return nullptr;
}

const std::vector<int>* LevelDataComponent::GetRandomTemplates(int totalPieceCount) const
{
    auto it = m_difficultyTemplates.find(totalPieceCount);
    if (it == m_difficultyTemplates.end() || it->second.empty()) return nullptr;
    // The pointer leads into the catalogue's own storage, which `BuildTemplates` clears, so it
    // must not be kept across a rebuild.
    return &it->second[size_t(tess::Random::Main().Range(0, int(it->second.size())))];
}

std::vector<std::string> LevelDataComponent::GetRecommendLevelsFormToday(int loginDay) const
{
    // The argument is used as the group number itself, without the 1 that `RecommendedOf` adds, so
    // 1 is the first group.
    auto it = m_recommendLevelMap.find(loginDay);
    return it == m_recommendLevelMap.end() ? std::vector<std::string>{} : it->second;
}

// -- attribution levels --

void LevelDataComponent::StartGetAdAttributionInfo()
{
    if (!RoGameConfig::IsInsertAdLevelOn() || m_polling) return;
    m_fStartGetAdAttributionTime = float(tess::Time::GameTime());
    // Set before the task starts, because a first attempt that succeeds at once clears it again.
    m_polling = true;
    PollAttribution().Detach();
}

tess::Task<> LevelDataComponent::PollAttribution()
{
    for (int attempt = 0; attempt < kAttributionAttempts; ++attempt) {
        // The first attempt is made without a wait; each later one waits first.
        if (attempt) co_await tess::Delay(1, m_destroyed.Token());
        if (!SDKAdjust::AdjustGetAttribution()) continue;
        m_polling = false;
        std::string payload = SDKAdjust::GetPayload();
        // Names are read from the first bracketed part: "x[a-1,b-2]y" gives "a-1" and "b-2".
        // Without both brackets nothing is loaded.
        size_t open = payload.find('[');
        size_t close = open == std::string::npos ? std::string::npos : payload.find(']', open);
        if (close == std::string::npos) co_return;
        std::vector<std::string> names;
        std::string inner = payload.substr(open + 1, close - open - 1);
        size_t start = 0;
        while (true) {
            size_t comma = inner.find(',', start);
            // Empty pieces are kept, so "[]" gives one empty name, which the loader drops for
            // having no hyphen.
            names.push_back(inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        co_await LoadAttributionLevels(std::move(names));
        co_return;
    }
    // All attempts failed; clearing the flag lets a later call start over.
    m_polling = false;
}

// The names are taken by value, so the coroutine owns them across its waits.
tess::Task<> LevelDataComponent::LoadAttributionLevels(std::vector<std::string> names)
{
    std::vector<std::string> loaded;
    auto* resource = GameEntry::Resource ? GameEntry::Resource : tess::Framework::Get<tess::ResourceComponent>();
    if (!resource) co_return;
    try {
        for (auto& name : names) {
            if (name.find('-') == std::string::npos) continue;
            std::string icon = AssetUtility::GetLevelIconAsset(name);
            if (resource->HasAsset(icon) == tess::HasAssetResult::NotExist) continue;
            // A level counts only once its icon has loaded. If one load throws, the handler below
            // gives up the whole set, including icons already loaded.
            co_await Awaitable::LoadAssetAsync<tess::Asset>(resource, icon, 0, m_destroyed.Token(), 100);
            loaded.push_back(name);
        }
    } catch (const tess::Error& e) {
        tess::Log::Warn("LevelDataComponent: the campaign levels did not load: {}", e.Message());
        co_return;
    }
    // The window runs from the start of polling, so waits and loading both count: 6.9 seconds is
    // in time, 7 is too late and leaves the library as it is.
    if (tess::Time::GameTime() - m_fStartGetAdAttributionTime >= kAttributionWindow || loaded.empty()) co_return;
    m_adAttributionLevels = std::move(loaded);
    // Today's stored list has to go first, or `BuildLibraryList` would restore it and never reach
    // the step that inserts these levels.
    if (GameEntry::Setting) GameEntry::Setting->RemoveSetting(LibraryLevelsCacheInfo::kSettingKey);
    BuildLibraryList();
    if (GameEntry::Event) GameEntry::Event->Fire(this, UpdatePuzzleLevelsEventArgs::Create(nullptr));
}

}  // namespace Tessary2
