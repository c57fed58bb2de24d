#include "engine/core/Log.h"

#include "engine/core/Error.h"

#include <cstdio>
#include <mutex>

namespace tess {

namespace {
struct LogState {
    std::mutex mutex;
    bool quiet = false;
    int exceptions = 0;
    int missing = 0;
    SharedSignal<LogLevel, const std::string&, const std::string&> listeners;
};
LogState& State()
{
    static LogState state;
    return state;
}
const char* LevelTag(LogLevel level)
{
    switch (level) {
    case LogLevel::Debug: return "D";
    case LogLevel::Info: return "I";
    case LogLevel::Warning: return "W";
    case LogLevel::Error: return "E";
    case LogLevel::Exception: return "X";
    }
    return "?";
}

// Counted once the listeners have heard it (or one of them threw): whoever sees the count grow
// (the driver's health check, on another thread) finds the listeners told of the line that grew it.
void Counted(int& count, LogLevel level, std::string message, std::string stack = {})
{
    struct Count {
        int& count;
        ~Count()
        {
            std::lock_guard lock(State().mutex);
            ++count;
        }
    } counted{count};
    Log::Write(level, std::move(message), std::move(stack));
}
}  // namespace

void Log::Write(LogLevel level, std::string message, std::string stack)
{
    auto& s = State();
    {
        std::lock_guard lock(s.mutex);
        if (!s.quiet || level >= LogLevel::Warning)
            std::fprintf(stderr, "[%s] %s\n%s", LevelTag(level), message.c_str(), stack.c_str());
    }
    s.listeners(level, message, stack);
}

void Log::Exception(const std::exception& e, std::string_view origin)
{
    if (IsCancelled(e)) return;
    std::string stack;
    std::string message;
    if (auto* err = dynamic_cast<const tess::Error*>(&e)) {
        message = err->what();
        // A JSON error is raised inside the reader, whoever asked for the parse: the stack begins
        // there, so that the crash reporter can tell bad JSON from a fault of the code.
        if (err->Kind() == ErrorKind::Json && err->Origin() != kJsonReaderFrame)
            stack += "  at " + std::string(kJsonReaderFrame) + "\n";
        if (!err->Origin().empty()) stack += "  at " + err->Origin() + "\n";
    } else {
        message = std::string("Exception: ") + e.what();
    }
    stack += "  at " + std::string(origin.empty() ? "(loop)" : origin) + "\n";
    Counted(State().exceptions, LogLevel::Exception, std::move(message), std::move(stack));
}

void Log::Exception(std::exception_ptr e, std::string_view origin)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Exception(ex, origin);
    } catch (...) {
        Counted(State().exceptions, LogLevel::Exception, "Exception: unknown",
                "  at " + std::string(origin.empty() ? "(loop)" : origin) + "\n");
    }
}

SharedSignal<LogLevel, const std::string&, const std::string&>& Log::Listeners() { return State().listeners; }

void Log::SetQuiet(bool quiet)
{
    std::lock_guard lock(State().mutex);
    State().quiet = quiet;
}

int Log::ExceptionCount()
{
    std::lock_guard lock(State().mutex);
    return State().exceptions;
}

void Log::Missing(std::string_view what, std::string_view name)
{
    Counted(State().missing, LogLevel::Error, fmt::format("{}{}: {}", kMissingPrefix, what, name));
}

int Log::MissingCount()
{
    std::lock_guard lock(State().mutex);
    return State().missing;
}

}  // namespace tess
