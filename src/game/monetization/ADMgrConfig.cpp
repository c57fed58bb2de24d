// The packaged ad tables, the fill-policy grammar and the per-placement settings.
#include "engine/core/Numbers.h"
#include "engine/core/Strings.h"
#include "game/analytics/RoAppConfig.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FileMgr.h"
#include "game/monetization/ADMgr.h"
#include "game/platform/KWJni.h"

#include <charconv>

namespace {

using AdConfig = ADMgr::AdConfig;

// The reader sits in a function-local static, so it is built on first use and shared by all
// AdConfig objects. It starts out empty, which LoadAdConfig takes as "read the packaged file".
AdConfig::ResourceReader& Reader()
{
    static AdConfig::ResourceReader reader;
    return reader;
}

// A whole decimal number and nothing else.
template <class T> std::optional<T> WholeNumber(std::string_view text)
{
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "12a" gives 12 with end before the
    // 'a' and is turned down here. Leading blanks, a plus sign and values too large for T fail as
    // well.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A column that is missing or holds no string becomes an empty text, so a row with gaps is still
// stored and the lookups decide what an empty value means.
std::string Text(const tess::Json& row, std::string_view key) { return JsonHelper::GetString(row, key).value_or(""); }

// "type:value" with whole numbers; anything else gives no cool-down under that name.
AdConfig::AdCoolDownPolicy ParseCoolDown(const std::string& name, const std::string& text)
{
    AdConfig::AdCoolDownPolicy policy;
    policy.cdName = name;
    auto parts = tess::Split(text, ':');
    // "1:30" gives type 1 and value 30. "1:30:5", "1:2.5" and "3:30" all come back with the name
    // set and the other fields at their defaults.
    if (parts.size() != 2) return policy;
    auto type = WholeNumber<int>(parts[0]);
    auto value = WholeNumber<int>(parts[1]);
    // The range test comes before the cast, so no number outside 0 to 2 ever becomes a Type.
    if (!type || !value || *type < 0 || *type > 2) return policy;
    policy.cdType = static_cast<AdConfig::AdCoolDownPolicy::Type>(*type);
    policy.cdValue = static_cast<float>(*value);
    return policy;
}

// Built-in themes for native ads; keys in this order.
tess::Json Theme(int bg, int title, int content, int cta, std::optional<int> ctaBg, int titleFont, int sx,
                 double header, double tails, int model)
{
    tess::Json color{{"bg", bg}, {"title", title}, {"content", content}, {"cta", cta}};
    // A theme without a call-to-action background leaves the key out altogether instead of writing
    // a null. Theme 1 takes this path, theme 2 does not.
    if (ctaBg) color["cta_bg"] = *ctaBg;
    color["margin"] = 12632256;
    return tess::Json{{"color", color},
                      {"font", tess::Json{{"title", titleFont}, {"content", 9}, {"cta", 15}}},
                      {"layout", tess::Json{{"cta", 1},
                                            {"sx", sx},
                                            {"sy", sx},
                                            {"margin", 2},
                                            {"header", header},
                                            {"middle", 0.68},
                                            {"tails", tails},
                                            {"model", model}}}};
}

}  // namespace

// Replaces the reader for every AdConfig at once. Tables already loaded are not read again because
// of this, so a reader has to be set before the first getter runs. An empty function brings back
// the packaged files.
void AdConfig::SetResourceReader(ResourceReader reader) { Reader() = std::move(reader); }

std::optional<std::string> AdConfig::LoadAdConfig(const std::string& adConfigName) const
{
    // Once a reader is set its answer is final: a table it doesn't supply counts as missing and is
    // not looked up in the packaged files.
    if (Reader()) return Reader()(adConfigName);
    return FileMgr::ReadResourceText(Tessary2::AssetUtility::GetAdConfigAsset(adConfigName));
}

void AdConfig::ReadDefaultAdConfig()
{
    // The token table doubles as the "already loaded" mark. While it is missing, each call goes
    // through all the tables again; once it is there, the call costs one test, so the getters can
    // call this freely.
    if (m_adTokensDic) return;
    // AdType first: the fill-policy parser and the token fills need it.
    LoadAdType();
    LoadAdTokens();
    LoadAdSwitch();
    LoadAdOpenLevel();
    LoadAdDelay();
    LoadAdRequireNums();
    LoadAdCoolDownPolicy();
    LoadAdCoolDown();
    LoadAdFillPolicy();
    LoadAdBaseFill();
    LoadAdTokenFill();
    LoadAdPlatformFilter();
    // The load can run more than once while the token table is missing, and without this test the
    // themes would be appended again. Their order matters: theme id 1 is index 0, id 2 is index 1.
    if (m_nativeThemes.empty()) {
        m_nativeThemes.push_back(Theme(1776411, 12500670, 9145227, 1923343, std::nullopt, 13, 10, 0.1, 0.22, 1).Dump());
        m_nativeThemes.push_back(Theme(16777215, 0, 9145227, 0, 15264494, 11, 5, 0.16, 0.16, 0).Dump());
    }
}

// Walks the table's rows: a missing or empty table stays absent, a top level that is not an array
// leaves it empty. Invalid JSON in a packaged table is not caught.
template <class F> static void ForEachRow(const AdConfig& config, const char* table, bool& present, F&& row)
{
    auto text = config.LoadAdConfig(table);
    // An array without rows still counts as present, so callers end up with an empty map rather
    // than an absent one.
    present = text && !text->empty();
    if (!present) return;
    tess::Json rows = tess::Json::Parse(*text, std::string("AdConfigs/") + table);
    rows.ForEach([&](const tess::Json& r) { row(r); });
}

// Loads a table that has one row per placement. Rows gather in a local map that replaces the
// member only at the end, so a missing table or a parse error leaves the old content alone.
template <class Row, class Read>
void AdConfig::LoadById(const char* table, std::optional<std::map<int, Row>>& map, Read read)
{
    bool present = false;
    std::map<int, Row> rows;
    ForEachRow(*this, table, present, [&](const tess::Json& r) {
        Row row = read(r);
        // The id is filled in here for every row type, which is why the read functions put 0 in
        // the first field. If an id occurs twice, the later row wins.
        row.adId = JsonHelper::GetInt(r, "AdId");
        rows[row.adId] = row;
    });
    if (present) map = std::move(rows);
}

void AdConfig::LoadAdType()
{
    bool present = false;
    std::map<std::string, AdTypeInfo> byShort, by2C;
    ForEachRow(*this, "AdType", present, [&](const tess::Json& r) {
        // The values are positional and must follow the field order of AdTypeInfo; all four are
        // strings, so a swap would still compile.
        AdTypeInfo info{Text(r, "EnumAdType"), Text(r, "AdShortType"), Text(r, "Ad2CTtype"), Text(r, "AdEnumName")};
        byShort[info.adShortType] = info;
        by2C[info.ad2CType] = info;
    });
    // Both indexes hold the same rows and are set together. The fill-policy parser looks types up
    // by the 2C name, while LoadAdTokenFill only tests that the short-type index exists.
    if (!present) return;
    m_adTypeInfoShortTypeDic = std::move(byShort);
    m_adTypeInfo2CTypeDic = std::move(by2C);
}

void AdConfig::LoadAdTokens()
{
    bool present = false;
    std::map<int, AdToken> rows;
    ForEachRow(*this, "AdTokens", present, [&](const tess::Json& r) {
        AdToken token{JsonHelper::GetInt(r, "AdId"), Text(r, "AdShortType"), Text(r, "AdName")};
        rows[token.adId] = token;
    });
    if (present) m_adTokensDic = std::move(rows);
}

void AdConfig::LoadAdSwitch()
{
    LoadById("AdS3Switch", m_adSwitchDic, [](const tess::Json& r) {
        return AdSwitch{0, JsonHelper::GetBool(r, "AdAndroidConfig"), JsonHelper::GetBool(r, "SupportNoAD")};
    });
}

void AdConfig::LoadAdOpenLevel()
{
    LoadById("AdS3OpenLevel", m_adLevelDic,
             [](const tess::Json& r) { return AdOpenLevel{0, JsonHelper::GetInt(r, "AdAndroidConfig")}; });
}

void AdConfig::LoadAdDelay()
{
    LoadById("AdS3Delay", m_adDelayDic,
             [](const tess::Json& r) { return AdDelay{0, JsonHelper::GetFloat(&r, "AdAndroidConfig")}; });
}

void AdConfig::LoadAdRequireNums()
{
    LoadById("AdS3RequireNums", m_adRequireNumsDic,
             [](const tess::Json& r) { return AdRequireNums{0, JsonHelper::GetInt(r, "AdAndroidConfig")}; });
}

void AdConfig::LoadAdPlatformFilter()
{
    // The value is read as a long because it is handed out as a 64-bit platform mask by
    // GetAdPlatformFilter.
    LoadById("AdS3PlatformFilter", m_adPlatformFilterDic,
             [](const tess::Json& r) { return AdPlatformFilter{0, JsonHelper::GetLong(r, "AdAndroidConfig")}; });
}

void AdConfig::LoadAdCoolDownPolicy()
{
    bool present = false;
    std::map<std::string, AdCoolDownPolicy> rows;
    ForEachRow(*this, "AdS3CoolDownPolicy", present, [&](const tess::Json& r) {
        std::string name = Text(r, "Name");
        // A row whose text doesn't parse is kept under its name with default settings. The lookup
        // then finds it and stops there.
        rows[name] = ParseCoolDown(name, Text(r, "AdAndroidConfig"));
    });
    if (present) m_adCoolDownPolicyDic = std::move(rows);
}

void AdConfig::LoadAdCoolDown()
{
    bool present = false;
    std::map<int, std::string> rows;
    // The text stored here is the name of a cool-down policy, not the policy itself.
    // GetAdCoolDownPolicy resolves it and skips empty names.
    ForEachRow(*this, "AdS3CoolDown", present,
               [&](const tess::Json& r) { rows[JsonHelper::GetInt(r, "AdId")] = Text(r, "AdAndroidConfig"); });
    if (present) m_adCoolDownDic = std::move(rows);
}

void AdConfig::LoadAdFillPolicy()
{
    bool present = false;
    std::map<std::string, AdFillPolicy> rows;
    ForEachRow(*this, "AdS3FillPolicy", present, [&](const tess::Json& r) {
        auto policy = ParseStrToAdFillPolicy(Text(r, "AdAndroidConfig"));
        // Unlike cool-downs, a fill policy that doesn't parse is dropped, so asking for its name
        // later finds nothing. Without the AdType table this happens to every row.
        if (!policy) return;
        policy->policyName = Text(r, "Name");
        // std::move is only a cast, so the key is still read from an intact policyName; the
        // content moves when the assignment runs.
        rows[policy->policyName] = std::move(*policy);
    });
    if (present) m_adFillPolicyDic = std::move(rows);
}

void AdConfig::LoadAdBaseFill()
{
    bool present = false;
    std::map<std::string, std::string> rows;
    ForEachRow(*this, "AdS3BaseFill", present, [&](const tess::Json& r) {
        // The fixed word "common" takes the place of the ad name, matching the second round of
        // FindFillPolicyName. Short type "rv" and country "US" give "fill_rv_common_US".
        rows[GetFillPolicyS3Key(Text(r, "AdShortType"), "common", Text(r, "Country"))] = Text(r, "AdAndroidConfig");
    });
    if (present) m_adBasicPolicyStringDic = std::move(rows);
}

void AdConfig::LoadAdTokenFill()
{
    // Without ad types no fill text could be parsed anyway, so the map stays absent and the
    // packaged lookup treats it as having no entry.
    if (!m_adTypeInfoShortTypeDic) return;
    bool present = false;
    std::map<std::string, std::string> rows;
    ForEachRow(*this, "AdS3TokensFill", present, [&](const tess::Json& r) {
        rows[GetFillPolicyS3Key(Text(r, "AdShortType"), Text(r, "AdName"), Text(r, "Country"))] =
            Text(r, "AdAndroidConfig");
    });
    if (present) m_adTokenPolicyStringDic = std::move(rows);
}

std::string AdConfig::GetFillPolicyS3Key(const std::string& adShortType, const std::string& adName,
                                         const std::string& countryCode)
{
    // The same key serves the packaged maps and the remote settings. The loaders and
    // FindFillPolicyName must all build it here, or their keys would no longer meet.
    return "fill_" + adShortType + "_" + adName + "_" + countryCode;
}

// Cells and intervals alternate, split by '-'. With "rv" and "it" as known 2C types,
// "[rv:1,it:2:3]-5-[rv:2]" gives a first cell with grades 1 and 2 and required numbers 1 and 3,
// then the interval 5, then a second cell with grade 2. The policy name is left for the caller to
// set.
std::optional<AdConfig::AdFillPolicy> AdConfig::ParseStrToAdFillPolicy(const std::string& policyStr) const
{
    if (policyStr.empty() || !m_adTypeInfo2CTypeDic) return std::nullopt;
    AdFillPolicy policy;
    auto parts = tess::Split(policyStr, '-');
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string part = parts[i];
        // Odd positions are intervals. As '-' is the separator, an interval can't be negative: the
        // sign would split the text and shift every later position.
        if (i % 2 == 1) {
            auto interval = WholeNumber<int>(part);
            if (!interval) return std::nullopt;
            policy.policyIntervals.push_back(*interval);
            continue;
        }
        if (!part.empty() && part.front() == '[') {
            // A lone '[' has no closing character to drop: the text is no policy.
            if (part.size() < 2) return std::nullopt;
            // Drops the first and last characters, so "[rv:1]" becomes "rv:1" and "[]" becomes an
            // empty cell.
            part = part.substr(1, part.size() - 2);
        }
        AdFillPolicyCell cell;
        // An empty part still adds a cell without ad types, which keeps cells and intervals in
        // step.
        if (!part.empty()) {
            for (auto& entry : tess::Split(part, ',')) {
                auto fields = tess::Split(entry, ':');
                if (fields.size() < 2) return std::nullopt;  // an entry without a grade
                // The grade is unsigned: a negative one, or one above 4294967295, rejects the
                // whole policy.
                auto grade = WholeNumber<uint32_t>(fields[1]);
                if (!grade) return std::nullopt;
                // The third field is optional, so "rv:1" asks for one ad of that type.
                int require = 1;
                if (fields.size() == 3) {
                    auto n = WholeNumber<int>(fields[2]);
                    if (!n) return std::nullopt;
                    require = *n;
                }
                auto row = m_adTypeInfo2CTypeDic->find(fields[0]);
                // A type this build doesn't know skips just its own entry, so the rest of the
                // policy still works. The number checks come earlier, so a malformed entry rejects
                // the policy even when its type is unknown.
                if (row == m_adTypeInfo2CTypeDic->end()) continue;
                auto kind = EnumAdTypeFromName(row->second.adEnumName);
                if (!kind) continue;
                // Types and grades are parallel lists and must grow together. Required numbers are
                // kept per type, so a type listed twice in one cell has two grades but only the
                // last number.
                cell.sortedAdTypes.push_back(*kind);
                cell.sortedAdGrades.push_back(*grade);
                cell.adRequireNums[*kind] = require;
            }
        }
        policy.sortedAdPolicieCells.push_back(std::move(cell));
    }
    return policy;
}

