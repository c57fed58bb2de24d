/*
 * Watches the engine's log for exceptions, reports those that count as crashes and then asks the
 * application to quit. Attach registers OnLogLine with the log; OnLogLine brings exceptions from
 * other threads to the main thread; HandleLog runs them through the filters and, for what is left,
 * starts the QuitAfter coroutine, which ends in QuitApp. The last reported message and stack are
 * kept so that a repeat is dropped, and m_attached keeps registration and removal paired.
 */
#include "game/analytics/CrashReporter.h"

#include "engine/app/Application.h"
#include "engine/core/Scheduler.h"
#include "game/analytics/RoAppConfig.h"
#include "game/analytics/VLSta.h"
#include "game/platform/KWJni.h"

#include <cmath>

namespace {
// Storage failures: not crashes. The first three also tell the storage listeners.
constexpr const char* kDefaultExceptionIgnores =
    "IOException,DirectoryNotFoundException,FileNotFoundException,UnauthorizedAccessException";
// Consulted only after the ignore list has matched, so a storage kind that no entry there matches
// raises no event and goes on to the later checks.
constexpr const char* kStorageKinds[] = {"IOException", "DirectoryNotFoundException", "FileNotFoundException"};
// Stack frames of the JSON reader begin with its origin.
constexpr const char* kDefaultIgnores = "Json";

// The engine writes each frame as "  at Origin"; prefixes are matched against the origin.
std::string StackHead(const std::string& stack)
{
    size_t at = stack.find_first_not_of(" \t");
    if (at == std::string::npos) return {};
    // "  at Json.Read" becomes "Json.Read"; with the "at " left on, no origin prefix would match.
    if (stack.compare(at, 3, "at ") == 0) at += 3;
    return stack.substr(at);
}

// The first `lines` lines of the stack, joined with "\n"; the whole stack when it has no more.
std::string CutStack(const std::string& stack, int lines)
{
    // Zero or a negative setting turns cutting off.
    if (lines <= 0) return stack;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = stack.find('\n', start);
        parts.push_back(stack.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    // Without this, nine lines ending in a line feed would count as ten and be cut for nothing.
    if (!parts.empty() && parts.back().empty()) parts.pop_back();  // the final line feed
    if (static_cast<int>(parts.size()) <= lines) return stack;
    std::string cut;
    for (int i = 0; i < lines; ++i) cut += (i ? "\n" : "") + parts[i];
    return cut;
}
}  // namespace

// -- listeners --

CrashReporter::IOExceptionEvent CrashReporter::OnIOExceptionEvent;

// -- settings --

bool CrashReporter::StartsWith(const NullableText& configStr, const std::string& message)
{
    if (!configStr || configStr->empty() || message.empty()) return false;
    size_t start = 0;
    for (;;) {
        size_t comma = configStr->find(',', start);
        std::string entry = configStr->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // An empty entry, as in "Json,,Xml", must be skipped, since every message starts with the
        // empty string.
        if (!entry.empty() && message.starts_with(entry)) return true;
        if (comma == std::string::npos) return false;
        start = comma + 1;
    }
}

bool CrashReporter::IsCrashReportOn() { return RoAppConfig::GetGameFunctionSettingBool("CrashReportOn", true); }
NullableText CrashReporter::GetCrashExceptionIgnores()
{
    return RoAppConfig::GetGameFunctionSettingString("CrashExceptionIgnores", kDefaultExceptionIgnores);
}
NullableText CrashReporter::GetCrashIgnores()
{
    return RoAppConfig::GetGameFunctionSettingString("CrashIgnores", kDefaultIgnores);
}
NullableText CrashReporter::GetCrashDiscards()
{
    return RoAppConfig::GetGameFunctionSettingString("CrashDiscards", "");
}
int CrashReporter::GetCrashReportLines() { return RoAppConfig::GetGameFunctionSettingInt("CrashLines", CrashLines); }
int CrashReporter::GetCrashReportId() { return RoAppConfig::GetGameFunctionSettingInt("CrashId", CrashReportId); }
float CrashReporter::GetCrashExitDelay() { return RoAppConfig::GetGameFunctionSettingFloat("CrashDelay", ExitDelay); }

// -- the handler --

void CrashReporter::OnLogLine(tess::LogLevel level, const std::string& message, const std::string& stack)
{
    if (level != tess::LogLevel::Exception) return;
    if (tess::IsMainThread()) {
        HandleLog(message, stack, level);
        return;
    }
    // The reporter decides on the main thread, as it does for every other line.
    tess::Ref<CrashReporter> self(this);
    // The strings are captured by value because the references may be gone when the task runs;
    // m_attached is tested again there, since Detach may have run in between.
    tess::Scheduler::Main().Post([self, message, stack, level] {
        if (self && self->m_attached) self->HandleLog(message, stack, level);
    });
}

void CrashReporter::HandleLog(const std::string& logString, const std::string& stackTrace, tess::LogLevel type)
{
    if (type != tess::LogLevel::Exception || stackTrace.empty()) return;
    // Only what was reported is remembered, so the sequence A, B, A reports A twice, and a
    // discarded exception is not caught here. A repeat starts no further quit timer.
    if (_logString && _stackTrace && *_logString == logString && *_stackTrace == stackTrace) return;

    if (KWJni::IsTestOn("DebuggerLog")) {
        tess::Json copy = tess::Json::Object();
        copy["folder"] = "crash";
        if (auto& appId = VLSta::GetAppId(); appId && !appId->empty()) copy["appId"] = *appId;
        tess::Json data = tess::Json::Object();
        if (!logString.empty()) data["msg"] = logString;
        data["stackTrace"] = stackTrace;
        copy["data"] = std::move(data);
        VLSta::LogTestData(copy.Dump());
    }
    if (!IsCrashReportOn()) return;

    // This list is held against the message, the two below against the origin from StackHead. A
    // match ends here without a quit.
    if (StartsWith(GetCrashExceptionIgnores(), logString)) {
        bool storage = false;
        for (auto* kind : kStorageKinds) storage = storage || logString.starts_with(kind);
        if (storage) OnIOExceptionEvent();
        return;
    }
    std::string head = StackHead(stackTrace);
    if (StartsWith(GetCrashIgnores(), head)) return;

    if (!StartsWith(GetCrashDiscards(), head)) {
        // The uncut stack is kept, so two traces that differ only below the reported lines still
        // count as distinct.
        _logString = logString;
        _stackTrace = stackTrace;
        tess::Json report = tess::Json::Object();
        if (!logString.empty()) report["msg"] = logString;
        report["trace"] = CutStack(stackTrace, GetCrashReportLines());
        VLSta::OnEvent(GetCrashReportId(), -1, report.Dump());
    }
    // This Detach belongs to the task and lets it run unawaited; the reporter itself stays
    // registered during the delay.
    QuitAfter(GetCrashExitDelay()).Detach();
}

tess::Task<> CrashReporter::QuitAfter(float seconds)
{
    co_await tess::Delay(seconds, tess::TimeKind::Real);
    QuitApp();
}

void CrashReporter::QuitApp()
{
    // Listening ends first, so exceptions logged while the application shuts down start no new
    // report or timer.
    Detach();
    if (auto* app = tess::Application::Current()) app->RequestQuit();
}

// -- life --

void CrashReporter::Attach()
{
    if (m_attached) return;
    tess::Log::Listeners().Add(this, &CrashReporter::OnLogLine);
    m_attached = true;
}

void CrashReporter::Detach()
{
    if (!m_attached) return;
    tess::Log::Listeners().Remove(this, &CrashReporter::OnLogLine);
    m_attached = false;
}

void CrashReporter::OnEnable() { Attach(); }
void CrashReporter::OnDisable() { Detach(); }
void CrashReporter::OnQuit()
{
    // Should disabling call OnDisable, its second Detach returns at the m_attached test.
    Detach();
    SetEnabled(false);
}
