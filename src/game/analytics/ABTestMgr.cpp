/*
 * Picks one A/B version text for the player and keeps it in memory, in the preferences and in a
 * growing history. InitData reads the configurations once and keeps those that pass IsValid; both
 * draws start from that list. GenerateABVersionByLocal draws a configuration and then a variant by
 * weight, while GenerateABVersionByFirebase takes the group from VLABTest, at once or when the
 * remote config event arrives. Both store their result through SetABTestVersion, and with no valid
 * configuration that is the plain app version. VLABTest forwards its calls to the Java class and
 * raises data changes as a signal.
 */
#include "game/analytics/ABTestMgr.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/io/Preferences.h"
#include "game/analytics/RoAppConfig.h"
#include "game/analytics/VLSta.h"
#include "game/foundation/FileMgr.h"
#include "game/foundation/Utils.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"
#include "game/platform/NativeMethod.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {
constexpr std::string_view kTimeFormat = "yyyy.MM.dd HH:mm:ss";

// The statistics service's country code, upper case.
std::string CountryCode();
}  // namespace

void ABTestMgr::OnSingletonInit() { InitData(); }

// Country entries that are not strings are skipped. Without a "country" array the list stays
// empty, and IsValid then rejects the configuration for every country.
ABTestMgr::ABTestConfig ABTestMgr::ABTestConfig::FromJson(const tess::Json& node)
{
    ABTestConfig c;
    c.Key = JsonHelper::GetString(node, "key");
    c.Desc = JsonHelper::GetString(node, "desc");
    c.BuildVersion = JsonHelper::GetInt(node, "buildVersion");
    c.StartTime = JsonHelper::GetString(node, "startTime");
    c.ExpiredTime = JsonHelper::GetString(node, "expiredTime");
    c.Weight = JsonHelper::GetInt(node, "weight");
    c.Index = JsonHelper::GetInt(node, "index");
    if (const tess::Json* boundary = JsonHelper::GetJsonData(&node, "boundary"))
        if (const tess::Json* country = JsonHelper::GetJsonData(boundary, "country"); country && country->IsArray())
            for (size_t i = 0; i < country->Size(); ++i)
                if ((*country)[i].IsString()) c.Boundary.Country.push_back((*country)[i].AsString());
    if (const tess::Json* values = JsonHelper::GetJsonData(&node, "value"); values && values->IsArray())
        for (size_t i = 0; i < values->Size(); ++i) {
            const tess::Json& v = (*values)[i];
            c.Values.push_back({JsonHelper::GetString(v, "name"), JsonHelper::GetString(v, "version"),
                                JsonHelper::GetInt(v, "weight")});
        }
    return c;
}

// An empty member stands for "not read yet", so while nothing is stored each call asks the
// preferences again.
std::string ABTestMgr::ABTestVersion()
{
    if (m_abTestVersion.empty()) m_abTestVersion = tess::Preferences::GetString(AB_TEST_VERSION_CACHE_KEY);
    return m_abTestVersion;
}

void ABTestMgr::SetABTestVersion(const std::string& version)
{
    m_abTestVersion = version;
    tess::Preferences::SetString(AB_TEST_VERSION_CACHE_KEY, version);
    // Read through the getter, not the member: after a start or Clear the member is empty, and the
    // stored history would be overwritten by this version alone. A stored "1.0.0" and a new
    // "shop_B" give "1.0.0_shop_B".
    std::string history = ABTestVersionHistory();
    history = history.empty() ? version : history + "_" + version;
    m_abTestVersionHistory = history;
    tess::Preferences::SetString(AB_TEST_VERSION_HISTORY_CACHE_KEY, history);
    tess::Preferences::Save();
}

std::string ABTestMgr::ABTestVersionHistory()
{
    if (m_abTestVersionHistory.empty())
        m_abTestVersionHistory = tess::Preferences::GetString(AB_TEST_VERSION_HISTORY_CACHE_KEY);
    return m_abTestVersionHistory;
}

void ABTestMgr::SetABTestVersionHistory(const std::string& history)
{
    m_abTestVersionHistory = history;
    tess::Preferences::SetString(AB_TEST_VERSION_HISTORY_CACHE_KEY, history);
}

// The filtered configurations stay, because m_isInitialized is not reset.
void ABTestMgr::Clear()
{
    m_abTestVersion.clear();
    m_abTestVersionHistory.clear();
}

// Matches the whole text, case included. Being const it does not load the stored version, so the
// answer is false until ABTestVersion or SetABTestVersion has filled the member.
bool ABTestMgr::AnyABTestVersionIsOn(std::initializer_list<std::string_view> names) const
{
    if (!RoAppConfig::GetGameFunctionSettingBool("EnableLocalAbTest", true)) return false;
    if (m_abTestVersion.empty()) return false;
    return std::find(names.begin(), names.end(), std::string_view(m_abTestVersion)) != names.end();
}

const std::vector<ABTestMgr::ABTestConfig>& ABTestMgr::GetValidABTestConfigs()
{
    InitData();
    return m_validABTestConfigs;
}

