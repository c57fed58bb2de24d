// Watches the running application and reports what it sees straight to the event-analytics SDK
// (not through the analytics gate): the frame rate while a level is played, the memory counters,
// the platform's low-memory and trim-memory warnings, how long the native modules take to load,
// how often each level was attempted, where in a level the player was on going to the background,
// and the list of open pages as a super property.
//
// A scene singleton that outlives scene loads, made on first use (the splash's SDK timing).
// Nothing here stops the game: sampling, switch points, attempts and timings log their failures
// and go on; a failing SDK call itself reaches the caller. Main thread only.
#pragma once

#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "engine/core/Time.h"
#include "game/foundation/JsonHelper.h"
#include "game/foundation/Singleton.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

namespace VL {

class AppMonitor : public Pexil::TSceneSingleton<AppMonitor> {
public:
    enum class SwitchPointId { None = 0, EnterGame = 1, InGame = 2, CompleteGame = 3 };
    enum class FPSLevel { Background = 0, SavePower = 1, Bad = 2, Low = 3, Normal = 4, Great = 5 };

    // The frame-rate meter: the rate of the last 0.7-second window, the mean of the last 30 windows
    // and a slower 8-second window.
    class FPSInfo {
    public:
        static constexpr float MaxFPS = 200, FullFPS = 60, GreateFPS = 45, NormalFPS = 30, LowFPS = 15, BadFPS = 9,
                               SavePowerFPS = 5, BackgroundFPS = 2;
        static constexpr float c_interval = 0.7f;
        static constexpr int c_filterCount = 30;
        static constexpr float kStableInterval = 8;

        // One frame of `dt` unscaled seconds.
        void Update(float dt);
        float fps() const { return _Fps; }
        float secondUsed() const { return _TimeUse; }
        float stableFps() const { return _StableFps; }
        float stableSecondUsed() const { return _StableTimeUse; }
        float nowFps() const { return _NowFps; }
        float nowSecondUsed() const { return _NowTimeUse; }
        float filteredFps() const { return _FPSFiltered; }
        FPSLevel fpsLevel() const;
        float targetFps() const { return _TargetFps; }
        // Clamped to 2..200.
        void setTargetFps(float value);
        void RestartRecord();

    private:
        float _TargetFps = FullFPS, _TargetTimeUse = 1 / FullFPS;
        float _NowFps = FullFPS, _NowTimeUse = 1 / FullFPS;
        float _Fps = FullFPS, _TimeUse = 1 / FullFPS;
        float _AccuTime = 0, _Frames = 0;
        float _StableFps = FullFPS, _StableTimeUse = 1 / FullFPS;
        float _StableAccuTime = 0, _StableFrames = 0;
        std::list<float> _FPSRecorded;
        float _FPSFiltered = FullFPS;
    };

    static constexpr const char* kTag = "[AppMonitor]";
    static constexpr const char* PrefKey = "AppMonitor_LevelAttempts";
    static constexpr int kFpsBatch = 60;
    static constexpr int kMemBatch = 12;
    static constexpr float kFpsInterval = 0.5f;
    static constexpr float kMemInterval = 10;

    // Module name ("sdk_name") and the native class it loads, in reporting order.
    static const std::vector<std::pair<std::string, std::string>>& SdkJavaClassPaths();

    void OnSingletonInit() override;

    // -- native modules --
    void TrackSdk();
    void TrackSdk(const std::string& name, const std::function<void()>& initAction);
    void TrackPluginInit(const std::string& pluginName);
    void TrackPluginInitFinish(const std::string& pluginName, int64_t duration, bool success, const std::string& error);
    // Sends `eventName` with the properties that `fill` puts into the map; an empty map sends the
    // empty text. If `fill` fails nothing is sent.
    void Track(const std::string& eventName, const std::function<void(tess::Json&)>& fill = {});

    // -- levels --
    void EnterGame(const std::string& _curLevelId, const std::string& _curLevelAiId, const std::string& _curVicTag);
    void InGame();
    void CompleteGame();
    void ExitGame();
    SwitchPointId CurrentSwitchPoint() const { return curSwitchPointId; }
    void AddAttemptCount(const std::string& levelId);
    int GetAttemptCount(const std::string& levelId) const;
    void LoadAttempts();
    void SaveAttempts();
    void OnGameInit() { LoadAttempts(); }

    // -- pages: the forms open now, in opening order, duplicates kept --
    static void OpenUI(const std::string& uiName);
    static void CloseUI(const std::string& uiName);
    static const std::vector<std::string>& OpenPages() { return S()->uiList; }
    void ClearUIList();

    void FirebaseSetKTAccountId(const std::string& id);
    // Refused (stays off) while the SDK's analytics user is disabled.
    void SetEnableFpsMonitor(bool enable);
    bool FpsMonitorEnabled() const { return enableFpsMonitor; }
    bool MemMonitorEnabled() const { return enableMemMonitor; }
    const FPSInfo& Fps() const { return fpsInfo; }

    // The platform's warnings.
    void OnLowMemory();
    void OnTrimMemory(const NullableText& level);

protected:
    void OnUpdate(float dt) override;
    void OnPause(bool paused) override;
    bool WantsUpdate() const override { return true; }
    // The samples are taken in the frames that run, once their interval has passed: a still game
    // runs no frame of its own for them, as its frame rate and memory do not change while it
    // sleeps.
    double NextUpdate() const override { return tess::Time::kNever; }

private:
    template <class... A> void Diagnostic(fmt::format_string<A...> f, A&&... a);
    void OnUpdateFps();
    void OnUpdateMem();
    void AddMemoryBlock(tess::Json& map);
    void SetOpenPageStack();
    void SendMonitorFps();

    std::vector<float> fpsList;
    float timeFps = 0;
    FPSInfo fpsInfo;
    bool enableFpsMonitor = false;
    std::vector<std::string> uiList;
    SwitchPointId curSwitchPointId = SwitchPointId::None;
    std::string curLevelId, curLevelAiId, curVicTag;
    std::vector<std::pair<std::string, int>> dictLevelAttempts;  // in the order first counted
    float timeMem = 0;
    std::vector<int64_t> resultList;
    bool enableMemMonitor = false;
    tess::Connection m_lowMemory;
};

// A logger whose operations drop what they are given.
class Logger {
public:
    static void Log(std::string_view) {}
    template <class... A> static void LogFormat(std::string_view, A&&...) {}
    static void LogError(std::string_view) {}
    template <class... A> static void LogErrorFormat(std::string_view, A&&...) {}
    static void LogWarning(std::string_view) {}
    template <class... A> static void LogWarningFormat(std::string_view, A&&...) {}
    static void LogException(const std::exception&) {}
    static void LogAssertion(std::string_view) {}
    template <class... A> static void LogAssertionFormat(std::string_view, A&&...) {}
};

}  // namespace VL
