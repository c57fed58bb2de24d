/*
 * Drives the picture catalogue and the player records tied to it through whole scenarios on a
 * pretend date. The PlayerDataTest cases call ProcessAllLevelResourceData before they read any
 * list, since that call builds the library, daily, bonus and category data for the current day.
 * The tests then win levels, move the date or restart, and check what changed in the catalogue and
 * what was kept in the settings and the store. Expected names and dates belong to the fixture's
 * day, 7 March 2027, unless a test sets another.
 */
#include "PlayerDataFixture.h"

#include "engine/core/Scheduler.h"
#include "framework/resource/ResourceComponent.h"
#include "game/analytics/SDKAdjust.h"
#include "game/data/DailyBonus.h"
#include "game/data/DailyChallengeData.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/Awaitable.h"
#include "support/TestFolder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using namespace Tessary2;
using tess::DateTime;

namespace {

// Stops at the shorter of the list and `count`. Asking for more names than expected therefore
// checks the length as well: Names(list, 10) equals five names only if the list has exactly five.
std::vector<std::string> Names(const std::vector<LevelDataPtr>& levels, size_t count)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < levels.size() && i < count; ++i) out.push_back(levels[i]->PictureUniqueName);
    return out;
}

}  // namespace

TEST_F(PlayerDataTest, TheLibraryIsFullAndEveryDayOfTheRangeHasItsDailyPuzzle)
{
    // The first and last days of the range, the machine's own today and the fixture's.
    auto now = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    // system_clock counts in UTC, so this is the UTC date, which can differ from the local one
    // around midnight. Month and day convert only to unsigned, hence the double casts below.
    std::chrono::year_month_day ymd{now};
    DateTime machineToday(int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day())));
    for (DateTime day : {DateTime(2026, 1, 1), machineToday, DateTime(2027, 3, 7), DateTime(2036, 12, 31)}) {
        SetToday(day.AddHours(9));
        // A forced rebuild still reads the stored cache, as the test with the older cache relies
        // on. Without this removal the list cached for the previous day of the loop could take
        // part in this one.
        m_settings->RemoveSetting(LibraryLevelsCacheInfo::kSettingKey);
        m_catalogue->ProcessAllLevelResourceData(true);
        SCOPED_TRACE(day.ToString("yyyy-MM-dd"));
        EXPECT_GE(m_catalogue->LibraryUpdatedLevelList().size(), 33u) << "every library picture";
        // The map is keyed by the bare date, so the lookup uses `day` at midnight although the
        // clock was set to nine o'clock.
        auto it = m_catalogue->DailyPuzzlesMap().find(day);
        // A fatal check, because the iterator is dereferenced on the next line.
        ASSERT_NE(it, m_catalogue->DailyPuzzlesMap().end());
        EXPECT_EQ(m_catalogue->GetLevelDataFormName(it->second->PictureUniqueName), it->second);
        ASSERT_FALSE(m_catalogue->LibraryBannerDataList().empty());
        EXPECT_EQ(m_catalogue->LibraryBannerDataList().front()->LibraryBannerType, EnumLibraryBannerType::DailyPuzzle);
        // Month keys carry no leading zero: 7 March 2027 gives "2027/3". The map iterates from the
        // newest month down, so begin() is the month of the day set above.
        EXPECT_EQ(m_catalogue->MonthDailyPuzzlesMap().begin().key(),
                  std::to_string(day.Year()) + "/" + std::to_string(day.Month()))
            << "the newest month first";
        // A puzzle's name is built from its date: with today at 1 January 2026 this asks for
        // "daily-20260102", and the lookup must give an empty result rather than the hidden level.
        EXPECT_FALSE(m_catalogue->GetLevelDataFormName("daily-" + day.AddDays(1).ToString("yyyyMMdd")))
            << "tomorrow's puzzle is not shown yet";
    }
    // From here on the catalogue is as the last pass of the loop left it, built for 31 December
    // 2036.
    EXPECT_EQ(m_catalogue->EarliestChallengeDay(), DateTime(2026, 1, 1));
    EXPECT_EQ(m_catalogue->GetLevelsFormCollectionId(1).size(), 6u);
    EXPECT_EQ(m_catalogue->GetLevelsFormCollectionId(1).front()->IsCollectionFree, 1) << "the free one first";
    EXPECT_TRUE(m_catalogue->GetLevelDataFormName("mz2-landmarks-113")) << "the tutorial";
    EXPECT_TRUE(m_catalogue->IsLocalLevel("animals-friends"));
    EXPECT_NE(m_catalogue->GetRandomTemplates(36), nullptr);
    // No template for the asked number gives null, not the nearest one, so callers have to test
    // the result.
    EXPECT_EQ(m_catalogue->GetRandomTemplates(400), nullptr);
}

