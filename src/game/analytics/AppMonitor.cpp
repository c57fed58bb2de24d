/*
 * Gathers frame-rate and memory samples in the frame update and sends them in batches, and turns
 * platform warnings, module timings and trips to the background into events. All events pass
 * through Track, which builds a JSON map and hands its text to SdkKT. A non-empty curLevelId marks
 * a level in play: EnterGame sets it, InGame and CompleteGame move the switch point, ExitGame
 * clears it, and OnPause reports it. Attempt counts are written to the preferences at each change
 * and read back by LoadAttempts. Open pages go a separate way, as a super property sent by OpenUI
 * and CloseUI.
 */
#include "game/analytics/AppMonitor.h"

#include "engine/core/DateTime.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Memory.h"
#include "engine/core/Time.h"
#include "engine/io/Native.h"
#include "engine/io/Preferences.h"
#include "game/analytics/SdkKT.h"
#include "game/analytics/VLFirebase.h"
#include "game/platform/KWJni.h"
#include "game/platform/NBNimboMessenger.h"

#include <algorithm>
#include <charconv>
#include <chrono>

namespace VL {

namespace {
constexpr int64_t kBytesPerMB = 1048576;

// Pieces between separators, without the empty ones: "a;;b" gives "a" and "b", and an empty text
// gives none. The last piece ends at the text's size, which moves start past it and ends the loop.
std::vector<std::string> SplitDroppingEmpty(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t at = text.find(sep, start);
        if (at == std::string::npos) at = text.size();
        if (at > start) parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return parts;
}

// True only if the whole text is a number that fits an int. On "12x" it returns false although
// value already holds 12, so callers must not use value after a failure.
bool ParseInt32(const std::string& text, int& value)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}
}  // namespace

const std::vector<std::pair<std::string, std::string>>& AppMonitor::SdkJavaClassPaths()
{
    static const std::vector<std::pair<std::string, std::string>> paths{
        {"KT", "com.velmo.sdk.KT"},
        {"KWJni", "com.quenzel.velmo.template.KWJni"},
        {"Firebase", "com.quenzel.velmo.template.NimboFirebase"},
        {"Adjust", "com.nimbo.velmo.NimboAdjust"},
        {"STA", "com.tarvo.velmogameshow.VelmoSta"},
        {"RO", "com.tarvo.velmogameshow.AppConfig"},
        {"velmo.NimboGame", "com.nimbo.velmo.NimboGame"},
        {"velmo.NimboSystem", "com.nimbo.velmo.NimboSystem"},
    };
    return paths;
}

// -- the frame-rate meter --

void AppMonitor::FPSInfo::Update(float dt)
{
    // A frame without elapsed time is ignored; it would divide by zero below.
    if (dt <= 0) return;
    _NowFps = 1 / dt;
    _NowTimeUse = dt;
    _Frames += 1;
    _AccuTime += dt;
    // A window closes on the first frame that reaches 0.7 s, and its rate is frames over real
    // elapsed time. At 0.04 s a frame that is the 18th: 18 / 0.72 = 25. A single frame longer than
    // the window closes it alone.
    if (_AccuTime >= c_interval) {
        _Fps = _Frames / _AccuTime;
        _TimeUse = 1 / _Fps;
        _AccuTime = 0;
        _Frames = 0;
        _FPSRecorded.push_back(_Fps);
        while (static_cast<int>(_FPSRecorded.size()) > c_filterCount) _FPSRecorded.pop_front();
        // The mean counts only with 30 windows, at least 21 seconds, on record. Until then the
        // filtered rate reads as the target, so a few early windows cannot sway it.
        if (static_cast<int>(_FPSRecorded.size()) == c_filterCount) {
            float sum = 0;
            for (float f : _FPSRecorded) sum += f * (1.0f / c_filterCount);
            _FPSFiltered = sum;
        } else {
            _FPSFiltered = _TargetFps;
        }
    }
    // The same count over 8 seconds, kept apart from the short window. fpsLevel reads this one, so
    // a brief stutter hardly moves the level.
    _StableFrames += 1;
    _StableAccuTime += dt;
    if (_StableAccuTime >= kStableInterval) {
        _StableFps = _StableFrames / _StableAccuTime;
        _StableTimeUse = 1 / _StableFps;
        _StableAccuTime = 0;
        _StableFrames = 0;
    }
}

