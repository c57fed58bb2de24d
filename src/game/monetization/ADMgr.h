// The ad placement API. A screen asks whether an ad of a numbered placement may show now and of
// which kind, registers a listener for a rewarded video's result, and shows it. Placement 1 is the
// banner; 2 to 6 are interstitials (level start, level complete or guide skip, exit game, video
// substitute, pause close); 101 to 111 rewarded videos (hints 101 and 102, finish rewards 103 and
// 107, daily bonus 104, coins 105, level unlock 106, in-game chest 108, postcard 109, watermark
// 110, frame 111).
//
// The gates combine the packaged ad tables (`AdConfig`) with remote settings read at every ask,
// the player's counters, in-memory cool-down stamps and no-fill rounds, and what the ad SDK has
// loaded. A plain singleton made on first use; its constructor and `HideBanner` need no game
// scene, since the splash makes it. Main thread only.
#pragma once

#include "engine/core/Object.h"
#include "game/foundation/JsonHelper.h"
#include "game/foundation/Singleton.h"
#include "game/monetization/VLAd.h"
#include "game/platform/KWJni.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tessary2 {
class Timer;
}

// The answer of every gate.
enum class EnumAdType : int {
    CoolDownTime = -1,  // blocked: off, below the opening level, video cap, an ad on screen, cooling down
    None = 0,           // allowed, but nothing suitable is loaded
    Banner = 1,
    Interstitial = 2,  // for a video placement: show the interstitial substitute (placement 5)
    RewardedVideo = 3,
    BBanner = 4,
    Native = 5,
    CrossPromotion = 6,
};
// Bits of a grade mask, handed to the ad SDK unchanged.
enum EnumAdGrade : uint32_t { Default = 0, Hight = 1, Middle = 2, Low = 4 };

// The member's name ("RewardedVideo"), as the ad tables write it.
const char* EnumAdTypeName(EnumAdType type);
std::optional<EnumAdType> EnumAdTypeFromName(std::string_view name);

class ADMgr final : public Pexil::TSingleton<ADMgr>, public tess::Object {
public:
    using OnRewardVideoCallback = std::function<void(bool result, EnumAdType enumAdType)>;
    using OnInterstitialDidCloseCallback = std::function<void()>;
    using OnAdFillChangedCallback = std::function<void(EnumAdType enumAdType)>;

    struct RewardVideoListenerGroup {
        int adId = 0;
        OnRewardVideoCallback listener;
    };
    struct InterstitialListenerGroup {
        int adId = 0;
        OnInterstitialDidCloseCallback listener;
    };
    struct QueryADCount {
        int nAskADCount = 0;
        int nAskSuccessADCount = 0;
    };

    // The twelve packaged tables, each a JSON array read from "AdConfigs/<name>", and the
    // per-placement settings that remote settings override key by key.
    class AdConfig {
    public:
        struct AdTypeInfo {
            std::string adType, adShortType, ad2CType, adEnumName;
        };
        struct AdToken {
            int adId = 0;
            std::string adShortType, adName;
        };
        struct AdSwitch {
            int adId = 0;
            bool isOn = false;
            bool supportNoAd = false;  // owning no-ads switches the placement off
        };
        struct AdOpenLevel {
            int adId = 0;
            int openLevel = 0;
        };
        struct AdDelay {
            int adId = 0;
            float delay = 0;  // seconds
        };
        struct AdRequireNums {
            int adId = 0;
            int requireNums = 0;
        };
        struct AdCoolDownPolicy {
            enum class Type : int { None = 0, Times = 1 /*seconds*/, Deals = 2 /*game rounds*/ };
            std::string cdName;  // placements naming one cool-down share its clock
            Type cdType = Type::None;
            float cdValue = 0;  // a whole number
        };
        struct AdPlatformFilter {
            int adId = 0;
            int64_t platform = -1;
        };
        struct AdFillPolicyCell {
            std::vector<EnumAdType> sortedAdTypes;
            std::vector<uint32_t> sortedAdGrades;     // parallel to the kinds
            std::map<EnumAdType, int> adRequireNums;  // loaded ads of that kind required
        };
        struct AdFillPolicy {
            std::string policyName;
            std::vector<AdFillPolicyCell> sortedAdPolicieCells;
            std::vector<int> policyIntervals;  // no-fill rounds each cell serves before the next
        };

