/*
 * Tells where an install came from and sends attribution events, by calling Java methods through
 * NativeMethod handles. Both services search a network name for known words to answer channel
 * tests, and both keep the first non-empty name in static state until ResetCache. SDKAdjust also
 * caches a whole record, filled either by the change event or by a question to the native side.
 * Track and log calls keep no state here. The tracking URL templates come from the config
 * component instead.
 */
#include "game/analytics/SDKAdjust.h"

#include "framework/base/FrameworkComponent.h"
#include "framework/config/ConfigComponent.h"
#include "game/platform/NativeMethod.h"

#include <algorithm>
#include <cctype>

namespace {
using NM = NativeMethod;
// The last argument of a handle has one letter per argument, in call order: s is a text, d a
// double. So "sds" of adjustTrackEventRevenue stands for token, amount and currency. The letters,
// the call further down and the Java method have to change together.
constexpr std::string_view kAdjust = SDKAdjust_Android::javaClassPath;
const NM kAdjustGetAdid{kAdjust, "adjustGetAdid", ""};
const NM kAdjustGetAttribution{kAdjust, "adjustGetAttribution", ""};
const NM kAdjustGetAttrNetwork{kAdjust, "adjustGetAttrNetwork", ""};
const NM kIsOrganic{kAdjust, "isOrganic", ""};
const NM kAdjustTrackEvent{kAdjust, "adjustTrackEvent", "s"};
const NM kAdjustTrackEventRevenue{kAdjust, "adjustTrackEventRevenue", "sds"};
const NM kAdjustTrackEventCallback{kAdjust, "adjustTrackEventCallback", "ss"};
const NM kAdjustTrackUrl{kAdjust, "adjustTrackUrl", "sssss"};
const NM kAddSessionCallbackParameter{kAdjust, "addSessionCallbackParameter", "ss"};
const NM kRemoveSessionCallbackParameter{kAdjust, "removeSessionCallbackParameter", "s"};
const NM kResetSessionCallbackParameters{kAdjust, "resetSessionCallbackParameters", ""};

constexpr std::string_view kFlyer = VLAppsFlyer_Android::javaClassPath;
const NM kLogEvent{kFlyer, "logEvent", "ss"};
const NM kLogRevenueEvent{kFlyer, "logRevenueEvent", "sdss"};
const NM kGetConversionData{kFlyer, "getConversionData", ""};
const NM kSetCustomerUserId{kFlyer, "setCustomerUserId", "s"};
const NM kFlyerIsOrganic{kFlyer, "isOrganic", ""};
const NM kLogAndOpenStore{kFlyer, "logAndOpenStore", "ss"};
const NM kLogCrossPromoteImpression{kFlyer, "logCrossPromoteImpression", "ss"};

// Has three outcomes: {"network":"x"} stores x, {"network":7} stores null, and an object without
// the key keeps what the field held, which is the empty text in a fresh record.
void ReadMember(const tess::Json& data, std::string_view key, NullableText& field)
{
    const tess::Json* v = data.Find(key);
    if (!v) return;
    field = v->IsString() ? NullableText(v->AsString()) : std::nullopt;
}

bool NotEmpty(const NullableText& t) { return t && !t->empty(); }
}  // namespace

bool attribution::ContainsIgnoringCase(std::string_view text, std::string_view word)
{
    // Both sides are lowered, so "Google Ads" contains "google". The casts matter because
    // std::tolower is undefined for negative values other than EOF, which non-ASCII bytes give
    // where char is signed.
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    // An empty word is found at the beginning of the text, which is also its end when the text is
    // empty; the second test makes that case true as well.
    return it != text.end() || word.empty();
}

// -- SDKAdjust --

void SDKAdjust::Attribution::Parse(const tess::Json& data)
{
    if (!data.IsObject()) return;
    ReadMember(data, "tracker_token", trackerToken);
    ReadMember(data, "tracker_name", trackerName);
    ReadMember(data, "network", network);
    ReadMember(data, "campaign", campaign);
    ReadMember(data, "adgroup", adgroup);
    ReadMember(data, "creative", creative);
    ReadMember(data, "click_label", clickLabel);
    ReadMember(data, "adid", adid);
}

SDKAdjust::AttributionPtr SDKAdjust::Attribution::Parse(std::string_view json)
{
    auto record = std::make_shared<Attribution>();
    record->Parse(tess::Json::Parse(json, "SDKAdjust.Attribution"));
    return record;
}

void SDKAdjust::OnAttributionChanged(const std::string&, const tess::Json& data)
{
    // A new object is made instead of refilling the old one, so code holding the earlier pointer
    // keeps its values. A payload without "data" caches a record of empty texts, and
    // AdjustGetAttribution then returns that one without asking the native side.
    sAttr = std::make_shared<Attribution>();
    if (const tess::Json* node = JsonHelper::GetJsonData(&data, "data")) sAttr->Parse(*node);
    // Raised after the cache is updated, so a listener that calls AdjustGetAttribution sees the
    // new record.
    if (!eventAttributionChanged.Empty()) eventAttributionChanged(sAttr);
}

