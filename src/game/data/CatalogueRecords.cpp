/*
 * Turns table rows and the player's saved state into the catalogue's records, and writes back to
 * that state on the way: building a postcard can record its completion, and building an event can
 * unlock its first postcard. Postcards work out their completed flag from their levels, and events
 * read only those flags, so after a win the postcard must be refreshed before its event. Banner
 * pages gather one kind of content each behind a common picture and text. The library cache
 * travels to and from JSON, with only its date mandatory on the way back.
 */
#include "game/data/CatalogueRecords.h"

#include "engine/core/Error.h"
#include "game/analytics/KTData.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/tables/DRPostcards.h"
#include "game/data/tables/DRPostcardsEvents.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

namespace Tessary2 {

namespace {

// Looked up afresh on each call and may be null, so users test it first.
DataManagerComponent* Player() { return GameEntry::DataManager; }

// Either source is enough: the player's completion record or a progress of 1. Without a player
// only the progress counts.
bool IsFinished(const LevelData& level)
{
    auto* player = Player();
    return (player && player->HasLevelsBeenCompleted(level.PictureUniqueName)) || level.Progress() >= 1;
}

void OpenPostcard(int postcardId)
{
    auto* player = Player();
    // Postcard 12 gets the key "PostcardUnlockedCacheKeyPrefixs-12". An already open postcard is
    // left alone, so repeated calls do not unlock it again.
    std::string key = kPostcardUnlockPrefix + std::to_string(postcardId);
    if (player && !player->GetSomethingIsUnlock(key)) player->UnlockSomething(key, false, false);
}

}  // namespace

// -- collections --

CollectionData::CollectionData(const DRNewCollectionLevels& row, std::vector<LevelDataPtr> levelList)
    : Id(row.Id()), Name(row.Name), Desc(row.Desc), IconPicture(row.IconPicture), DisplayArea(row.DisplayArea),
      Price(row.Price), DataRow(row), LevelList(std::move(levelList))
{
}

// The name is the key, so changing a collection's name in the table loses its existing unlock.
// Without a player it reads as locked.
bool CollectionData::IsUnlock() const { return Player() && Player()->GetSomethingIsUnlock(Name); }

int CollectionData::FinishedCount() const
{
    // Looks at progress alone, unlike IsFinished: a picture in the player's completion record
    // whose progress is below 1 is not counted here.
    return int(std::count_if(LevelList.begin(), LevelList.end(), [](auto& l) { return l->Progress() >= 1; }));
}

// -- postcards --

PostcardData::PostcardData(const DRPostcards& row, const LevelDataComponent& catalogue)
    : Id(row.Id()), Name(row.Name), DisplayPicture(row.DisplayPicture), CompletedDateTime(tess::DateTime::Today())
{
    // value_or returns a new vector; binding it to a const reference keeps it alive until the
    // constructor ends.
    const auto& names = row.LevelNames.value_or(std::vector<std::string>{});
    LevelDataList = catalogue.GetLevelListFormNames(names);
    auto* player = Player();
    // A recorded completion wins without looking at the levels, so a postcard once completed stays
    // so even if its row later lists more pictures.
    if (player && player->GetPostcardIsCompleted(Id)) {
        IsAllLevelCompleted = true;
        CompletedDateTime = player->GetPostcardCompletedTime(Id);
    } else if (std::all_of(LevelDataList.begin(), LevelDataList.end(), [](auto& l) { return IsFinished(*l); })) {
        // A postcard without levels counts as finished, but no completion time is kept for it.
        IsAllLevelCompleted = true;
        if (player && !LevelDataList.empty()) {
            // The time is stored and then read back, so this record shows the same value as one
            // rebuilt later.
            player->RecordPostcardCompletedTime(Id);
            CompletedDateTime = player->GetPostcardCompletedTime(Id);
        }
    }
    const auto& counts = row.LevelPieceCounts.value_or(std::vector<int>{});
    // Names and counts pair up by position. With three names and the counts 64 and 100, the third
    // picture gets no entry and GetPieceCountFromName answers 36 for it. Names the catalogue does
    // not know get no entry either.
    for (size_t i = 0; i < names.size(); ++i)
        if (i < counts.size() && catalogue.GetLevelDataFormName(names[i])) LevelPieceCountMap[names[i]] = counts[i];
}

int PostcardData::GetPieceCountFromName(const std::string& levelName) const
{
    auto it = LevelPieceCountMap.find(levelName);
    return it == LevelPieceCountMap.end() ? 36 : it->second;
}

void PostcardData::RefreshProgress(const std::vector<std::string>& newCompletedLevels)
{
    // A level passes if it is among the new wins or is finished by IsFinished, so a win counts
    // even before the saved state shows it. With levels A and B, B finished earlier and A newly
    // won, the postcard is complete.
    IsAllLevelCompleted = std::all_of(LevelDataList.begin(), LevelDataList.end(), [&](auto& l) {
        return std::find(newCompletedLevels.begin(), newCompletedLevels.end(), l->PictureUniqueName) !=
                   newCompletedLevels.end() ||
               IsFinished(*l);
    });
    // Past this point the postcard is complete; an unfinished one records no time and sends no
    // event.
    if (!IsAllLevelCompleted) return;
    if (auto* player = Player(); player && !LevelDataList.empty()) player->RecordPostcardCompletedTime(Id);
    CompletedDateTime = tess::DateTime::Now();
    KTData::Event::Send(KTData::Event::postcard_get(Name, DisplayPicture));
}

PostcardEventsData::PostcardEventsData(const DRPostcardsEvents& row, const LevelDataComponent& catalogue)
    : Id(row.Id()), Name(row.Name), IconPictureName(row.IconPictureName), StartDisplayDate(row.StartDisplayDate),
      EndDisplayDate(row.EndDisplayDate)
{
    const auto& ids = row.Postcards.value_or(std::vector<int>{});
    // Works on the table's first id, before the records are fetched, so it does not depend on the
    // catalogue knowing that postcard.
    if (!ids.empty()) OpenPostcard(ids.front());
    // Ids without a record are skipped and the table's order is kept; RefreshProgress relies on
    // that order to find the next postcard.
    for (int id : ids)
        if (auto postcard = catalogue.GetPostcardDataFromId(id)) PostcardDataList.push_back(std::move(postcard));
    // An event left with no postcards counts as completed, since all_of is true for an empty
    // range.
    IsAllPostcardCompleted =
        std::all_of(PostcardDataList.begin(), PostcardDataList.end(), [](auto& p) { return p->IsAllLevelCompleted; });
}

void PostcardEventsData::RefreshProgress()
{
    // Writing the bound as i + 1 avoids size() - 1, which would wrap round to a huge number for an
    // empty list. With three postcards and only the first completed, the second opens and the
    // third keeps its state.
    for (size_t i = 0; i + 1 < PostcardDataList.size(); ++i)
        if (PostcardDataList[i]->IsAllLevelCompleted) OpenPostcard(PostcardDataList[i + 1]->Id);
    IsAllPostcardCompleted =
        std::all_of(PostcardDataList.begin(), PostcardDataList.end(), [](auto& p) { return p->IsAllLevelCompleted; });
}

// -- banner pages --

LibraryBannerData::LibraryBannerData(LevelDataPtr levelData, std::string name, std::string desc)
    : LibraryBannerType(EnumLibraryBannerType::DailyPuzzle), IconPictureName(levelData->PictureUniqueName),
      DisplayArea(levelData->DisplayArea), LevelData(std::move(levelData)), Name(std::move(name)), Desc(std::move(desc))
{
}

// The row is copied into a shared object, so the page does not depend on the table row staying
// alive.
LibraryBannerData::LibraryBannerData(const DRNewAdBanner& row, const LevelDataComponent& catalogue)
    : LibraryBannerType(EnumLibraryBannerType::ADBanner), IconPictureName(row.IconPicture),
      DisplayArea(row.DisplayArea),
      LevelDataList(catalogue.GetLevelListFormNames(row.LevelNames.value_or(std::vector<std::string>{}))),
      DrAdBanner(std::make_shared<DRNewAdBanner>(row)), Name(row.Name), Desc(row.Desc)
{
    // Written through the shared pointers, so whoever else holds the same LevelData sees the
    // banner id too.
    for (auto& level : LevelDataList) level->AdBannerId = row.Id();
}

// The pointer must not be null: the initialisers read through it. The parameter type is qualified
// because the member of the same name hides the class.
LibraryBannerData::LibraryBannerData(std::shared_ptr<Tessary2::CollectionData> collectionData)
    : LibraryBannerType(EnumLibraryBannerType::Collection), IconPictureName(collectionData->IconPicture),
      DisplayArea(collectionData->DisplayArea), Name(collectionData->Name), Desc(collectionData->Desc)
{
    // Moved only in the body, once the initialisers have finished reading from it.
    CollectionData = std::move(collectionData);
}

LibraryBannerData::LibraryBannerData(std::string pictureName)
    : LibraryBannerType(EnumLibraryBannerType::OfflineBanner), IconPictureName(std::move(pictureName))
{
}

// Needs a non-null event, and like the collection page moves the pointer only after its picture
// and name are copied.
LibraryBannerData::LibraryBannerData(PostcardEventsDataPtr postcardEventsData)
    : LibraryBannerType(EnumLibraryBannerType::PostcardEvents), IconPictureName(postcardEventsData->IconPictureName),
      Name(postcardEventsData->Name)
{
    PostcardEventsData = std::move(postcardEventsData);
}

// -- the day's library cache --

LibraryLevelsCacheInfo::LibraryLevelsCacheInfo(tess::DateTime updateDateTime, int updateLevelCount,
                                               std::vector<std::string> libraryCacheLevels)
    : UpdateDateTime(updateDateTime), UpdateLevelCount(updateLevelCount),
      LibraryCacheLevels(std::move(libraryCacheLevels))
{
}

// The time of day is dropped: an update made in the afternoon comes back from FromJson as the
// start of that day.
tess::Json LibraryLevelsCacheInfo::ToJson() const
{
    tess::Json levels = tess::Json::Array();
    for (auto& name : LibraryCacheLevels) levels.Push(tess::Json(name));
    return tess::Json{{"UpdateDateTime", UpdateDateTime.ToString("yyyy-MM-dd")},
                      {"UpdateLevelCount", UpdateLevelCount},
                      {"LibraryCacheLevels", std::move(levels)}};
}

LibraryLevelsCacheInfo LibraryLevelsCacheInfo::FromJson(const tess::Json& json)
{
    auto fail = [] { tess::Throw(tess::ErrorKind::Format, "LibraryLevelsCacheInfo", "not a library cache"); };
    // The date is the one required field; without a readable one the cache cannot be tied to a
    // day.
    if (!json.IsObject() || !json.Contains("UpdateDateTime") || !json["UpdateDateTime"].IsString()) fail();
    auto date = tess::DateTime::TryParse(json["UpdateDateTime"].AsString());
    if (!date) fail();
    LibraryLevelsCacheInfo info;
    info.UpdateDateTime = date->Date();
    // A missing or wrongly typed count stays 0, and a missing list stays empty, without failing.
    if (json.Contains("UpdateLevelCount") && json["UpdateLevelCount"].IsNumber())
        info.UpdateLevelCount = json["UpdateLevelCount"].AsInt();
    if (json.Contains("LibraryCacheLevels") && json["LibraryCacheLevels"].IsArray()) {
        const auto& levels = json["LibraryCacheLevels"];
        for (size_t i = 0; i < levels.Size(); ++i) {
            // Numbers become decimal text, so an old id 57 is kept as "57" and the list holds one
            // type. Entries of other kinds are skipped.
            if (levels[i].IsString())
                info.LibraryCacheLevels.push_back(levels[i].AsString());
            else if (levels[i].IsNumber())
                info.LibraryCacheLevels.push_back(std::to_string(levels[i].AsInt()));
        }
    }
    return info;
}

}  // namespace Tessary2