NullableText AdConfig::GetNativeThemeById(int themeId) const
{
    // Ids count from 1. This method doesn't load the tables itself, so until ReadDefaultAdConfig
    // has run, ids 1 and 2 go to the remote setting like any other.
    if (themeId >= 1 && themeId <= 2 && static_cast<size_t>(themeId) <= m_nativeThemes.size())
        return m_nativeThemes[themeId - 1];
    auto remote = RoAppConfig::GetGameFunctionSettingString(fmt::format("native_theme{0}", themeId), std::nullopt);
    // A text of two characters or fewer, such as "{}", counts as no theme.
    if (remote && remote->size() > 2) return remote;
    return std::nullopt;
}

int AdConfig::GetFullAltVideoSleepTime() const
{
    return RoAppConfig::GetGameFunctionSettingInt("FullAltVideoSleepTime", 120);
}

const AdConfig::AdToken* AdConfig::GetAdToken(int nADID)
{
    // Loads on demand, so a getter that begins with GetAdToken needs no load call of its own.
    ReadDefaultAdConfig();
    if (!m_adTokensDic) return nullptr;
    auto it = m_adTokensDic->find(nADID);
    // The pointer leads into the token map and belongs to it. ReadDefaultAdConfig doesn't replace
    // the map once it is filled, so the pointer outlives later getter calls.
    return it == m_adTokensDic->end() ? nullptr : &it->second;
}