TEST_F(PlayerDataTest, TheDaysLevelsStayNewAllDayAndTheNextDaysHeadTheList)
{
    m_catalogue->ProcessAllLevelResourceData(false);
    // A copy, not a reference: it stays as the first day's order while the catalogue rebuilds its
    // own list later in the test.
    auto first = m_catalogue->LibraryUpdatedLevelList();
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(first[0]->DisplayDate, DateTime(2027, 3, 7));
    EXPECT_TRUE(first[0]->IsNew);
    EXPECT_FALSE(first[1]->IsNew) << "one level is new today";
    EXPECT_EQ(first[1]->DisplayDate, DateTime(2027, 3, 6));
    EXPECT_TRUE(m_settings->HasSetting(LibraryLevelsCacheInfo::kSettingKey));

    auto keep = m_catalogue->LibraryUpdatedLevelList().front();
    m_catalogue->ProcessAllLevelResourceData(false);
    // Compares the level pointers, not the names; a rebuild in the same order would still pass a
    // comparison by name.
    EXPECT_EQ(m_catalogue->LibraryUpdatedLevelList().front(), keep) << "the same day: no rebuild";

    Restart();
    m_catalogue->ProcessAllLevelResourceData(false);
    EXPECT_EQ(Names(m_catalogue->LibraryUpdatedLevelList(), 40), Names(first, 40)) << "restored from the day's cache";
    EXPECT_TRUE(m_catalogue->LibraryUpdatedLevelList().front()->IsNew);
    // Each picture keeps the day of its latest showing (the date its tile reports), also when the
    // list is restored from the cache, not the day the library first showed it.
    std::map<std::string, DateTime> shown;
    for (auto& level : first) shown[level->PictureUniqueName] = level->DisplayDate;
    // `from` skips levels that were given a new date. A picture absent from the first list would
    // be compared with a default DateTime, because operator[] inserts one.
    auto sameDays = [&](const std::vector<LevelDataPtr>& levels, size_t from) {
        for (size_t i = from; i < levels.size(); ++i)
            EXPECT_EQ(levels[i]->DisplayDate, shown[levels[i]->PictureUniqueName]) << levels[i]->PictureUniqueName;
    };
    sameDays(m_catalogue->LibraryUpdatedLevelList(), 0);

    SetToday(DateTime(2027, 3, 8, 7, 0, 0));
    // No force is needed here: the change of day alone makes the catalogue build anew.
    m_catalogue->ProcessAllLevelResourceData(false);
    auto next = m_catalogue->LibraryUpdatedLevelList();
    EXPECT_EQ(next[0]->DisplayDate, DateTime(2027, 3, 8));
    EXPECT_TRUE(next[0]->IsNew);
    EXPECT_EQ(next[1]->PictureUniqueName, first[0]->PictureUniqueName);
    EXPECT_FALSE(next[1]->IsNew);
    // Starts at 1 because the head now carries 8 March; the levels behind it must keep the dates
    // they had the day before.
    sameDays(next, 1);
    // insert() reports false for a name already present. A picture shown again has to move to the
    // head, not stand there a second time.
    std::set<std::string> seen;
    for (auto& level : next) EXPECT_TRUE(seen.insert(level->PictureUniqueName).second) << "each picture once";
}

