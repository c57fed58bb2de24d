/*
 * Turns one table row into a picture record: each constructor copies the columns it needs, keeps a
 * heap copy of the row in `DataRow` and sets the flags its table implies, leaving the rest at the
 * header's defaults. Progress is not stored but looked up by picture name on each call.
 */
#include "game/data/LevelData.h"

#include "game/data/DataManagerComponent.h"
#include "game/data/tables/DRAllLevelData.h"
#include "game/data/tables/DRDailyPuzzles.h"
#include "game/data/tables/DRDailyReward.h"
#include "game/data/tables/DRJourneyLevels.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

LevelData::LevelData(const DRAllLevelData& row)
    : PictureUniqueName(row.PictureUniqueName), IsMystery(row.IsMystery != 0), Price(row.Price),
      DataRow(std::make_shared<DRAllLevelData>(row)), Id(row.Id()), IsCollectionLevel(row.CollectionsId > 0),
      CollectionsId(row.CollectionsId), IsCollectionFree(row.CollectionFree), CategoriesIds(row.CategoriesIds),
      DisplayDate(row.DisplayDate)
{
}

LevelData::LevelData(const DRDailyPuzzles& row)
    : PictureUniqueName(row.PictureUniqueName), DisplayArea(row.DisplayArea),
      DataRow(std::make_shared<DRDailyPuzzles>(row)), Id(row.Id()), IsDailyPuzzlesLevel(true),
      CategoriesIds(row.CategoriesIds), DisplayDate(row.DisplayDate)
{
}

// No categories or date are taken from a journey row: the list is present but empty, and the date
// is the day of construction.
LevelData::LevelData(const DRJourneyLevels& row)
    : PictureUniqueName(row.PictureUniqueName), DataRow(std::make_shared<DRJourneyLevels>(row)), Id(row.Id()),
      CategoriesIds(std::vector<int>{}), DisplayDate(tess::DateTime::Today())
{
}

LevelData::LevelData(const DRDailyReward& row)
    : PictureUniqueName(row.PictureUniqueName), DataRow(std::make_shared<DRDailyReward>(row)), Id(row.Id()),
      IsBonusLevel(true), CategoriesIds(row.CategoriesIds), DisplayDate(tess::DateTime::Today())
{
}

float LevelData::Progress() const
{
    // Without a data manager a picture reads as never played.
    return GameEntry::DataManager ? GameEntry::DataManager->GetLevelProgress(PictureUniqueName) : 0.0f;
}

}  // namespace Tessary2