bool AdConfig::HasPlacementRows(int nADID)
{
    // GetAdToken has to come first because it loads the tables the other tests look at. A true
    // result is what lets the callers use at() on the switch and level maps.
    return GetAdToken(nADID) && m_adSwitchDic && m_adSwitchDic->count(nADID) && m_adLevelDic &&
           m_adLevelDic->count(nADID);
}

std::string AdConfig::Key(const char* prefix, int nADID)
{
    auto* token = GetAdToken(nADID);
    // Prefix "st_", short type "it" and name "shop" give "st_it_shop". An unknown placement gives
    // an empty key.
    return token ? std::string(prefix) + token->adShortType + "_" + token->adName : std::string();
}

bool AdConfig::GetAdSwitchConfig(int nADID)
{
    // A placement without its rows is switched off.
    if (!HasPlacementRows(nADID)) return false;
    const AdSwitch& row = m_adSwitchDic->at(nADID);
    // The packaged row is only the default; a remote setting overrides it in either direction.
    bool on = RoAppConfig::GetGameFunctionSettingBool(Key("is_", nADID), row.isOn);
    // The no-ads purchase is asked about only when the placement is on and its row supports it.
    // Other placements stay on for buyers.
    return on && !(row.supportNoAd && KWJni::IsIAPNoAD());
}

