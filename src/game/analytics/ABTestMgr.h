// The player's A/B version: a short text such as a test key joined to a variant, kept with the
// history of every version the player has had in the engine's preferences. Analytics report it;
// features compare it against fixed version names. The package's A/B configurations ("ABTestConfig",
// a JSON array) are filtered to those valid for this build, this country and this moment (UTC − 8 h).
// A version can be drawn locally by weight, or taken from the group the native A/B module assigns;
// nothing in the game starts either draw. Main thread only.
#pragma once

#include "engine/core/DateTime.h"
#include "engine/core/Signal.h"
#include "game/foundation/JsonHelper.h"
#include "game/foundation/Singleton.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// An Object: its handlers stop when it is replaced.
class ABTestMgr : public Pexil::TSingleton<ABTestMgr>, public tess::Object {
public:
    static constexpr std::string_view AB_TEST_VERSION_CACHE_KEY = "AB_TEST_VERSION_CACHE_KEY";
    static constexpr std::string_view AB_TEST_VERSION_HISTORY_CACHE_KEY = "AB_TEST_VERSION_HISTORY_CACHE_KEY";
    static constexpr std::string_view FAILED_GROUP_SUFFIX = "_failedGroup";
    static constexpr std::string_view FIRST_LOGIN_DAY = "FIRST_LOGIN_DAY";

    struct Boundary {
        std::vector<std::string> Country;
    };
    struct ABConfigValue {
        NullableText Name;
        NullableText Version;
        int32_t Weight = 0;
    };
    struct ABTestConfig {
        NullableText Key;
        NullableText Desc;
        int32_t BuildVersion = 0;
        NullableText StartTime;  // "yyyy.MM.dd HH:mm:ss"
        NullableText ExpiredTime;
        int32_t Weight = 0;
        int32_t Index = 0;
        ::ABTestMgr::Boundary Boundary;
        std::vector<ABConfigValue> Values;

        static ABTestConfig FromJson(const tess::Json& node);
    };

    // The key of the package's "ABTestConfig" text resource.
    static constexpr std::string_view kConfigAsset = "Assets/Configs/ABTestConfig.json";
    // Gives the text of the "ABTestConfig" resource, none when it is missing; unset, the package's
    // is read.
    static inline std::function<NullableText()> configSource;

    // The in-memory version, else the stored one (which then becomes the in-memory one).
    std::string ABTestVersion();
    // Stores the version and appends it to the history, then saves the preferences.
    void SetABTestVersion(const std::string& version);
    std::string ABTestVersionHistory();
    void SetABTestVersionHistory(const std::string& history);
    // Forgets the in-memory values; the next reads go to the preferences.
    void Clear();

    // False while the remote switch "EnableLocalAbTest" is off; otherwise whether one of the names is
    // the in-memory version (read or written in this run).
    bool AnyABTestVersionIsOn(std::initializer_list<std::string_view> names) const;

    const std::vector<ABTestConfig>& GetValidABTestConfigs();
    // Loads and filters the configurations, once.
    void InitData();

    bool CanGenerateAbVersion();
    void GenerateABVersionByLocal();
    // An index by weight: r uniform in 1..sum (1 when the sum is 0); a weight of 0 is never chosen
    // unless all are.
    static int RandomIndex(const std::vector<int32_t>& weights);
    void GenerateABVersionByFirebase();
    void CheckABTestVersionAssigned();
    void CancelGetGroup();
    void RemoteConfigCallback(bool isSuccess);

    // "a.b.c" as a×10000 + b×100 + c; any other shape, or a part that is not a number, is 0.
    static int VersionNumber(std::string_view version);
    // Whether a configuration applies to this build and country at `now` (a wall-clock value).
    static bool IsValid(const ABTestConfig& config, int appVersionCode, const std::string& country,
                        const tess::DateTime& now);

    // Loads the configuration.
    void OnSingletonInit() override;

private:
    void WriteVersion(const std::string& version);

    std::string m_abTestVersion;
    std::string m_abTestVersionHistory;
    bool m_isInitialized = false;
    std::vector<ABTestConfig> m_validABTestConfigs;
};

// The native A/B module: its group, code and typed remote values.
class VLABTest {
public:
    using ABIsDefindCallback = tess::Signal<int32_t /*abcode*/>;
    static inline ABIsDefindCallback eventReady;

    // The receiver's data change "ab_code": raises `eventReady` with the payload's "data".
    static void OnABDataDidChange(const std::string& key, const tess::Json& data);

    static bool IsUndefined();
    static int32_t GetABCode();
    static int32_t GetABVersionCode();
    static void UpdateABCode(int32_t ab_code, int32_t ab_build);
    static bool getBoolean(const NullableText& key);
    static double getDouble(const NullableText& key);
    static NullableText getString(const NullableText& key);
    // The empty text while no group is assigned.
    static NullableText getGroup();
    static void ackGroup();
};

class VLABTest_Android {
public:
    static constexpr std::string_view javaClassPath = "com.nimbo.velmo.ABTest";
};