// Lower bounds are inclusive except the last: 25 is Normal and 24.9 is Low, while exactly 2 is
// already Background.
AppMonitor::FPSLevel AppMonitor::FPSInfo::fpsLevel() const
{
    if (_StableFps >= 40) return FPSLevel::Great;
    if (_StableFps >= 25) return FPSLevel::Normal;
    if (_StableFps >= 10) return FPSLevel::Low;
    if (_StableFps >= 4) return FPSLevel::Bad;
    if (_StableFps > 2) return FPSLevel::SavePower;
    return FPSLevel::Background;
}

// The lower clamp also keeps the division finite. The filtered rate does not follow at once: it
// takes the new target when the next window closes, and only while fewer than 30 are recorded.
void AppMonitor::FPSInfo::setTargetFps(float value)
{
    _TargetFps = std::clamp(value, BackgroundFPS, MaxFPS);
    _TargetTimeUse = 1 / _TargetFps;
}

// Only the recorded windows are dropped; the one in progress goes on counting.
void AppMonitor::FPSInfo::RestartRecord()
{
    _FPSRecorded.clear();
    _FPSFiltered = _TargetFps;
}

// -- life --

template <class... A> void AppMonitor::Diagnostic(fmt::format_string<A...> f, A&&... a)
{
    // Only the logging depends on the test switch; the arguments are evaluated at the call either
    // way.
    if (KWJni::IsTestOn("")) tess::Log::Debug(f, std::forward<A>(a)...);
}

void AppMonitor::OnSingletonInit()
{
    fpsList.reserve(kFpsBatch);
    resultList.reserve(kMemBatch);
    fpsInfo = FPSInfo();
    // Read once here, so a later change of the SDK's state does not reach the memory monitor. The
    // frame-rate flag is checked anew at each SetEnableFpsMonitor.
    enableMemMonitor = SdkKT::GetIsEnabled();
    Diagnostic("{} OnMemInit enableMemMonitor={}", kTag, enableMemMonitor);
    m_lowMemory = tess::Memory::LowMemory().Connect(*this, [this] { OnLowMemory(); });
    // Removed before it is added, so running this again does not register the handler twice.
    NBNimboMessenger::eventOnTrimMemory.Remove(this, &AppMonitor::OnTrimMemory);
    NBNimboMessenger::eventOnTrimMemory.Add(this, &AppMonitor::OnTrimMemory);
    LoadAttempts();
}

void AppMonitor::OnUpdate(float)
{
    OnUpdateFps();
    OnUpdateMem();
}

void AppMonitor::OnUpdateFps()
{
    // The meter runs even while monitoring is off, so the first sample of a level already has a
    // current rate.
    fpsInfo.Update(tess::Time::RealDelta());
    if (!enableFpsMonitor) return;
    auto now = static_cast<float>(tess::Time::RealTime());
    if (now <= timeFps) return;
    // Counted from now, not from the last due time: after a long frame one sample is taken and the
    // missed ones are not made up.
    timeFps = now + kFpsInterval;
    fpsList.push_back(fpsInfo.fps());
    // 60 samples at least 0.5 s apart make a batch of 30 seconds or more. A part-filled batch is
    // kept when monitoring stops, so one batch can span several levels.
    if (static_cast<int>(fpsList.size()) >= kFpsBatch) {
        SendMonitorFps();
        fpsList.clear();
    }
}

void AppMonitor::SendMonitorFps()
{
    Track("monitor_fps", [this](tess::Json& map) {
        int bins[6] = {};
        for (float f : fpsList) {
            // Upper bounds are inclusive: 15 falls into the first bin, 24.5 into the third. The
            // six counts add up to the number of samples.
            int bin = f <= 15 ? 0 : f <= 24 ? 1 : f <= 30 ? 2 : f <= 45 ? 3 : f <= 60 ? 4 : 5;
            ++bins[bin];
        }
        map["framestats"] = tess::Json{{"f0_15", bins[0]},  {"f15_24", bins[1]}, {"f24_30", bins[2]},
                                       {"f30_45", bins[3]}, {"f45_60", bins[4]}, {"f60_", bins[5]}};
    });
}