int AdConfig::GetAdOpenLevelConfig(int nADID)
{
    if (!HasPlacementRows(nADID)) return 0;
    return RoAppConfig::GetGameFunctionSettingInt(Key("st_", nADID), m_adLevelDic->at(nADID).openLevel);
}

AdConfig::AdCoolDownPolicy AdConfig::GetAdCoolDownPolicy(int nADID)
{
    ReadDefaultAdConfig();
    std::optional<std::string> name;
    // The policy is found in two steps: first its name, remote before packaged, then what that
    // name stands for, again remote before packaged.
    if (GetAdToken(nADID)) name = RoAppConfig::GetGameFunctionSettingString(Key("cd_", nADID), std::nullopt);
    if (!name && m_adCoolDownDic) {
        auto it = m_adCoolDownDic->find(nADID);
        if (it != m_adCoolDownDic->end() && !it->second.empty()) name = it->second;
    }
    if (!name) return {};
    auto remote = RoAppConfig::GetGameFunctionSettingString("ad_policy_cd_" + *name, std::nullopt);
    // A remote definition wins even if it doesn't parse; the result is then a named policy without
    // a cool-down, not the packaged one. A name defined nowhere ends the same way.
    if (!remote && m_adCoolDownPolicyDic) {
        auto it = m_adCoolDownPolicyDic->find(*name);
        if (it != m_adCoolDownPolicyDic->end()) return it->second;
    }
    return ParseCoolDown(*name, remote.value_or(""));
}

