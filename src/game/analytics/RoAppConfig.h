// Remote game-function settings. `RoAppConfig` reads a named value from the native app-config
// module with the caller's default; nothing is cached, so every read sees the latest value.
// Whole-number settings are read as floats and truncated toward zero (saturating at the ends of
// the 32-bit range). `RoGameConfig` gathers the game's own switches and limits with their
// built-in defaults, and parses the two composite formats of remote values: limit pairs
// "[wins,pieces]" and bracketed comma lists of country codes.
// A failing native call reaches the caller. Main thread only.
#pragma once

#include "engine/scene/Component.h"
#include "game/foundation/JsonHelper.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

class RoAppConfig {
public:
    static void CacheAppConfig();
    static bool GetIsStartInterstitial();
    static bool GetIsStickee();
    static bool GetIsLocalCBInterstititial();
    static bool GetIsRavelin();
    static bool GetIsFriendGame();
    static bool GetIsMoreGame();
    static bool GetIsRatingPage();
    static bool GetIsGameWall();
    static bool GetIsRewardVideo();
    static bool GetIsCBVideoFirst();
    static float GetHBannerShowTime();
    static float GetCBVideoRate();
    static float GetCBInterstitialRate();
    static NullableText GetCBInterstitialLocation();

    static bool GetGameFunctionSettingBool(const NullableText& key, bool defaultValue);
    static float GetGameFunctionSettingFloat(const NullableText& key, float defaultValue);
    // With a null default the native side is given the empty text, and an empty or missing
    // answer comes back as null.
    static NullableText GetGameFunctionSettingString(const NullableText& key, const NullableText& defaultValue);
    // A whole-number setting: the float read, truncated toward zero, saturated to 32 bits.
    static int32_t GetGameFunctionSettingInt(const NullableText& key, int32_t defaultValue);

    // Truncation toward zero that saturates instead of overflowing; NaN gives 0.
    static int32_t Truncate(float value);
};

class RoAppConfig_Android {
public:
    static constexpr std::string_view javaClassPath = "com.tarvo.velmogameshow.AppConfig";
};

// The game's remote switches and limits. A scene component only so that `Current` exists for the
// four instance getters; none of the getters reads instance state.
class RoGameConfig : public tess::Component {
public:
    // (total-win threshold, piece-count threshold)
    using LimitPair = std::pair<int32_t, int32_t>;
    // Daily-bonus boxes 0..3: whether the box needs a rewarded video.
    using DailyBonusAdMap = std::array<bool, 4>;

    RoGameConfig();
    ~RoGameConfig() override;
    static RoGameConfig* Current() { return current; }

    static bool IsCrashReportOn();
    static int32_t GetCrashReportLines();
    static int32_t GetCrashReportId();
    static NullableText GetCrashIgnores();

    bool GetISAuditedVersion() const;
    // False when the device's country is listed among the hidden countries.
    bool GetAutoShowRate() const;
    // Percent chance that a player who gave fewer than five stars is sent to the store.
    int32_t GetRateInStoreProb() const;
    // The same for five stars; 100 for an organic install.
    int32_t GetRate5StarInStoreProb() const;

    static bool LocalDatabaseIsOn();
    static bool IsCloudBackupOn();
    static bool IsInsertAdLevelOn();
    static bool IsZoomInGuidanceOn() { return false; }
    static bool IsResetPieceItemUI();
    static bool IsAgeSurveyOn();
    static bool FirstLoginByOffline();
    static DailyBonusAdMap GetDailyBonusAdNeedShow(bool isFirstDay);

    static LimitPair GetEdgeCompletedLimit();
    static LimitPair GetDelayedOperationLimit();
    static LimitPair GetHintHighlightLimit();
    static LimitPair GetProgressDisplay50Limit();
    static LimitPair GetProgressDisplay75Limit();
    static LimitPair GetCleanSlateLimit();
    static LimitPair GetFlutteringTextLimit();

    // "[a,b]" with two unsigned decimal numbers; both outputs are 0 unless it succeeds. A number
    // too large for 32 bits fails.
    static bool TryParseNumbers(const NullableText& input, int32_t& num1, int32_t& num2);
    static bool TryParsePart(std::string_view part, int32_t& result);

    // The answers of the country-list settings for a given country (the getters pass the device's).
    static bool AutoShowRateFor(const NullableText& countryList, const NullableText& country);
    static std::optional<int32_t> RateInStoreProbFor(const NullableText& countryChances, const NullableText& country);

private:
    static LimitPair ReadLimit(std::string_view key, std::string_view defaultValue);
    static inline RoGameConfig* current = nullptr;
};
