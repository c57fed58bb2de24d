// The grids of the library and category views, the level picks, and the two levels offered after
// a level is finished. They only read the catalogue and the player state.
#include "engine/core/Random.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/LevelTempData.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/Utilities.h"

#include <algorithm>

namespace Tessary2 {

namespace {

constexpr const char* kShowCompletedKey = "ShowCompletedLevel";

// With no settings store, or when the key has no stored value, the answer is true, so finished
// levels stay in the grids until the setting is turned off.
bool ShowCompletedLevel()
{
    auto* store = CloudBackup::Runtime::SettingMgr::Instance();
    return !store || store->GetBool(kShowCompletedKey, true);
}

// Level rows after which a collection row follows, counting from 1: 6, 16, then 22 + 42k (k >= 1).
bool CollectionFollows(int levelRow)
{
    if (levelRow == LevelDataComponent::CollectionLevelFirstOffset) return true;
    if (levelRow == LevelDataComponent::CollectionLevelSecondOffset) return true;
    // With offsets 6 and 16, rest is levelRow - 22. Row 64 gives 42 and row 106 gives 84, both
    // multiples of the interval 42. Row 22 gives 0, whose remainder is also 0, so the rest > 0
    // test is what keeps it out.
    int rest =
        levelRow - (LevelDataComponent::CollectionLevelSecondOffset + LevelDataComponent::CollectionLevelFirstOffset);
    return rest > 0 && rest % LevelDataComponent::CollectionLevelInterval == 0;
}

}  // namespace

// A level counts as completed once its progress reaches 1. The order of the input is kept, and the
// filter runs before the levels are grouped into rows, so a hidden level leaves no hole in a row.
std::vector<LevelDataPtr> LevelDataComponent::LevelRowsFilter(const std::vector<LevelDataPtr>& levels,
                                                              bool showCompleted) const
{
    std::vector<LevelDataPtr> out;
    for (auto& level : levels)
        if (showCompleted || level->Progress() < 1) out.push_back(level);
    return out;
}

LevelDataComponent::Grid LevelDataComponent::LevelRows(const std::vector<LevelDataPtr>& levels) const
{
    Grid grid;
    for (auto& row : Utilities::GetGroupLists(levels, m_numberOfCellsPreRow)) grid.emplace_back(row);
    return grid;
}

// Walks the map from its last key to its first. With showCompleted off, a collection stays only
// while it has an unfinished level; one with an empty LevelList drops out as well, since no
// finished count is below 0.
std::vector<std::shared_ptr<CollectionData>> LevelDataComponent::CollectionsDescending(bool showCompleted) const
{
    std::vector<std::shared_ptr<CollectionData>> out;
    for (auto it = m_collectionDataMap.rbegin(); it != m_collectionDataMap.rend(); ++it)
        if (showCompleted || it->second->FinishedCount() < int(it->second->LevelList.size())) out.push_back(it->second);
    return out;
}

// Weaves collection rows in between level rows. The row number passed to CollectionFollows counts
// level rows only, not the collection rows already inserted: the first collection lands at grid
// index 6, the second at index 17, after 16 level rows and one collection. Collections left over
// when the level rows run out are not shown, so a short library of 10 rows shows one at most.
LevelDataComponent::Grid LevelDataComponent::GetLibraryLevelList() const
{
    bool showCompleted = ShowCompletedLevel();
    auto collections = CollectionsDescending(showCompleted);
    Grid rows = LevelRows(LevelRowsFilter(m_libraryUpdatedLevelList, showCompleted));
    Grid grid;
    size_t nextCollection = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        grid.push_back(std::move(rows[i]));
        if (CollectionFollows(int(i) + 1) && nextCollection < collections.size())
            grid.emplace_back(collections[nextCollection++]);
    }
    return grid;
}

// Ids 1 and 2 are fixed views, the library and the list of collections, and are tested before the
// bonus id and the category map. The library view takes its completed filter from the stored
// setting, not from showCompletedLevel. An unknown id gives an empty grid.
LevelDataComponent::Grid LevelDataComponent::GetLevelsByCategoriesId(int categoriesId, bool showCompletedLevel) const
{
    if (categoriesId == 1) return GetLibraryLevelList();
    if (categoriesId == 2) {
        Grid grid;
        for (auto& collection : CollectionsDescending(showCompletedLevel)) grid.emplace_back(collection);
        return grid;
    }
    if (categoriesId == m_bonusCategoriesId)
        return LevelRows(LevelRowsFilter(m_unlockedBonusLevelList, showCompletedLevel));
    auto it = m_LevelCategoriesMap.find(categoriesId);
    if (it == m_LevelCategoriesMap.end()) return {};
    return LevelRows(LevelRowsFilter(it->second, showCompletedLevel));
}

// Returns the first match in list order, not a random one, or null when nothing fits. An empty
// filter accepts every level.
LevelDataPtr LevelDataComponent::GetSomeOneLevelDataFormLibraryLevels(bool isFree, const LevelDataFilter& filter) const
{
    for (auto& level : m_libraryUpdatedLevelList)
        if ((!filter || filter(*level)) && (isFree ? level->Price == 0 : level->Price >= 1)) return level;
    return nullptr;
}

