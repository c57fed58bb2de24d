// The native statistics service: start with the app id, device id and A/B version; app-open,
// level, ad, purchase, consumption, activity and social reports; ad tokens; the service's counters;
// the country code; a network test. Besides forwarding it keeps the app id, app version and A/B
// version given at start (the A/B version also split at its points) and the money paid on each of
// the last seven days, in the engine's preferences.
// Nothing is caught: a failing native call reaches the caller. Main thread only.
#pragma once

#include "engine/core/Signal.h"
#include "game/foundation/JsonHelper.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VLSta {
public:
    enum class AdType {
        Banner = 0,
        Hbanner = 1,
        Interstitial = 2,
        Rewardedvideo = 3,
        Native = 4,
        Spread = 5,
        Bbanner = 6,
        Splash = 7
    };
    enum class IapType { Dollars = 0, Coins = 1 };
    enum class GameConsume { Hp = 0, Coins = 1, Video = 2 };
    enum class NoticeType {
        DailyChallenge = 1,
        Wakeup = 2,
        DailyReward = 3,
        DailyTask = 4,
        NextDayNoon = 5,
        NormalNight = 6,
        SaturdayNoon = 7
    };
    enum class ActivityOp { Enter = 1, Award = 2 };

    // The money paid on one day. `time` is the Unix time of the day's local midnight.
    struct PayRecord {
        double time = 0;
        float value = 0;
        PayRecord(double t, float v) : time(t), value(v) {}
        explicit PayRecord(const tess::Json& node);
        tess::Json toJsonData() const;
    };

    struct NetworkInfo {
        bool succeed = false;
        int64_t response_code = 0;
        NullableText url;
        NullableText error_message;
        double time_connect = 0;
        double time_pre_transfer = 0;
        double time_start_transfer = 0;
        double time_total = 0;
        double speed_download = 0;
        // Sets each field whose key the node has.
        void Parse(const tess::Json& node);
    };

    // Engine-preference key of the seven-day pay record: a JSON array of {"time","value"}, oldest first.
    static constexpr std::string_view kPay7D = "VLSta_Pay7D";
    static constexpr int kPayDays = 7;

    // Raised with the answer of `TestNetwork`.
    static inline tess::Signal<const NetworkInfo&> eventNetworkInfo;

    // -- start and stored state --
    static void Start(const NullableText& appId, const NullableText& deviceId, const NullableText& abtest,
                      const NullableText& version, const NullableText& extra);
    static void Start(const NullableText& appId);
    static bool IsStarted();
    static const NullableText& GetAppId() { return sAppId; }
    static const NullableText& GetABVersion() { return sABVersion; }
    static NullableText GetStaAppVersion();
    static void SetABVersionByCloud(const NullableText& abversion);
    // The A/B part at `index` is exactly "1"; false for an index outside the parts.
    static bool IsABVersionOn(int index);
    static bool ABVersionHasAd() { return IsABVersionOn(0); }
    static bool ABVersionIsEnableLoseGame() { return IsABVersionOn(1); }
    static bool ABVersionIsVideoAdModel() { return IsABVersionOn(2); }
    static NullableText ABVersionActivity();
    // Parts 0, 1 and 2 joined by points; empty with fewer than three parts.
    static std::string GetAppVersionOfABVersion();
    // The service's answer in lower case; empty when it has none.
    static std::string GetCountryCode();
    // False in China, where real-money purchases are not reported.
    static bool ShouldTrackIap();
    static void OnPay(float value, int payId, int levelId, IapType type, const NullableText& extra);
    // The money paid over the days on record.
    static float GetTotalPays();
    static const std::vector<PayRecord>& PayRecords() { return sPay7Day; }
    static void TestNetwork(const NullableText& url, int connectTimeout, int readTimeout);
    static void OnNetworkInfoEvent(const NullableText& json);
    static void ClientPushAwoke(NoticeType, double, double) {}

    // -- app, device and notifications --
    static NullableText GetPlatform();
    static bool ShouldTrackAD();
    static void OnAppDidEnterBackground();
    static void OnAppDidEnterForeground();
    static int GetAppOpenTimes();
    static int GetAppOpenDays();
    static int GetAppOpenDaysCont();
    static int GetLevelPlayTimes();
    static int GetLevelPlayTimesDaily();
    static NullableText GetRemotePushToken();
    static NullableText GetLaunchNotification();
    static void UploadRemotePushToken(const NullableText& token);
    static void SetIsPay(bool isPay);
    static void OnUserData(const NullableText& json);
    static void LogTestData(const NullableText& json);
    static void OnEventBatch(const NullableText& url, const NullableText& jsonArray);
    static void OnPage(const NullableText& pageId);

    // -- ads --
    static int GetAdClicks(AdType adType);
    static int GetAdClicksDaily(AdType adType);
    static int GetAdCompleteds(AdType adType);
    static int GetAdCompletedsDaily(AdType adType);
    // The statistics token of an ad request for a placement.
    static NullableText GetToken(int adId, int levelId);
    static void OnAdShow(const NullableText& token);
    static void OnAdClick(const NullableText& token);
    static void OnAdCompleted(const NullableText& token);
    static bool OnShowBanner(const NullableText& token, bool isHBanner);
    static bool OnBannerLoaded(const NullableText& token, bool isHBanner);
    static void OnHideBanner(bool isHBanner);
    static void OnShowUI(int adId, bool iap, int levelId);
    static void OnClickUI(int adId, bool iap, int levelId);
    static void OnAdPresent(int adId, AdType adType, bool shown);
    static void OnAdPresent(const NullableText& token, AdType adType, bool shown);
    static void OnAdQueryCount(int adId, AdType adType, int countQuery, int countNoFill, const NullableText& extra);

    // -- levels, spending, activities, events --
    static void OnPlayLevel(int levelId, const NullableText& extra);
    static void OnQuitLevel(int levelId, const NullableText& extra);
    static void OnLevelEnd(int levelId, bool passed, int moves, const NullableText& extra);
    static void OnConsume(GameConsume type, float value, int levelId);
    static void OnConsumeProp(int propId, int num, int levelId);
    static void OnUserReviews(const NullableText& text, int stars, int levelId);
    static void OnActivity(int activityId, ActivityOp op, int count, int day, int levelId, const NullableText& extra);
    static void OnEvent(int eventId, int levelId, const NullableText& extra);
    static void OnEventModelEnter(const NullableText& model, const NullableText& extra);
    static void OnEventModelLeave(const NullableText& model, const NullableText& extra);
    static void OnEventModelAward(const NullableText& model, const NullableText& extra);

    // -- social network --
    static void OnFBLogin(int levelId);
    static void OnFBLogout();
    static void OnFBInvites();
    static void OnFBSpread(const NullableText& appVersion);
    static void OnFBSendGives(int num, int levelId);
    static void OnFBRequestHearts(int num, int levelId);
    static void OnFBAcceptHearts(int num, int levelId);
    static void OnFBMessengerInvites(int sourceId, bool completed, int levelId);

    // Forgets the stored state (tests).
    static void ResetForTests();

private:
    static void SetABVersion(const NullableText& abtest);
    static void Read7DayPay();
    static void RecordDayPay(float value);
    static int GetDayPayIndex(double now);
    static void Save7DayPay();

    static inline NullableText sAppId;
    static inline NullableText sAppVersion;
    static inline NullableText sABVersion;
    static inline std::vector<std::string> sABVersionParts;
    static inline std::vector<PayRecord> sPay7Day;
    static inline int sCLevelId = 0;
};

class VLStaExt {
public:
    // "banner", "hbanner", "screen", "rewardedvideo", "native", "spread", "bbanner", "splash".
    static NullableText ToStaString(VLSta::AdType adType);
};

class VLSta_Android {
public:
    static constexpr std::string_view javaClassPath = "com.tarvo.velmogameshow.VelmoSta";
};
