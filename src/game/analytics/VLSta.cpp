/*
 * Reports play, ad, payment and social events to one Java class and keeps a small payment history
 * of its own. A Start call stores the app id, loads the history from Preferences and makes sure
 * today has a record before it calls the native start. Dollar payments then add to that record,
 * and GetTotalPays sums what is kept. The AB version is held as a whole text and also split at its
 * dots for the index tests. A network test goes out through the native class, and its answer comes
 * back over a signal of NBNimboMessenger.
 */
#include "game/analytics/VLSta.h"

#include "engine/core/DateTime.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/io/Preferences.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"

#include <cmath>

using tess::Json;

namespace {
using NM = NativeMethod;
// Letters in the last argument of a handle: s text, i int, f float, z bool. "fiiis" of onPay is
// value, payId, levelId, type and extra.
constexpr auto kSta = VLSta_Android::javaClassPath;
constexpr double kSecondsPerDay = 86400;

const NM kStart{kSta, "start", "s"};
const NM kStartV2{kSta, "startV2", "sssss"};
const NM kGetStaAppVersion{kSta, "getStaAppVersion", ""};
const NM kGetCountryCode{kSta, "getCountryCode", ""};
const NM kOnPay{kSta, "onPay", "fiiis"};
const NM kTestNetwork{kSta, "testNetwork", "sii"};

const NM kGetPlatform{kSta, "getPlatform", ""};
const NM kShouldTrackAD{kSta, "shouldTrackAD", ""};
const NM kOnAppDidEnterBackground{kSta, "onAppDidEnterBackground", ""};
const NM kOnAppDidEnterForeground{kSta, "onAppDidEnterForeground", ""};
const NM kGetAppOpenTimes{kSta, "getAppOpenTimes", ""};
const NM kGetAppOpenDays{kSta, "getAppOpenDays", ""};
const NM kGetAppOpenDaysCont{kSta, "getAppOpenDaysCont", ""};
const NM kGetLevelPlayTimes{kSta, "getLevelPlayTimes", ""};
const NM kGetLevelPlayTimesDaily{kSta, "getLevelPlayTimesDaily", ""};
const NM kGetRemotePushToken{kSta, "getRemotePushToken", ""};
const NM kGetLaunchNotification{kSta, "getLaunchNotification", ""};
const NM kUploadRemotePushToken{kSta, "uploadRemotePushToken", "s"};
const NM kSetIsPay{kSta, "setIsPay", "z"};
const NM kOnUserData{kSta, "onUserData", "s"};
const NM kLogTestData{kSta, "logTestData", "s"};
const NM kOnEventBatch{kSta, "onEventBatch", "ss"};
const NM kOnPage{kSta, "onPage", "s"};

const NM kGetAdClicks{kSta, "getAdClicks", "i"};
const NM kGetAdClicksDaily{kSta, "getAdClicksDaily", "i"};
const NM kGetAdCompleteds{kSta, "getAdCompleteds", "i"};
const NM kGetAdCompletedsDaily{kSta, "getAdCompletedsDaily", "i"};
const NM kGetToken{kSta, "getToken", "ii"};
const NM kOnAdShow{kSta, "onAdShow", "s"};
const NM kOnAdClick{kSta, "onAdClick", "s"};
const NM kOnAdCompleted{kSta, "onAdCompleted", "s"};
const NM kOnShowBanner{kSta, "onShowBanner", "sz"};
const NM kOnBannerLoaded{kSta, "onBannerLoaded", "sz"};
const NM kOnHideBanner{kSta, "onHideBanner", "z"};
const NM kOnShowUI{kSta, "onShowUI", "izi"};
const NM kOnClickUI{kSta, "onClickUI", "izi"};
const NM kOnAdPresent{kSta, "onAdPresent", "iiz"};
const NM kOnAdPresentByToken{kSta, "onAdPresentByToken", "siz"};
const NM kOnAdQueryCount{kSta, "onAdQueryCount", "iiiis"};

const NM kOnPlayLevel{kSta, "onPlayLevel", "is"};
const NM kOnQuitLevel{kSta, "onQuitLevel", "is"};
const NM kOnLevelEnd{kSta, "onLevelEnd", "izis"};
const NM kOnConsume{kSta, "onConsume", "ifi"};
const NM kOnConsumeProp{kSta, "onConsumeProp", "iii"};
const NM kOnUserReviews{kSta, "onUserReviews", "sii"};
const NM kOnActivity{kSta, "onActivity", "iiiiis"};
const NM kOnEvent{kSta, "onEvent", "iis"};
const NM kOnEventModelEnter{kSta, "onEventModelEnter", "ss"};
const NM kOnEventModelLeave{kSta, "onEventModelLeave", "ss"};
const NM kOnEventModelAward{kSta, "onEventModelAward", "ss"};

const NM kOnFBLogin{kSta, "onFBLogin", "i"};
const NM kOnFBLogout{kSta, "onFBLogout", ""};
const NM kOnFBInvites{kSta, "onFBInvites", ""};
const NM kOnFBSpread{kSta, "onFBSpread", "s"};
const NM kOnFBSendGives{kSta, "onFBSendGives", "ii"};
const NM kOnFBRequestHearts{kSta, "onFBRequestHearts", "ii"};
const NM kOnFBAcceptHearts{kSta, "onFBAcceptHearts", "ii"};
const NM kOnFBMessengerInvites{kSta, "onFBMessengerInvites", "izi"};

// Enums travel to the native side as their integer value, so renumbering an enumerator changes
// what the Java methods receive.
int I(auto e) { return static_cast<int>(e); }
NullableText Text(const tess::NativeValue& v) { return v.AsOptionalText(); }

std::string Lower(std::string s)
{
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// A missing time or value reads as 0. A record with time 0 lies far more than a day from now, so
// GetDayPayIndex passes it over, but its value still counts in GetTotalPays.
VLSta::PayRecord::PayRecord(const Json& node)
    : time(JsonHelper::GetDouble(&node, "time", 0)), value(JsonHelper::GetFloat(&node, "value", 0))
{
}

// The float widened, as the analytics properties write it.
Json VLSta::PayRecord::toJsonData() const { return Json{{"time", time}, {"value", static_cast<double>(value)}}; }

// Contains guards the reads, so a member missing from the report keeps the field's current value
// instead of being overwritten by the helper's fallback.
void VLSta::NetworkInfo::Parse(const Json& node)
{
    if (node.Contains("succeed")) succeed = JsonHelper::GetBool(node, "succeed", false);
    if (node.Contains("response_code")) response_code = JsonHelper::GetLong(node, "response_code", 0);
    if (node.Contains("url")) url = JsonHelper::GetString(node, "url");
    if (node.Contains("error_message")) error_message = JsonHelper::GetString(node, "error_message");
    if (node.Contains("time_connect")) time_connect = JsonHelper::GetDouble(&node, "time_connect", 0);
    if (node.Contains("time_pre_transfer")) time_pre_transfer = JsonHelper::GetDouble(&node, "time_pre_transfer", 0);
    if (node.Contains("time_start_transfer"))
        time_start_transfer = JsonHelper::GetDouble(&node, "time_start_transfer", 0);
    if (node.Contains("time_total")) time_total = JsonHelper::GetDouble(&node, "time_total", 0);
    if (node.Contains("speed_download")) speed_download = JsonHelper::GetDouble(&node, "speed_download", 0);
}

// Text and parts are set together and must stay in step. "1.0.1" gives the parts 1, 0 and 1; null
// gives no parts, and the questions about single parts then answer false, null or empty.
void VLSta::SetABVersion(const NullableText& abtest)
{
    sABVersion = abtest;
    sABVersionParts = abtest ? tess::Split(*abtest, '.') : std::vector<std::string>{};
}

void VLSta::Start(const NullableText& appId, const NullableText& deviceId, const NullableText& abtest,
                  const NullableText& version, const NullableText& extra)
{
    sAppVersion = version;
    SetABVersion(abtest);
    sAppId = appId;
    // Reading has to come before recording: RecordDayPay saves the whole list, and on an unread
    // one it would overwrite the stored history with today's entry alone. The 0 opens today's
    // record without a payment, which also pushes out the oldest record when the list is full.
    Read7DayPay();
    RecordDayPay(0);
    kStartV2(appId, deviceId, abtest, version, extra);
}

// Leaves the app version and AB version as they were, so GetStaAppVersion asks the native side
// unless a version was set earlier.
void VLSta::Start(const NullableText& appId)
{
    sAppId = appId;
    Read7DayPay();
    RecordDayPay(0);
    kStart(appId);
}

bool VLSta::IsStarted() { return sAppId && !sAppId->empty(); }

NullableText VLSta::GetStaAppVersion()
{
    if (sAppVersion && !sAppVersion->empty()) return sAppVersion;
    return Text(kGetStaAppVersion());
}

void VLSta::SetABVersionByCloud(const NullableText& abversion) { SetABVersion(abversion); }

bool VLSta::IsABVersionOn(int index)
{
    // The part must be exactly "1". With "1.0.1", index 0 and 2 are on, 1 is off, and -1 or 3 lie
    // outside the parts and answer false.
    return index >= 0 && static_cast<size_t>(index) < sABVersionParts.size() && sABVersionParts[index] == "1";
}

NullableText VLSta::ABVersionActivity()
{
    if (sABVersionParts.size() > 1) return sABVersionParts[1];
    return std::nullopt;
}

std::string VLSta::GetAppVersionOfABVersion()
{
    if (sABVersionParts.size() < 3) return {};
    return sABVersionParts[0] + "." + sABVersionParts[1] + "." + sABVersionParts[2];
}

std::string VLSta::GetCountryCode()
{
    auto code = Text(kGetCountryCode());
    return code ? Lower(*code) : std::string();
}

bool VLSta::ShouldTrackIap()
{
    auto code = KWJni::GetCountryCode();
    // The code comes from KWJni, not from the native method behind GetCountryCode above. A null
    // code counts as trackable; "CN" and "cn" both turn tracking off.
    return !(code && Lower(*code) == "cn");
}

void VLSta::OnPay(float value, int payId, int levelId, IapType type, const NullableText& extra)
{
    // The history adds plain floats with no note of their unit, so other purchase types stay out
    // of it and go to the native side alone.
    if (type == IapType::Dollars) RecordDayPay(value);
    kOnPay(value, payId, levelId, I(type), extra);
}

float VLSta::GetTotalPays()
{
    float total = 0;
    for (auto& r : sPay7Day) total += r.value;
    return total;
}

void VLSta::TestNetwork(const NullableText& url, int connectTimeout, int readTimeout)
{
    // Removing first keeps a repeated test from registering the handler twice. The subscription is
    // in place before the native call, so a quick answer is not missed, and it stays afterwards.
    NBNimboMessenger::eventNetworkInfo.Remove(&VLSta::OnNetworkInfoEvent);
    NBNimboMessenger::eventNetworkInfo.Add(&VLSta::OnNetworkInfoEvent);
    kTestNetwork(url, connectTimeout, readTimeout);
}

void VLSta::OnNetworkInfoEvent(const NullableText& json)
{
    if (eventNetworkInfo.Empty()) return;
    NetworkInfo info;
    if (auto node = JsonHelper::ToObject(json)) {
        info.Parse(*node);
    } else {
        // An unreadable report still reaches the listeners, as a failure with code -1, so that
        // whoever waits for a result gets one.
        info.succeed = false;
        info.response_code = -1;
    }
    eventNetworkInfo(info);
}

void VLSta::Read7DayPay()
{
    std::string stored = tess::Preferences::GetString(kPay7D, "");
    if (stored.size() <= 2) return;
    // A damaged record must not stop the start: it counts as empty and is replaced at the next save.
    auto parsed = Json::TryParse(stored);
    if (!parsed) {
        tess::Log::Warn("The stored seven-day pay record is unreadable and starts afresh");
        return;
    }
    if (!parsed->IsArray()) return;
    // Entries are appended in stored order, oldest first, which the removal in RecordDayPay relies
    // on.
    parsed->ForEach([](const Json& e) { sPay7Day.emplace_back(e); });
}

int VLSta::GetDayPayIndex(double now)
{
    // The subtraction runs in double and just the difference becomes a float, since neighbouring
    // floats around 1.7 billion lie 128 seconds apart. With a record at midnight and now at 15:30
    // the gap is 55800, a match; yesterday's midnight is 142200 away and is not. The first match
    // wins.
    for (size_t i = 0; i < sPay7Day.size(); ++i)
        if (std::fabs(static_cast<float>(sPay7Day[i].time - now)) < kSecondsPerDay) return static_cast<int>(i);
    return -1;
}

// Adds to the day's record or opens one. With today's record at 0, payments of 4.99 and 1.99 bring
// it to 6.98.
void VLSta::RecordDayPay(float value)
{
    auto local = tess::WallClock::Now();
    double now = local.ToUnixSeconds();
    int index = GetDayPayIndex(now);
    if (index < 0) {
        // The stamp is the start of the day, not the moment. A record stamped at 23:00 would be
        // 39600 seconds away at 10:00 the next morning, and that day's payment would join it.
        double dayStart = local.Date().ToUnixSeconds();
        sPay7Day.emplace_back(dayStart, value);
        // kPayDays limits the number of records, and the front one is the oldest because new ones
        // go in at the back. Days without a start or a dollar payment have no record and take up
        // no slot.
        if (sPay7Day.size() > static_cast<size_t>(kPayDays)) sPay7Day.erase(sPay7Day.begin());
        Save7DayPay();
    } else if (value > 0) {
        // Reached for positive values only, so another start on the same day, which passes 0,
        // changes and saves nothing.
        sPay7Day[index].value += value;
        Save7DayPay();
    }
}

void VLSta::Save7DayPay()
{
    // An empty list returns early, so it does not replace a stored history.
    if (sPay7Day.empty()) return;
    Json list = Json::Array();
    for (auto& r : sPay7Day) list.Push(r.toJsonData());
    tess::Preferences::SetString(kPay7D, list.Dump());
    tess::Preferences::Save();
}

void VLSta::ResetForTests()
{
    // The stored text under kPay7D is not removed, so the next Start reads the history back in.
    // The handler is also taken off the messenger's signal, which this class does not own.
    sAppId.reset();
    sAppVersion.reset();
    SetABVersion(std::nullopt);
    sPay7Day.clear();
    eventNetworkInfo.Clear();
    NBNimboMessenger::eventNetworkInfo.Remove(&VLSta::OnNetworkInfoEvent);
}

NullableText VLStaExt::ToStaString(VLSta::AdType adType)
{
    // The words do not all follow the enumerators: Interstitial becomes "screen". A number outside
    // the enum gives null.
    switch (adType) {
    case VLSta::AdType::Banner: return "banner";
    case VLSta::AdType::Hbanner: return "hbanner";
    case VLSta::AdType::Interstitial: return "screen";
    case VLSta::AdType::Rewardedvideo: return "rewardedvideo";
    case VLSta::AdType::Native: return "native";
    case VLSta::AdType::Spread: return "spread";
    case VLSta::AdType::Bbanner: return "bbanner";
    case VLSta::AdType::Splash: return "splash";
    }
    return std::nullopt;
}

// -- plain forwards --
NullableText VLSta::GetPlatform() { return Text(kGetPlatform()); }
bool VLSta::ShouldTrackAD() { return kShouldTrackAD().AsBool(); }
void VLSta::OnAppDidEnterBackground() { kOnAppDidEnterBackground(); }
void VLSta::OnAppDidEnterForeground() { kOnAppDidEnterForeground(); }
int VLSta::GetAppOpenTimes() { return kGetAppOpenTimes().AsInt(); }
int VLSta::GetAppOpenDays() { return kGetAppOpenDays().AsInt(); }
int VLSta::GetAppOpenDaysCont() { return kGetAppOpenDaysCont().AsInt(); }
int VLSta::GetLevelPlayTimes() { return kGetLevelPlayTimes().AsInt(); }
int VLSta::GetLevelPlayTimesDaily() { return kGetLevelPlayTimesDaily().AsInt(); }
NullableText VLSta::GetRemotePushToken() { return Text(kGetRemotePushToken()); }
NullableText VLSta::GetLaunchNotification() { return Text(kGetLaunchNotification()); }
void VLSta::UploadRemotePushToken(const NullableText& token) { kUploadRemotePushToken(token); }
void VLSta::SetIsPay(bool isPay) { kSetIsPay(isPay); }
void VLSta::OnUserData(const NullableText& json) { kOnUserData(json); }
void VLSta::LogTestData(const NullableText& json) { kLogTestData(json); }
void VLSta::OnEventBatch(const NullableText& url, const NullableText& jsonArray) { kOnEventBatch(url, jsonArray); }
void VLSta::OnPage(const NullableText& pageId) { kOnPage(pageId); }

int VLSta::GetAdClicks(AdType adType) { return kGetAdClicks(I(adType)).AsInt(); }
int VLSta::GetAdClicksDaily(AdType adType) { return kGetAdClicksDaily(I(adType)).AsInt(); }
int VLSta::GetAdCompleteds(AdType adType) { return kGetAdCompleteds(I(adType)).AsInt(); }
int VLSta::GetAdCompletedsDaily(AdType adType) { return kGetAdCompletedsDaily(I(adType)).AsInt(); }
NullableText VLSta::GetToken(int adId, int levelId) { return Text(kGetToken(adId, levelId)); }
void VLSta::OnAdShow(const NullableText& token) { kOnAdShow(token); }
void VLSta::OnAdClick(const NullableText& token) { kOnAdClick(token); }
void VLSta::OnAdCompleted(const NullableText& token) { kOnAdCompleted(token); }
bool VLSta::OnShowBanner(const NullableText& token, bool isHBanner) { return kOnShowBanner(token, isHBanner).AsBool(); }
bool VLSta::OnBannerLoaded(const NullableText& token, bool isHBanner)
{
    return kOnBannerLoaded(token, isHBanner).AsBool();
}
void VLSta::OnHideBanner(bool isHBanner) { kOnHideBanner(isHBanner); }
void VLSta::OnShowUI(int adId, bool iap, int levelId) { kOnShowUI(adId, iap, levelId); }
void VLSta::OnClickUI(int adId, bool iap, int levelId) { kOnClickUI(adId, iap, levelId); }
void VLSta::OnAdPresent(int adId, AdType adType, bool shown) { kOnAdPresent(adId, I(adType), shown); }
void VLSta::OnAdPresent(const NullableText& token, AdType adType, bool shown)
{
    kOnAdPresentByToken(token, I(adType), shown);
}
void VLSta::OnAdQueryCount(int adId, AdType adType, int countQuery, int countNoFill, const NullableText& extra)
{
    kOnAdQueryCount(adId, I(adType), countQuery, countNoFill, extra);
}

void VLSta::OnPlayLevel(int levelId, const NullableText& extra) { kOnPlayLevel(levelId, extra); }
void VLSta::OnQuitLevel(int levelId, const NullableText& extra) { kOnQuitLevel(levelId, extra); }
void VLSta::OnLevelEnd(int levelId, bool passed, int moves, const NullableText& extra)
{
    kOnLevelEnd(levelId, passed, moves, extra);
}
void VLSta::OnConsume(GameConsume type, float value, int levelId) { kOnConsume(I(type), value, levelId); }
void VLSta::OnConsumeProp(int propId, int num, int levelId) { kOnConsumeProp(propId, num, levelId); }
void VLSta::OnUserReviews(const NullableText& text, int stars, int levelId) { kOnUserReviews(text, stars, levelId); }
void VLSta::OnActivity(int activityId, ActivityOp op, int count, int day, int levelId, const NullableText& extra)
{
    kOnActivity(activityId, I(op), count, day, levelId, extra);
}
void VLSta::OnEvent(int eventId, int levelId, const NullableText& extra) { kOnEvent(eventId, levelId, extra); }
void VLSta::OnEventModelEnter(const NullableText& model, const NullableText& extra)
{
    kOnEventModelEnter(model, extra);
}
void VLSta::OnEventModelLeave(const NullableText& model, const NullableText& extra)
{
    kOnEventModelLeave(model, extra);
}
void VLSta::OnEventModelAward(const NullableText& model, const NullableText& extra)
{
    kOnEventModelAward(model, extra);
}

void VLSta::OnFBLogin(int levelId) { kOnFBLogin(levelId); }
void VLSta::OnFBLogout() { kOnFBLogout(); }
void VLSta::OnFBInvites() { kOnFBInvites(); }
void VLSta::OnFBSpread(const NullableText& appVersion) { kOnFBSpread(appVersion); }
// Like the request and accept calls below, this takes the count before the level id; both are
// ints, so the compiler would not notice a swap.
void VLSta::OnFBSendGives(int num, int levelId) { kOnFBSendGives(num, levelId); }
void VLSta::OnFBRequestHearts(int num, int levelId) { kOnFBRequestHearts(num, levelId); }
void VLSta::OnFBAcceptHearts(int num, int levelId) { kOnFBAcceptHearts(num, levelId); }
void VLSta::OnFBMessengerInvites(int sourceId, bool completed, int levelId)
{
    kOnFBMessengerInvites(sourceId, completed, levelId);
}
