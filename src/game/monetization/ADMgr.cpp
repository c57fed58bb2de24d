// The gates: whether a placement may show an ad now, and of which kind.
#include "game/monetization/ADMgr.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "game/analytics/RoAppConfig.h"
#include "game/analytics/SDKAdjust.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/Utils.h"
#include "game/monetization/VLCB.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <array>
#include <cmath>

using Tessary2::GameEntry;

namespace {

// Both lookups below scan this table, so a new EnumAdType value needs a row here; without one its
// name reads as "None" and its text is not recognised.
constexpr std::array<std::pair<EnumAdType, const char*>, 8> kAdTypeNames = {{
    {EnumAdType::CoolDownTime, "CoolDownTime"},
    {EnumAdType::None, "None"},
    {EnumAdType::Banner, "Banner"},
    {EnumAdType::Interstitial, "Interstitial"},
    {EnumAdType::RewardedVideo, "RewardedVideo"},
    {EnumAdType::BBanner, "BBanner"},
    {EnumAdType::Native, "Native"},
    {EnumAdType::CrossPromotion, "CrossPromotion"},
}};

// Separates the two answers that show nothing from the kinds of ad; the AskFor methods reduce a
// gate's answer to a bool with it.
bool Shows(EnumAdType type) { return type != EnumAdType::CoolDownTime && type != EnumAdType::None; }

// UTC, so a change of time zone does not move stamps against checks. The cast cuts off the
// fraction of a second.
int64_t NowSeconds() { return static_cast<int64_t>(Utils::ConvertToUnixTimestamp(tess::DateTime::UtcNow())); }

}  // namespace

const char* EnumAdTypeName(EnumAdType type)
{
    for (auto& [t, name] : kAdTypeNames)
        if (t == type) return name;
    return "None";
}

// The match is exact, including case. Nullopt means an unknown name, while "None" is a known one
// and gives EnumAdType::None.
std::optional<EnumAdType> EnumAdTypeFromName(std::string_view name)
{
    for (auto& [t, n] : kAdTypeNames)
        if (name == n) return t;
    return std::nullopt;
}

// -- the player's counters --

int ADMgr::PlayerCounters::TotalGameWinCount() const
{
    // Without a data manager the counters read 0, so Level() is 1, and RecordNoFill stores nothing
    // because the round is 0.
    return GameEntry::DataManager ? GameEntry::DataManager->TotalGameWinCount() : 0;
}
int ADMgr::PlayerCounters::TotalGameRound() const
{
    return GameEntry::DataManager ? GameEntry::DataManager->TotalGameRound() : 0;
}
int ADMgr::PlayerCounters::TodayWatchVideoCount() const
{
    return GameEntry::DataManager ? GameEntry::DataManager->TodayWatchVideoCount() : 0;
}
void ADMgr::PlayerCounters::SetTodayWatchVideoCount(int value)
{
    if (GameEntry::DataManager) GameEntry::DataManager->SetTodayWatchVideoCount(value);
}
void ADMgr::PlayerCounters::AddInterstitialShown()
{
    if (auto* d = GameEntry::DataManager) d->SetTotalFsAdTime(d->TotalFsAdTime() + 1);
}
void ADMgr::PlayerCounters::AddVideoShown()
{
    if (auto* d = GameEntry::DataManager) d->SetTotalRvAdTime(d->TotalRvAdTime() + 1);
}

// -- life --

ADMgr::ADMgr() : m_counters(std::make_unique<PlayerCounters>())
{
    // GetBBannerType looks up each cell entry here and skips kinds without a placement, such as
    // Banner and CrossPromotion.
    m_placementsDic = {{EnumAdType::Interstitial, VLAd::PLACEMENT_INTERSTITIAL},
                       {EnumAdType::RewardedVideo, VLAd::PLACEMENT_REWARDEDVIDEO},
                       {EnumAdType::BBanner, VLAd::PLACEMENT_BBANNER},
                       {EnumAdType::Native, VLAd::PLACEMENT_NATIVE}};
    // GetVideoADType reads this with at(), which throws for a missing kind, so RewardedVideo and
    // Interstitial must stay in it.
    m_adTypeDic = {{EnumAdType::Banner, VLAd::AdType::Banner},
                   {EnumAdType::Interstitial, VLAd::AdType::Interstitial},
                   {EnumAdType::RewardedVideo, VLAd::AdType::RewardedVideo},
                   {EnumAdType::Native, VLAd::AdType::Native},
                   {EnumAdType::BBanner, VLAd::AdType::Bbanner}};
    // The handlers are bound to this object, so each one added here has its Remove in the
    // destructor.
    VLAd::eventPresent.Add(this, &ADMgr::OnAdPresent);
    VLAd::eventDismiss.Add(this, &ADMgr::OnAdDismiss);
    VLAd::eventLoad.Add(this, &ADMgr::OnAdLoad);
    VLAd::eventClick.Add(this, &ADMgr::OnAdClick);
    VLAd::eventReward.Add(this, &ADMgr::OnAdReward);
}

