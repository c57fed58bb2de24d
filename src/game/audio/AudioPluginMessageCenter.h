// The authoring tool's publish-and-subscribe hub. Rows and windows publish typed messages; the
// tool and its windows subscribe handlers, each bound to one object and one of its operations.
// A handler is subscribed once per kind however often it is added; delivery walks a copy of the
// list, and a handler's failure is logged and does not stop the others. Main thread only.
#pragma once

#include "game/audio/SoundConfig.h"

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Rizuvuvidi::AudioPlugin::Runtime {

enum class AudioPluginMessageType : int32_t {
    EditSound = 0,
    PlaySound = 1,
    StopSound = 2,
    ReplaceAsset = 3,
    DeleteAsset = 4,
    AddSound = 5,
    PlaySoundAsset = 6,
    ResetVolume = 7,
    SaveVolume = 8,
    CloseWindow = 9,
    OpenPFolder = 10,
    OpenRecentlyPlay = 11,
    GroupSwitch = 12,
    SaveComplete = 13,
    RefreshList = 14,
};
const char* AudioPluginMessageTypeName(AudioPluginMessageType type);

struct AudioPluginMessage {
    explicit AudioPluginMessage(AudioPluginMessageType type) : Type(type) {}
    virtual ~AudioPluginMessage() = default;
    AudioPluginMessageType Type;
};

struct SoundMessage : AudioPluginMessage {
    SoundMessage(AudioPluginMessageType type, SoundConfigPtr config)
        : AudioPluginMessage(type), Config(std::move(config))
    {
    }
    SoundConfigPtr Config;
};

// Each publisher fills only the fields its kind carries.
struct AssetMessage : AudioPluginMessage {
    using AudioPluginMessage::AudioPluginMessage;
    SoundConfigPtr Config;
    std::string AssetName;
    SoundAssetConfigPtr AssetConfig;
};

struct GroupSwitchMessage : AudioPluginMessage {
    explicit GroupSwitchMessage(std::string groupName)
        : AudioPluginMessage(AudioPluginMessageType::GroupSwitch), GroupName(std::move(groupName))
    {
    }
    std::string GroupName;
};

struct VolumeMessage : AudioPluginMessage {
    VolumeMessage() : AudioPluginMessage(AudioPluginMessageType::SaveVolume) {}
    std::string AssetName;
    float Volume = 0;
    float OriginalVolume = 0;
};

// One object and one of its operations; equal when both are the same.
class AudioPluginHandler {
public:
    template <class T> static AudioPluginHandler Bind(T* object, void (T::*method)(const AudioPluginMessage*))
    {
        static_assert(sizeof(method) <= sizeof(Key));
        AudioPluginHandler h;
        h.m_object = object;
        std::memcpy(h.m_method.data(), &method, sizeof(method));
        h.m_call = [object, method](const AudioPluginMessage* m) { (object->*method)(m); };
        return h;
    }
    bool operator==(const AudioPluginHandler& other) const
    {
        return m_object == other.m_object && m_method == other.m_method;
    }
    explicit operator bool() const { return m_object && m_call; }
    void operator()(const AudioPluginMessage* message) const { m_call(message); }

private:
    using Key = std::array<unsigned char, 16>;
    const void* m_object = nullptr;
    Key m_method{};
    std::function<void(const AudioPluginMessage*)> m_call;
};

class AudioPluginMessageCenter {
public:
    static void Subscribe(AudioPluginMessageType type, const AudioPluginHandler& handler);
    static void Unsubscribe(AudioPluginMessageType type, const AudioPluginHandler& handler);
    static void Publish(const AudioPluginMessage& message);
    static size_t ListenerCount(AudioPluginMessageType type);

    template <class T>
    static void Subscribe(AudioPluginMessageType type, T* object, void (T::*method)(const AudioPluginMessage*))
    {
        Subscribe(type, AudioPluginHandler::Bind(object, method));
    }
    template <class T>
    static void Unsubscribe(AudioPluginMessageType type, T* object, void (T::*method)(const AudioPluginMessage*))
    {
        Unsubscribe(type, AudioPluginHandler::Bind(object, method));
    }
    // Subscribes when `on`, else unsubscribes: for a listener that does both with one list.
    template <class T>
    static void Listen(bool on, AudioPluginMessageType type, T* object, void (T::*method)(const AudioPluginMessage*))
    {
        if (on)
            Subscribe(type, object, method);
        else
            Unsubscribe(type, object, method);
    }
    // The same for each of a listener's messages and the method that hears it.
    template <class T> using Hearing = std::pair<AudioPluginMessageType, void (T::*)(const AudioPluginMessage*)>;
    template <class T> static void Listen(bool on, T* object, std::initializer_list<Hearing<T>> hearings)
    {
        for (auto& [type, method] : hearings) Listen(on, type, object, method);
    }

private:
    static inline std::map<AudioPluginMessageType, std::vector<AudioPluginHandler>> _listeners;
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
