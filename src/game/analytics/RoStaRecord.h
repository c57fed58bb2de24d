// Marketing signals from a few moments of the player's life: passing the 3rd, 5th, 10th ...
// finished puzzle and opening the app on the 2nd, 3rd ... day are logged to the social network's
// and Firebase's analytics and sent as attribution events; banners, interstitials and rewarded
// videos seen by players who came from the social network's campaigns are sent as attribution
// events; purchases go to the statistics service with the page they came from; the ad manager's
// banner calls pass through here. Remembers the level of the first purchase and the last open-day
// count in the framework's settings (not backed up). Main thread only.
#pragma once

#include "game/analytics/VLSta.h"
#include "game/foundation/JsonHelper.h"

#include <array>
#include <string_view>

class RoStaRecord {
public:
    static constexpr std::string_view kFirstPayLevel = "RoStaRecord_1stPayLevel";
    static constexpr std::string_view kLastOpenDays = "RoStaRecord_lastOpenDays";

    static constexpr std::array<int, 13> nSdkEventLevelPassed = {3, 5, 10, 20, 30, 50, 60, 70, 80, 90, 100, 120, 150};
    static constexpr std::array<std::string_view, 13> eAdjustLevelPassedTokens = {
        "k3rw7d", "q8hm2t", "z4fn6b", "r7yc1k", "j2wq9h", "c9tz4m", "g5kx8r",
        "y1hd3s", "f6nr2w", "b3gy7u", "s8qk5c", "h4mt6e", "d7rb1x"};
    static constexpr std::array<int, 13> nSdkEventLogins = {2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 20, 21, 28};
    static constexpr std::array<std::string_view, 13> eAdjustLoginTokens = {
        "u9kf3p", "lyzmov", "n6ph2g", "e5sw8j", "zerfub", "a2jc6q", "x7dv4t",
        "m3ye9f", "v1cq5n", "i8sr2k", "o4hy7m", "q6wn3d", "l9gb1r"};
    static constexpr std::array<std::string_view, 0> eAdjustLoginContTokens = {};
    static constexpr std::string_view eSdkEventLevelPassedFormat = "level{}";
    static constexpr std::string_view eSdkEventLoginFormat = "day{}";

    static constexpr std::string_view eAdjustAdBannerToken = "p2zk8e";
    static constexpr std::string_view eAdjustAdInterstitialToken = "c5ju3y";
    static constexpr std::string_view eAdjustAdRewardedVideoToken = "g8wl4o";

    // Ad placements of the ad manager.
    static constexpr int ad_banner_randomGame = 1, ad_inter_gameStart = 2, ad_inter_gameWin = 3, ad_inter_gameBack = 4,
                         ad_inter_altVideo = 5, ad_inter_pauseGame = 6, ad_video_startHint = 101,
                         ad_video_gameHint = 102, ad_video_gameReward = 103, ad_video_checkIn = 104,
                         ad_video_addCoin = 105, ad_video_unlockLevel = 106, ad_video_gameRewardHigh = 107,
                         ad_video_gamePlayingReward = 108, ad_video_unlockPostCard = 109,
                         ad_video_removeWaterMark = 110, ad_video_unlockFrame = 111;
    static constexpr int BuyCoins = 20, BuyNoAD = 21;
    static constexpr int CityUncachedInfo = 1011, CityBgUncachedInfo = 1012, CityCachedInfo = 1013,
                         CityBgCachedInfo = 1014;

    enum class RoStaBannerTracker { Banner = 0, HBanner = 1, SpreadBanner = 2 };
    enum class RoStaConsume { Hp = 0, Coins = 1, Video = 2 };
    enum class RoStaIapPageId { None = 0, PromoteDialog = 1, Game = 2 };

    // Kept only once above 1: the level of the first purchase.
    static int FirstPayMaxLevel();
    static void SetFirstPayMaxLevel(int level);
    static int LastOpenDays();
    static void SetLastOpenDays(int days);

    static void OnEventAppOpen();
    static void OnEventLogin(int days, int daysCont);
    static void OnEventLevelPassed(int levelId);
    static void OnEventLevelEnd() {}
    static void OnEventAdPresent(VLSta::AdType adType);
    static void OnEventAdRewarded(VLSta::AdType adType);
    static void OnEventAdClick(VLSta::AdType) {}
    static void OnPay(float value, int payId, VLSta::IapType iapType, RoStaIapPageId pageId, int levelId);
    static void OnPay(float value);
    static void OnFBSpread(const NullableText& promotionCode);
    static void ReportEvent(int eventID, const NullableText& jsonParamName, const NullableText& extra);
    static void ShowAD(bool show, bool top, const NullableText& token, int32_t tracker);
    static void ShowNativeAd(const NullableText& theme, const NullableText& token);
    static void ShowBbannerAd(bool newBbanner, const NullableText& token, float x, float y, float w, float h,
                              const NullableText& placement, bool opengl);
};
