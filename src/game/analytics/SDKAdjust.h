// Install attribution. `SDKAdjust` is the service the game relies on: its advertising id starts the
// account id, its organic and network tests steer consent, rating and ad-attributed levels, and it
// sends token-based attribution events. `VLAppsFlyer` is the second service, with the same kind of
// tests; only its attribution-changed event is raised.
// A failing native call reaches the caller. Main thread only.
#pragma once

#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "game/foundation/JsonHelper.h"

#include <memory>
#include <string_view>

class SDKAdjust {
public:
    enum class NetworkChannel {
        Organic = 0,
        Google = 1,
        Facebook = 2,
        Nimbo = 3,
        Applovin = 4,
        Skyflag = 5,
        Tapjoy = 6,
        Adjoe = 7,
        Mistplay = 8,
        Kashkick = 9,
        GMOSmaAD = 10,
        Playio = 11,
    };

    // One attribution. A JSON member that is absent leaves its field alone; one that is present but
    // not a text makes it null.
    struct Attribution {
        NullableText trackerToken = std::string();
        NullableText trackerName = std::string();
        NullableText network = std::string();
        NullableText campaign = std::string();
        NullableText adgroup = std::string();
        NullableText creative = std::string();
        NullableText clickLabel = std::string();
        NullableText adid = std::string();

        void Parse(const tess::Json& data);
        // Throws Error(Json) on text that is not JSON.
        static std::shared_ptr<Attribution> Parse(std::string_view json);
    };
    using AttributionPtr = std::shared_ptr<Attribution>;

    // URL templates of an impression and of a click, filled in by the attribution service; settings
    // "Attribution.ImpressionTrackUrl" and "Attribution.ClickTrackUrl" of the game's config.
    static std::string impressionTrackUrl();
    static std::string clickTrackUrl();

    static inline tess::Signal<const AttributionPtr&> eventAttributionChanged;

    // The receiver's data change "attribution": the record under "data" replaces the cached one.
    static void OnAttributionChanged(const std::string& key, const tess::Json& data);

    // Empty until the service knows it.
    static NullableText AdjustGetAdid();
    // The cached record, else the service's answer (cached); null when it has none.
    static AttributionPtr AdjustGetAttribution();
    // Never null; asks the service again while the cached name is empty.
    static std::string AdjustGetAttrNetwork();
    static bool IsNetworkChannel(NetworkChannel channel);
    static bool IsOrganic();
    static bool IsGoogleNetwork() { return IsNetworkChannel(NetworkChannel::Google); }
    static bool IsFacebookNetwork() { return IsNetworkChannel(NetworkChannel::Facebook); }
    static bool IsNimboNetwork() { return IsNetworkChannel(NetworkChannel::Nimbo); }
    static bool IsApplovinNetwork() { return IsNetworkChannel(NetworkChannel::Applovin); }
    static bool IsCoreChannelNetwork();
    // The campaign's level hint: ad group or creative, by network. Never null.
    static std::string GetPayload();

    static void AdjustTrackEvent(const NullableText& token);
    static void AdjustTrackEventByName(const NullableText&) {}
    static void AdjustTrackEventRevenue(const NullableText& token, double amount, const NullableText& currency);
    static void AdjustTrackEventCallback(const NullableText& token, const NullableText& callbackParameters);
    static void AdjustTrackUrl(const NullableText& url, const NullableText& campaign_macro);
    static void AdjustTrackUrl(const NullableText& url, const NullableText& tracker, const NullableText& campaign_macro,
                               const NullableText& adgroup, const NullableText& creative);
    static void addSessionCallbackParameter(const NullableText& key, const NullableText& value);
    static void removeSessionCallbackParameter(const NullableText& key);
    static void resetSessionCallbackParameters();

    // Forgets the cached record and network (tests).
    static void ResetCache();

private:
    static inline AttributionPtr sAttr;
    static inline std::string sAttrNetwork;
};

class SDKAdjust_Android {
public:
    static constexpr std::string_view javaClassPath = "com.nimbo.velmo.NimboAdjust";
};

class VLAppsFlyer {
public:
    enum class NetworkChannel {
        Google = 0,
        Nimbo = 1,
        Applovin = 2,
        Skyflag = 3,
        Tapjoy = 4,
        Adjoe = 5,
        Mistplay = 6,
        Kashkick = 7,
        GMOSmaAD = 8,
        Playio = 9,
        AppSamurai = 10,
    };

    static inline tess::Signal<const tess::Json&> eventAttributionChanged;

    // Raises the event with the payload's "data" node.
    static void OnAttributionChanged(const std::string& key, const tess::Json& data);
    static void LogEvent(const NullableText& eventName, const NullableText& eventParams);
    static void LogRevenueEvent(const NullableText& eventName, double revenue, const NullableText& currency,
                                const NullableText& eventParams);
    static NullableText GetConversionData();
    static void SetCustomerUserId(const NullableText& customerUserId);
    static bool IsOrganic();
    // The third argument is not passed on this platform.
    static void LogAndOpenStore(const NullableText& appId, const NullableText& campaign,
                                const NullableText& iTunesLink);
    static void LogCrossPromoteImpression(const NullableText& appId, const NullableText& campaign);
    // Members of the conversion data; empty when it cannot be read.
    static std::string GetMediaSource(const NullableText& conversionData);
    static std::string GetPlayLoad(const NullableText& conversionData);
    static bool IsNetworkChannel(NetworkChannel channel);
    static bool IsCoreChannelNetwork();

    static void ResetCache() { sMediaSource.clear(); }

private:
    static inline std::string sMediaSource;
};

class VLAppsFlyer_Android {
public:
    static constexpr std::string_view javaClassPath = "com.velmo.nimboappsflyer.NimboAppsFlyer";
};

// Both services' network words (the name of the house video network in the services' reports).
namespace attribution {
constexpr std::string_view kNimboNetworkWord = "nimbo";
bool ContainsIgnoringCase(std::string_view text, std::string_view word);
}  // namespace attribution