TEST_F(PlayerDataTest, AnOlderCacheOfLevelIdsResolvesToTheSameLevels)
{
    m_catalogue->ProcessAllLevelResourceData(false);
    auto list = m_catalogue->LibraryUpdatedLevelList();
    std::vector<std::string> ids;
    for (size_t i = 0; i < 5; ++i) ids.push_back(std::to_string(list[i]->Id));
    ids.push_back("no-such-level");
    // Replaces the cache with six entries, five numeric ids and one unknown, and a count of two
    // new levels. An ordinary build marks one level as new on this day, so a second new level can
    // only come from this cache.
    m_settings->SetObject(LibraryLevelsCacheInfo::kSettingKey,
                          LibraryLevelsCacheInfo(DateTime(2027, 3, 7), 2, ids).ToJson());
    // Forced, since an unforced call on the same day would keep the list already in memory and
    // never look at the cache written above.
    m_catalogue->ProcessAllLevelResourceData(true);
    // Ten names are asked for and five expected, so the unknown entry must be dropped without
    // leaving a gap or ending the restore.
    EXPECT_EQ(Names(m_catalogue->LibraryUpdatedLevelList(), 10), Names(list, 5));
    EXPECT_TRUE(m_catalogue->LibraryUpdatedLevelList()[1]->IsNew) << "the cached count of new levels";
    EXPECT_FALSE(m_catalogue->LibraryUpdatedLevelList()[2]->IsNew);
}

TEST_F(PlayerDataTest, GridsPutCollectionsBetweenLevelRowsAndHideFinishedLevelsWhenAsked)
{
    m_catalogue->ProcessAllLevelResourceData(false);
    auto grid = m_catalogue->GetLibraryLevelList();
    std::vector<size_t> collectionRows;
    for (size_t i = 0; i < grid.size(); ++i)
        if (std::holds_alternative<std::shared_ptr<CollectionData>>(grid[i])) collectionRows.push_back(i);
    ASSERT_EQ(collectionRows.size(), 2u);
    // Grid indices count the collection rows too. Level rows 1 to 6 take indices 0 to 5 and the
    // first collection index 6; level rows 7 to 16 take 7 to 16, and the second collection lands
    // on 17.
    EXPECT_EQ(collectionRows[0], 6u) << "after level row 6";
    EXPECT_EQ(collectionRows[1], 17u) << "after level row 16";
    EXPECT_EQ(std::get<std::shared_ptr<CollectionData>>(grid[6])->Id, 2) << "newest collection first";
    EXPECT_EQ(std::get<std::vector<LevelDataPtr>>(grid[0]).size(), 2u);

    auto newest = m_catalogue->LibraryUpdatedLevelList().front();
    // Winning a level takes these four calls in order: reset the level cache, begin the level, set
    // its progress to 1, which means finished, and save it. Later tests win levels the same way.
    m_data->InitLevelCacheData();
    m_data->InitPlayingLevelProgress(newest->PictureUniqueName, 36, std::make_shared<std::vector<int>>());
    m_data->UpdatePlayingLevelProgress(1);
    m_data->SavePlayingLevelProgress(true);
    auto categories = newest->CategoriesIds.value();
    // With false the finished level is left out, whatever the player's own setting. The std::get
    // below would throw on a collection row, so category grids are also expected to hold level
    // rows alone.
    auto shown = m_catalogue->GetLevelsByCategoriesId(categories[1], false);
    for (auto& row : shown)
        for (auto& level : std::get<std::vector<LevelDataPtr>>(row)) EXPECT_NE(level, newest);
    EXPECT_EQ(m_catalogue->GetLevelsByCategoriesId(2, true).size(), 2u);
    EXPECT_TRUE(m_catalogue->GetLevelsByCategoriesId(9999, true).empty());

    // The library grid takes no such argument; it follows this stored preference, so the finished
    // level vanishes from the first row only now.
    m_store->SetBool("ShowCompletedLevel", false, false);
    auto hidden = m_catalogue->GetLibraryLevelList();
    EXPECT_NE(std::get<std::vector<LevelDataPtr>>(hidden[0])[0], newest);

    // The predicate does not look at the price, so the check for 0 below tests the selection made
    // by the call itself.
    auto unplayedFree = [](const LevelData& l) { return l.Progress() == 0 && !l.IsCollectionLevel; };
    auto pick = m_catalogue->GetSomeOneLevelDataFormLibraryLevels(true, unplayedFree);
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->Price, 0);
    EXPECT_NE(pick, newest);
}