ADMgr::~ADMgr()
{
    using N = NBNimboMessenger;
    N::eventRewardedVideoResult.Remove(this, &ADMgr::OnVideoDismiss);
    N::eventInterstitialDismissed.Remove(this, &ADMgr::OnInterstitialAltVideoDismiss);
    N::eventInterstitialDismissed.Remove(this, &ADMgr::OnInterstitialDismiss);
    N::eventInterstitialDidClose.Remove(this, &ADMgr::OnCrossPromotionDismiss);
    N::eventInterstitialDidClose.Remove(this, &ADMgr::OnCrossPromotionAltFullDismiss);
    VLAd::eventPresent.Remove(this, &ADMgr::OnAdPresent);
    VLAd::eventDismiss.Remove(this, &ADMgr::OnAdDismiss);
    VLAd::eventLoad.Remove(this, &ADMgr::OnAdLoad);
    VLAd::eventClick.Remove(this, &ADMgr::OnAdClick);
    VLAd::eventReward.Remove(this, &ADMgr::OnAdReward);
}

void ADMgr::SetPlayerCounters(std::unique_ptr<PlayerCounters> counters)
{
    // Null falls back to the default counters, so m_counters is never empty and Counters() can
    // dereference it unchecked.
    m_counters = counters ? std::move(counters) : std::make_unique<PlayerCounters>();
}

int ADMgr::TotalGameWinCount() const { return Counters().TotalGameWinCount(); }
int ADMgr::TotalGameRound() const { return Counters().TotalGameRound(); }

// -- cool-downs --

bool ADMgr::IsCoolingDown(const AdConfig::AdCoolDownPolicy& policy) const
{
    using Type = AdConfig::AdCoolDownPolicy::Type;
    if (policy.cdType == Type::Deals) {
        auto it = m_lastAppearDeals.find(policy.cdName);
        // With a cdValue of 3 and a show in round 10, rounds 10 to 12 are blocked (3 > 2 still
        // holds) and round 13 is open (3 > 3 fails). A name without a stamp is not cooling down.
        return it != m_lastAppearDeals.end() && policy.cdValue > static_cast<float>(TotalGameRound() - it->second);
    }
    if (policy.cdType == Type::Times) {
        auto shown = LastShownSeconds(policy.cdName);
        // The same comparison in seconds: a value of 60 blocks at 59 s after the show and opens at
        // 60.
        return shown && policy.cdValue > static_cast<float>(NowSeconds() - *shown);
    }
    return false;
}

std::optional<int64_t> ADMgr::LastShownSeconds(const std::string& name) const
{
    auto it = m_lastAppearTimes.find(name);
    if (it == m_lastAppearTimes.end()) return std::nullopt;
    // A show stamped ahead of the clock, which was put back since, is brought back to it: the
    // cool-down is never longer than its value.
    it->second = std::min(it->second, NowSeconds());
    return it->second;
}

void ADMgr::StampCoolDown(int nADID)
{
    using Type = AdConfig::AdCoolDownPolicy::Type;
    // The stamp goes under cdName, not the placement number, so showing one placement also blocks
    // the others that use the same name. A policy of type None leaves no stamp.
    auto policy = m_adConfig.GetAdCoolDownPolicy(nADID);
    if (policy.cdType == Type::Deals) m_lastAppearDeals[policy.cdName] = TotalGameRound();
    if (policy.cdType == Type::Times) m_lastAppearTimes[policy.cdName] = NowSeconds();
}