        // Reads a table's text by name; none when the package lacks it.
        using ResourceReader = std::function<std::optional<std::string>(const std::string& name)>;
        // Tests read tables from elsewhere; an empty reader restores the package.
        static void SetResourceReader(ResourceReader reader);

        // Loads every table, unless AdTokens is already loaded.
        void ReadDefaultAdConfig();
        std::optional<std::string> LoadAdConfig(const std::string& adConfigName) const;
        void LoadAdType();
        void LoadAdTokens();
        void LoadAdSwitch();
        void LoadAdOpenLevel();
        void LoadAdDelay();
        void LoadAdRequireNums();
        void LoadAdCoolDownPolicy();
        void LoadAdCoolDown();
        void LoadAdFillPolicy();
        void LoadAdBaseFill();
        void LoadAdTokenFill();
        void LoadAdPlatformFilter();

        // "fill_" + short type + "_" + ad name + "_" + country.
        static std::string GetFillPolicyS3Key(const std::string& adShortType, const std::string& adName,
                                              const std::string& countryCode);
        // Grammar: cell ('-' interval '-' cell)*, cell = '[' entries ']' or entries, entries =
        // entry (',' entry)*, entry = code ':' grade [':' require]. None for an empty text, without
        // the AdType table, or for a text that breaks the grammar.
        std::optional<AdFillPolicy> ParseStrToAdFillPolicy(const std::string& policyStr) const;
        NullableText GetNativeThemeById(int themeId) const;
        int GetFullAltVideoSleepTime() const;

        // -- per placement: a remote setting, defaulting to the tables --
        const AdToken* GetAdToken(int nADID);
        // False for a placement without its token, switch or opening-level row.
        bool HasPlacementRows(int nADID);
        bool GetAdSwitchConfig(int nADID);
        int GetAdOpenLevelConfig(int nADID);
        AdCoolDownPolicy GetAdCoolDownPolicy(int nADID);
        std::optional<AdFillPolicy> GetAdFillPolicy(int nADID);
        int GetAdRequireNums(int nADID);
        int64_t GetAdPlatformFilter(int nADID);  // -1: any network
        float GetAdDelay(int nADID);
        int GetOneDayMaxVideoCount();

        bool IsLoaded() const { return m_adTokensDic.has_value(); }

    private:
        std::string Key(const char* prefix, int nADID);
        // The first non-empty fill-policy name for the placement in that country.
        std::optional<std::string> FindFillPolicyName(const AdToken& token, const std::string& country);
        template <class Row, class Read>
        void LoadById(const char* table, std::optional<std::map<int, Row>>& map, Read read);

        std::optional<std::map<std::string, AdTypeInfo>> m_adTypeInfoShortTypeDic, m_adTypeInfo2CTypeDic;
        std::optional<std::map<int, AdToken>> m_adTokensDic;
        std::optional<std::map<int, AdSwitch>> m_adSwitchDic;
        std::optional<std::map<int, AdOpenLevel>> m_adLevelDic;
        std::optional<std::map<int, AdDelay>> m_adDelayDic;
        std::optional<std::map<int, AdRequireNums>> m_adRequireNumsDic;
        std::optional<std::map<std::string, AdCoolDownPolicy>> m_adCoolDownPolicyDic;
        std::optional<std::map<int, std::string>> m_adCoolDownDic;
        std::optional<std::map<std::string, AdFillPolicy>> m_adFillPolicyDic;
        std::optional<std::map<std::string, std::string>> m_adBasicPolicyStringDic, m_adTokenPolicyStringDic;
        std::optional<std::map<int, AdPlatformFilter>> m_adPlatformFilterDic;
        std::vector<std::string> m_nativeThemes;
    };

