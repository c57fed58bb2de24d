#include "game/audio/AudioPluginLogger.h"

#include "engine/core/Log.h"

namespace Rizuvuvidi::AudioPlugin::Runtime {

namespace {
constexpr std::string_view kPrefix = "[AudioPlugin] ";
}

void AudioPluginLogger::Log(std::string_view message)
{
    if (EnableLog) tess::Log::Info("{}{}", kPrefix, message);
}

void AudioPluginLogger::LogWarning(std::string_view message)
{
    if (EnableLog) tess::Log::Warn("{}{}", kPrefix, message);
}

void AudioPluginLogger::LogError(std::string_view message)
{
    if (EnableLog) tess::Log::Error("{}{}", kPrefix, message);
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