void AppMonitor::OnUpdateMem()
{
    if (!enableMemMonitor) return;
    auto now = static_cast<float>(tess::Time::RealTime());
    if (now <= timeMem) return;
    // Moved on before the sampling, so a failure waits for the next interval instead of logging an
    // error in every frame.
    timeMem = now + kMemInterval;
    try {
        resultList.push_back(tess::Memory::TotalReserved());
        // Twelve samples ten seconds apart give one event about every two minutes. The list is
        // cleared only after the send, so when sending throws the samples stay and the next one
        // tries again.
        if (static_cast<int>(resultList.size()) >= kMemBatch) {
            Track("monitor_storage", [this](tess::Json& map) { AddMemoryBlock(map); });
            resultList.clear();
        }
    } catch (const std::exception& e) {
        tess::Log::Error("{} OnUpdateMemTA error: {}", kTag, e.what());
    }
}

void AppMonitor::AddMemoryBlock(tess::Json& map)
{
    int64_t unused = tess::Memory::TotalUnusedReserved();
    int64_t allocated = tess::Memory::TotalAllocated();
    int64_t reserved = tess::Memory::TotalReserved();
    // The constant is 64-bit, so the product is too; 4096 MB would overflow 32 bits.
    int64_t systemBytes = tess::Memory::SystemMemoryMB() * kBytesPerMB;
    // The highest sample since the last batch was sent, or the current value when none has been
    // taken, as happens while the memory monitor is off.
    int64_t peak = resultList.empty() ? reserved : *std::max_element(resultList.begin(), resultList.end());
    map["memory_size"] = systemBytes;
    map["GetTotalReservedMemoryLong_Max"] = peak;
    map["GetTotalUnusedReservedMemoryLong"] = unused;
    map["GetTotalAllocatedMemoryLong"] = allocated;
    map["GetTotalReservedMemoryLong"] = reserved;
    // The peak's share of the device's memory: 512 MB of 4096 MB gives 0.125. A device size of 0
    // reports 1, which avoids the division.
    if (systemBytes > 0)
        map["memory_use"] = static_cast<float>(peak) / static_cast<float>(systemBytes);
    else
        map["memory_use"] = 1;
}

void AppMonitor::OnLowMemory()
{
    Track("low_memory", [this](tess::Json& map) { AddMemoryBlock(map); });
}

void AppMonitor::OnTrimMemory(const NullableText& level)
{
    Track("trim_memory", [this, &level](tess::Json& map) {
        int tension = 0;
        // Reset because a partly numeric text fails yet leaves its leading digits in tension. A
        // missing level also reports 0.
        if (!level || !ParseInt32(*level, tension)) tension = 0;
        map["tension_level"] = tension;
        // Filled into a separate map because this event carries only the usage share, not the
        // whole memory block.
        tess::Json block = tess::Json::Object();
        AddMemoryBlock(block);
        map["memory_use"] = block["memory_use"];
    });
}

void AppMonitor::OnPause(bool paused)
{
    if (!paused) return;
    Track("switch_backend", [this](tess::Json& map) {
        // Outside a level the map stays empty, and Track then still sends the event, with an empty
        // text. Returning here does not suppress it.
        if (curLevelId.empty() || curSwitchPointId == SwitchPointId::None) return;
        map["ingame_switch_point"] = tess::Json{{"level_id", curLevelId},
                                                {"level_ai_id", curLevelAiId},
                                                {"vic_tag", curVicTag},
                                                {"switch_point_id", static_cast<int>(curSwitchPointId)},
                                                {"challenge_times", GetAttemptCount(curLevelId)}};
    });
}

// -- events --

void AppMonitor::Track(const std::string& eventName, const std::function<void(tess::Json&)>& fill)
{
    tess::Json map = tess::Json::Object();
    if (fill) fill(map);
    if (map.Empty()) {
        Diagnostic("{} SdkKT.Track: {}", kTag, eventName);
        SdkKT::Track(eventName, "");
        return;
    }
    std::string json = map.Dump();
    Diagnostic("{} SdkKT.Track: {} {}", kTag, eventName, json);
    SdkKT::Track(eventName, json);
}

