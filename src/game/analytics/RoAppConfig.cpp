/*
 * Reads remote settings through static native-method bindings and turns the answers into switches,
 * numbers, limits and country rules. RoAppConfig makes the native calls; RoGameConfig adds keys
 * and defaults and goes through the keyed reads of RoAppConfig. Composite texts are parsed in
 * static helpers that take the text as an argument, apart from the native read, so they can be
 * called with any input. Text that can't be parsed leads to a fallback value, not an error.
 */
#include "game/analytics/RoAppConfig.h"

#include "engine/core/Numbers.h"
#include "engine/core/Strings.h"

#include "game/analytics/SDKAdjust.h"
#include "game/platform/KWJni.h"
#include "game/platform/NativeMethod.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {
using NM = NativeMethod;
constexpr std::string_view kClass = RoAppConfig_Android::javaClassPath;
const NM kCacheAppConfig{kClass, "cacheAppConfig", ""};
const NM kGetIsStartInterstitial{kClass, "getIsStartInterstitial", ""};
const NM kGetIsStickee{kClass, "getIsStickee", ""};
const NM kGetIsLocalCBInterstititial{kClass, "getIsLocalCBInterstititial", ""};
const NM kGetIsRavelin{kClass, "getIsRavelin", ""};
const NM kGetIsFriendGame{kClass, "getIsFriendGame", ""};
const NM kGetIsMoreGame{kClass, "getIsMoreGame", ""};
const NM kGetIsRatingPage{kClass, "getIsRatingPage", ""};
const NM kGetIsGameWall{kClass, "getIsGameWall", ""};
const NM kGetIsRewardVideo{kClass, "getIsRewardVideo", ""};
const NM kGetIsCBVideoFirst{kClass, "getIsCBVideoFirst", ""};
const NM kGetHBannerShowTime{kClass, "getHBannerShowTime", ""};
const NM kGetCBVideoRate{kClass, "getCBVideoRate", ""};
const NM kGetCBInterstitialRate{kClass, "getCBInterstitialRate", ""};
const NM kGetCBInterstitialLocation{kClass, "getCBInterstitialLocation", ""};
// The last argument has one letter for each parameter of the call: s for text, z for bool, f for
// float. It must match the arguments passed in the keyed getters below.
const NM kGetBool{kClass, "getGameFunctionSettingBool", "sz"};
const NM kGetFloat{kClass, "getGameFunctionSettingFloat", "sf"};
const NM kGetString{kClass, "getGameFunctionSettingString", "ss"};

// Drops the first and last character of a bracketed list, whatever they are.
std::string Unbracket(const NullableText& text)
{
    // Null and "[]" both give the empty text, which the callers read as no list; "[US,DE]" gives
    // "US,DE". A single character has no pair to drop and is returned as it is.
    if (!text) return {};
    if (text->size() > 1) return text->substr(1, text->size() - 2);
    return *text;
}

std::optional<int32_t> ParseInt(std::string_view text)
{
    int32_t value = 0;
    auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be one number in the 32-bit range: "50" and "-5" pass, while "", " 5",
    // "5x" and "+5" give no value. Checking ptr against end is what rejects trailing characters.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}
}  // namespace

void RoAppConfig::CacheAppConfig() { kCacheAppConfig(); }
bool RoAppConfig::GetIsStartInterstitial() { return kGetIsStartInterstitial().AsBool(); }
bool RoAppConfig::GetIsStickee() { return kGetIsStickee().AsBool(); }
bool RoAppConfig::GetIsLocalCBInterstititial() { return kGetIsLocalCBInterstititial().AsBool(); }
bool RoAppConfig::GetIsRavelin() { return kGetIsRavelin().AsBool(); }
bool RoAppConfig::GetIsFriendGame() { return kGetIsFriendGame().AsBool(); }
bool RoAppConfig::GetIsMoreGame() { return kGetIsMoreGame().AsBool(); }
bool RoAppConfig::GetIsRatingPage() { return kGetIsRatingPage().AsBool(); }
bool RoAppConfig::GetIsGameWall() { return kGetIsGameWall().AsBool(); }
bool RoAppConfig::GetIsRewardVideo() { return kGetIsRewardVideo().AsBool(); }
bool RoAppConfig::GetIsCBVideoFirst() { return kGetIsCBVideoFirst().AsBool(); }
float RoAppConfig::GetHBannerShowTime() { return kGetHBannerShowTime().AsFloat(); }
float RoAppConfig::GetCBVideoRate() { return kGetCBVideoRate().AsFloat(); }
float RoAppConfig::GetCBInterstitialRate() { return kGetCBInterstitialRate().AsFloat(); }
NullableText RoAppConfig::GetCBInterstitialLocation() { return kGetCBInterstitialLocation().AsOptionalText(); }

bool RoAppConfig::GetGameFunctionSettingBool(const NullableText& key, bool defaultValue)
{
    return kGetBool(key, defaultValue).AsBool();
}

