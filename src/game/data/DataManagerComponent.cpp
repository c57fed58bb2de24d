// The player's keys and their typed accessors.
#include "game/data/DataManagerComponent.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/io/Preferences.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/KTData.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/QVService.h"
#include "game/analytics/RoAppConfig.h"
#include "game/data/LevelTempData.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/JsonHelper.h"
#include "game/platform/HNRAnalyticsService.h"
#include "game/puzzle/GameDifficultyCacheInfo.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <array>
#include <utility>

namespace Tessary2 {

using CloudBackup::Runtime::SettingMgr;

namespace {

// Where a key lives: the settings store, or the framework's settings only.
enum class Where { Store, Framework };

// One int or bool key of the table: its default, whether it is backed up, whether its getter
// registers a present key for the backup, and whether the engine's preferences mirror it.
struct IntKey {
    // The same text names the value in the store, in the framework's settings and in the engine's
    // preferences, so renaming it cuts the player off from the value already saved.
    const char* name;
    // Returned while no value is stored, and not written back by the read. For a bool key any
    // nonzero number means true.
    int defaultValue;
    // Handed to the store with a write; it has no effect on keys that live in the framework's
    // settings.
    bool backup;
    // When set, reading a present key that the backup has not recorded yet writes the same value
    // back with the backup flag on. An absent key is left absent.
    bool rule;
    // Honoured by ReadInt and WriteInt; the bool pair does not look at it.
    bool mirrored = false;
    // A Framework key bypasses the store, so its backup, rule and mirrored fields are not
    // consulted.
    Where where = Where::Store;
};

// A date key has no backup field because WriteDate backs up what it writes.
struct DateKey {
    const char* name;
    // Kept as a choice rather than a date, because yesterday and today have to be worked out at
    // the moment of the read.
    enum Default { Yesterday, Today, Minimum } defaultValue;
};

// The fields run name, default, backup, rule, mirrored, where. A player with nothing saved
// therefore reads 100 coins, and 3 hints from the next row.
constexpr IntKey kCoin{DataManagerComponent::kCoinKey, 100, true, true, true};
constexpr IntKey kHint{DataManagerComponent::kHintKey, 3, true, true, true};
constexpr IntKey kEarnedCoin{"EarnedCoinCacheKey", 0, true, true};
constexpr IntKey kWins{DataManagerComponent::kTotalGameWinCountKey, 0, true, true, true};
constexpr IntKey kAppLaunch{"AppLaunchCountKey", 0, true, true};
constexpr IntKey kRounds{"TotalGameRoundKey", 0, true, true};
constexpr IntKey kLibraryWins{"TotalLibraryGameWinRoundKey", 0, true, true};
constexpr IntKey kLosses{"TotalGameLoseCountKey", 0, true, true};
constexpr IntKey kLibraryLosses{"TotalLibraryGameLoseRoundKey", 0, true, true};
constexpr IntKey kHighRewardRound{"LastGetHighRewardWinRound", 1, true, true};
constexpr IntKey kLastPieceCount{"LastSelectPuzzlePieceCount1", 64, true, true};
constexpr IntKey kClaimedDailyRewards{"TotalClaimedDailyRewardCount", 0, true, true};
constexpr IntKey kOpenDailyRewardToday{"OpenDailyRewardFormCount", 0, true, true};
constexpr IntKey kDailyRewardDay{"DailyRewardClaimedDay", 1, true, false};
constexpr IntKey kGuideStep{"GuideStepCacheKey", 0, true, true, true};
constexpr IntKey kGuideSwitch{"GuideSwitchCacheKey", 0, true, true};
constexpr IntKey kUseHint{"IsUseHintCacheKey", 0, true, true};
constexpr IntKey kZoomGuidancePlayed{"HasZoomInGuidancePlayedKey", 0, true, true};
constexpr IntKey kZoomHardLevel{"HasZoomCompletedHardLevel", 0, true, true};
// The default of 1 makes this flag read true until something writes false, which is what
// DoUserTaskUpgrade does.
constexpr IntKey kWellDone{"NeedShowWellDone", 1, true, false};
constexpr IntKey kGuideTipsB{"ShowedGuideTipsBKey", 0, true, false};
constexpr IntKey kPlayLaterGuided{"PlayLaterGuideCacheKey", 0, true, false};
// The streak keys and the last difficulty stay in the store but are kept out of the backup, both
// on writing and on reading.
constexpr IntKey kSameDifficultyStreak{"ConsecutiveWinCountSameDifficulty", 0, false, false};
constexpr IntKey kWinStreak{"ConsecutiveWinCount", 0, false, false};
constexpr IntKey kStandardStreak{"ConsecutiveStandardWinCount", 0, false, false};
constexpr IntKey kChallengeStreak{"ConsecutiveChallengeWinCount", 0, false, false};
constexpr IntKey kLastEnterDifficulty{"LastEnterDifficulty", 0, false, false};
// The three false values are placeholders needed to reach the last field by position; for
// Framework keys they change nothing.
constexpr IntKey kFsAdTime{"TotalFsAdTimeKey", 0, false, false, false, Where::Framework};
constexpr IntKey kRvAdTime{"TotalRvAdTimeKey", 0, false, false, false, Where::Framework};
constexpr IntKey kTodayVideos{"TodayWatchVideoCountKey", 0, false, false, false, Where::Framework};

constexpr DateKey kLastLogin{DataManagerComponent::kLastLoginKey, DateKey::Yesterday};
constexpr DateKey kFirstLogin{"FirstLoginDateTimeKey", DateKey::Today};
// The spelling of this key is part of the saved data and has to stay as it is for stored dates to
// be found.
constexpr DateKey kLastDailyPuzzle{"LaseEnterLaseDailyPuzzleDateTime", DateKey::Minimum};
constexpr DateKey kResetTips{"LastShowResetTipsDateNew", DateKey::Yesterday};
// Yesterday as the default makes GetDailyRewardIsClaimed answer false for a player who has not
// claimed yet.
constexpr DateKey kDailyRewardClaimed{"LastDailyRewardClaimedDate", DateKey::Yesterday};
constexpr DateKey kLastPay{"LastPayTime", DateKey::Minimum};
constexpr DateKey kFirstPay{"FirstPayTime", DateKey::Minimum};

constexpr const char* kAccountIdKey = "AccountIdCacheKeyReal";
constexpr const char* kAdjustAdIdKey = "AdjustAdIdCacheKey";
constexpr const char* kLevelShowDatesKey = "LevelSendShowEventDateMapCacheKey";
constexpr const char* kWatermarkKey = "WatermarkRemovedLevelsCacheKey";
constexpr const char* kPlayLaterKey = "PlayLaterLevelsCacheKey";
constexpr const char* kDifficultyKey = "GameCacheInfoKey";
constexpr const char* kFirstOperationKey = "LevelFirstOperation";
// The device culture's short date, as the level-show map writes it.
constexpr const char* kShortDateFormat = "MM/dd/yyyy";

// Pairs of piece count and coins, searched by GetRewardFormPieceCount. The row order is also the
// order that PuzzlePieceCountRewardMapKeys hands out.
constexpr std::array<std::pair<int, int>, 6> kPieceCountCoins{
    {{36, 5}, {64, 10}, {100, 15}, {144, 25}, {225, 40}, {400, 75}}};

// May be null, so callers test it: getters then fall back to a default or an empty value, and
// setters skip the store.
SettingMgr* Store() { return SettingMgr::Instance(); }
tess::SettingComponent* Framework() { return GameEntry::Setting; }

// Getters declared const can still write through here, because reading may register the value for
// the backup.
int ReadInt(const IntKey& key)
{
    // Tested first so that a framework key does not touch the store, its backup record or the
    // preferences.
    if (key.where == Where::Framework)
        return Framework() ? Framework()->GetInt(key.name, key.defaultValue) : key.defaultValue;
    auto* store = Store();
    bool present = store && store->HasSetting(key.name);
    // A mirrored key missing from the store is looked up in the preferences before the default
    // applies. With 250 coins there the result is 250; with neither present it is 100. The value
    // found is not copied into the store.
    if (!present) return key.mirrored ? tess::Preferences::GetInt(key.name, key.defaultValue) : key.defaultValue;
    int value = store->GetInt(key.name, key.defaultValue);
    // Registers a value that was stored without a backup record. The record check keeps later
    // reads from writing again.
    if (key.rule && !store->IsRecordedBackupValue(key.name)) store->SetInt(key.name, value, true);
    return value;
}

void WriteInt(const IntKey& key, int value)
{
    // Returns even when the framework component is absent, so the value is dropped rather than
    // landing in the store, where ReadInt would not look for this key.
    if (key.where == Where::Framework) {
        if (Framework()) Framework()->SetInt(key.name, value);
        return;
    }
    if (auto* store = Store()) store->SetInt(key.name, value, key.backup);
    // Written even when there is no store, which lets ReadInt find the new value through its
    // fallback.
    if (key.mirrored) tess::Preferences::SetInt(key.name, value);
}

// Bools are stored as bools in the store; the table's default is 0 or 1.
bool ReadBool(const IntKey& key)
{
    // Bools are not looked up in the preferences or the framework's settings, so a bool key has to
    // be a plain store key.
    auto* store = Store();
    if (!store || !store->HasSetting(key.name)) return key.defaultValue != 0;
    bool value = store->GetBool(key.name, key.defaultValue != 0);
    if (key.rule && !store->IsRecordedBackupValue(key.name)) store->SetBool(key.name, value, true);
    return value;
}

void WriteBool(const IntKey& key, bool value)
{
    if (auto* store = Store()) store->SetBool(key.name, value, key.backup);
}

// Accepts the one saved format; other text, including empty text, gives nothing and leaves the
// fallback to the caller.
std::optional<tess::DateTime> ParseDate(const std::string& text)
{
    return tess::DateTime::TryParseExact(text, DataManagerComponent::kDateFormat);
}

tess::DateTime DateDefault(DateKey::Default which)
{
    switch (which) {
    case DateKey::Yesterday: return tess::DateTime::Today().AddDays(-1);
    case DateKey::Today: return tess::DateTime::Today();
    // Leaves the switch for the shared return below, which also covers a value outside the enum.
    case DateKey::Minimum: break;
    }
    return tess::DateTime::MinValue();
}

// A stored date that does not read as "yyyy-MM-dd" gives the key's default.
tess::DateTime ReadDate(const DateKey& key)
{
    auto* store = Store();
    // An absent key is normal for a new player, so it takes the default without the warning that
    // unreadable text gets.
    if (!store || !store->HasSetting(key.name)) return DateDefault(key.defaultValue);
    if (auto date = ParseDate(store->GetString(key.name))) return *date;
    // The unreadable text stays in the store, so the warning returns on later reads until a setter
    // replaces it.
    tess::Log::Warn("DataManagerComponent: \"{}\" holds no date; its default is used", key.name);
    return DateDefault(key.defaultValue);
}

void WriteDate(const DateKey& key, const tess::DateTime& value)
{
    // The format holds year, month and day, so a time of day in the value is lost and reads back
    // as midnight.
    if (auto* store = Store()) store->SetString(key.name, value.ToString(DataManagerComponent::kDateFormat), true);
}

// Takes ownership of the arguments. Without an event component the event is dropped and the
// arguments are freed on return.
void Fire(tess::Object* sender, std::unique_ptr<tess::GameEventArgs> e)
{
    if (GameEntry::Event) GameEntry::Event->Fire(sender, std::move(e));
}

}  // namespace

// -- counters --

int DataManagerComponent::TotalGameWinCount() const { return ReadInt(kWins); }

void DataManagerComponent::SetTotalGameWinCount(int value)
{
    // Has to come before SetLevel, which is given the count read back through the getter and would
    // otherwise receive the old one.
    WriteInt(kWins, value);
    QVService::SetLevel(TotalGameWinCount());
    // Tests the value being set, not a change: going from 0 to 1 fires the event, and setting 1 a
    // second time would fire it again.
    if (value == 1) Fire(this, FixBannerEventArgs::Create(nullptr));
    if (RoAppConfig::GetGameFunctionSettingBool("tamrel_ktforward_enable", true))
        HNRAnalyticsService::SetSuperProperties(tess::Json{{"stage", value}}.Dump());
}

int DataManagerComponent::AppLaunchCount() const { return ReadInt(kAppLaunch); }
void DataManagerComponent::SetAppLaunchCount(int value) { WriteInt(kAppLaunch, value); }
int DataManagerComponent::TotalGameRound() const { return ReadInt(kRounds); }
void DataManagerComponent::SetTotalGameRound(int value) { WriteInt(kRounds, value); }
int DataManagerComponent::TotalLibraryGameWinRound() const { return ReadInt(kLibraryWins); }
void DataManagerComponent::SetTotalLibraryGameWinRound(int value) { WriteInt(kLibraryWins, value); }
int DataManagerComponent::TotalGameLoseCount() const { return ReadInt(kLosses); }
void DataManagerComponent::SetTotalGameLoseCount(int value) { WriteInt(kLosses, value); }
int DataManagerComponent::TotalLibraryGameLoseRound() const { return ReadInt(kLibraryLosses); }
void DataManagerComponent::SetTotalLibraryGameLoseRound(int value) { WriteInt(kLibraryLosses, value); }
int DataManagerComponent::LastGetHighRewardWinRound() const { return ReadInt(kHighRewardRound); }
void DataManagerComponent::SetLastGetHighRewardWinRound(int value) { WriteInt(kHighRewardRound, value); }
int DataManagerComponent::LastSelectPuzzlePieceCount() const { return ReadInt(kLastPieceCount); }
void DataManagerComponent::SetLastSelectPuzzlePieceCount(int value) { WriteInt(kLastPieceCount, value); }
int DataManagerComponent::TotalClaimedDailyRewardCount() const { return ReadInt(kClaimedDailyRewards); }
void DataManagerComponent::SetTotalClaimedDailyRewardCount(int value) { WriteInt(kClaimedDailyRewards, value); }
int DataManagerComponent::TodayOpenDailyRewardCount() const { return ReadInt(kOpenDailyRewardToday); }
void DataManagerComponent::SetTodayOpenDailyRewardCount(int value) { WriteInt(kOpenDailyRewardToday, value); }
int DataManagerComponent::DailyRewardClaimedDay() const { return ReadInt(kDailyRewardDay); }
void DataManagerComponent::SetDailyRewardClaimedDay(int value) { WriteInt(kDailyRewardDay, value); }
int DataManagerComponent::GetGuideStep() const { return ReadInt(kGuideStep); }
void DataManagerComponent::SetGuideStep(int value) { WriteInt(kGuideStep, value); }
int DataManagerComponent::GuideSwitch() const { return ReadInt(kGuideSwitch); }
void DataManagerComponent::SetGuideSwitch(int value) { WriteInt(kGuideSwitch, value); }
int DataManagerComponent::IsUseHint() const { return ReadInt(kUseHint); }
void DataManagerComponent::SetIsUseHint(int value) { WriteInt(kUseHint, value); }

// -- balances --

int DataManagerComponent::CoinCount() const { return ReadInt(kCoin); }

// A balance reaches the disk at the end of the frame that changes it, together with what was
// bought with it or what paid it in that frame (an unlock, a frame, a claimed box in the store; a
// finished level in the database), so that a kill after that frame neither loses nor repeats it.
// A hint taken keeps the usual save: what it buys, its piece on the board, lands only after the
// hint's flight, and a kill during the flight must not have spent it.
void DataManagerComponent::SetCoinCount(int value)
{
    WriteInt(kCoin, value);
    // Keeps the analytics copy equal to the balance just written; code that wrote the key directly
    // would leave this copy behind.
    KtData().Commons().coin = value;
    if (Framework()) Framework()->SaveAtEndOfFrame();
}

int DataManagerComponent::HintCount() const { return ReadInt(kHint); }

void DataManagerComponent::SetHintCount(int value)
{
    // Has to be computed before the write, since afterwards HintCount() would return the new value
    // and the comparison would fail. Going from 3 to 5 counts as given and asks for the early
    // save; going from 3 to 2 does not.
    bool given = value > HintCount();
    WriteInt(kHint, value);
    KtData().Commons().hint_count = value;
    if (given && Framework()) Framework()->SaveAtEndOfFrame();
}

int DataManagerComponent::EarnedCoinCount() const { return ReadInt(kEarnedCoin); }

void DataManagerComponent::SetEarnedCoinCount(int value)
{
    // Unlike the coin balance, this total does not ask for a save at the end of the frame.
    WriteInt(kEarnedCoin, value);
    KtData().Commons().earned_coin = value;
}

// SetCoinCount leaves DisplayingCoin alone, so the shown number lags behind the balance until this
// runs. With 100 shown and a balance of 115, the event carries 100 and 115.
void DataManagerComponent::RefreshDisplayingCoinCount()
{
    int current = CoinCount();
    Fire(this, UpdateCoinEventArgs::Create(DisplayingCoin, current, nullptr));
    // Assigned after the event is built; the other way round the event would carry the same number
    // twice and show no change.
    DisplayingCoin = current;
}

// Works as RefreshDisplayingCoinCount does, with the old count sent before it is replaced.
void DataManagerComponent::RefreshDisplayingHintCount()
{
    int current = HintCount();
    Fire(this, UpdateHintEventArgs::Create(DisplayingHintCount, current, nullptr));
    DisplayingHintCount = current;
}

// Needs an exact match with a table row: 100 pieces give 15 coins, while 50 pieces match nothing
// and give 0.
int DataManagerComponent::GetRewardFormPieceCount(int pieceCount) const
{
    for (auto [pieces, coins] : kPieceCountCoins)
        if (pieces == pieceCount) return coins;
    return 0;
}

const std::vector<int>& DataManagerComponent::PuzzlePieceCountRewardMapKeys()
{
    // Built from the table on the first call and kept for the life of the program, so the returned
    // reference stays valid.
    static const std::vector<int> keys = [] {
        std::vector<int> out;
        for (auto [pieces, coins] : kPieceCountCoins) out.push_back(pieces);
        return out;
    }();
    return keys;
}

// -- flags --

bool DataManagerComponent::HasZoomInGuidancePlayed() const { return ReadBool(kZoomGuidancePlayed); }
void DataManagerComponent::SetHasZoomInGuidancePlayed(bool value) { WriteBool(kZoomGuidancePlayed, value); }
bool DataManagerComponent::HasZoomCompletedHardLevel() const { return ReadBool(kZoomHardLevel); }
void DataManagerComponent::SetHasZoomCompletedHardLevel(bool value) { WriteBool(kZoomHardLevel, value); }
bool DataManagerComponent::NeedShowWellDone() const { return ReadBool(kWellDone); }
void DataManagerComponent::SetNeedShowWellDone(bool value) { WriteBool(kWellDone, value); }
bool DataManagerComponent::ShowedGuideTipsB() const { return ReadBool(kGuideTipsB); }
void DataManagerComponent::SetShowedGuideTipsB(bool value) { WriteBool(kGuideTipsB, value); }
bool DataManagerComponent::IsPlayLaterGuided() const { return ReadBool(kPlayLaterGuided); }
void DataManagerComponent::SetIsPlayLaterGuided(bool value) { WriteBool(kPlayLaterGuided, value); }

// -- streaks and the framework's counters --

int DataManagerComponent::ConsecutiveWinCountSameDifficulty() const { return ReadInt(kSameDifficultyStreak); }
void DataManagerComponent::SetConsecutiveWinCountSameDifficulty(int value) { WriteInt(kSameDifficultyStreak, value); }
int DataManagerComponent::ConsecutiveWinCount() const { return ReadInt(kWinStreak); }
void DataManagerComponent::SetConsecutiveWinCount(int value) { WriteInt(kWinStreak, value); }
int DataManagerComponent::ConsecutiveStandardWinCount() const { return ReadInt(kStandardStreak); }
void DataManagerComponent::SetConsecutiveStandardWinCount(int value) { WriteInt(kStandardStreak, value); }
int DataManagerComponent::ConsecutiveChallengeWinCount() const { return ReadInt(kChallengeStreak); }
void DataManagerComponent::SetConsecutiveChallengeWinCount(int value) { WriteInt(kChallengeStreak, value); }
int DataManagerComponent::LastEnterDifficulty() const { return ReadInt(kLastEnterDifficulty); }
void DataManagerComponent::SetLastEnterDifficulty(int value) { WriteInt(kLastEnterDifficulty, value); }
int DataManagerComponent::TotalFsAdTime() const { return ReadInt(kFsAdTime); }
void DataManagerComponent::SetTotalFsAdTime(int value) { WriteInt(kFsAdTime, value); }
int DataManagerComponent::TotalRvAdTime() const { return ReadInt(kRvAdTime); }
void DataManagerComponent::SetTotalRvAdTime(int value) { WriteInt(kRvAdTime, value); }
int DataManagerComponent::TodayWatchVideoCount() const { return ReadInt(kTodayVideos); }
void DataManagerComponent::SetTodayWatchVideoCount(int value) { WriteInt(kTodayVideos, value); }

// Lives in the framework's settings, outside the store and its backup; it is empty when that
// component is absent.
std::string DataManagerComponent::AdjustAdId() const
{
    return Framework() ? Framework()->GetString(kAdjustAdIdKey) : std::string();
}

void DataManagerComponent::SetAdjustAdId(const std::string& value)
{
    if (Framework()) Framework()->SetString(kAdjustAdIdKey, value);
}

// -- dates --

tess::DateTime DataManagerComponent::LastLoginDateTime() const { return ReadDate(kLastLogin); }
void DataManagerComponent::SetLastLoginDateTime(const tess::DateTime& value) { WriteDate(kLastLogin, value); }

// A read that may write: the first call for a new player records today as the first login.
// GetIsFirstDay and GetDayOfLogin come through here, so either of them can start the count.
tess::DateTime DataManagerComponent::FirstLoginDateTime() const
{
    auto* store = Store();
    // Empty text counts as absent and is replaced by today. Text that is present but unreadable
    // goes to ReadDate, which warns and returns today without saving it.
    if (store && store->HasSetting(kFirstLogin.name) && !store->GetString(kFirstLogin.name).empty())
        return ReadDate(kFirstLogin);
    tess::DateTime today = tess::DateTime::Today();
    WriteDate(kFirstLogin, today);
    return today;
}

void DataManagerComponent::SetFirstLoginDateTime(const tess::DateTime& value) { WriteDate(kFirstLogin, value); }
tess::DateTime DataManagerComponent::LaseEnterLaseDailyPuzzleDateTime() const { return ReadDate(kLastDailyPuzzle); }
void DataManagerComponent::SetLaseEnterLaseDailyPuzzleDateTime(const tess::DateTime& value)
{
    WriteDate(kLastDailyPuzzle, value);
}
tess::DateTime DataManagerComponent::LastShowResetTipsDate() const { return ReadDate(kResetTips); }
void DataManagerComponent::SetLastShowResetTipsDate(const tess::DateTime& value) { WriteDate(kResetTips, value); }
tess::DateTime DataManagerComponent::LastDailyRewardClaimedDate() const { return ReadDate(kDailyRewardClaimed); }
void DataManagerComponent::SetLastDailyRewardClaimedDate(const tess::DateTime& value)
{
    WriteDate(kDailyRewardClaimed, value);
}
tess::DateTime DataManagerComponent::LastPayTime() const { return ReadDate(kLastPay); }
void DataManagerComponent::SetLastPayTime(const tess::DateTime& value) { WriteDate(kLastPay, value); }
tess::DateTime DataManagerComponent::FirstPayTime() const { return ReadDate(kFirstPay); }
void DataManagerComponent::SetFirstPayTime(const tess::DateTime& value) { WriteDate(kFirstPay, value); }

bool DataManagerComponent::GetIsFirstDay() const { return FirstLoginDateTime().Date() == tess::DateTime::Today(); }

// Counts from zero: with a first login on the 1st, the 1st gives 0 and the 4th gives 3. A date
// before the first login gives a negative number or zero.
int DataManagerComponent::GetDayOfLogin(const tess::DateTime& date) const
{
    return (date - FirstLoginDateTime()).Days();
}

bool DataManagerComponent::GetDailyRewardIsClaimed() const
{
    return LastDailyRewardClaimedDate().Date() == tess::DateTime::Today();
}

tess::DateTime DataManagerComponent::LastCloseDailyRewardTime()
{
    // MinValue marks a time not set yet. Yesterday takes its place and is kept in the member, so
    // later calls return the same moment instead of working it out again.
    if (m_lastCloseDailyRewardTime == tess::DateTime::MinValue())
        m_lastCloseDailyRewardTime = tess::DateTime::Today().AddDays(-1);
    return m_lastCloseDailyRewardTime;
}

// -- the account --

std::string DataManagerComponent::AccountId() const
{
    auto* store = Store();
    if (!store || !store->HasSetting(kAccountIdKey)) return {};
    std::string value = store->GetString(kAccountIdKey);
    // Applies by hand what the rule field does for table keys: a present id unknown to the backup
    // is written again with the flag on.
    if (!store->IsRecordedBackupValue(kAccountIdKey)) store->SetString(kAccountIdKey, value, true);
    return value;
}

void DataManagerComponent::SetAccountId(const std::string& value)
{
    if (auto* store = Store()) store->SetString(kAccountIdKey, value, true);
}

// -- small lists --

bool DataManagerComponent::SetStringArray(const std::string& key, char separator,
                                          const std::vector<std::string>& stringArray, bool isBackup)
{
    auto* store = Store();
    if (!store) return false;
    if (stringArray.empty()) {
        // Absence is how an empty list is stored; GetStringArray gives nothing both for a missing
        // key and for empty text.
        store->RemoveSetting(key);
        return false;
    }
    // The items are joined without escaping, so none of them may contain the separator: a and b
    // with '|' become "a|b", but an item "a|b" would read back as two.
    std::string text;
    for (size_t i = 0; i < stringArray.size(); ++i) {
        if (i) text += separator;
        text += stringArray[i];
    }
    try {
        store->SetString(key, text, isBackup);
    } catch (const tess::Error& e) {
        // The error stops here, so callers that keep a cached list go on with their new list
        // although the saved text may be the old one.
        tess::Log::Error("DataManagerComponent: \"{}\" was not written: {}", key, e.Message());
        return false;
    }
    return true;
}

std::optional<std::vector<std::string>> DataManagerComponent::GetStringArray(const std::string& key,
                                                                             char separator) const
{
    auto* store = Store();
    if (!store || !store->HasSetting(key)) return std::nullopt;
    std::string text = store->GetString(key);
    if (text.empty()) return std::nullopt;
    return tess::Split(text, separator);
}

// Reads the saved text once and then serves the member. Changes have to go through the setter,
// because a later write to the key alone would not be noticed here.
const std::map<std::string, tess::DateTime>& DataManagerComponent::LevelSendShowEventDateMap()
{
    if (!m_levelSendShowEventDateMap) {
        m_levelSendShowEventDateMap.emplace();
        for (auto& entry : GetStringArray(kLevelShowDatesKey, '&').value_or(std::vector<std::string>{})) {
            auto parts = tess::Split(entry, ';');
            // An entry without both a name and a date is skipped, so one damaged entry does not
            // cost the rest of the map.
            if (parts.size() < 2) continue;
            // The exact format goes first because a looser reader could take the month for the
            // day. The second attempt is for text in another form, and an entry that fails both is
            // left out.
            auto date = tess::DateTime::TryParseExact(parts[1], kShortDateFormat);
            if (!date) date = tess::DateTime::TryParse(parts[1]);
            if (date) (*m_levelSendShowEventDateMap)[parts[0]] = *date;
        }
    }
    return *m_levelSendShowEventDateMap;
}

void DataManagerComponent::SetLevelSendShowEventDateMap(std::map<std::string, tess::DateTime> map)
{
    std::vector<std::string> entries;
    // The texts have to be made before the map is moved into the member. Built from the moved map
    // they could come out empty, and an empty list removes the key.
    for (auto& [name, date] : map) entries.push_back(name + ";" + date.ToString(kShortDateFormat));
    m_levelSendShowEventDateMap = std::move(map);
    SetStringArray(kLevelShowDatesKey, '&', entries, false);
}

// A level with no recorded date gives MinValue, which is earlier than any real date the caller
// compares it with.
tess::DateTime DataManagerComponent::GetLastSendLevelShowDateFromLevelName(const std::string& levelName)
{
    auto& map = LevelSendShowEventDateMap();
    auto it = map.find(levelName);
    return it == map.end() ? tess::DateTime::MinValue() : it->second;
}

void DataManagerComponent::SetSendLevelShowDate(const std::string& levelName, const tess::DateTime& dateTime)
{
    // Plain auto makes a copy, so the edited map can be moved into the setter while the cached one
    // stays untouched until it is replaced.
    auto map = LevelSendShowEventDateMap();
    map[levelName] = dateTime;
    SetLevelSendShowEventDateMap(std::move(map));
}

const std::vector<std::string>& DataManagerComponent::WatermarkRemovedLevels()
{
    // An absent key is cached as an empty list, so the store is not asked again on later calls.
    if (!m_watermarkRemovedLevels)
        m_watermarkRemovedLevels = GetStringArray(kWatermarkKey, '|').value_or(std::vector<std::string>{});
    return *m_watermarkRemovedLevels;
}

void DataManagerComponent::SetWatermarkRemovedLevels(std::vector<std::string> levels)
{
    // Saved before the move on the next line, which would leave the list without its names.
    SetStringArray(kWatermarkKey, '|', levels, true);
    m_watermarkRemovedLevels = std::move(levels);
}

bool DataManagerComponent::GetLevelIsRemovedWatermark(const std::string& levelName)
{
    auto& levels = WatermarkRemovedLevels();
    return std::find(levels.begin(), levels.end(), levelName) != levels.end();
}

void DataManagerComponent::SetLevelIsRemovedWatermark(const std::string& levelName)
{
    auto levels = WatermarkRemovedLevels();
    // Appended without looking for an earlier entry; a repeated name is stored twice, and the
    // lookup answers the same.
    levels.push_back(levelName);
    SetWatermarkRemovedLevels(std::move(levels));
}

// The map keeps insertion order, which follows the order of the saved text; GetAllPlayLaterLevels
// depends on it.
const tsl::ordered_map<std::string, bool>& DataManagerComponent::PlayLaterStateMap()
{
    if (!m_playLaterStateMap) {
        m_playLaterStateMap.emplace();
        for (auto& entry : GetStringArray(kPlayLaterKey, '&').value_or(std::vector<std::string>{})) {
            auto parts = tess::Split(entry, ';');
            // Only "1" reads as marked; another second part keeps the level in the map as
            // unmarked.
            if (parts.size() >= 2) (*m_playLaterStateMap)[parts[0]] = parts[1] == "1";
        }
    }
    return *m_playLaterStateMap;
}

bool DataManagerComponent::GetLevelIsPlayLater(const std::string& levelName)
{
    auto& map = PlayLaterStateMap();
    auto it = map.find(levelName);
    return it != map.end() && it->second;
}

void DataManagerComponent::SetLevelIsPlayLater(const std::string& levelName, bool isPlayLater)
{
    // Called for its loading effect: the member is an optional and has to be filled before it is
    // dereferenced below.
    PlayLaterStateMap();
    auto& map = *m_playLaterStateMap;
    if (auto it = map.find(levelName); it != map.end()) {
        // The ordered map exposes its values as const through the iterator, so changing one needs
        // value(). The level keeps its old position, and marking it again does not make it the
        // newest.
        it.value() = isPlayLater;
    } else {
        map[levelName] = isPlayLater;
        // The event goes out when a level enters the map already marked. Unmarking leaves the
        // entry in place, so marking it again sends nothing.
        if (isPlayLater) {
            KTData::Event::level_play_later e;
            e.level_name = levelName;
            KTData::Event::Send(e);
        }
    }
    std::vector<std::string> entries;
    // Unmarked levels are written too, as "name;0". Leaving them out would lose their position and
    // let the event be sent again after a restart.
    for (auto& [name, marked] : map) entries.push_back(name + ";" + (marked ? "1" : "0"));
    SetStringArray(kPlayLaterKey, '&', entries, false);
}

std::vector<std::string> DataManagerComponent::GetAllPlayLaterLevels()
{
    std::vector<std::string> names;
    for (auto& [name, marked] : PlayLaterStateMap())
        if (marked) names.push_back(name);
    // Turns insertion order into latest first: levels added as a, b, c are returned as c, b, a
    // when all are marked.
    std::reverse(names.begin(), names.end());
    return names;
}

// -- the per-level first operation --

namespace {
// One key per level: for a level "x" it is "LevelFirstOperation_x".
std::string FirstOperationKey(const std::string& levelName)
{
    return std::string(kFirstOperationKey) + "_" + levelName;
}
}  // namespace

// True until false has been stored for the level being entered. With no level data yet the name is
// empty, and the key is the bare prefix with its underscore.
bool DataManagerComponent::LevelFirstOperation() const
{
    auto* store = Store();
    std::string key = FirstOperationKey(m_levelTempData ? m_levelTempData->EnteringLevelName : std::string());
    return !store || !store->HasSetting(key) || store->GetBool(key, true);
}

void DataManagerComponent::SetLevelFirstOperation(bool value)
{
    if (auto* store = Store()) store->SetBool(FirstOperationKey(CurLevelTempData().EnteringLevelName), value, false);
}

void DataManagerComponent::ResetLevelFirstOperation()
{
    auto* store = Store();
    std::string key = FirstOperationKey(CurLevelTempData().EnteringLevelName);
    // Written only over an existing key, since an absent one already reads as true; this avoids
    // adding a key for a level that has none.
    if (store && store->HasSetting(key)) store->SetBool(key, true, false);
}

// -- the day's difficulty --

Tessary2::GameDifficultyCacheInfo& DataManagerComponent::GameDifficultyCacheInfo()
{
    if (!m_gameDifficultyCacheInfo) {
        Tessary2::GameDifficultyCacheInfo info;
        if (auto* settings = Framework(); settings && settings->HasSetting(kDifficultyKey))
            info = Tessary2::GameDifficultyCacheInfo::FromJson(settings->GetObject(kDifficultyKey));
        auto date = tess::DateTime::TryParse(info.DateTimeString);
        // Yesterday's data, or data whose date cannot be read, is cleared before it is cached.
        // This check runs when the object is loaded, not on later calls.
        if (!date || date->Date() != tess::DateTime::Today()) info.Reset();
        m_gameDifficultyCacheInfo = std::make_unique<Tessary2::GameDifficultyCacheInfo>(std::move(info));
    }
    return *m_gameDifficultyCacheInfo;
}

void DataManagerComponent::SaveGameDifficultyCacheInfo()
{
    // Goes through the accessor, so a save before the first use loads the object, or resets it,
    // instead of finding a null pointer.
    if (auto* settings = Framework()) settings->SetObject(kDifficultyKey, GameDifficultyCacheInfo().ToJson());
}

// -- the A/B service and upgrades --

bool DataManagerComponent::GetQvTestFunctionIsOpen(const std::string& templatedId, const std::string& jsonKey,
                                                   const std::string& openValue)
{
    NullableText config = QVService::GetConfigParams(templatedId);
    // No configuration counts as closed, as do text that is not JSON and a value other than
    // openValue in the checks that follow.
    if (!config || config->empty()) return false;
    auto json = JsonHelper::ToObject(*config);
    if (!json || JsonHelper::GetString(*json, jsonKey, {}) != NullableText(openValue)) return false;
    // A match also leaves a true flag under the template's id in the framework's settings. A later
    // mismatch returns false but does not clear that flag.
    if (auto* settings = Framework()) settings->SetBool(templatedId, true);
    return true;
}

void DataManagerComponent::DoUserTaskUpgrade(const std::string& oldVersion)
{
    OldVersion = oldVersion;
    // Writes the starting 3 hints out so that the key exists from now on; a hint count already in
    // the store is left alone.
    if (auto* store = Store(); store && !store->HasSetting(kHintKey)) SetHintCount(3);
    // An explicit false is needed because the absent key reads as true, which would treat an
    // upgraded player like a new one.
    SetNeedShowWellDone(false);
}

}  // namespace Tessary2
