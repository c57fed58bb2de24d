/*
 * Keeps one list of handlers per message type and calls them in the order they subscribed, on the
 * publisher's own stack, so Publish returns after the last one has run. Handlers are compared by
 * object and method, which lets a freshly bound one find and remove an earlier one.
 */
#include "game/audio/AudioPluginMessageCenter.h"

#include "game/audio/AudioPluginLogger.h"

#include "engine/core/Error.h"

#include <algorithm>

namespace Rizuvuvidi::AudioPlugin::Runtime {

const char* AudioPluginMessageTypeName(AudioPluginMessageType type)
{
    switch (type) {
    case AudioPluginMessageType::EditSound: return "EditSound";
    case AudioPluginMessageType::PlaySound: return "PlaySound";
    case AudioPluginMessageType::StopSound: return "StopSound";
    case AudioPluginMessageType::ReplaceAsset: return "ReplaceAsset";
    case AudioPluginMessageType::DeleteAsset: return "DeleteAsset";
    case AudioPluginMessageType::AddSound: return "AddSound";
    case AudioPluginMessageType::PlaySoundAsset: return "PlaySoundAsset";
    case AudioPluginMessageType::ResetVolume: return "ResetVolume";
    case AudioPluginMessageType::SaveVolume: return "SaveVolume";
    case AudioPluginMessageType::CloseWindow: return "CloseWindow";
    case AudioPluginMessageType::OpenPFolder: return "OpenPFolder";
    case AudioPluginMessageType::OpenRecentlyPlay: return "OpenRecentlyPlay";
    case AudioPluginMessageType::GroupSwitch: return "GroupSwitch";
    case AudioPluginMessageType::SaveComplete: return "SaveComplete";
    case AudioPluginMessageType::RefreshList: return "RefreshList";
    }
    // Reached only by a value outside the enumeration, such as one made by a cast.
    return "Unknown";
}

void AudioPluginMessageCenter::Subscribe(AudioPluginMessageType type, const AudioPluginHandler& handler)
{
    auto& list = _listeners[type];
    if (std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

void AudioPluginMessageCenter::Unsubscribe(AudioPluginMessageType type, const AudioPluginHandler& handler)
{
    auto it = _listeners.find(type);
    if (it == _listeners.end()) return;
    auto& list = it->second;
    // Removing one entry is enough, because Subscribe never adds an equal handler twice.
    if (auto at = std::find(list.begin(), list.end(), handler); at != list.end()) list.erase(at);
}

size_t AudioPluginMessageCenter::ListenerCount(AudioPluginMessageType type)
{
    auto it = _listeners.find(type);
    return it == _listeners.end() ? 0 : it->second.size();
}

void AudioPluginMessageCenter::Publish(const AudioPluginMessage& message)
{
    auto it = _listeners.find(message.Type);
    if (it == _listeners.end()) return;
    // Handlers may subscribe or unsubscribe while being called, which would invalidate a loop over
    // the live list. One added during delivery first hears the next message; one removed is still
    // called in this round, so its object must live until the round ends.
    const std::vector<AudioPluginHandler> copy = it->second;
    for (const auto& handler : copy) {
        // A handler bound to a null object can be listed but is passed over.
        if (!handler) continue;
        try {
            handler(&message);
        } catch (const std::exception& e) {
            const auto* err = dynamic_cast<const tess::Error*>(&e);
            AudioPluginLogger::LogError(std::string("消息处理异常: ") + AudioPluginMessageTypeName(message.Type) +
                                        ", " + (err ? err->Message() : std::string(e.what())));
        }
    }
}

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
