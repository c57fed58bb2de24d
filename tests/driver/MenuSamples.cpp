/*
 * Picks sample content out of the loaded catalogue and the daily challenge records and wraps it in
 * the parameters that a menu form expects. MenuSampleParams chooses by form id, and the helpers
 * above it search for a picture, collection, month or category anew on each call, so no state is
 * kept between calls. A helper returns null when its component is missing or holds nothing
 * suitable, and that null is passed on inside the parameters; a full sample therefore needs the
 * game's data to be loaded first.
 */
#include "driver/MenuSamples.h"

#include "game/data/CatalogueRecords.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/tables/DRLevelCategories.h"
#include "game/foundation/FormParams.h"
#include "game/shell/GameEntry.h"

#include <variant>

namespace tess::drive {

namespace {

using namespace Tessary2;

// The first library picture that `wanted` accepts, or the first of all.
LevelDataPtr LibraryPicture(bool (*wanted)(const LevelData&))
{
    if (!GameEntry::LevelData) return nullptr;
    LevelDataPtr first;
    for (const auto& row : GameEntry::LevelData->GetLibraryLevelList())
        if (auto* levels = std::get_if<std::vector<LevelDataPtr>>(&row))
            for (const auto& level : *levels) {
                // Remembered before the test, as the fallback. With prices 0, 0 and 30, asking for
                // `Price > 0` returns the third picture; with 0 and 0 it returns the first, so the
                // unlock form may get a free one.
                if (!first) first = level;
                if (wanted(*level)) return level;
            }
    return first;
}

std::shared_ptr<CollectionData> FirstCollection()
{
    if (!GameEntry::LevelData) return nullptr;
    // The rows are variants of several kinds; those that hold no collection are skipped.
    for (const auto& row : GameEntry::LevelData->GetLevelsByCategoriesId(2, true))
        if (auto* c = std::get_if<std::shared_ptr<CollectionData>>(&row)) return *c;
    return nullptr;
}

// The current month's record: the daily challenge keeps the newest month first.
std::shared_ptr<MonthlyRecord> CurrentMonth()
{
    if (!GameEntry::DataManager) return nullptr;
    const auto& months = GameEntry::DataManager->DailyChallenge().MonthlyRecords();
    return months.empty() ? nullptr : months.begin()->second;
}

// The first picture category of the tab: neither the library, the collections nor the bonus.
std::shared_ptr<DRLevelCategories> PictureCategory()
{
    if (!GameEntry::LevelData) return nullptr;
    int bonus = GameEntry::LevelData->BonusCategoriesId();
    // Null entries are skipped, and so is the bonus id, which is only known at run time: with
    // bonus 7, the ids 1, 2, 7, 4 give 4. The cast drops const without copying, so the form shares
    // the catalogue's own record and a change made through it shows there too.
    for (const auto& row : GameEntry::LevelData->LevelCategories())
        for (const auto& category : row)
            if (category && category->Id() > 2 && category->Id() != bonus)
                return std::const_pointer_cast<DRLevelCategories>(category);
    return nullptr;
}

}  // namespace

UserData MenuSampleParams(EnumUIForm id)
{
    switch (id) {
    case EnumUIForm::UISelectLevelForm:
        return OpenSelectLevelFormParam::Create(nullptr,
                                                LibraryPicture([](const LevelData& l) { return l.Price <= 0; }), false,
                                                EnumEntranceType::Library, "");
    case EnumUIForm::UIUnlockLevelForm:
        return OpenUnlockLevelFormParam::Create(
            nullptr, LibraryPicture([](const LevelData& l) { return l.Price > 0; }),
            [](const std::string&, bool, bool, std::shared_ptr<Texture>) {}, nullptr, 36);
    case EnumUIForm::UIDeleteLevelForm:
        return OpenDeleteLevelFormParam::Create(nullptr, LibraryPicture([](const LevelData&) { return true; }));
    case EnumUIForm::UICollectionForm: return OpenCollectionFormParam::Create(nullptr, FirstCollection());
    case EnumUIForm::UIUnlockCollectionForm: return OpenUnlockCollectionFormParam::Create(FirstCollection(), {});
    case EnumUIForm::UICategoriesForm: return OpenCategoriesFormParam::Create(PictureCategory(), nullptr);
    case EnumUIForm::UIInsufficientCoinsForm: return OpenInsufficientCoinsFormParam::Create({});
    case EnumUIForm::UIWatchAdsGetHintForm: return OpenWatchAdsGetHintFormParam::Create(101, false, {});
    // This form gets the month's record itself as its user data, not wrapped in a parameter object
    // like the others.
    case EnumUIForm::UIChallengeTrophlesRoomForm: return UserData::Value(CurrentMonth());
    case EnumUIForm::UIChallengeTrophlesForm: return OpenChallengeTrophlesFormParam::Create(CurrentMonth(), false);
    case EnumUIForm::UILoadingLevelForm: return OpenLoadingLevelFormParam::Create({});
    default: return {};
    }
}

}  // namespace tess::drive