    // The player's counters that the gates read and the flows count: the data manager's.
    class PlayerCounters {
    public:
        virtual ~PlayerCounters() = default;
        virtual int TotalGameWinCount() const;
        virtual int TotalGameRound() const;
        virtual int TodayWatchVideoCount() const;
        virtual void SetTodayWatchVideoCount(int value);
        virtual void AddInterstitialShown();  // `TotalFsAdTime`
        virtual void AddVideoShown();         // `TotalRvAdTime`
    };

    ADMgr();
    ~ADMgr() override;

    AdConfig& GetAdConfig() { return m_adConfig; }
    // Tests count elsewhere; null restores the data manager.
    void SetPlayerCounters(std::unique_ptr<PlayerCounters> counters);
    // Wins; the level number L is this + 1.
    int TotalGameWinCount() const;
    // Games started: the round number R.
    int TotalGameRound() const;

    // -- gates --
    EnumAdType GetBannerType(int nADID);
    bool AskForABanner(int nADID, bool recordNoFill);
    EnumAdType GetInterstitialADType(int nADID);
    bool AskForAnInterstitial(int nADID, bool recordNoFill);
    EnumAdType GetVideoADType(int nADID);
    bool AskForAVideo(int nADID, bool recordNoFill);
    EnumAdType GetBBannerType(int nADID);
    bool AskForABBanner(int nADID, bool recordNoFill);
    EnumAdType GetCrossPromotionADType(int nADID);
    bool AskForAnCrossPromotion(int nADID, bool recordNoFill);
    // Every how many wins the finish reward box is offered.
    int GetResultBoxAppearInterval();
    uint32_t GetVideoADGrade(int nADID);
    // Debug: the 1-based cell the gate would use now; "nil" without a policy or cells.
    std::string GetUsingADPolicyIndexInTest(int nADID);
    std::string GetUsingFullADPolicyIndexInTest(int nADID);
    // Seconds left of a seconds cool-down (negative once over); 0 otherwise.
    int GetCoolDownTime(int nADID);

    // -- shows --
    void ShowBanner(int nADID);
    void HideBanner();
    // True when an interstitial was scheduled: after the placement's delay the ad-break overlay
    // opens for `loadingDuration`, then the ad is asked for.
    bool ShowInterstitialAD(int nADID, float loadingDuration);
    // True when a video, or its interstitial substitute, was scheduled. The result goes to the
    // most recently added reward listener, whatever its placement.
    bool ShowVideoAD(int nADID, bool showNoAdAlert);
    bool ShowCrossPromotion(int nADID, float loadingDuration);
    void ShowBbanner(int nADID, float x, float y, float w, float h) {}
    void HideBbanner();
    void PauseBanner();
    void ResumeBanner();
    void PauseBbanner();
    void ResumeBbanner();

    // -- listeners --
    void AddRewardVideoListener(int nADID, OnRewardVideoCallback listenrer);
    void RemoveRewardVideoListener(int nADID);
    void AddIntersititialListener(int nADID, OnInterstitialDidCloseCallback listenrer);
    void RemoveIntersititialListener(int nADID);
    int AddAdFillChangedListener(OnAdFillChangedCallback listenrer);
    void RemoveAdFillChangedListener(int id);
    void RaiseAdFillChanged(EnumAdType type);
    const std::vector<RewardVideoListenerGroup>& RewardVideoListeners() const { return m_allRewardVideoListeners; }

    // True while the ad-break overlay is up with its lock.
    bool GetAdIsPresenting() const { return m_adIsPresenting; }
    void SetAdIsPresenting(bool presenting) { m_adIsPresenting = presenting; }

    // -- funnel statistics --
    void QueryForAVideo(int nADID);
    void QueryForInterstitial(int nADID);
    // The persistent tally of asks and fills of a polled placement.
    void RecordQueryForAVideo(int nADID, bool isPolling);
    // Sends the tally as `rv_need_show` events and forgets it.
    void SendQuery();
    void CleanQueryADIDAskResult(int nADID);
    const std::map<int, QueryADCount>& RecordQueryADIDCount() const { return m_recordQueryADIDCount; }
    // "[AppMonitor] " + log, with the diagnostic test switch on.
    static void DebugKTLog(const std::string& log);