float RoAppConfig::GetGameFunctionSettingFloat(const NullableText& key, float defaultValue)
{
    return kGetFloat(key, defaultValue).AsFloat();
}

NullableText RoAppConfig::GetGameFunctionSettingString(const NullableText& key, const NullableText& defaultValue)
{
    // With a non-null default, even an empty one, the native answer is returned unchanged and may
    // itself be empty. Only the null-default path below turns empty into null.
    if (defaultValue) return kGetString(key, defaultValue).AsOptionalText();
    NullableText answer = kGetString(key, std::string()).AsOptionalText();
    if (!answer || answer->empty()) return std::nullopt;
    return answer;
}

// For example 3.9 gives 3, -3.9 gives -3 and 3e9 gives 2147483647.
int32_t RoAppConfig::Truncate(float value) { return tess::SaturatingTrunc<int32_t>(value); }

int32_t RoAppConfig::GetGameFunctionSettingInt(const NullableText& key, int32_t defaultValue)
{
    // Both the default and the answer pass through a float, which holds whole numbers exactly only
    // up to 16777216 in size. A default of 16777217 would come back as 16777216, so keep large
    // identifiers out of these settings.
    return Truncate(GetGameFunctionSettingFloat(key, static_cast<float>(defaultValue)));
}

// -- RoGameConfig --

RoGameConfig::RoGameConfig() { current = this; }

RoGameConfig::~RoGameConfig()
{
    // Only the instance still registered clears the pointer. If a second one has been created
    // since, destroying the first leaves the newer one current.
    if (current == this) current = nullptr;
}

bool RoGameConfig::IsCrashReportOn() { return RoAppConfig::GetGameFunctionSettingBool("CrashReportOn", true); }
int32_t RoGameConfig::GetCrashReportLines() { return RoAppConfig::GetGameFunctionSettingInt("CrashLines", 4); }
int32_t RoGameConfig::GetCrashReportId() { return RoAppConfig::GetGameFunctionSettingInt("CrashReportId", 1000); }
NullableText RoGameConfig::GetCrashIgnores()
{
    return RoAppConfig::GetGameFunctionSettingString("CrashIgnores", std::string());
}

bool RoGameConfig::GetISAuditedVersion() const
{
    // The value is truncated before the comparison, so 1.9 counts as 1, while 0 and 2 do not.
    return RoAppConfig::GetGameFunctionSettingInt("07_ISAuditedVersion", 0) == 1;
}

// The list names the countries where the result is false, so an empty list or an unknown country
// gives true. Codes are compared as exact text, case included: "[US,DE]" gives false for "DE" and
// true for "FR" or "de".
bool RoGameConfig::AutoShowRateFor(const NullableText& countryList, const NullableText& country)
{
    std::string list = Unbracket(countryList);
    if (list.empty() || !country || country->empty()) return true;
    for (auto entry : tess::SplitViews(list, ','))
        if (entry == *country) return false;
    return true;
}

bool RoGameConfig::GetAutoShowRate() const
{
    NullableText country = KWJni::GetCountryCode();
    return AutoShowRateFor(RoAppConfig::GetGameFunctionSettingString("69_RateHiddenCountries", "[]"), country);
}

// Entries have the form country:chance, so "[US:30,DE:50]" gives 50 for "DE" and no value for
// "FR". Entries without exactly two parts are passed over, and the first matching entry with a
// readable number wins: "[US:x,US:20]" gives 20 for "US".
std::optional<int32_t> RoGameConfig::RateInStoreProbFor(const NullableText& countryChances, const NullableText& country)
{
    std::string list = Unbracket(countryChances);
    if (list.empty() || !country || country->empty()) return std::nullopt;
    for (auto entry : tess::SplitViews(list, ',')) {
        auto parts = tess::SplitViews(entry, ':');
        if (parts.size() != 2 || parts[0] != *country) continue;
        // A chance that is not a whole number is skipped rather than ending the read.
        if (auto chance = ParseInt(parts[1])) return chance;
    }
    return std::nullopt;
}

int32_t RoGameConfig::GetRateInStoreProb() const
{
    NullableText country = KWJni::GetCountryCode();
    // A chance listed for the country takes precedence over the general setting. The test is for
    // presence, so a listed chance of 0 is used and does not fall through.
    if (auto chance =
            RateInStoreProbFor(RoAppConfig::GetGameFunctionSettingString("69_RateInStoreCountry", "[]"), country))
        return *chance;
    return RoAppConfig::GetGameFunctionSettingInt("69_RateInStoreProb", 0);
}

int32_t RoGameConfig::GetRate5StarInStoreProb() const
{
    // An organic install is decided here, before any remote setting is read.
    if (SDKAdjust::IsOrganic()) return 100;
    return RoAppConfig::GetGameFunctionSettingInt("69_RateIn5StarStoreProb", 100);
}