NullableText SDKAdjust::AdjustGetAdid() { return kAdjustGetAdid().AsOptionalText(); }

SDKAdjust::AttributionPtr SDKAdjust::AdjustGetAttribution()
{
    if (sAttr) return sAttr;
    NullableText answer = kAdjustGetAttribution().AsOptionalText();
    // An answer of two characters or fewer, such as "{}", counts as no record: sAttr stays null
    // and the next call asks again. Longer JSON that is not an object, such as [1], is cached as a
    // record of empty texts.
    if (answer && answer->size() > 2) sAttr = Attribution::Parse(std::string_view(*answer));
    return sAttr;
}

std::string SDKAdjust::AdjustGetAttrNetwork()
{
    if (sAttrNetwork.empty()) sAttrNetwork = kAdjustGetAttrNetwork().AsOptionalText().value_or("");
    return sAttrNetwork;
}

bool SDKAdjust::IsOrganic() { return kIsOrganic().AsBool(); }

// The word tests are substring searches and do not exclude one another: a name holding two of the
// words passes for both channels. While the name is empty they fail; Organic ignores the name and
// relies on the native answer.
bool SDKAdjust::IsNetworkChannel(NetworkChannel channel)
{
    using attribution::ContainsIgnoringCase;
    std::string name = AdjustGetAttrNetwork();
    switch (channel) {
    case NetworkChannel::Organic: return IsOrganic();
    case NetworkChannel::Facebook:
        // Four words lead to this channel, and "unattributed" is one of them, so a network name
        // with that word also takes the Facebook path in GetPayload.
        return ContainsIgnoringCase(name, "facebook") || ContainsIgnoringCase(name, "instagram") ||
               ContainsIgnoringCase(name, "messenger") || ContainsIgnoringCase(name, "unattributed");
    case NetworkChannel::Google: return ContainsIgnoringCase(name, "google");
    case NetworkChannel::Nimbo: return ContainsIgnoringCase(name, attribution::kNimboNetworkWord);
    case NetworkChannel::Applovin: return ContainsIgnoringCase(name, "applovin");
    case NetworkChannel::Skyflag: return ContainsIgnoringCase(name, "skyflag");
    case NetworkChannel::Tapjoy: return ContainsIgnoringCase(name, "tapjoy");
    case NetworkChannel::Adjoe: return ContainsIgnoringCase(name, "adjoe");
    case NetworkChannel::Mistplay: return ContainsIgnoringCase(name, "mistplay");
    case NetworkChannel::Kashkick: return ContainsIgnoringCase(name, "kashkick");
    case NetworkChannel::GMOSmaAD: return ContainsIgnoringCase(name, "gmosmaad");
    case NetworkChannel::Playio: return ContainsIgnoringCase(name, "playio");
    }
    return false;
}

bool SDKAdjust::IsCoreChannelNetwork()
{
    return IsOrganic() || IsGoogleNetwork() || IsNimboNetwork() || IsApplovinNetwork();
}

std::string SDKAdjust::GetPayload()
{
    AttributionPtr attr = AdjustGetAttribution();
    if (!attr) return {};
    // Google and Facebook installs prefer the ad group, others the creative. With network "Google
    // Ads", adgroup "" and creative "lv_12", the first choice is empty and the result is "lv_12";
    // if both are null or empty, so is the result.
    bool groupFirst = IsGoogleNetwork() || IsFacebookNetwork();
    // The references point into the record, which the local attr pointer keeps alive until the
    // return has copied the text.
    const NullableText& preferred = groupFirst ? attr->adgroup : attr->creative;
    const NullableText& fallback = groupFirst ? attr->creative : attr->adgroup;
    if (NotEmpty(preferred)) return *preferred;
    if (NotEmpty(fallback)) return *fallback;
    return {};
}

void SDKAdjust::AdjustTrackEvent(const NullableText& token) { kAdjustTrackEvent(token); }
void SDKAdjust::AdjustTrackEventRevenue(const NullableText& token, double amount, const NullableText& currency)
{
    kAdjustTrackEventRevenue(token, amount, currency);
}
void SDKAdjust::AdjustTrackEventCallback(const NullableText& token, const NullableText& callbackParameters)
{
    kAdjustTrackEventCallback(token, callbackParameters);
}
void SDKAdjust::AdjustTrackUrl(const NullableText& url, const NullableText& campaign_macro)
{
    // The parts that the short form does not take go out as empty texts, not as null.
    AdjustTrackUrl(url, std::string(), campaign_macro, std::string(), std::string());
}
void SDKAdjust::AdjustTrackUrl(const NullableText& url, const NullableText& tracker, const NullableText& campaign_macro,
                               const NullableText& adgroup, const NullableText& creative)
{
    kAdjustTrackUrl(url, tracker, campaign_macro, adgroup, creative);
}
void SDKAdjust::addSessionCallbackParameter(const NullableText& key, const NullableText& value)
{
    kAddSessionCallbackParameter(key, value);
}
void SDKAdjust::removeSessionCallbackParameter(const NullableText& key) { kRemoveSessionCallbackParameter(key); }
void SDKAdjust::resetSessionCallbackParameters() { kResetSessionCallbackParameters(); }

