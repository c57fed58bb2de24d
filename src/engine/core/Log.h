// The engine's log. Lines go to standard error (and a file when one is set) and to listeners;
// the crash reporter is one. Exceptions are logged as "Kind: text" with a stack whose first line
// names the origin.
#pragma once

#include "engine/core/SharedSignal.h"

#include <exception>
#include <fmt/format.h>
#include <string>
#include <string_view>

namespace tess {

enum class LogLevel { Debug, Info, Warning, Error, Exception };

class Log {
public:
    template <class... A> static void Debug(fmt::format_string<A...> f, A&&... a)
    {
        Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Info(fmt::format_string<A...> f, A&&... a)
    {
        Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Warn(fmt::format_string<A...> f, A&&... a)
    {
        Write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Error(fmt::format_string<A...> f, A&&... a)
    {
        Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }

    static void Write(LogLevel level, std::string message, std::string stack = {});

    // Logs an exception caught by the loop. `origin` is where it was caught ("UIGameForm.OnUpdate");
    // an `Error`'s own origin comes first in the stack. Cancellation is never logged.
    static void Exception(const std::exception& e, std::string_view origin);
    // The first stack line of every JSON error.
    static constexpr std::string_view kJsonReaderFrame = "Json";
    static void Exception(std::exception_ptr e, std::string_view origin);

    // Logs an asset, text key or other named thing that the content lacks, as an error
    // "Missing <what>: <name>". The game goes on (with a placeholder); the driver fails the run.
    static constexpr std::string_view kMissingPrefix = "Missing ";
    static void Missing(std::string_view what, std::string_view name);
    static int MissingCount();

    // Told of every line: level, message, stack (empty but for exceptions), on the thread that
    // wrote it; listeners may come and go on any thread meanwhile.
    static SharedSignal<LogLevel, const std::string&, const std::string&>& Listeners();

    // Lines below Warning are dropped from standard error (the driver's quiet mode).
    static void SetQuiet(bool quiet);
    // Count of exceptions logged since start; the driver fails a run that had any.
    static int ExceptionCount();
};

}  // namespace tess
