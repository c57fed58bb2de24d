// Reading config assets, asynchronously, with success and failure events.
#include "framework/config/ConfigComponent.h"
#include "framework/config/ConfigEvents.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"

namespace tess {

namespace {
// Bound to the component (its first parameter): it ends if the component goes first.
Task<> ReadConfig(ConfigComponent& self, std::string assetName, UserData userData)
{
    double started = Time::RealTime();
    std::string error;
    try {
        auto* resources = Framework::Get<ResourceComponent>();
        // Thrown inside the try so that a missing resource component ends in the same failure
        // event as a failed load or parse.
        if (!resources) Throw(ErrorKind::Framework, "ConfigComponent", "There is no resource component.");
        AssetRef asset = co_await resources->LoadAssetAsync(assetName);
        self.ParseData(asset->Text(), assetName);
    } catch (const Error& e) {
        // Cancellation is no load failure: it leaves the coroutine here, so no event is fired and
        // `self` is not used again.
        if (e.Kind() == ErrorKind::Cancelled) throw;
        error = e.what();
    }
    auto* events = Framework::Get<EventComponent>();
    if (error.empty()) {
        auto e = LoadConfigSuccessEventArgs::Acquire();
        e->ConfigAssetName = assetName;
        e->Duration = static_cast<float>(Time::RealTime() - started);
        e->Data = userData;
        // Without an event component the record is simply dropped, yet the parsed values are
        // already in place.
        if (events) events->Fire(&self, std::move(e));
    } else {
        Log::Warn("Velmo Load config failure, asset name '{}', error message '{}'.", assetName, error);
        auto e = LoadConfigFailureEventArgs::Acquire();
        e->ConfigAssetName = assetName;
        e->ErrorMessage = error;
        e->Data = userData;
        if (events) events->Fire(&self, std::move(e));
    }
}
}  // namespace

// The priority is accepted but unused.
void ConfigComponent::ReadData(const std::string& configAssetName, int, const UserData& userData)
{
    // Returns without waiting for the load, so the values may arrive later; callers should wait
    // for the event. The coroutine takes the name and user data by value because the caller's
    // references may be gone when it resumes.
    ReadConfig(*this, configAssetName, userData).Detach();
}

}  // namespace tess