TEST_F(PlayerDataTest, CompletionOffersTheEarlierDailyPuzzlesLatestFirstReversed)
{
    m_catalogue->ProcessAllLevelResourceData(false);
    auto today = m_catalogue->DailyPuzzlesMap().at(DateTime(2027, 3, 7));
    auto offered = m_catalogue->GetRecommendedLevelsFromThisLevel(today);
    // Seen from 7 March the earlier puzzles are 6 and then 5 March; the reversal puts the 5th
    // first. Names stops at two, so further offers would go unnoticed here.
    EXPECT_EQ(Names(offered, 2), (std::vector<std::string>{"daily-20270305", "daily-20270306"}));

    auto library = m_catalogue->LibraryUpdatedLevelList()[3];
    auto offers = m_catalogue->GetRecommendedLevelsFromThisLevel(library);
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers[0], today) << "today's daily puzzle, unplayed, comes first after the reversal";
}

TEST_F(PlayerDataTest, BonusPicturesOpenOneByOneAndPostcardEventsRunFromTheEighthDay)
{
    m_catalogue->ProcessAllLevelResourceData(false);
    // Only looks at the next bonus picture. The picture can't be found by name until
    // UnlockOneBonusLevel opens it.
    auto next = m_catalogue->GetNextLockedBonusLevel();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->PictureUniqueName, "bonus-calla");
    EXPECT_FALSE(m_catalogue->GetLevelDataFormName("bonus-calla"));
    m_catalogue->UnlockOneBonusLevel();
    m_catalogue->UnlockOneBonusLevel();
    // The latest unlocked stands first: calla was opened by the first call, goldfish by the
    // second. Asking for three names proves there are just two.
    EXPECT_EQ(Names(m_catalogue->UnlockedBonusLevelList(), 3),
              (std::vector<std::string>{"bonus-goldfish", "bonus-calla"}));
    EXPECT_TRUE(m_catalogue->GetLevelDataFormName("bonus-calla"));
    EXPECT_EQ(m_data->DailyBonusData().UnlockLevelCount(), 2);
    // A stored count far beyond the number of pictures must neither run off the list nor give
    // null. The last picture is "bonus-365" while 369 are unlocked, so the number in a name is not
    // its position.
    m_data->DailyBonusData().SetUnlockLevelCount(100000);
    EXPECT_EQ(m_catalogue->GetNextLockedBonusLevel()->PictureUniqueName, "bonus-365") << "clamped to the last";
    m_catalogue->UnlockOneBonusLevel();
    EXPECT_EQ(m_catalogue->UnlockedBonusLevelList().size(), 369u) << "no more than there are";
    EXPECT_EQ(m_catalogue->LevelCategories().front().front()->Name, "Bonus") << "in place of the first category";

    EXPECT_EQ(m_catalogue->GetOngoingPostcardEventsData(), nullptr) << "the first day of play";
    // Moves the first login to 15 days before the fixture's day, past the eighth day from which
    // events run.
    m_data->SetFirstLoginDateTime(DateTime(2027, 2, 20));
    auto event = m_catalogue->GetOngoingPostcardEventsData();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->StartDisplayDate, DateTime(2027, 3, 1));
    ASSERT_EQ(event->PostcardDataList.size(), 1u);
    auto postcard = event->PostcardDataList.front();
    // Nothing in the test unlocks the postcard; asking for the ongoing event is what does it.
    EXPECT_TRUE(m_data->GetSomethingIsUnlock(std::string(kPostcardUnlockPrefix) + std::to_string(postcard->Id)));
    EXPECT_EQ(postcard->GetPieceCountFromName(postcard->LevelDataList.front()->PictureUniqueName), 36);
    // A picture the postcard does not list falls back to 36 pieces instead of failing.
    EXPECT_EQ(postcard->GetPieceCountFromName("not-listed"), 36);
    EXPECT_EQ(postcard->GetPieceCountFromName(postcard->LevelDataList.back()->PictureUniqueName), 100);

    // Winning every level but the last, then the last one whose progress is not stored yet.
    std::vector<std::string> won;
    // `i + 1 < size()` leaves out the last level and, unlike `size() - 1`, does not wrap round for
    // an empty list.
    for (size_t i = 0; i + 1 < postcard->LevelDataList.size(); ++i) {
        m_data->InitLevelCacheData();
        m_data->InitPlayingLevelProgress(postcard->LevelDataList[i]->PictureUniqueName, 36,
                                         std::make_shared<std::vector<int>>());
        m_data->UpdatePlayingLevelProgress(1);
        m_data->SavePlayingLevelProgress(true);
    }
    postcard->RefreshProgress(won);
    EXPECT_FALSE(postcard->IsAllLevelCompleted);
    // The names passed in count as won on top of the stored progress. This lets the postcard
    // complete, and its completion be recorded, before the last win has been saved.
    postcard->RefreshProgress({postcard->LevelDataList.back()->PictureUniqueName});
    EXPECT_TRUE(postcard->IsAllLevelCompleted);
    EXPECT_TRUE(m_data->GetPostcardIsCompleted(postcard->Id));
}