    static constexpr const char* kRecordQueryKey = "ADTracker_RecordQueryForAVideoCount";
    static constexpr float kVideoStartDelay = 0.6f;  // seconds of real time before the video is asked for
    static constexpr int kVideoSubstituteId = 5;     // the interstitial shown in place of a video

    // -- the ad facade's and the receiver's events --
    void OnVideoDismiss(bool result);
    void OnInterstitialAltVideoDismiss(const NullableText& token);
    void OnInterstitialDismiss(const NullableText& token);
    void OnCrossPromotionDismiss(const NullableText& token);
    void OnCrossPromotionAltFullDismiss(const NullableText& token);

private:
    struct NoFillRounds {
        std::map<std::string, int> lastDeal;  // policy name -> round of the last recorded no fill
        std::map<std::string, int> deals;     // policy name -> no-fill rounds counted
        void Clear()
        {
            lastDeal.clear();
            deals.clear();
        }
    };
    // The cell the policy serves now, and the values recording a no fill needs.
    struct CellChoice {
        const AdConfig::AdFillPolicyCell* cell = nullptr;
        size_t index = 0;
        int last = 0;
        int count = 0;
    };
    static CellChoice ChooseCell(const AdConfig::AdFillPolicy& policy, const NoFillRounds& rounds, int round);
    static void RecordNoFill(const AdConfig::AdFillPolicy& policy, const CellChoice& choice, NoFillRounds& rounds,
                             int round);
    bool IsCoolingDown(const AdConfig::AdCoolDownPolicy& policy) const;
    // The Unix seconds of the last show of a seconds cool-down, never ahead of the clock.
    std::optional<int64_t> LastShownSeconds(const std::string& name) const;
    // A full-screen placement (an interstitial, a cross promotion) waits: switched off, below its
    // level, an ad on screen already, or its cool-down running.
    bool FullScreenWaits(int nADID);
    void StampCoolDown(int nADID);
    int Level() const { return TotalGameWinCount() + 1; }
    PlayerCounters& Counters() const { return *m_counters; }

    void OnAdPresent(VLAd::AdType adType, const NullableText& token, const NullableText& platform);
    void OnAdDismiss(VLAd::AdType adType, const NullableText& token, const NullableText& platform);
    void OnAdLoad(VLAd::AdType adType, const NullableText& token, const NullableText& platform);
    void OnAdClick(VLAd::AdType adType, const NullableText& token, const NullableText& platform);
    void OnAdReward(VLAd::AdType adType, const NullableText& token, const NullableText& platform);
    void ShowNoVideoToast();
    void OpenBreak(float lockDuration);
    void CallLastRewardListener(bool result, EnumAdType type);
    void CallLastInterstitialListener();
    // The tally as stored, read into memory; bad entries are skipped.
    void ReadQueryRecord();
    void WriteQueryRecord();
    std::shared_ptr<Tessary2::Timer> StartTimer(float seconds, bool realTime, std::function<void()> done);

    AdConfig m_adConfig;
    std::unique_ptr<PlayerCounters> m_counters;
    std::map<EnumAdType, std::string> m_placementsDic;
    std::map<EnumAdType, VLAd::AdType> m_adTypeDic;
    mutable std::map<std::string, int64_t> m_lastAppearTimes;  // cool-down name -> Unix seconds of the last show
    std::map<std::string, int> m_lastAppearDeals;              // cool-down name -> round of the last show
    NoFillRounds m_videoNoFill, m_interNoFill;

    std::vector<RewardVideoListenerGroup> m_allRewardVideoListeners;
    std::vector<InterstitialListenerGroup> m_allInterstitialListeners;
    std::map<int, OnAdFillChangedCallback> m_allAdFillListeners;
    int m_currentAdFillListenerID = 0;
    bool m_adIsPresenting = false;

    std::map<int, QueryADCount> m_recordQueryADIDCount;
    std::map<int, bool> m_recordQueryADIDAskResult;  // polled placements counted as filled

    // Nested banner pauses (at most four) and the banner as it was at the first one.
    int m_bannerPauseCount = 0;
    KWBannerData m_pausedBanner;
    int m_bbannerPauseCount = 0;
    EnumAdType m_currentBbannerType = EnumAdType::None;  // nothing sets it
};
