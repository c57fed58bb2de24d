// The level catalogue, reached through `GameEntry::LevelData`: every level that may be shown
// today, the library list with the day's "new" levels, categories and collections, daily puzzles
// by day and month, bonus pictures, postcards and their events, the banner carousel, the tray
// templates of the drag tutorial and the pictures shipped with the app. Built from the data
// tables at most once a calendar day (unless forced); a rebuild replaces the records, and holders
// of old ones keep them. On a player's first day two advertising-campaign levels may be inserted
// into the library list. The grids of the views are built from the same maps. Main thread only.
//
// The library list of a day is cached in the framework's settings ("LibraryLevelsCacheKey"), so
// that the same levels stay new all day across restarts.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "framework/base/FrameworkComponent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/tables/DRLevelCategories.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tsl/ordered_map.h>
#include <variant>
#include <vector>

namespace tess {
class DataTableComponent;
class Object;
class GameEventArgs;
}  // namespace tess

namespace Tessary2 {

class DataManagerComponent;

class LevelDataComponent final : public tess::FrameworkComponent {
public:
    static constexpr int CollectionLevelFirstOffset = 6;
    static constexpr int CollectionLevelSecondOffset = 16;
    static constexpr int CollectionLevelInterval = 42;
    static constexpr int kNewLevelLimit = 10;
    static constexpr int kEmptyDayBudget = 100;  // days without dated levels the library walk may pass
    static constexpr int kRecommendDays = 7;
    static constexpr int kPostcardFirstLoginDay = 7;
    static constexpr int kPickCandidates = 6;
    static constexpr float kAttributionWindow = 7;  // seconds of game time
    static constexpr int kAttributionAttempts = 5;

    using LevelDataFilter = std::function<bool(const LevelData&)>;
    // A grid row: up to `NumberOfCellsPreRow` levels, or one collection.
    using GridRow = std::variant<std::vector<LevelDataPtr>, std::shared_ptr<CollectionData>>;
    using Grid = std::vector<GridRow>;

    LevelDataComponent();
    ~LevelDataComponent() override;

    // The tables read; by default the framework's data-table component.
    tess::DataTableComponent* Tables = nullptr;
    // The player; by default `GameEntry::DataManager`.
    DataManagerComponent* Player = nullptr;

    // -- building --
    void ProcessAllLevelResourceData(bool isForce);
    void SubscribeEvent();
    void StartGetAdAttributionInfo();

    // -- lookups --
    LevelDataPtr GetLevelDataFormName(const std::string& levelName) const;
    LevelDataPtr GetValidLevelInfoFormName(const std::string& levelName) const;
    std::vector<LevelDataPtr> GetLevelListFormNames(const std::vector<std::string>& levelNames) const;
    std::vector<LevelDataPtr> GetLevelsFormCollectionId(int collectionId) const;
    std::shared_ptr<CollectionData> GetCollectionDataFormId(int id) const;
    bool IsLocalLevel(const std::string& pictureUniqueName) const;
    PostcardDataPtr GetPostcardDataFromId(int id) const;
    bool GetIsPostcardLevel(const std::string& levelName) const;
    PostcardEventsDataPtr GetOngoingPostcardEventsData() const;
    // A uniformly random template of that total, or null.
    const std::vector<int>* GetRandomTemplates(int totalPieceCount) const;
    std::vector<std::string> GetRecommendLevelsFormToday(int loginDay) const;

    // -- bonus pictures --
    void UnlockOneBonusLevel();
    LevelDataPtr GetNextLockedBonusLevel() const;

    // -- grids and picks --
    Grid GetLibraryLevelList() const;
    Grid GetLevelsByCategoriesId(int categoriesId, bool showCompletedLevel) const;
    LevelDataPtr GetSomeOneLevelDataFormLibraryLevels(bool isFree, const LevelDataFilter& filter) const;
    LevelDataPtr GetSomeOneLevelDataFormCategories(const IntList& categoriesIds, bool isFree,
                                                   const LevelDataFilter& filter) const;
    std::vector<LevelDataPtr> GetRecommendedLevelsFromThisLevel(const LevelDataPtr& playingLevelData) const;