std::optional<std::string> AdConfig::FindFillPolicyName(const AdToken& token, const std::string& country)
{
    auto remote = [](const std::string& key) { return RoAppConfig::GetGameFunctionSettingString(key, std::nullopt); };
    auto packaged = [](const std::optional<std::map<std::string, std::string>>& map,
                       const std::string& key) -> std::optional<std::string> {
        if (!map) return std::nullopt;
        auto it = map->find(key);
        if (it == map->end() || it->second.empty()) return std::nullopt;
        return it->second;
    };
    // The search goes from special to general. For short type "rv", name "shop" and country "US"
    // it tries fill_rv_shop_US, fill_rv_shop_ALL, fill_rv_common_US and fill_rv_common_ALL. Remote
    // comes before packaged at each key only, so a packaged text for a special key beats a remote
    // one for a more general key.
    for (const std::string& name : {token.adName, std::string("common")}) {
        auto& table = name == "common" ? m_adBasicPolicyStringDic : m_adTokenPolicyStringDic;
        for (const std::string& where : {country, std::string("ALL")}) {
            std::string key = GetFillPolicyS3Key(token.adShortType, name, where);
            if (auto found = remote(key)) return found;
            if (auto found = packaged(table, key)) return found;
        }
    }
    return std::nullopt;
}