TEST_F(PlayerDataTest, TheChallengeCalendarPacksEachMonthAndRaisesTheTrophy)
{
    m_catalogue->ProcessAllLevelResourceData(false);
    auto& challenge = m_data->DailyChallenge();
    challenge.UpdateDataAfterGameWin(DateTime(2027, 3, 7));
    challenge.UpdateDataAfterGameWin(DateTime(2027, 3, 5));
    EXPECT_TRUE(challenge.IsTodayChallenge());
    auto text = m_store->GetString("DailyChallenge_MonthlyRecord_2027_3");
    ASSERT_EQ(text.size(), 16u) << "31 days";
    auto states = DataManagerComponent::DailyChallengeData::Unpack(text, 31).value();
    // States are indexed from zero, so index 6 is 7 March and index 4 is 5 March. A win on the day
    // itself stores 4, a win made up later stores 2, and both add to the pass count.
    EXPECT_EQ(states[6], 4) << "won on the day";
    EXPECT_EQ(states[4], 2) << "won later";
    EXPECT_EQ(challenge.GetChallengePassCount(DateTime(2027, 3, 1)), 2);
    challenge.SetIsNewTrophy(true);
    challenge.UpdateDataAfterGameWin(DateTime(2027, 3, 5));
    EXPECT_FALSE(challenge.IsNewTrophy()) << "a day already won clears the flag";

    auto march = challenge.MonthlyRecords().at("2027/3");
    // The number of empty cells before the 1st in a week that starts on Sunday: Monday gives 1,
    // Wednesday 3 and Sunday 0.
    EXPECT_EQ(march->FirstWeekNoneDay, 1) << "a Monday";
    // The calendar is filled up to whole weeks, as 31 days alone are no multiple of 7.
    // DailyRecords holds just the month's own days, so there index 6 is the 7th.
    EXPECT_EQ(march->AllDailyRecords.size() % 7, 0u);
    EXPECT_EQ(march->DailyRecords[6]->DayType, EnumDayType::Selected);
    EXPECT_EQ(march->DailyRecords[7]->DayType, EnumDayType::Locked);
    EXPECT_EQ(march->DailyRecords[5]->DayType, EnumDayType::Opened);
    EXPECT_EQ(challenge.ReadMonthlyRecord(DateTime(2027, 9, 1))->FirstWeekNoneDay, 3) << "a Wednesday";
    EXPECT_EQ(challenge.ReadMonthlyRecord(DateTime(2027, 8, 1))->FirstWeekNoneDay, 0) << "a Sunday";
    EXPECT_EQ(challenge.ReadMonthlyRecord(DateTime(2028, 2, 1))->DailyRecords.size(), 29u);
    // "Next" runs backwards in time, to the day before, since later days are still locked.
    EXPECT_EQ(challenge.GetNextDailyRecord(DateTime(2027, 3, 7))->Day, DateTime(2027, 3, 6));

    // Wins made up long after the day still earn the trophy once all 30 days of the month are won.
    for (int d = 1; d <= 30; ++d) challenge.UpdateDataAfterGameWin(DateTime(2026, 11, d));
    EXPECT_EQ(m_store->GetString("DailyChallenge_MonthlyRecord_2026_11").size(), 15u);
    EXPECT_TRUE(challenge.IsNewTrophy());
    EXPECT_EQ(challenge.NewTrophyMonth(), 11);
    EXPECT_EQ(challenge.GetAllChallengeTrophiesCount(), 1);
    // Searching back from December passes over November, which is complete, and stops at October.
    EXPECT_EQ(challenge.GetPreIncompleteMonth(DateTime(2026, 12, 1))->MonthDay, DateTime(2026, 10, 1));

    Restart();
    m_catalogue->ProcessAllLevelResourceData(false);
    EXPECT_EQ(m_data->DailyChallenge().GetAllChallengeTrophiesCount(), 1) << "kept across a restart";
    EXPECT_EQ(m_data->DailyChallenge().GetChallengePassCount(DateTime(2027, 3, 2)), 2);
}

