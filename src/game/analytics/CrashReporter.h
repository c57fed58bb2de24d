// Turns exceptions that reach the engine's log into crash reports and ends the application after
// a short delay. Placed in the scene; it works while it is enabled.
//
// For each exception line (message "Kind: text", stack whose first line names the innermost
// origin), in order: an exact repeat of the last reported one is skipped; with the test switch
// "DebuggerLog" on a test copy goes to the statistics service; with "CrashReportOn" off nothing
// more happens; a message that begins with a kind of "CrashExceptionIgnores" is no crash (for the
// I/O, directory and file kinds the storage listeners are told); a stack that begins with a prefix
// of "CrashIgnores" is ignored; otherwise the message and the first "CrashLines" stack lines are
// reported as statistics event "CrashId" unless the stack begins with a prefix of
// "CrashDiscards", and either way the application quits after "CrashDelay" seconds.
// Every number and list is a remote setting, read afresh for each exception.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/SharedSignal.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "game/foundation/JsonHelper.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CrashReporter : public tess::Component {
public:
    static constexpr int CrashReportId = 1000;
    static constexpr int CrashLines = 9;
    static constexpr float ExitDelay = 0.8f;

    // Listeners of ignored storage failures; they may come and go on any thread.
    using IOExceptionEvent = tess::SharedSignal<>;
    static IOExceptionEvent OnIOExceptionEvent;

    // One line of the engine's log; only exceptions with a stack are considered.
    void HandleLog(const std::string& logString, const std::string& stackTrace, tess::LogLevel type);

    // `message` begins with a non-empty comma-separated entry of `configStr` (entries are not
    // trimmed). False when either is null or empty.
    static bool StartsWith(const NullableText& configStr, const std::string& message);

    static bool IsCrashReportOn();
    static NullableText GetCrashExceptionIgnores();
    static NullableText GetCrashIgnores();
    static NullableText GetCrashDiscards();
    static int GetCrashReportLines();
    static int GetCrashReportId();
    static float GetCrashExitDelay();

    // Stops listening, then asks the application to quit.
    void QuitApp();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnQuit() override;

private:
    void OnLogLine(tess::LogLevel level, const std::string& message, const std::string& stack);
    void Attach();
    void Detach();
    tess::Task<> QuitAfter(float seconds);

    NullableText _logString;
    NullableText _stackTrace;
    bool m_attached = false;
};