int ADMgr::GetCoolDownTime(int nADID)
{
    auto policy = m_adConfig.GetAdCoolDownPolicy(nADID);
    if (policy.cdType != AdConfig::AdCoolDownPolicy::Type::Times) return 0;
    auto shown = LastShownSeconds(policy.cdName);
    if (!shown) return 0;
    // A show at second 1000 with a value of 60 gives 15 at second 1045 and -10 at 1070.
    return static_cast<int>(*shown + static_cast<int64_t>(policy.cdValue) - NowSeconds());
}

// -- cells and no-fill rounds --

ADMgr::CellChoice ADMgr::ChooseCell(const AdConfig::AdFillPolicy& policy, const NoFillRounds& rounds, int round)
{
    // Picks the cell by how many rounds went unfilled under this policy. The policy needs at least
    // one cell, since the fallback index is cells.size() - 1, and it must outlive the result,
    // because choice.cell points into it.
    CellChoice choice;
    const auto& cells = policy.sortedAdPolicieCells;
    if (cells.size() == 1) {
        choice.cell = &cells[0];
        return choice;
    }
    if (auto it = rounds.lastDeal.find(policy.policyName); it != rounds.lastDeal.end()) choice.last = it->second;
    // The first unfilled round finds last at 0 and is stored with count 0; the next round then
    // counts 1. Asking again within a round finds last equal to round, so the count and the cell
    // stay the same.
    if (auto it = rounds.deals.find(policy.policyName); it != rounds.deals.end()) choice.count = it->second;
    // The current round is counted in advance.
    if (choice.last != 0 && choice.last != round) ++choice.count;
    if (choice.count >= 1) {
        // With intervals 2 and 3, a count of 1 leaves -1 and keeps cell 0. A count of 2 leaves 0
        // and moves to cell 1, where 0 - 3 stops the loop. A count of 5 leaves 3, then 0, and
        // reaches cell 2.
        int left = choice.count;
        for (int interval : policy.policyIntervals) {
            left -= interval;
            if (left < 0) break;
            ++choice.index;
        }
    }
    // A policy that ends in an interval has no cell after it: the last cell stays in use.
    if (choice.index >= cells.size()) choice.index = cells.size() - 1;
    choice.cell = &cells[choice.index];
    return choice;
}

void ADMgr::RecordNoFill(const AdConfig::AdFillPolicy& policy, const CellChoice& choice, NoFillRounds& rounds,
                         int round)
{
    // Before the first game nothing is recorded; within a round the count moves once.
    if (round == 0 || choice.last == round) return;
    // ChooseCell has already added this round to the count where needed, so the count is stored as
    // it is.
    rounds.lastDeal[policy.policyName] = round;
    rounds.deals[policy.policyName] = choice.count;
}

// -- gates --

EnumAdType ADMgr::GetBannerType(int nADID)
{
    // This gate answers CoolDownTime or Banner, never None, since it does not look at what is
    // loaded.
    if (KWJni::IsLowEndDevice() || KWJni::IsIAPNoAD() || !m_adConfig.GetAdSwitchConfig(nADID))
        return EnumAdType::CoolDownTime;
    // The level is wins plus one, so an opening level of 5 takes 4 wins.
    if (Level() < m_adConfig.GetAdOpenLevelConfig(nADID)) return EnumAdType::CoolDownTime;
    return EnumAdType::Banner;
}

bool ADMgr::AskForABanner(int nADID, bool) { return Shows(GetBannerType(nADID)); }

bool ADMgr::FullScreenWaits(int nADID)
{
    // These checks come before any cell is chosen, so a placement that has to wait adds nothing to
    // its no-fill rounds.
    return !m_adConfig.GetAdSwitchConfig(nADID) || Level() < m_adConfig.GetAdOpenLevelConfig(nADID) ||
           VLAd::IsAdPresent() || IsCoolingDown(m_adConfig.GetAdCoolDownPolicy(nADID));
}

