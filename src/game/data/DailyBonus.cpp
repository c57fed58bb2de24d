/*
 * Keeps the daily-bonus progress in the settings store and answers whether there is a box to
 * claim. Most getters and setters go through four small helpers that add the key prefix; without a
 * store they return the default or drop the write. Nothing is cached here, so a getter reads the
 * store again on each call. ShouldShowEntry and HaveBonus both need TodayAutoShown, which OnNewDay
 * clears together with the claimed count and the red dot.
 */
#include "game/data/DailyBonus.h"

#include "engine/io/Preferences.h"
#include "game/analytics/RoAppConfig.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/Utils.h"

#include <charconv>
#include <cmath>

namespace Tessary2 {

using CloudBackup::Runtime::SettingMgr;
using Self = DataManagerComponent::DailyBonus;

namespace {

SettingMgr* Store() { return SettingMgr::Instance(); }

int GetInt(const char* name, int def)
{
    auto* store = Store();
    return store ? store->GetInt(Self::GetSaveKey(name), def) : def;
}
void SetInt(const char* name, int value)
{
    if (auto* store = Store()) store->SetInt(Self::GetSaveKey(name), value, true);
}
bool GetBool(const char* name)
{
    auto* store = Store();
    return store && store->GetBool(Self::GetSaveKey(name), false);
}
void SetBool(const char* name, bool value)
{
    if (auto* store = Store()) store->SetBool(Self::GetSaveKey(name), value, true);
}

}  // namespace

bool Self::IsOpen() const { return RoAppConfig::GetGameFunctionSettingBool("DailyBonusPicOn", true); }
int Self::ClaimedDay() const { return GetInt("ClaimedDay", 0); }
void Self::SetClaimedDay(int value) { SetInt("ClaimedDay", value); }
int Self::ClaimedRewardCount() const { return GetInt("ClaimedRewardCount", 0); }
void Self::SetClaimedRewardCount(int value) { SetInt("ClaimedRewardCount", value); }
bool Self::TodayAutoShown() const { return GetBool("TodayAutoShown1"); }
void Self::SetTodayAutoShown(bool value) { SetBool("TodayAutoShown1", value); }
bool Self::TodayRedDotShown() const { return GetBool("TodayRedDotShown"); }
void Self::SetTodayRedDotShown(bool value) { SetBool("TodayRedDotShown", value); }
int Self::BonusGuidStep() const { return GetInt("BonusGuidStep", 0); }
void Self::SetBonusGuidStep(int value) { SetInt("BonusGuidStep", value); }
bool Self::HasBonusGuided() const { return GetBool("HasBonusGuided"); }
void Self::SetHasBonusGuided(bool value) { SetBool("HasBonusGuided", value); }

// The settings store wins when it holds the key, even with the value 0; otherwise the mirrored
// preference answers, also when there is no store.
int Self::UnlockLevelCount() const
{
    std::string key = GetSaveKey("UnlockLevelCount");
    auto* store = Store();
    if (store && store->HasSetting(key)) return store->GetInt(key, 0);
    return tess::Preferences::GetInt(key, 0);
}

void Self::SetUnlockLevelCount(int value)
{
    std::string key = GetSaveKey("UnlockLevelCount");
    if (auto* store = Store()) store->SetInt(key, value, true);
    // The mirror is written even when there is no store, and UnlockLevelCount then reads it from
    // here.
    tess::Preferences::SetInt(key, value);
}

tess::DateTime Self::GetBonusTime() const
{
    auto* store = Store();
    std::string text = store ? store->GetString(GetSaveKey("GetBonusTime"), "0") : "0";
    double seconds = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The whole text must parse as a number, so "12x" gives the epoch unconverted. The default "0"
    // does parse and goes through the local-time conversion below.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return tess::DateTime::UnixEpoch();
    return Utils::ConvertFromUnixTimestamp(seconds).ToLocalTime();
}

void Self::SetGetBonusTime(const tess::DateTime& value)
{
    // The time is rounded down to whole seconds: 1700.9 is stored as "1700".
    double seconds = Utils::ConvertToUnixTimestamp(value);
    if (auto* store = Store())
        store->SetString(GetSaveKey("GetBonusTime"), std::to_string(int64_t(std::floor(seconds))), false);
}

bool Self::ShouldShowEntry() const { return TodayAutoShown() && ClaimedRewardCount() < kBoxCount; }

bool Self::HaveBonus() const
{
    auto needVideo = RoGameConfig::GetDailyBonusAdNeedShow(m_owner.GetIsFirstDay());
    if (!TodayAutoShown()) return false;
    int next = ClaimedRewardCount();
    // Boxes 0 to 3 can each be flagged as needing a video, and then AskForVideo decides. Without
    // the flag a count below 4 is enough, so four claimed boxes give false.
    if (next >= 0 && next <= 3 && needVideo[size_t(next)]) return DataManagerComponent::AskForVideo(kVideoPlacement);
    return next < kBoxCount;
}

void Self::OnNewDay()
{
    SetTodayAutoShown(false);
    SetClaimedRewardCount(0);
    SetTodayRedDotShown(false);
}

}  // namespace Tessary2
