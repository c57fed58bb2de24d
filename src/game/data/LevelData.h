// One playable picture of the catalogue, built from a level, daily-puzzle, journey or daily-reward
// row. The catalogue owns the records and replaces them at every rebuild; holders of an old one
// keep it. `Progress` always reads the player's current progress.
#pragma once

#include "engine/core/DateTime.h"
#include "game/data/tables/DataRow.h"

#include <memory>
#include <string>
#include <vector>

namespace Tessary2 {

class DRAllLevelData;
class DRDailyPuzzles;
class DRJourneyLevels;
class DRDailyReward;

class LevelData {
public:
    explicit LevelData(const DRAllLevelData& row);
    explicit LevelData(const DRDailyPuzzles& row);
    explicit LevelData(const DRJourneyLevels& row);
    explicit LevelData(const DRDailyReward& row);

    std::string PictureUniqueName;
    float DisplayArea = 0;  // vertical placement factor of the picture in banners and cells
    bool IsMystery = false;
    int Price = 0;  // coins; above 0 locked until unlocked
    // A copy of the source row, so that it outlives a reload of the tables.
    std::shared_ptr<const tess::DataRowBase> DataRow;
    int Id = 0;
    bool IsDailyPuzzlesLevel = false;
    bool IsCollectionLevel = false;
    bool IsBonusLevel = false;
    int CollectionsId = 0;
    int IsCollectionFree = 0;
    IntList CategoriesIds;
    bool IsNew = false;
    int AdBannerId = 0;
    tess::DateTime DisplayDate;

    // The player's progress fraction: 0 never played, 1 or more finished.
    float Progress() const;
};

}  // namespace Tessary2