void AppMonitor::TrackPluginInit(const std::string& pluginName)
{
    Track("sdk_initialize", [&](tess::Json& map) {
        map["sdk_name"] = pluginName;
        map["initialize_state"] = "initialize_state";
    });
}

// Shares its event name with TrackPluginInit; "initialize_state" tells start and result apart. The
// error text is sent only for a failure.
void AppMonitor::TrackPluginInitFinish(const std::string& pluginName, int64_t duration, bool success,
                                       const std::string& error)
{
    Track("sdk_initialize", [&](tess::Json& map) {
        map["sdk_name"] = pluginName;
        map["initialize_state"] = "response";
        map["initialize_duration"] = duration;
        map["initialize_result"] = success;
        if (!success) map["error_code"] = error;
    });
}

// A failing action is reported as the result, not passed on, and an empty action counts as a
// success. Errors from the two sends are not caught here and reach the caller.
void AppMonitor::TrackSdk(const std::string& name, const std::function<void()>& initAction)
{
    TrackPluginInit(name);
    // On the wall clock, which a scripted run keeps to its own frames.
    auto start = tess::WallClock::UtcNow();
    bool success = true;
    std::string error;
    try {
        if (initAction) initAction();
    } catch (const std::exception& e) {
        success = false;
        error = e.what();
    }
    auto ms = (tess::WallClock::UtcNow() - start).TotalMilliseconds();
    TrackPluginInitFinish(name, static_cast<int64_t>(ms), success, error);
}

void AppMonitor::TrackSdk()
{
    // A module that fails to load does not stop the loop, as the other overload absorbs its error.
    // This catch is for a failing send, which ends the loop and skips the modules left.
    try {
        for (auto& [name, javaClass] : SdkJavaClassPaths()) {
            // Loading a module here means finding the platform that serves its class.
            TrackSdk(name, [&javaClass] {
                if (!tess::Native::Bridge())
                    tess::Throw(tess::ErrorKind::InvalidOperation, "AppMonitor", "no platform for " + javaClass);
            });
        }
    } catch (const std::exception& e) {
        tess::Log::Error("{} TrackSdk error: {}", kTag, e.what());
    }
}

// -- levels --

void AppMonitor::EnterGame(const std::string& _curLevelId, const std::string& _curLevelAiId,
                           const std::string& _curVicTag)
{
    // Set outside the try, so the level counts as entered even if saving the attempt fails. The
    // attempt is counted on entry, which means an abandoned level counts too, and a later OnPause
    // includes it in "challenge_times".
    curLevelId = _curLevelId;
    curLevelAiId = _curLevelAiId;
    curVicTag = _curVicTag;
    try {
        curSwitchPointId = SwitchPointId::EnterGame;
        Diagnostic("{} EnterGame {} {} {}", kTag, curLevelId, curLevelAiId, curVicTag);
        AddAttemptCount(curLevelId);
        SetEnableFpsMonitor(true);
    } catch (const std::exception& e) {
        tess::Log::Error("{} EnterGame Exception: {}", kTag, e.what());
    }
}

void AppMonitor::InGame()
{
    if (curLevelId.empty()) return;
    curSwitchPointId = SwitchPointId::InGame;
    Diagnostic("{} InGame {}", kTag, curLevelId);
}

void AppMonitor::CompleteGame()
{
    if (curLevelId.empty()) return;
    curSwitchPointId = SwitchPointId::CompleteGame;
    Diagnostic("{} CompleteGame {}", kTag, curLevelId);
}

void AppMonitor::ExitGame()
{
    if (!curLevelId.empty()) {
        Diagnostic("{} ExitGame {}", kTag, curLevelId);
        curSwitchPointId = SwitchPointId::None;
        curLevelId.clear();
        curLevelAiId.clear();
        curVicTag.clear();
    }
    // Outside the condition, so monitoring goes off even when no level was entered.
    SetEnableFpsMonitor(false);
}

