/*
 * Writes prefixed lines to the engine log while EnableLog is set, and classifies caught exceptions
 * by throwing them again and seeing which handler matches.
 */
#include "game/audio/AudioPluginLogger.h"

#include "engine/core/Error.h"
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

std::string AudioPluginLogger::FailureText(std::exception_ptr failure)
{
    // The pointer must not be null, since rethrowing a null one is undefined. The engine's own
    // error is tried before std::exception so that its Message is quoted rather than what().
    try {
        std::rethrow_exception(failure);
    } catch (const tess::Error& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown failure";
    }
}

bool AudioPluginLogger::IsCancelled(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return tess::IsCancelled(e);
    } catch (...) {
        // Anything not derived from std::exception counts as an ordinary failure.
        return false;
    }
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
