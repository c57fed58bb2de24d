// Reading dictionary assets, asynchronously, with success and failure events.
#include "framework/localization/LocalizationComponent.h"
#include "framework/localization/LocalizationEvents.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"

namespace tess {

namespace {
// Name and user data are taken by value, because the coroutine outlives the call that started it
// and the caller's references may be gone after the await. An empty `error` at the end means
// success; otherwise it holds the message for the failure event.
Task<> ReadDictionary(LocalizationComponent& self, std::string assetName, UserData userData)
{
    double started = Time::RealTime();
    std::string error;
    try {
        auto* resources = Framework::Get<ResourceComponent>();
        if (!resources) Throw(ErrorKind::Framework, "LocalizationComponent", "There is no resource component.");
        AssetRef asset = co_await resources->LoadAssetAsync(assetName);
        // Sent before parsing, so this event is fired even when the parse then fails.
        if (auto* events = Framework::Get<EventComponent>()) {
            auto update = LoadDictionaryUpdateEventArgs::Acquire();
            update->DictionaryAssetName = assetName;
            update->Progress = 1;
            update->Data = userData;
            events->Fire(&self, std::move(update));
        }
        // A parser can fail by returning false or by throwing an `Error`; both end in the failure
        // event.
        if (!self.ParseData(asset->Text(), userData)) error = "Can not parse dictionary '" + assetName + "'.";
    } catch (const Error& e) {
        // Cancellation is passed on and fires neither a success nor a failure event.
        if (e.Kind() == ErrorKind::Cancelled) throw;
        error = e.what();
    }
    auto* events = Framework::Get<EventComponent>();
    if (error.empty()) {
        auto e = LoadDictionarySuccessEventArgs::Acquire();
        e->DictionaryAssetName = assetName;
        // Covers loading and parsing together.
        e->Duration = static_cast<float>(Time::RealTime() - started);
        e->Data = userData;
        if (events) events->Fire(&self, std::move(e));
    } else {
        // Logged whether or not there is an event component to receive the failure.
        Log::Warn("Velmo Load dictionary failure, asset name '{}', error message '{}'.", assetName, error);
        auto e = LoadDictionaryFailureEventArgs::Acquire();
        e->DictionaryAssetName = assetName;
        e->ErrorMessage = error;
        e->Data = userData;
        if (events) events->Fire(&self, std::move(e));
    }
}
}  // namespace

void LocalizationComponent::ReadData(const std::string& dictionaryAssetName, int, const UserData& userData)
{
    // Bound to this component: it ends if the component goes first.
    ReadDictionary(*this, dictionaryAssetName, userData).Detach();
}

}  // namespace tess
