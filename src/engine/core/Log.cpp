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
    {
        std::lock_guard lock(State().mutex);
        ++State().exceptions;
    }
    Write(LogLevel::Exception, std::move(message), std::move(stack));
}

void Log::Exception(std::exception_ptr e, std::string_view origin)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        Exception(ex, origin);
    } catch (...) {
        Write(LogLevel::Exception, "Exception: unknown", "  at " + std::string(origin) + "\n");
    }
}

SharedSignal<LogLevel, const std::string&, const std::string&>& Log::Listeners() { return State().listeners; }

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

int Log::ExceptionCount()
{
    std::lock_guard lock(State().mutex);
    return State().exceptions;
}

void Log::Missing(std::string_view what, std::string_view name)
{
    {
        std::lock_guard lock(State().mutex);
        ++State().missing;
    }
    Write(LogLevel::Error, fmt::format("{}{}: {}", kMissingPrefix, what, name));
}

int Log::MissingCount()
{
    std::lock_guard lock(State().mutex);
    return State().missing;
}

}  // namespace tess