    // -- read-only views --
    const std::vector<LevelDataPtr>& LibraryUpdatedLevelList() const { return m_libraryUpdatedLevelList; }
    const std::vector<std::vector<std::shared_ptr<const DRLevelCategories>>>& LevelCategories() const
    {
        return m_levelCategories;
    }
    int BonusCategoriesId() const { return m_bonusCategoriesId; }
    const std::map<tess::DateTime, LevelDataPtr>& DailyPuzzlesMap() const { return m_dailyPuzzlesMap; }
    // Newest month first, days latest first.
    const tsl::ordered_map<std::string, std::vector<LevelDataPtr>>& MonthDailyPuzzlesMap() const
    {
        return m_monthDailyPuzzlesMap;
    }
    std::map<std::string, bool>& MonthFoldState() { return m_monthFoldState; }
    std::optional<tess::DateTime> EarliestChallengeDay() const { return m_earliestChallengeDay; }
    const std::vector<std::shared_ptr<LibraryBannerData>>& LibraryBannerDataList() const { return m_libraryBanners; }
    const std::vector<std::shared_ptr<LibraryBannerData>>& OfflineLineBannerDataList() const
    {
        return m_offlineBanners;
    }
    const std::vector<PostcardEventsDataPtr>& PostcardEventsDataList() const { return m_postcardEvents; }
    const std::vector<LevelDataPtr>& UnlockedBonusLevelList() const { return m_unlockedBonusLevelList; }
    int NumberOfCellsPreRow() const { return m_numberOfCellsPreRow; }
    bool IsResourceUpdateSucceed() const { return m_isResourceUpdateSucceed; }

    // The date the catalogue takes as today (the local calendar day).
    static tess::DateTime Today();

protected:
    void OnDestroy() override;

private:
    DataManagerComponent* PlayerState() const;
    tess::DataTableComponent* DataTables() const;
    int LoginDay(const tess::DateTime& date) const;
    void BuildLevels();
    void BuildBonusLevels();
    void BuildUnlockedBonusLevels();
    void BuildLibraryList();
    void BuildCollections();
    void BuildDailyPuzzles();
    void BuildCategories();
    void BuildPostcards();
    void BuildBanners();
    void BuildTemplates();
    std::vector<LevelDataPtr> ResolveCached(const std::vector<std::string>& names) const;
    std::vector<LevelDataPtr> RecommendedOf(const tess::DateTime& day) const;
    std::vector<LevelDataPtr> LevelRowsFilter(const std::vector<LevelDataPtr>& levels, bool showCompleted) const;
    Grid LevelRows(const std::vector<LevelDataPtr>& levels) const;
    std::vector<std::shared_ptr<CollectionData>> CollectionsDescending(bool showCompleted) const;
    tess::Task<> PollAttribution();
    tess::Task<> LoadAttributionLevels(std::vector<std::string> names);
    void OnResourceUpdateSuccess(tess::Object* sender, tess::GameEventArgs& e);

    tsl::ordered_map<std::string, LevelDataPtr> m_allLevelDataMap;
    tsl::ordered_map<std::string, LevelDataPtr> m_allValidLevelMap;
    tsl::ordered_map<std::string, LevelDataPtr> m_libraryLevelDataMap;
    tsl::ordered_map<std::string, LevelDataPtr> m_recommendLibraryLevelDataMap;
    std::map<int, std::vector<std::string>> m_recommendLevelMap;
    std::map<tess::DateTime, std::vector<LevelDataPtr>> m_updatedDailyLibraryLevelDataMap;
    std::map<int, std::vector<LevelDataPtr>> m_collectionsLevelMap;
    std::map<int, std::string> m_allLevelNamesAndIDsMap;
    std::vector<LevelDataPtr> m_libraryUpdatedLevelList;
    std::map<int, std::vector<LevelDataPtr>> m_LevelCategoriesMap;
    std::map<int, std::shared_ptr<CollectionData>> m_collectionDataMap;
    std::vector<std::vector<std::shared_ptr<const DRLevelCategories>>> m_levelCategories;
    int m_bonusCategoriesId = 0;
    std::vector<LevelDataPtr> m_allBonusLevelList;
    std::vector<LevelDataPtr> m_unlockedBonusLevelList;
    std::map<tess::DateTime, LevelDataPtr> m_dailyPuzzlesMap;
    tsl::ordered_map<std::string, std::vector<LevelDataPtr>> m_monthDailyPuzzlesMap;
    std::map<std::string, bool> m_monthFoldState;
    std::optional<tess::DateTime> m_earliestChallengeDay;
    std::map<int, PostcardDataPtr> m_postcardMap;
    std::set<std::string> m_allPostcardLevels;
    std::vector<PostcardEventsDataPtr> m_postcardEvents;
    std::vector<std::shared_ptr<LibraryBannerData>> m_libraryBanners;
    std::vector<std::shared_ptr<LibraryBannerData>> m_offlineBanners;
    std::map<int, std::vector<std::vector<int>>> m_difficultyTemplates;
    std::vector<std::string> m_localLevelList;
    std::optional<tess::DateTime> m_lastProcessDatasTime;
    int m_numberOfCellsPreRow = 2;
    bool m_isResourceUpdateSucceed = false;
    bool m_subscribed = false;
    std::vector<int> m_adAttributionLevelIndex{0, 3};
    std::optional<std::vector<std::string>> m_adAttributionLevels;
    bool m_polling = false;
    float m_fStartGetAdAttributionTime = 0;
    tess::CancellationSource m_destroyed;
};

}  // namespace Tessary2