void AppMonitor::SetEnableFpsMonitor(bool enable)
{
    enableFpsMonitor = enable && SdkKT::GetIsEnabled();
    Diagnostic("{} EnableFpsMonitor={}", kTag, enableFpsMonitor);
}

// Searches a list rather than a map, which keeps the levels in the order first counted. Each count
// is saved at once, so a reload by LoadAttempts finds it.
void AppMonitor::AddAttemptCount(const std::string& levelId)
{
    auto it =
        std::find_if(dictLevelAttempts.begin(), dictLevelAttempts.end(), [&](auto& e) { return e.first == levelId; });
    if (it == dictLevelAttempts.end())
        dictLevelAttempts.emplace_back(levelId, 1);
    else
        ++it->second;
    Diagnostic("{} AddAttemptCount {} {}", kTag, levelId, GetAttemptCount(levelId));
    SaveAttempts();
}

int AppMonitor::GetAttemptCount(const std::string& levelId) const
{
    for (auto& [id, count] : dictLevelAttempts)
        if (id == levelId) return count;
    return 0;
}

// Writes "id:count" pairs joined by semicolons, such as "12:3;15:1". Level ids must contain
// neither ':' nor ';', or LoadAttempts cannot read them back.
void AppMonitor::SaveAttempts()
{
    std::string data;
    for (auto& [id, count] : dictLevelAttempts) data += (data.empty() ? "" : ";") + fmt::format("{}:{}", id, count);
    Diagnostic("{} SaveAttempts data={}", kTag, data);
    tess::Preferences::SetString(PrefKey, data);
    tess::Preferences::Save();
}

void AppMonitor::LoadAttempts()
{
    // Cleared first because loading can happen more than once, at creation and through OnGameInit,
    // and the entries would otherwise double.
    dictLevelAttempts.clear();
    try {
        std::string data = tess::Preferences::GetString(PrefKey, "");
        if (data.empty()) return;
        for (auto& piece : SplitDroppingEmpty(data, ';')) {
            auto parts = SplitDroppingEmpty(piece, ':');
            int count = 0;
            // A piece without exactly two parts or with a count that is no number is skipped; the
            // others still load.
            if (parts.size() == 2 && ParseInt32(parts[1], count)) dictLevelAttempts.emplace_back(parts[0], count);
        }
    } catch (const std::exception& e) {
        tess::Log::Error("{} LoadAttempts Exception: {}", kTag, e.what());
    }
}

// -- pages --

void AppMonitor::OpenUI(const std::string& uiName)
{
    if (uiName.empty()) return;
    auto* self = S();
    if (!self) return;
    self->uiList.push_back(uiName);
    self->SetOpenPageStack();
}

void AppMonitor::CloseUI(const std::string& uiName)
{
    if (uiName.empty()) return;
    auto* self = S();
    if (!self) return;
    // Removes the earliest entry of that name, so a page opened twice stays listed once. An
    // unknown name changes nothing and sends nothing.
    auto it = std::find(self->uiList.begin(), self->uiList.end(), uiName);
    if (it == self->uiList.end()) return;
    self->uiList.erase(it);
    self->SetOpenPageStack();
}

// Sends nothing itself; the SDK gets the new list with the next OpenUI.
void AppMonitor::ClearUIList()
{
    Diagnostic("{} ClearUIList", kTag);
    uiList.clear();
}

// Sends the whole list each time, not the change: after "Home" and "Shop" the property holds both
// names in opening order.
void AppMonitor::SetOpenPageStack()
{
    if (KWJni::IsTestOn("")) {
        std::string names;
        for (auto& n : uiList) names += n + ",";
        tess::Log::Debug("[AppMonitor] UIList:{}", names);
    }
    std::string json = tess::Json{{"open_page_list", tess::Json(uiList)}}.Dump();
    Diagnostic("{} SetOpenPageStack dataJson={}", kTag, json);
    SdkKT::SetSuperProperties(json);
}

void AppMonitor::FirebaseSetKTAccountId(const std::string& id)
{
    Diagnostic("{} FirebaseSetKTAccountId: {}", kTag, id);
    VLFirebase::setFirebaseUserProperty("kt_account_id", id);
}

}  // namespace VL