TEST(DailyChallengeRecordTest, PackedMonthsRoundTripAndOddTextsReadAsNone)
{
    using Data = DataManagerComponent::DailyChallengeData;
    for (int days : {28, 29, 30, 31}) {
        std::vector<int> states(static_cast<size_t>(days), 0);
        // Cycles through the states 0, 2 and 4: day 0 gives 0, day 1 gives 7 % 3 * 2 = 2, day 2
        // gives 14 % 3 * 2 = 4, and day 3 starts again at 0.
        for (int d = 0; d < days; ++d) states[size_t(d)] = (d * 7) % 3 * 2;
        std::string text = Data::Pack(states);
        EXPECT_EQ(text.size(), days == 31 ? 16u : 15u);
        EXPECT_EQ(Data::Unpack(text, days), states) << days;
    }
    // A text of the wrong length gives an empty optional, not an exception or a partly filled
    // month.
    EXPECT_EQ(Data::Unpack("abc", 30), std::nullopt);
}

TEST_F(PlayerDataTest, APostcardWithoutKnownLevelsCountsAsFinishedButKeepsNoCompletionTime)
{
    m_catalogue->ProcessAllLevelResourceData(false);
    DRPostcards row;
    // Fields are separated by tabs. Neither picture name exists in the catalogue, so both are
    // dropped when the postcard is built and its level list ends up empty.
    row.ParseDataRow(
        std::string_view("\t990\t1\tPostcard_Green\tpostcard-green-202703\tnot-listed-1,not-listed-2\t36,64"), {});
    PostcardData postcard(row, *m_catalogue);
    EXPECT_TRUE(postcard.LevelDataList.empty());
    EXPECT_TRUE(postcard.IsAllLevelCompleted);
    EXPECT_FALSE(m_data->GetPostcardIsCompleted(990)) << "levels that appear later can still be played";
    // A later refresh must not record the completion either, although the postcard reports itself
    // as finished.
    postcard.RefreshProgress({});
    EXPECT_FALSE(m_data->GetPostcardIsCompleted(990));
}

