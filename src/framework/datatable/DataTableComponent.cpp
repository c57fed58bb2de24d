/*
 * Fills a data table from an asset in a detached task and reports the outcome as an event. The
 * text comes from the resource component when there is one, otherwise from a file read after the
 * next frame begins. A load or parse error is kept as a message, and whether that message is empty
 * decides between the success and the failure event.
 */
#include "framework/datatable/DataTableComponent.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/io/File.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"

namespace tess {

void DataTableComponent::ReadData(DataTableBase& table, const std::string& assetName, int, const UserData& userData)
{
    Read(&table, assetName, userData).Detach();
}

Task<> DataTableComponent::Read(DataTableBase* table, std::string assetName, UserData userData)
{
    double started = Time::RealTime();
    std::string error;
    try {
        std::string text;
        if (auto* resources = Framework::Get<ResourceComponent>()) {
            AssetRef asset = co_await resources->LoadAssetAsync(assetName);
            text = std::string(asset->Text());
        } else {
            co_await NextFrame();
            text = File::ReadText(assetName);
        }
        // The table may have been destroyed while its text loaded.
        bool alive = false;
        // Only the address is compared: `table` may already dangle here, so it must not be
        // dereferenced before it is found among the owned tables.
        for (auto& [key, t] : m_tables)
            if (t.get() == table) alive = true;
        if (!alive) Throw(ErrorKind::Framework, "DataTableComponent", "The data table was destroyed while it loaded.");
        table->ParseData(text, userData, assetName);
    } catch (const Error& e) {
        // Cancellation leaves the task with no event; this handler stands first so that the
        // general one below can not turn it into a failure.
        if (e.Kind() == ErrorKind::Cancelled) throw;
        error = e.what();
    } catch (const std::exception& e) {
        error = e.what();
    }
    auto* events = Framework::Get<EventComponent>();
    if (error.empty()) {
        auto e = LoadDataTableSuccessEventArgs::Acquire();
        e->DataTableAssetName = assetName;
        // Counts from the start of the task, so waiting for the asset and parsing are both
        // included.
        e->Duration = static_cast<float>(Time::RealTime() - started);
        e->Data = userData;
        if (events) events->Fire(this, std::move(e));
    } else {
        Log::Warn("Velmo Load data table failure, asset name '{}', error message '{}'.", assetName, error);
        auto e = LoadDataTableFailureEventArgs::Acquire();
        e->DataTableAssetName = assetName;
        e->ErrorMessage = error;
        e->Data = userData;
        if (events) events->Fire(this, std::move(e));
    }
}

}  // namespace tess