EnumAdType ADMgr::GetInterstitialADType(int nADID)
{
    if (FullScreenWaits(nADID)) return EnumAdType::CoolDownTime;
    int64_t mask = m_adConfig.GetAdPlatformFilter(nADID);
    auto policy = m_adConfig.GetAdFillPolicy(nADID);
    if (!policy) return EnumAdType::None;
    if (policy->sortedAdPolicieCells.empty()) {
        tess::Log::Error("No Ad Policy For AD: {}", nADID);
        return EnumAdType::None;
    }
    int round = TotalGameRound();
    CellChoice choice = ChooseCell(*policy, m_interNoFill, round);
    const auto& cell = *choice.cell;
    // Entry i of the kinds and entry i of the grades belong together, so one index runs over both.
    for (size_t i = 0; i < cell.sortedAdTypes.size(); ++i) {
        if (cell.sortedAdTypes[i] != EnumAdType::Interstitial) continue;
        // The required number is compared with the cached interstitials regardless of grade; the
        // grade and, unless the mask is -1, the network are checked separately after it.
        bool loaded = VLAd::AdCacheCount(VLAd::AdType::Interstitial) >= m_adConfig.GetAdRequireNums(nADID);
        if (loaded && VLAd::HasAdWithGrades(cell.sortedAdGrades[i], std::string(VLAd::PLACEMENT_INTERSTITIAL)) &&
            (mask == -1 || VLAd::HasAdWithPlatforms(std::string(VLAd::PLACEMENT_INTERSTITIAL), mask)))
            return EnumAdType::Interstitial;
    }
    // Reached when no entry fits. A missing policy or an empty one has returned earlier and is not
    // counted as a no fill.
    RecordNoFill(*policy, choice, m_interNoFill, round);
    return EnumAdType::None;
}

bool ADMgr::AskForAnInterstitial(int nADID, bool)
{
    EnumAdType type = GetInterstitialADType(nADID);
    // Runs whatever the gate answered, so blocked asks reach it too.
    QueryForInterstitial(nADID);
    if (KWJni::IsTestOn("test"))
        tess::Log::Info("Velmo AskForAnInterstitial id:{0},adType:{1}", nADID, EnumAdTypeName(type));
    return Shows(type);
}

EnumAdType ADMgr::GetVideoADType(int nADID)
{
    if (!m_adConfig.GetAdSwitchConfig(nADID)) return EnumAdType::CoolDownTime;
    if (Level() < m_adConfig.GetAdOpenLevelConfig(nADID)) return EnumAdType::CoolDownTime;
    // The cap blocks at equality: with a maximum of 10, the gate closes once 10 videos have been
    // counted today.
    if (Counters().TodayWatchVideoCount() >= m_adConfig.GetOneDayMaxVideoCount()) return EnumAdType::CoolDownTime;
    if (IsCoolingDown(m_adConfig.GetAdCoolDownPolicy(nADID))) return EnumAdType::CoolDownTime;
    auto policy = m_adConfig.GetAdFillPolicy(nADID);
    if (!policy) return EnumAdType::None;
    if (policy->sortedAdPolicieCells.empty()) {
        tess::Log::Error("No Ad Policy For AD: {}", nADID);
        return EnumAdType::None;
    }
    int round = TotalGameRound();
    CellChoice choice = ChooseCell(*policy, m_videoNoFill, round);
    const auto& cell = *choice.cell;
    // Adds up loaded ads per kind over the cell's entries, so several grades can meet one
    // requirement: with 3 needed, 2 of the first grade and 1 of the next are enough. The first
    // kind to reach its number wins, so the order of entries is the order of preference.
    std::map<EnumAdType, int> tally;
    for (size_t i = 0; i < cell.sortedAdTypes.size(); ++i) {
        EnumAdType kind = cell.sortedAdTypes[i];
        uint32_t grade = cell.sortedAdGrades[i];
        bool eligible = false;
        if (kind == EnumAdType::RewardedVideo) {
            eligible = VLAd::HasAdWithGrades(grade, std::string(VLAd::PLACEMENT_REWARDEDVIDEO));
        } else if (kind == EnumAdType::Interstitial) {
            // The substitute has to pass the whole gate of placement 5, with its own switch,
            // level, cool-down and cells. That call can record a no fill in m_interNoFill, so
            // asking for a video can also move the interstitial policy on.
            eligible = !SDKAdjust::IsOrganic() && Shows(GetInterstitialADType(kVideoSubstituteId)) &&
                       VLAd::HasAdWithGrades(grade, std::string(VLAd::PLACEMENT_INTERSTITIAL));
        } else {
            continue;
        }
        if (!eligible) continue;
        // at() throws when the kind has no number, so each eligible kind in a cell needs one.
        int need = cell.adRequireNums.at(kind);
        // The grade check above has already found one ad, so the cache need not be counted.
        if (need == 1) return kind;
        tally[kind] += VLAd::AdCacheCountWithGrades(m_adTypeDic.at(kind), grade);
        if (tally[kind] >= need) return kind;
    }
    // Video no fills are kept apart from interstitial ones, so a policy name used by both has two
    // independent counts.
    RecordNoFill(*policy, choice, m_videoNoFill, round);
    return EnumAdType::None;
}

