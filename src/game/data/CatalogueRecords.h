// The records the catalogue builds beside `LevelData`: collections, postcards and their events,
// the pages of the library banner carousel, the day's cached library list, and the small value
// records passed between forms, procedures and tasks. Records are rebuilt with the catalogue;
// derived values (`IsUnlock`, `FinishedCount`) always read the current player state.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Json.h"
#include "engine/scene/RectTransform.h"
#include "framework/base/ReferencePool.h"
#include "game/data/LevelData.h"
#include "game/data/tables/DRNewAdBanner.h"
#include "game/data/tables/DRNewCollectionLevels.h"
#include "game/puzzle/JigsawPuzzlePieceData.h"

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tessary2 {

class DRPostcards;
class DRPostcardsEvents;
class LevelDataComponent;

using LevelDataPtr = std::shared_ptr<LevelData>;

enum class EnumLibraryBannerType : int {
    DailyPuzzle = 0,
    ADBanner = 1,
    Collection = 2,
    OfflineBanner = 3,
    PostcardEvents = 4
};
enum class EnumRewardType : int { Coin = 0, Hint = 1, Texture = 2 };

// The prefix of a postcard's unlock key; the postcard id follows in decimal.
inline constexpr const char* kPostcardUnlockPrefix = "PostcardUnlockedCacheKeyPrefixs-";

class CollectionData {
public:
    CollectionData(const DRNewCollectionLevels& row, std::vector<LevelDataPtr> levelList);

    int Id = 0;
    std::string Name;  // also the key under which the collection is unlocked
    std::string Desc;
    std::string IconPicture;
    float DisplayArea = 0;
    int Price = 0;
    DRNewCollectionLevels DataRow;
    std::vector<LevelDataPtr> LevelList;

    bool IsUnlock() const;
    int FinishedCount() const;
};

class PostcardData {
public:
    // Reads the catalogue's levels and records the completion when every level is already finished.
    PostcardData(const DRPostcards& row, const LevelDataComponent& catalogue);

    int Id = 0;
    std::string Name;
    std::string DisplayPicture;
    std::vector<LevelDataPtr> LevelDataList;
    std::map<std::string, int> LevelPieceCountMap;
    bool IsAllLevelCompleted = false;
    tess::DateTime CompletedDateTime;  // today while not completed

    // The piece count of a listed picture; 36 for any other.
    int GetPieceCountFromName(const std::string& levelName) const;
    // `newCompletedLevels`: the pictures won for this postcard since it was entered.
    void RefreshProgress(const std::vector<std::string>& newCompletedLevels);
};
using PostcardDataPtr = std::shared_ptr<PostcardData>;

class PostcardEventsData {
public:
    // Opens the event's first postcard.
    PostcardEventsData(const DRPostcardsEvents& row, const LevelDataComponent& catalogue);

    int Id = 0;
    std::string Name;
    std::string IconPictureName;
    std::vector<PostcardDataPtr> PostcardDataList;
    tess::DateTime StartDisplayDate;
    tess::DateTime EndDisplayDate;  // the event runs while today is before it
    bool IsAllPostcardCompleted = false;

    // Each completed postcard opens the next.
    void RefreshProgress();
};
using PostcardEventsDataPtr = std::shared_ptr<PostcardEventsData>;

class LibraryBannerData {
public:
    // A daily-puzzle page.
    LibraryBannerData(LevelDataPtr levelData, std::string name, std::string desc);
    // An ad-banner page; its levels get the banner's id.
    LibraryBannerData(const DRNewAdBanner& row, const LevelDataComponent& catalogue);
    explicit LibraryBannerData(std::shared_ptr<CollectionData> collectionData);
    // An offline page.
    explicit LibraryBannerData(std::string pictureName);
    explicit LibraryBannerData(PostcardEventsDataPtr postcardEventsData);

    EnumLibraryBannerType LibraryBannerType = EnumLibraryBannerType::DailyPuzzle;
    std::string IconPictureName;
    float DisplayArea = 0;
    LevelDataPtr LevelData;
    std::vector<LevelDataPtr> LevelDataList;
    std::shared_ptr<DRNewAdBanner> DrAdBanner;
    std::shared_ptr<Tessary2::CollectionData> CollectionData;
    PostcardEventsDataPtr PostcardEventsData;
    std::string Name;
    std::string Desc;
    int Price = 0;
};

// The library list of one day, kept in the framework's settings under "LibraryLevelsCacheKey".
class LibraryLevelsCacheInfo {
public:
    static constexpr const char* kSettingKey = "LibraryLevelsCacheKey";

    LibraryLevelsCacheInfo() = default;
    LibraryLevelsCacheInfo(tess::DateTime updateDateTime, int updateLevelCount,
                           std::vector<std::string> libraryCacheLevels);

    tess::DateTime UpdateDateTime;
    int UpdateLevelCount = 0;
    std::vector<std::string> LibraryCacheLevels;  // picture names (older stores: level ids)

    // The date as "yyyy-MM-dd".
    tess::Json ToJson() const;
    // Throws Error(Format) when the JSON does not describe a cache.
    static LibraryLevelsCacheInfo FromJson(const tess::Json& json);
};

// The payload of the exit-game tasks; pooled, and releasing it forgets the level.
class ExitGameInfo final : public tess::IReference {
public:
    bool IsWin = false;
    bool IsReturnToMainPage = false;
    LevelDataPtr LevelData;
    void Clear() override { LevelData = {}; }
};

class GetRewardData {
public:
    GetRewardData(EnumRewardType rewardType, int count, glm::vec3 animEndPosition,
                  std::function<void()> onAnimCompleted)
        : RewardType(rewardType), Count(count), AnimEndPosition(animEndPosition),
          OnAnimCompleted(std::move(onAnimCompleted))
    {
    }
    EnumRewardType RewardType;
    int Count;
    glm::vec3 AnimEndPosition;
    std::function<void()> OnAnimCompleted;  // may be empty
};

struct RewardData {
    EnumRewardType Type = EnumRewardType::Coin;
    int Count = 0;
};

struct JourneyRewardData {
    JourneyRewardData(int levelId, int coin, int hint) : LevelId(levelId), Coin(coin), Hint(hint) {}
    int LevelId;
    int Coin;
    int Hint;
};

struct SouvenirCacheData {
    SouvenirCacheData(std::string souvenirName, tess::DateTime getDateTime)
        : SouvenirName(std::move(souvenirName)), GetDateTime(getDateTime)
    {
    }
    std::string SouvenirName;
    tess::DateTime GetDateTime;
};

struct SouvenirRewardData {
    SouvenirRewardData(int levelId, int lastSouvenirLevelId, std::string souvenirName)
        : LevelId(levelId), LastSouvenirLevelId(lastSouvenirLevelId), TotalProgress(levelId - lastSouvenirLevelId),
          SouvenirName(std::move(souvenirName))
    {
    }
    int LevelId;
    int LastSouvenirLevelId;
    int TotalProgress;
    std::string SouvenirName;
};

}  // namespace Tessary2