namespace {

// The desktop, with a campaign whose creative names the levels to show a new player.
class CampaignDevice final : public tess::NativeBridge {
public:
    CampaignDevice(std::shared_ptr<tess::NativeBridge> device, std::string creative)
        : m_device(std::move(device)), m_creative(std::move(creative))
    {
    }
    tess::NativeValue Call(std::string_view className, std::string_view method, const tess::NativeArgs& args) override
    {
        // Matches on the method name alone, whatever the class. Other calls go to the wrapped
        // device, so the rest of the game sees the usual desktop.
        if (method == "adjustGetAttribution")
            return tess::NativeValue(tess::Json{{"network", "Campaign"}, {"creative", m_creative}}.Dump());
        return m_device->Call(className, method, args);
    }

private:
    std::shared_ptr<tess::NativeBridge> m_device;
    std::string m_creative;
};

}  // namespace

TEST_F(PlayerDataTest, ANewPlayersCampaignLevelsJoinTheDaysNewLevelsWhenTheirIconsLoadInTime)
{
    // Forgets any attribution read earlier, so that it is asked for again through the bridge set
    // below. The reset at the end keeps this campaign out of later tests.
    SDKAdjust::ResetCache();
    tess::Native::SetBridge(std::make_shared<CampaignDevice>(m_device, "spring[things-cups,no-such-level,land-dune]"));
    auto* resources = m_scene->Root().CreateChild("Resources")->AddComponent<tess::ResourceComponent>();
    resources->SetReadOnlyPath(std::filesystem::path(BuiltPackage()));
    GameEntry::Resource = resources;
    Awaitable::SubscribeEvent();

    m_catalogue->ProcessAllLevelResourceData(false);
    // Comes after the build, because the campaign's levels are inserted into the day's finished
    // list.
    m_catalogue->StartGetAdAttributionInfo();
    // A reference this time: the loop waits for the catalogue to change this very list, which a
    // copy would never show.
    auto& list = m_catalogue->LibraryUpdatedLevelList();
    // Ends as soon as the campaign picture heads the list. If it never does, the loop gives up
    // after 600 frames and the checks below fail instead of the test hanging.
    for (int frame = 0; frame < 600 && list.front()->PictureUniqueName != "things-cups"; ++frame) {
        tess::Time::BeginFrame(tess::Time::kFrameSeconds);
        tess::Scheduler::Main().RunFrame();
        m_scene->Update(tess::Time::Delta());
        tess::Scheduler::Main().RunEndOfFrame();
        m_scene->EndOfFrame();
        // Icons decode on a pool thread, finished before the next frame; the game's window is
        // counted in frames.
        tess::WaitForPoolThreads(std::chrono::seconds(60));
    }
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(list[0]->PictureUniqueName, "things-cups");
    EXPECT_EQ(list[1]->DisplayDate, DateTime(2027, 3, 7)) << "today's own level";
    // The campaign names are spread round today's own level, one before it and one after, and all
    // three count as new; the fourth level is the first old one.
    EXPECT_EQ(list[2]->PictureUniqueName, "land-dune")
        << "a name without a level is skipped; at the end of a short day";
    EXPECT_TRUE(list[0]->IsNew);
    EXPECT_TRUE(list[2]->IsNew);
    EXPECT_FALSE(list[3]->IsNew);
    // The picture may already be in the library further down, so joining the new levels must move
    // it rather than add a second entry.
    EXPECT_EQ(std::count_if(list.begin(), list.end(), [](auto& l) { return l->PictureUniqueName == "things-cups"; }),
              1);
    SDKAdjust::ResetCache();
    Awaitable::UnsubscribeEvent();
}