// Both time bounds are inclusive, and one time that does not parse rejects the configuration.
// Build and country must match exactly; InitData passes the country in upper case, so the
// configuration has to list its codes that way.
bool ABTestMgr::IsValid(const ABTestConfig& config, int appVersionCode, const std::string& country,
                        const tess::DateTime& now)
{
    auto start = tess::DateTime::TryParseExact(config.StartTime.value_or(""), kTimeFormat);
    auto expiry = tess::DateTime::TryParseExact(config.ExpiredTime.value_or(""), kTimeFormat);
    if (!start || !expiry) {
        tess::Log::Error("Time format error!");
        return false;
    }
    auto& countries = config.Boundary.Country;
    return config.BuildVersion == appVersionCode &&
           std::find(countries.begin(), countries.end(), country) != countries.end() && *start <= now && now <= *expiry;
}

void ABTestMgr::InitData()
{
    if (m_isInitialized) return;
    // Set before the work, so a load that throws part way is not repeated and later calls use the
    // list as it stands.
    m_isInitialized = true;
    // Written only while the key is absent, so later runs keep the day of the first one.
    if (!tess::Preferences::HasKey(FIRST_LOGIN_DAY)) {
        double midnight = tess::DateTime::Today().ToUnixSeconds();
        tess::Preferences::SetString(FIRST_LOGIN_DAY, fmt::format("{}", static_cast<int64_t>(midnight)));
    }
    std::vector<ABTestConfig> all;
    NullableText text = configSource ? configSource() : FileMgr::ReadResourceText(std::string(kConfigAsset));
    if (text && !text->empty()) {
        tess::Json doc = tess::Json::Parse(*text, "ABTestConfig");
        if (doc.IsArray())
            for (size_t i = 0; i < doc.Size(); ++i) all.push_back(ABTestConfig::FromJson(doc[i]));
    }
    int versionCode = KWJni::GetAppVersionCode();
    std::string country = CountryCode();
    // Configuration times are read on a clock eight hours behind UTC, whatever the device's zone:
    // 12:00 UTC is compared as 04:00.
    tess::DateTime now =
        tess::DateTime::SpecifyKind(tess::WallClock::UtcNow().AddHours(-8), tess::DateTimeKind::Unspecified);
    for (auto& config : all)
        if (IsValid(config, versionCode, country, now)) m_validABTestConfigs.push_back(config);
}

// Only a format error becomes 0, which ranks such a text below any real version; other errors
// reach the caller.
int ABTestMgr::VersionNumber(std::string_view version)
{
    try {
        return Utils::ConvertVersionStringToNumber(version);
    } catch (const tess::Error& e) {
        if (e.Kind() != tess::ErrorKind::Format) throw;
        return 0;
    }
}

// Decides whether a local draw may replace the current version. An "_A" text that does not contain
// the app version is drawn again; otherwise "_A", "_B" and "_C" texts are kept, the last two even
// across app updates. Anything else is compared as a number: "1.2.3" (10203) gives way to app
// version "1.3.0" (10300), and "1.2.3_failedGroup" counts as 0, so it gives way too.
bool ABTestMgr::CanGenerateAbVersion()
{
    std::string current = ABTestVersion();
    if (current.empty()) return true;
    std::string appVersion = KWJni::GetAppVersion().value_or("");
    auto has = [&](std::string_view s) { return current.find(s) != std::string::npos; };
    if (!has(appVersion) && has("_A")) return true;
    if (has("_A") || has("_B") || has("_C")) return false;
    return VersionNumber(current) < VersionNumber(appVersion);
}

int ABTestMgr::RandomIndex(const std::vector<int32_t>& weights)
{
    int64_t sum = 0;
    for (int32_t w : weights) sum += std::max(w, 0);
    // Capped one below the int maximum so that the exclusive upper bound, sum + 1, still fits an
    // int.
    sum = std::min<int64_t>(sum, std::numeric_limits<int32_t>::max() - 1);
    int64_t r = sum > 0 ? tess::Random::Main().Range(1, static_cast<int>(sum) + 1) : 1;
    // Walks the weights, taking each off r until one covers the rest. With {30, 0, 70}, r = 30
    // gives index 0; r = 31 leaves 1, which 0 does not cover and 70 does, giving index 2.
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] >= r) return static_cast<int>(i);
        r -= weights[i];
    }
    // Reached when all weights are 0, and also for an empty list, so callers must check for
    // emptiness before they index with the result.
    return 0;
}