// Gathers up to kPickCandidates fitting levels in category order and picks one at random. If none
// fits, a paid request is repeated as a free one, and a free request falls back to the first free
// library level, so the recursion is at most one call deep and null comes back only when that last
// search fails too. Null categoriesIds goes straight to the fallback.
LevelDataPtr LevelDataComponent::GetSomeOneLevelDataFormCategories(const IntList& categoriesIds, bool isFree,
                                                                   const LevelDataFilter& filter) const
{
    std::vector<LevelDataPtr> candidates;
    auto* player = PlayerState();
    if (categoriesIds) {
        for (int id : *categoriesIds) {
            auto it = m_LevelCategoriesMap.find(id);
            if (it == m_LevelCategoriesMap.end()) continue;
            for (auto& level : it->second) {
                // Leaves only the loop over this category's levels; the same test after it stops
                // the walk over the remaining categories.
                if (int(candidates.size()) >= kPickCandidates) break;
                if (filter && !filter(*level)) continue;
                // A level listed in two categories is kept once, or it would have twice the chance
                // of being drawn.
                if (std::find(candidates.begin(), candidates.end(), level) != candidates.end()) continue;
                // A paid level that the player has already unlocked is no paid offer any more.
                // Without a player state, the price alone decides.
                bool fits =
                    isFree ? level->Price <= 0
                           : level->Price >= 1 && !(player && player->GetSomethingIsUnlock(level->PictureUniqueName));
                if (fits) candidates.push_back(level);
            }
            if (int(candidates.size()) >= kPickCandidates) break;
        }
    }
    if (!candidates.empty()) return candidates[size_t(tess::Random::Main().Range(0, int(candidates.size())))];
    if (isFree) return GetSomeOneLevelDataFormLibraryLevels(true, filter);
    return GetSomeOneLevelDataFormCategories(categoriesIds, true, filter);
}

std::vector<LevelDataPtr> LevelDataComponent::GetRecommendedLevelsFromThisLevel(const LevelDataPtr& playing) const
{
    std::vector<LevelDataPtr> result;
    if (!playing) return result;
    // Holds result by reference, so the second pick sees the first one and cannot repeat it.
    // Levels are compared by picture name, and one with any progress is turned down.
    auto offer = [&](const LevelData& level) {
        if (level.PictureUniqueName == playing->PictureUniqueName || level.IsCollectionLevel || level.Progress() != 0)
            return false;
        return std::none_of(result.begin(), result.end(),
                            [&](auto& r) { return r->PictureUniqueName == level.PictureUniqueName; });
    };
    auto* player = PlayerState();
    auto* postcard = player ? player->CurPostcardEventTempData().PostcardData.get() : nullptr;

    if (postcard) {
        std::vector<LevelDataPtr> open;
        for (auto& level : postcard->LevelDataList)
            if (level->PictureUniqueName != playing->PictureUniqueName && level->Progress() < 1) open.push_back(level);
        // Least progress first: levels at 0.5, 0 and 0.2 yield 0 and 0.2, and after the final
        // reverse the caller gets 0.2 before 0.
        std::sort(open.begin(), open.end(), [](auto& a, auto& b) { return a->Progress() < b->Progress(); });
        for (size_t i = 0; i < open.size() && i < 2; ++i) result.push_back(open[i]);
    } else if (playing->IsDailyPuzzlesLevel) {
        // Goes back one day at a time from the day before the played puzzle, skipping days already
        // begun, and stops at two hits or at the first date without a puzzle.
        for (tess::DateTime day = playing->DisplayDate.Date().AddDays(-1); result.size() < 2; day = day.AddDays(-1)) {
            auto it = m_dailyPuzzlesMap.find(day);
            if (it == m_dailyPuzzlesMap.end()) break;
            if (it->second->Progress() == 0) result.push_back(it->second);
        }
        // The number of attempts is fixed before the loop, so a pick that returns null uses one up
        // and the loop still ends.
        for (size_t attempts = 2 - result.size(); attempts > 0; --attempts)
            if (auto pick = GetSomeOneLevelDataFormCategories(playing->CategoriesIds, true, offer))
                result.push_back(std::move(pick));
    } else {
        bool freeFirst = player && player->GetIsFirstDay() && player->TotalGameWinCount() < 3;
        if (auto pick = GetSomeOneLevelDataFormCategories(playing->CategoriesIds, freeFirst, offer))
            result.push_back(std::move(pick));
        LevelDataPtr second;
        auto today = m_dailyPuzzlesMap.find(Today());
        // Today's puzzle takes the second place only while it is untouched: no progress and never
        // entered. Otherwise a free level fills it.
        if (player && !player->DailyChallenge().IsTodayChallenge() && today != m_dailyPuzzlesMap.end() &&
            today->second->Progress() <= 0 && player->GetLevelEnterTimes(today->second->PictureUniqueName) <= 0)
            second = today->second;
        else
            second = GetSomeOneLevelDataFormCategories(playing->CategoriesIds, true, offer);
        if (second) result.push_back(std::move(second));
    }
    // The pick made first ends up last in the returned list.
    std::reverse(result.begin(), result.end());
    return result;
}

}  // namespace Tessary2
