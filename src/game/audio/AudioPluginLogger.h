// The audio package's own log: "[AudioPlugin] " before every line, and silent once the package
// has been initialised (nothing turns it back on).
#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace Rizuvuvidi::AudioPlugin::Runtime {

class AudioPluginLogger {
public:
    static inline bool EnableLog = true;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    // The message of a caught failure, as the package's lines quote it.
    static std::string FailureText(std::exception_ptr failure);
    // A cancelled wait: passed on to the awaiting caller, never logged.
    static bool IsCancelled(std::exception_ptr failure);
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
