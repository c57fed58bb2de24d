/*
 * Turns game moments into analytics events, attribution tokens and purchase reports. Logins and
 * passed levels go through Milestone, which reacts only to the values listed in the header's
 * tables. The settings hold the two values that must outlast a session: the first purchase level,
 * written once, and the last open-day count, which keeps a day from being logged again. The
 * remaining methods filter or reshape their arguments and forward them to the statistics service
 * or the ad classes.
 */
#include "game/analytics/RoStaRecord.h"

#include "framework/setting/SettingComponent.h"
#include "game/analytics/SDKAdjust.h"
#include "game/analytics/VLFirebase.h"
#include "game/monetization/VLAd.h"
#include "game/platform/KWJni.h"
#include "game/platform/VLFacebook.h"
#include "game/shell/GameEntry.h"

#include <sstream>

namespace {
tess::SettingComponent* Setting() { return Tessary2::GameEntry::Setting; }

// Logs the milestone at `value` of `column` and sends its token, when there is one.
template <size_t N, size_t M>
void Milestone(int value, const std::array<int, N>& column, const std::array<std::string_view, M>& tokens,
               std::string_view prefix)
{
    // The two tables run in parallel, so the index found in `column` picks the token: level 10 is
    // at index 2, logs "level10" and sends the third token. A value that is not listed, such as
    // level 11, does nothing.
    for (size_t i = 0; i < N; ++i) {
        if (column[i] != value) continue;
        std::string name = std::string(prefix) + std::to_string(value);
        VLFacebook::LogEvent(name, std::string());
        VLFirebase::AnalyticsLogEvent(name, std::string());
        // A token table may be shorter than its column; the milestone is then logged without an
        // attribution event.
        if (i < M) SDKAdjust::AdjustTrackEvent(std::string(tokens[i]));
        return;
    }
}
}  // namespace

int RoStaRecord::FirstPayMaxLevel()
{
    auto* s = Setting();
    // 1 doubles as "nothing recorded yet", which the setter relies on.
    return s ? s->GetInt(std::string(kFirstPayLevel), 1) : 1;
}

void RoStaRecord::SetFirstPayMaxLevel(int level)
{
    auto* s = Setting();
    // The first level above 1 stays: after 7 is stored, a later 12 is ignored.
    if (!s || level <= 1 || FirstPayMaxLevel() != 1) return;
    s->SetInt(std::string(kFirstPayLevel), level);
}

int RoStaRecord::LastOpenDays()
{
    auto* s = Setting();
    return s ? s->GetInt(std::string(kLastOpenDays), 0) : 0;
}

void RoStaRecord::SetLastOpenDays(int days)
{
    auto* s = Setting();
    if (s && days != LastOpenDays()) s->SetInt(std::string(kLastOpenDays), days);
}

void RoStaRecord::OnEventAppOpen()
{
    int days = VLSta::GetAppOpenDays();
    // Further opens with the same day count stop here. The new count is stored only after the
    // milestone has been handled.
    if (days == LastOpenDays()) return;
    OnEventLogin(days, VLSta::GetAppOpenDaysCont());
    SetLastOpenDays(days);
}

// The count of consecutive days is accepted but not used.
void RoStaRecord::OnEventLogin(int days, int) { Milestone(days, nSdkEventLogins, eAdjustLoginTokens, "day"); }

void RoStaRecord::OnEventLevelPassed(int levelId)
{
    Milestone(levelId, nSdkEventLevelPassed, eAdjustLevelPassedTokens, "level");
}

void RoStaRecord::OnEventAdPresent(VLSta::AdType adType)
{
    std::string_view token;
    if (adType == VLSta::AdType::Interstitial)
        token = eAdjustAdInterstitialToken;
    else if (adType == VLSta::AdType::Banner)
        token = eAdjustAdBannerToken;
    else
        return;
    // Sent only for players attributed to the social network.
    if (!token.empty() && SDKAdjust::IsFacebookNetwork()) SDKAdjust::AdjustTrackEvent(std::string(token));
}

void RoStaRecord::OnEventAdRewarded(VLSta::AdType adType)
{
    if (adType != VLSta::AdType::Rewardedvideo) return;
    if (SDKAdjust::IsFacebookNetwork()) SDKAdjust::AdjustTrackEvent(std::string(eAdjustAdRewardedVideoToken));
}

void RoStaRecord::OnPay(float value, int payId, VLSta::IapType iapType, RoStaIapPageId pageId, int levelId)
{
    // The tracking check applies to dollar purchases alone; other kinds are always reported.
    if (iapType == VLSta::IapType::Dollars && !VLSta::ShouldTrackIap()) return;
    std::string extra;
    // With a known page the extra text is a JSON object, for example page_id 2 for Game; without
    // one it stays empty.
    if (pageId != RoStaIapPageId::None) extra = tess::Json{{"page_id", static_cast<int>(pageId)}}.Dump();
    VLSta::OnPay(value, payId, levelId, iapType, extra);
}

// The short form reports fixed values, pay id 1 and level -1, and does not ask ShouldTrackIap.
void RoStaRecord::OnPay(float value) { VLSta::OnPay(value, 1, -1, VLSta::IapType::Dollars, std::string()); }

void RoStaRecord::OnFBSpread(const NullableText& promotionCode)
{
    if (!promotionCode) return;
    std::istringstream in(*promotionCode);
    std::string first, second;
    // Only the second word is reported: "promo ABC x" gives "ABC", and a single word gives no
    // report.
    if (in >> first >> second) VLSta::OnFBSpread(second);
}

void RoStaRecord::ReportEvent(int eventID, const NullableText& jsonParamName, const NullableText& extra)
{
    if (!jsonParamName || jsonParamName->empty() || !extra || extra->empty()) return;
    tess::Json params = tess::Json::Object();
    // The value is stored as text, so an `extra` of 5 arrives as the string "5", not as a number.
    params[*jsonParamName] = *extra;
    VLSta::OnEvent(eventID, -1, params.Dump());
}

void RoStaRecord::ShowAD(bool show, bool top, const NullableText& token, int32_t tracker)
{
    KWJni::ShowAD(show, top, token, tracker);
}

void RoStaRecord::ShowNativeAd(const NullableText& theme, const NullableText& token)
{
    VLAd::ShowNativeAd(theme, token);
}

void RoStaRecord::ShowBbannerAd(bool newBbanner, const NullableText& token, float x, float y, float w, float h,
                                const NullableText& placement, bool opengl)
{
    // Resuming uses only the placement and the token; the rectangle and `opengl` matter for a new
    // banner alone.
    if (newBbanner)
        VLAd::ShowBbanner(token, x, y, w, h, placement, opengl);
    else
        VLAd::ResumeBbanner(placement, token);
}