bool RoGameConfig::LocalDatabaseIsOn() { return RoAppConfig::GetGameFunctionSettingBool("LocalDatabaseIsOn", true); }
bool RoGameConfig::IsCloudBackupOn() { return RoAppConfig::GetGameFunctionSettingBool("CloudBackupOn", true); }
bool RoGameConfig::IsInsertAdLevelOn() { return RoAppConfig::GetGameFunctionSettingBool("InsertAdLevelOn", true); }
bool RoGameConfig::IsResetPieceItemUI() { return RoAppConfig::GetGameFunctionSettingBool("IsResetPieceItemUI", false); }
bool RoGameConfig::IsAgeSurveyOn() { return RoAppConfig::GetGameFunctionSettingBool("AgeSurvey_on", false); }
bool RoGameConfig::FirstLoginByOffline()
{
    return RoAppConfig::GetGameFunctionSettingBool("FirstLoginByOffline", true);
}

// The remote setting counts only on the first day; on other days the boxes with index 1 and 2 are
// fixed. Its text lists box numbers from 1, while the map is indexed from 0: "1,3" sets map[0] and
// map[2], and "0" sets none.
RoGameConfig::DailyBonusAdMap RoGameConfig::GetDailyBonusAdNeedShow(bool isFirstDay)
{
    DailyBonusAdMap map{};
    if (!isFirstDay) {
        map[1] = map[2] = true;
        return map;
    }
    NullableText value = RoAppConfig::GetGameFunctionSettingString("Day1BonuspicAdShow", "0");
    if (!value || *value == "0") return map;
    for (auto entry : tess::SplitViews(*value, ','))
        if (auto n = ParseInt(entry); n && *n >= 1 && *n <= 4) map[static_cast<size_t>(*n - 1)] = true;
    return map;
}

bool RoGameConfig::TryParsePart(std::string_view part, int32_t& result)
{
    // The sum is kept in 64 bits and checked after each digit. Before a step it is at most
    // 2147483647, so multiplying by ten and adding a digit cannot overflow; "2147483648" fails at
    // its last digit. An empty part would succeed with 0, so TryParseNumbers rules that out
    // beforehand.
    int64_t value = 0;
    result = 0;
    for (char c : part) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int32_t>::max()) return false;
    }
    result = static_cast<int32_t>(value);
    return true;
}

bool RoGameConfig::TryParseNumbers(const NullableText& input, int32_t& num1, int32_t& num2)
{
    num1 = num2 = 0;
    // Five characters is the shortest valid form, as in "[1,2]".
    if (!input || input->size() < 5 || input->front() != '[' || input->back() != ']') return false;
    std::string_view text = *input;
    size_t comma = text.find(',');
    // A comma right after the opening bracket or right before the closing one means an empty
    // number, as in "[,12]" or "[12,]".
    if (comma == std::string_view::npos || comma == 1 || comma == text.size() - 2) return false;
    int32_t a = 0, b = 0;
    if (!TryParsePart(text.substr(1, comma - 1), a)) return false;
    // In "[11,100]" the size is 8 and the comma is at 3, so this takes 3 characters from position
    // 4: "100". With a second comma, as in "[1,2,3]", the part is "2,3" and fails the digit test.
    if (!TryParsePart(text.substr(comma + 1, text.size() - comma - 2), b)) return false;
    // The outputs are written only once both parts have parsed, so a failure in the second never
    // leaves the first one set.
    num1 = a;
    num2 = b;
    return true;
}

RoGameConfig::LimitPair RoGameConfig::ReadLimit(std::string_view key, std::string_view defaultValue)
{
    int32_t a = 0, b = 0;
    // Text that doesn't parse gives {0, 0}. The built-in default is only handed to the native
    // read; it is not tried again here.
    if (!TryParseNumbers(RoAppConfig::GetGameFunctionSettingString(std::string(key), std::string(defaultValue)), a, b))
        return {0, 0};
    return {a, b};
}

RoGameConfig::LimitPair RoGameConfig::GetEdgeCompletedLimit() { return ReadLimit("EdgeCompleted", "[11,100]"); }
RoGameConfig::LimitPair RoGameConfig::GetDelayedOperationLimit() { return ReadLimit("DelayedOperation", "[11,100]"); }
RoGameConfig::LimitPair RoGameConfig::GetHintHighlightLimit() { return ReadLimit("HintHighlight", "[11,100]"); }
RoGameConfig::LimitPair RoGameConfig::GetProgressDisplay50Limit() { return ReadLimit("ProgressDisplay50", "[26,144]"); }
RoGameConfig::LimitPair RoGameConfig::GetProgressDisplay75Limit() { return ReadLimit("ProgressDisplay75", "[26,144]"); }
RoGameConfig::LimitPair RoGameConfig::GetCleanSlateLimit() { return ReadLimit("CleanSlate", "[26,144]"); }
RoGameConfig::LimitPair RoGameConfig::GetFlutteringTextLimit() { return ReadLimit("FlutteringText", "[26,144]"); }