void ABTestMgr::GenerateABVersionByLocal()
{
    if (!CanGenerateAbVersion()) return;
    InitData();
    std::string appVersion = KWJni::GetAppVersion().value_or("");
    if (m_validABTestConfigs.empty()) {
        SetABTestVersion(appVersion);
        return;
    }
    std::vector<int32_t> weights;
    for (auto& c : m_validABTestConfigs) weights.push_back(c.Weight);
    // The first draw picks the test, the second one below picks a variant inside it. A variant's
    // overall chance is therefore the product of both shares: a test with 50 of 100 and a variant
    // with 20 of 100 give 10 %.
    const ABTestConfig& config = m_validABTestConfigs[static_cast<size_t>(RandomIndex(weights))];
    // A test without variants gives no variant to join; the player keeps the plain build version.
    if (config.Values.empty()) {
        SetABTestVersion(appVersion);
        return;
    }
    weights.clear();
    for (auto& v : config.Values) weights.push_back(v.Weight);
    const ABConfigValue& value = config.Values[static_cast<size_t>(RandomIndex(weights))];
    SetABTestVersion(config.Key.value_or("") + "_" + value.Version.value_or(""));
}

namespace {
// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string CountryCode()
{
    std::string code = VLSta::GetCountryCode();
    for (auto& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code;
}
}  // namespace

// -- VLABTest --

namespace {
using NM = NativeMethod;
constexpr std::string_view kClass = VLABTest_Android::javaClassPath;
// The third text gives the argument types, one letter each: "ii" for two ints, "s" for one text,
// empty for none. It must agree with the arguments passed in the wrappers below.
const NM kIsUndefined{kClass, "isUndefined", ""};
const NM kGetCode{kClass, "getCode", ""};
const NM kGetVersionCode{kClass, "getVersionCode", ""};
const NM kUpdateCode{kClass, "updateCode", "ii"};
const NM kGetBoolean{kClass, "getBoolean", "s"};
const NM kGetDouble{kClass, "getDouble", "s"};
const NM kGetString{kClass, "getString", "s"};
const NM kGetGroup{kClass, "getGroup", ""};
const NM kAckGroup{kClass, "ackGroup", ""};
}  // namespace

// A change that arrives while nobody listens is dropped, not kept for a later listener.
void VLABTest::OnABDataDidChange(const std::string&, const tess::Json& data)
{
    if (eventReady.Empty()) return;
    eventReady(JsonHelper::GetInt(&data, std::string_view("data"), 0));
}

bool VLABTest::IsUndefined() { return kIsUndefined().AsBool(); }
int32_t VLABTest::GetABCode() { return kGetCode().AsInt(); }
int32_t VLABTest::GetABVersionCode() { return kGetVersionCode().AsInt(); }
void VLABTest::UpdateABCode(int32_t ab_code, int32_t ab_build) { kUpdateCode(ab_code, ab_build); }
bool VLABTest::getBoolean(const NullableText& key) { return kGetBoolean(key).AsBool(); }
double VLABTest::getDouble(const NullableText& key) { return kGetDouble(key).AsDouble(); }
NullableText VLABTest::getString(const NullableText& key) { return kGetString(key).AsOptionalText(); }
NullableText VLABTest::getGroup() { return kGetGroup().AsOptionalText(); }
void VLABTest::ackGroup() { kAckGroup(); }

// -- the native module's draw --

void ABTestMgr::GenerateABVersionByFirebase()
{
    // Unlike the local draw, this never replaces a version: any stored text, even one with the
    // failed suffix, ends it here.
    if (!ABTestVersion().empty()) return;
    InitData();
    if (m_validABTestConfigs.empty()) {
        SetABTestVersion(KWJni::GetAppVersion().value_or(""));
        return;
    }
    std::string group = VLABTest::getGroup().value_or("");
    if (!group.empty()) {
        // Stored first and acknowledged after, so the module hears of the group only once the game
        // has kept it.
        SetABTestVersion(group);
        VLABTest::ackGroup();
        return;
    }
    // Removed before it is added, so repeated calls while waiting leave a single handler.
    NBNimboMessenger::eventFirebaseRemoteConfig.Remove(this, &ABTestMgr::RemoteConfigCallback);
    NBNimboMessenger::eventFirebaseRemoteConfig.Add(this, &ABTestMgr::RemoteConfigCallback);
}

// Runs for one event only, as it unregisters itself first. A failed fetch or an empty group leaves
// the version empty, which CheckABTestVersionAssigned can later settle.
void ABTestMgr::RemoteConfigCallback(bool isSuccess)
{
    NBNimboMessenger::eventFirebaseRemoteConfig.Remove(this, &ABTestMgr::RemoteConfigCallback);
    if (!isSuccess) return;
    std::string group = VLABTest::getGroup().value_or("");
    if (group.empty()) return;
    SetABTestVersion(group);
    VLABTest::ackGroup();
}

void ABTestMgr::CheckABTestVersionAssigned()
{
    if (ABTestVersion().empty()) CancelGetGroup();
}

// Stops waiting and stores a marked version such as "1.2.3_failedGroup". The handler goes first,
// so a late remote config event cannot overwrite it.
void ABTestMgr::CancelGetGroup()
{
    NBNimboMessenger::eventFirebaseRemoteConfig.Remove(this, &ABTestMgr::RemoteConfigCallback);
    SetABTestVersion(KWJni::GetAppVersion().value_or("") + std::string(FAILED_GROUP_SUFFIX));
}
