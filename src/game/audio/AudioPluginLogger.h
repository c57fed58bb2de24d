// The audio package's own log: "[AudioPlugin] " before every line, and silent once the package
// has been initialised (nothing turns it back on).
#pragma once

#include <string_view>

namespace Rizuvuvidi::AudioPlugin::Runtime {

class AudioPluginLogger {
public:
    static inline bool EnableLog = true;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