bool ADMgr::AskForAVideo(int nADID, bool)
{
    EnumAdType type = GetVideoADType(nADID);
    if (KWJni::IsTestOn("test")) tess::Log::Info("Velmo AskForAVideo id:{0},adType:{1}", nADID, EnumAdTypeName(type));
    return Shows(type);
}

EnumAdType ADMgr::GetBBannerType(int nADID)
{
    if (KWJni::IsIAPNoAD() || !m_adConfig.GetAdSwitchConfig(nADID)) return EnumAdType::CoolDownTime;
    if (Level() < m_adConfig.GetAdOpenLevelConfig(nADID)) return EnumAdType::CoolDownTime;
    auto policy = m_adConfig.GetAdFillPolicy(nADID);
    if (!policy || policy->sortedAdPolicieCells.empty()) return EnumAdType::None;
    // Only the first cell is used and no no fill is recorded, so the policy's intervals play no
    // part here. The first entry with a loaded ad wins.
    const auto& cell = policy->sortedAdPolicieCells.front();
    for (size_t i = 0; i < cell.sortedAdTypes.size(); ++i) {
        auto placement = m_placementsDic.find(cell.sortedAdTypes[i]);
        if (placement != m_placementsDic.end() && VLAd::HasAdWithGrades(cell.sortedAdGrades[i], placement->second))
            return cell.sortedAdTypes[i];
    }
    return EnumAdType::None;
}

bool ADMgr::AskForABBanner(int nADID, bool) { return Shows(GetBBannerType(nADID)); }

EnumAdType ADMgr::GetCrossPromotionADType(int nADID)
{
    if (FullScreenWaits(nADID)) return EnumAdType::CoolDownTime;
    // Cells, grades and no-fill rounds are not consulted; having an interstitial ready in VLCB is
    // enough.
    return VLCB::HasInterstitial() ? EnumAdType::CrossPromotion : EnumAdType::None;
}

bool ADMgr::AskForAnCrossPromotion(int nADID, bool) { return Shows(GetCrossPromotionADType(nADID)); }

int ADMgr::GetResultBoxAppearInterval() { return RoAppConfig::GetGameFunctionSettingInt("resultBoxAppearInterval", 3); }

uint32_t ADMgr::GetVideoADGrade(int nADID)
{
    // This runs the full video gate, including its no-fill recording, so it is more than a plain
    // lookup.
    if (!Shows(GetVideoADType(nADID))) return EnumAdGrade::Default;
    // Grades are tried from Hight down to Low, so the first match is the highest one loaded. If
    // the gate passed on the interstitial substitute and no rewarded video matches, the result is
    // Default.
    for (uint32_t grade : {EnumAdGrade::Hight, EnumAdGrade::Middle, EnumAdGrade::Low})
        if (VLAd::HasRewardedVideoWithGrades(grade)) return grade;
    return EnumAdGrade::Default;
}

std::string ADMgr::GetUsingADPolicyIndexInTest(int nADID)
{
    auto policy = m_adConfig.GetAdFillPolicy(nADID);
    if (!policy || policy->sortedAdPolicieCells.empty()) return "nil";
    // ChooseCell only reads the rounds, so calling this does not move the policy on. Index 1 comes
    // back as "2".
    return std::to_string(ChooseCell(*policy, m_videoNoFill, TotalGameRound()).index + 1);
}

std::string ADMgr::GetUsingFullADPolicyIndexInTest(int nADID)
{
    auto policy = m_adConfig.GetAdFillPolicy(nADID);
    if (!policy || policy->sortedAdPolicieCells.empty()) return "nil";
    // Reads the interstitial rounds instead of the video ones, so for the same placement the
    // number can differ from the one above.
    return std::to_string(ChooseCell(*policy, m_interNoFill, TotalGameRound()).index + 1);
}