std::optional<AdConfig::AdFillPolicy> AdConfig::GetAdFillPolicy(int nADID)
{
    auto* token = GetAdToken(nADID);
    if (!token) return std::nullopt;
    // An unknown country leaves the key's last part blank, so in practice the ALL entries decide.
    auto name = FindFillPolicyName(*token, KWJni::GetCountryCode().value_or(""));
    if (!name) return std::nullopt;
    // A remote policy is parsed again at every ask.
    if (auto text = RoAppConfig::GetGameFunctionSettingString("ad_policy_fill_" + *name, std::nullopt)) {
        // If the remote text doesn't parse, the placement has no policy; the packaged one of the
        // same name is not used instead.
        auto policy = ParseStrToAdFillPolicy(*text);
        if (policy) policy->policyName = *name;
        return policy;
    }
    if (!m_adFillPolicyDic) return std::nullopt;
    auto it = m_adFillPolicyDic->find(*name);
    if (it == m_adFillPolicyDic->end()) return std::nullopt;
    return it->second;
}

int AdConfig::GetAdRequireNums(int nADID)
{
    // One ad is required unless the packaged row or the remote setting says otherwise.
    int packaged = 1;
    if (GetAdToken(nADID) && m_adRequireNumsDic) {
        auto it = m_adRequireNumsDic->find(nADID);
        if (it != m_adRequireNumsDic->end()) packaged = it->second.requireNums;
    }
    return RoAppConfig::GetGameFunctionSettingInt(Key("rn_", nADID), packaged);
}

int64_t AdConfig::GetAdPlatformFilter(int nADID)
{
    if (!GetAdToken(nADID)) return -1;
    auto mask = tess::SaturatingTrunc<int64_t>(RoAppConfig::GetGameFunctionSettingFloat(Key("pf_", nADID), -1));
    // -1 means no platform filter and also serves as the default for "nothing set remotely". A
    // remote -1 therefore can't lift a packaged mask: it falls through to the row below.
    if (mask != -1) return mask;
    if (m_adPlatformFilterDic) {
        auto it = m_adPlatformFilterDic->find(nADID);
        if (it != m_adPlatformFilterDic->end()) return it->second.platform;
    }
    return -1;
}

float AdConfig::GetAdDelay(int nADID)
{
    // An unknown placement has no delay, and its remote setting isn't asked for.
    if (!GetAdToken(nADID)) return 0;
    float packaged = 0;
    if (m_adDelayDic) {
        auto it = m_adDelayDic->find(nADID);
        if (it != m_adDelayDic->end()) packaged = it->second.delay;
    }
    return RoAppConfig::GetGameFunctionSettingFloat(Key("dt_", nADID), packaged);
}

int AdConfig::GetOneDayMaxVideoCount() { return RoAppConfig::GetGameFunctionSettingInt("OneDayMaxVideos", 9999); }