void SDKAdjust::ResetCache()
{
    sAttr.reset();
    sAttrNetwork.clear();
}

// -- VLAppsFlyer --

void VLAppsFlyer::OnAttributionChanged(const std::string&, const tess::Json& data)
{
    if (eventAttributionChanged.Empty()) return;
    const tess::Json* node = JsonHelper::GetJsonData(&data, "data");
    // A payload without "data" still raises the event, with a default-constructed Json, so
    // listeners have to check the value before reading members.
    eventAttributionChanged(node ? *node : tess::Json());
}

void VLAppsFlyer::LogEvent(const NullableText& eventName, const NullableText& eventParams)
{
    kLogEvent(eventName, eventParams);
}
void VLAppsFlyer::LogRevenueEvent(const NullableText& eventName, double revenue, const NullableText& currency,
                                  const NullableText& eventParams)
{
    kLogRevenueEvent(eventName, revenue, currency, eventParams);
}
NullableText VLAppsFlyer::GetConversionData() { return kGetConversionData().AsOptionalText(); }
void VLAppsFlyer::SetCustomerUserId(const NullableText& customerUserId) { kSetCustomerUserId(customerUserId); }
bool VLAppsFlyer::IsOrganic() { return kFlyerIsOrganic().AsBool(); }
void VLAppsFlyer::LogAndOpenStore(const NullableText& appId, const NullableText& campaign, const NullableText&)
{
    kLogAndOpenStore(appId, campaign);
}
void VLAppsFlyer::LogCrossPromoteImpression(const NullableText& appId, const NullableText& campaign)
{
    kLogCrossPromoteImpression(appId, campaign);
}

std::string VLAppsFlyer::GetMediaSource(const NullableText& conversionData)
{
    if (!NotEmpty(conversionData)) return {};
    auto doc = tess::Json::TryParse(*conversionData);
    if (!doc || !doc->IsObject()) return {};
    return JsonHelper::GetString(*doc, "media_source").value_or("");
}

std::string VLAppsFlyer::GetPlayLoad(const NullableText& conversionData)
{
    if (!NotEmpty(conversionData)) return {};
    auto doc = tess::Json::TryParse(*conversionData);
    if (!doc || !doc->IsObject()) return {};
    // The ad is tried before the ad set: {"ad":"","adset":"lv_5"} gives "lv_5", since an empty
    // value counts as missing.
    for (const char* key : {"ad", "adset"})
        if (NullableText v = JsonHelper::GetString(*doc, key); NotEmpty(v)) return *v;
    return {};
}

bool VLAppsFlyer::IsNetworkChannel(NetworkChannel channel)
{
    using attribution::ContainsIgnoringCase;
    NullableText data = GetConversionData();
    // A non-empty source is kept until ResetCache. While it is empty no channel matches, and the
    // next call tries again.
    if (sMediaSource.empty()) sMediaSource = GetMediaSource(data);
    if (sMediaSource.empty()) return false;
    const std::string& s = sMediaSource;
    switch (channel) {
    case NetworkChannel::Google: return ContainsIgnoringCase(s, "google");
    case NetworkChannel::Nimbo: return ContainsIgnoringCase(s, attribution::kNimboNetworkWord);
    case NetworkChannel::Applovin: return ContainsIgnoringCase(s, "applovin");
    case NetworkChannel::Skyflag: return ContainsIgnoringCase(s, "skyflag");
    case NetworkChannel::Tapjoy: return ContainsIgnoringCase(s, "tapjoy");
    case NetworkChannel::Adjoe: return ContainsIgnoringCase(s, "adjoe");
    case NetworkChannel::Mistplay: return ContainsIgnoringCase(s, "mistplay");
    case NetworkChannel::Kashkick: return ContainsIgnoringCase(s, "kashkick");
    case NetworkChannel::GMOSmaAD: return ContainsIgnoringCase(s, "smaad");
    case NetworkChannel::Playio: return ContainsIgnoringCase(s, "playio") || ContainsIgnoringCase(s, "gnacompany");
    case NetworkChannel::AppSamurai: return ContainsIgnoringCase(s, "appsamurai");
    }
    return false;
}

bool VLAppsFlyer::IsCoreChannelNetwork()
{
    return IsOrganic() || IsNetworkChannel(NetworkChannel::Google) || IsNetworkChannel(NetworkChannel::Nimbo) ||
           IsNetworkChannel(NetworkChannel::Applovin);
}

namespace {
std::string AttributionSetting(const char* name)
{
    // The component is looked up at each call. Without one the setting reads as empty, so callers
    // have to expect an empty URL.
    auto* config = tess::Framework::Get<tess::ConfigComponent>();
    return config ? config->GetString(name) : std::string();
}
}  // namespace

std::string SDKAdjust::impressionTrackUrl() { return AttributionSetting("Attribution.ImpressionTrackUrl"); }
std::string SDKAdjust::clickTrackUrl() { return AttributionSetting("Attribution.ClickTrackUrl"); }
