/*
 * Turns the framework's callbacks and events into coroutines: an operation starts work on its
 * component, then RunSteps runs a step at each frame end until it reports a result, an error, or
 * neither, which means cancelled. Event handlers write into a record and the step reads it; some
 * steps also poll the component by id. Records of form opens and entity shows are found in static
 * maps, those of scenes, dictionaries, downloads and web requests travel as the event's user data.
 * Asset loads use callbacks, and close waits a shared flag. SubscribeEvent has to run first,
 * because it connects the handlers and sets the validity flag.
 */
#include "game/foundation/Awaitable.h"

#include "engine/core/Error.h"
#include "engine/core/ScopeExit.h"
#include "engine/core/TypeName.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/localization/LocalizationEvents.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/scene/SceneComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIEvents.h"

#include <exception>
#include <map>

namespace Tessary2 {

namespace {

using tess::CancellationToken;
using tess::ErrorKind;
using tess::Task;

// A tracking record from the reference pool, back to it when the last holder lets go.
template <class R> std::shared_ptr<R> AcquireRecord()
{
    // Ownership moves from the pool into the shared pointer. The deleter wraps the raw pointer up
    // again for the pool, so a record goes back only after the map, the step and the event data
    // have all dropped their share.
    return std::shared_ptr<R>(tess::ReferencePool::Acquire<R>().release(),
                              [](R* r) { tess::ReferencePool::Release(std::unique_ptr<tess::IReference>(r)); });
}

// What a record travels as through the framework: a value its handlers recognise by class.
template <class R> tess::UserData Carry(const std::shared_ptr<R>& record) { return tess::UserData::Value(record); }
// Answers null when the data holds no such record. The handlers test for that, so an event raised
// by work started elsewhere, with other user data, passes without effect.
template <class R> R* Carried(const tess::UserData& data)
{
    auto* record = data.ValueAs<std::shared_ptr<R>>();
    return record ? record->get() : nullptr;
}

[[noreturn]] void ThrowCancelled() { tess::Throw(ErrorKind::Cancelled, "Awaitable", "The operation was canceled."); }
[[noreturn]] void ThrowFailure(const std::string& message) { tess::Throw(ErrorKind::Framework, "Awaitable", message); }

// One frame-driven operation. Each frame, at its end, `step` runs: it answers true while the
// operation is pending, and otherwise has settled `result` or `error` (a null error and no result
// is a cancellation). While pending, a cancelled token ends the operation unless the step itself
// deals with the token. `onReturn` runs however the operation ends.
template <class T> struct Step {
    std::function<bool(std::optional<T>& result, std::exception_ptr& error)> step;
    bool tokenEndsPending = true;
};

// The arguments are taken by value because the coroutine suspends: a reference to a caller's local
// could be dangling by the next frame.
template <class T> Task<T> RunSteps(Step<T> op, CancellationToken token, std::function<void()> onReturn)
{
    // A scope guard rather than a call at the end, since the loop is left by co_return and by
    // several throws. It may refer to onReturn because a coroutine's parameters outlive its local
    // variables.
    tess::ScopeExit finally([&onReturn] {
        if (onReturn) onReturn();
    });
    if (token.IsCancelled()) ThrowCancelled();
    for (;;) {
        // The wait comes before the first step, so even work that finished inside the starting
        // call is settled at a frame end and not at once.
        co_await tess::EndOfFrame();
        std::optional<T> result;
        std::exception_ptr error;
        // The step runs before the token is looked at below, so a step that handles the token can
        // first remove or close what it started. A step that ignores the token and finishes in the
        // frame of the cancellation still delivers its result.
        if (!op.step(result, error)) {
            if (error) std::rethrow_exception(error);
            if (!result) ThrowCancelled();
            co_return std::move(*result);
        }
        if (op.tokenEndsPending && token.IsCancelled()) ThrowCancelled();
    }
}

// Result of operations that yield no value. An optional of it can still tell done from cancelled,
// which an optional of void could not express.
struct Unit {};

// Throws and catches at once to get an exception_ptr, so that a step can hand its error back
// through its out parameter and RunSteps rethrows it in the awaiting coroutine.
std::exception_ptr Failure(const std::string& message)
{
    try {
        ThrowFailure(message);
    } catch (...) {
        return std::current_exception();
    }
}

// Shared between the map and the waiters: the map entry can be erased while waiters go on reading
// the flag through their own pointer.
struct CloseWait {
    bool closed = false;
};

// Keyed by the serial id that OpenUIForm returned. OpenUIFormAsync enters the record and removes
// it when the operation ends, whatever the outcome.
std::map<int, std::shared_ptr<OpenUIFormEventData>>& OpenForms()
{
    static std::map<int, std::shared_ptr<OpenUIFormEventData>> map;
    return map;
}
// Keyed by the entity id, which the caller chooses. The same id can be shown again while an
// earlier show is pending, so an entry may be replaced and its owner has to compare before
// erasing.
std::map<int, std::shared_ptr<ShowEntityEventData>>& EntityShows()
{
    static std::map<int, std::shared_ptr<ShowEntityEventData>> map;
    return map;
}
std::map<int, std::shared_ptr<CloseWait>>& CloseWaits()
{
    static std::map<int, std::shared_ptr<CloseWait>> map;
    return map;
}

// Subscribes a handler for one class of event. The static_cast relies on the component raising E's
// id with arguments of class E and no other.
template <class E> void On(tess::EventComponent& events, std::function<void(E&)> handler)
{
    events.Subscribe(E::EventId(), tess::EventHandler::Of([handler](tess::Object*, tess::GameEventArgs& e) {
                         handler(static_cast<E&>(e));
                     }));
}

// The step of a download or web request: pending while its component works on it, one frame
// more for its last event, then the result its record holds; gone without one is a cancellation.
// A cancelled token takes the task out of its component, so that a late answer lands nowhere.
template <class C, class R, class Result>
Step<Result> WebTaskStep(C* component, int serialId, CancellationToken token, std::shared_ptr<R> record,
                         bool checksValidity, bool (C::*remove)(int), Result (*settle)(const R&))
{
    tess::Ref<C> owner(component);
    // Held by pointer because the step is a const lambda inside a copyable std::function: it could
    // not change a captured bool, and copies have to share one flag.
    auto grace = std::make_shared<bool>(true);
    Step<Result> op;
    op.step = [=](std::optional<Result>& result, std::exception_ptr&) {
        if (checksValidity && !Awaitable::IsValid()) return false;
        // Tested before the record, so a cancellation wins even over an answer that has already
        // arrived. The result stays empty, which RunSteps turns into a cancellation.
        if (token.IsCancelled()) {
            if (C* c = owner.Get()) (c->*remove)(serialId);
            return false;
        }
        // A component that is gone counts as having no status. The code then goes on to the
        // record, so an answer recorded earlier is still delivered.
        auto status = owner ? owner->GetStatus(serialId) : std::nullopt;
        if (status && *status != tess::WebTaskStatus::Done) return true;
        // Example: at the end of frame 10 the status is Done or missing, so the flag is spent and
        // the step stays pending. At the end of frame 11 a finished record gives the result, an
        // unfinished one a cancellation.
        if (*grace) {
            *grace = false;
            return true;
        }
        // A failed task also settles as a result: the settle function puts IsError and the message
        // into it, and the step's error is never set.
        if (record->IsFinished) result = settle(*record);
        return false;
    };
    return op;
}

DownloadResult SettleDownload(const DownloadEventData& r)
{
    return r.IsError ? DownloadResult::CreateFailure(r.ErrorMessage) : DownloadResult::Create(r.DownloadLength);
}
WebRequestResult SettleWebRequest(const WebRequestEventData& r)
{
    return r.IsError ? WebRequestResult::CreateFailure(r.ErrorMessage) : WebRequestResult::Create(r.Bytes);
}

}  // namespace

std::string Awaitable::TypeName(const std::type_info& type) { return tess::ReadableTypeName(type); }

size_t Awaitable::OpenFormsInFlight() { return OpenForms().size(); }
size_t Awaitable::EntityShowsInFlight() { return EntityShows().size(); }
size_t Awaitable::CloseWaitsInFlight() { return CloseWaits().size(); }

namespace {
// Handlers of the records that an event carries as user data.
template <class R, class E> void Settles(tess::EventComponent& events, std::function<void(R&, E&)> extra = nullptr)
{
    // The event only marks the record; the awaiting code resumes later, when the step reads it at
    // a frame end. The extra handler copies what the result needs, such as the response bytes, out
    // of the event.
    On<E>(events, [extra](E& e) {
        if (auto* r = Carried<R>(e.Data)) {
            r->IsFinished = true;
            r->IsError = false;
            if (extra) extra(*r, e);
        }
    });
}
template <class R, class E> void Fails(tess::EventComponent& events, std::function<std::string(E&)> message = nullptr)
{
    On<E>(events, [message](E& e) {
        if (auto* r = Carried<R>(e.Data)) {
            r->IsFinished = true;
            r->IsError = true;
            // A given message function goes first. Otherwise the event's own ErrorMessage is used,
            // and the compile-time test lets event classes without such a member be used here too.
            if (message) {
                r->ErrorMessage = message(e);
            } else if constexpr (requires { e.ErrorMessage; }) {
                r->ErrorMessage = e.ErrorMessage;
            }
        }
    });
}
template <class R, class E> void Reports(tess::EventComponent& events)
{
    // Progress goes straight to the caller's callback while the event is handled, without waiting
    // for the step. The callback is empty when the caller passed none.
    On<E>(events, [](E& e) {
        if (auto* r = Carried<R>(e.Data); r && r->UpdateEvent) r->UpdateEvent(e.Progress);
    });
}
// Handlers of the records kept by serial id or entity id.
template <class E, class R>
void Keyed(tess::EventComponent& events, std::map<int, std::shared_ptr<R>>& (*records)(), int E::* id,
           std::function<void(R&, E&)> act)
{
    // The map is asked for anew at each event. An id without an entry belongs to a form or entity
    // that was not opened through this class, or whose operation has ended, and is ignored.
    On<E>(events, [records, id, act](E& e) {
        if (auto it = records().find(e.*id); it != records().end()) act(*it->second, e);
    });
}
// No finished flag is set, as these records have none: OpeningStep learns of success by asking the
// component for the object. The record matters for its error and its progress callback.
template <class R, class E> void KeyedSucceeds(R& r, E&) { r.IsError = false; }
template <class R, class E> void KeyedFails(R& r, E& e)
{
    r.IsError = true;
    r.ErrorMessage = e.ErrorMessage;
}
template <class R, class E> void KeyedReports(R& r, E& e)
{
    if (r.UpdateEvent) r.UpdateEvent(e.Progress);
}
}  // namespace

// Can be called again after a restart. Clearing the first two maps drops just the map's share of
// each record, and steps still pending keep their own.
void Awaitable::SubscribeEvent()
{
    OpenForms().clear();
    EntityShows().clear();
    // A wait from before a restart would never be told of its form's close: it is let go.
    for (auto& [serialId, wait] : CloseWaits()) wait->closed = true;
    // Waiters hold their own pointer to the flag set above, so dropping the entries does not take
    // it from them.
    CloseWaits().clear();
    // Once per event component: a second subscription would report every progress twice.
    static tess::Ref<tess::EventComponent> subscribed;
    auto* events = tess::Framework::Get<tess::EventComponent>();
    // With the same component the whole block is skipped, and the call just empties the maps and
    // sets the flag. UnsubscribeEvent leaves the handlers connected, so they are still there in
    // that case. A new component gets its own set.
    if (events && subscribed != events) {
        subscribed = events;
        using namespace tess;
        using Form = OpenUIFormEventData;
        using Entity = ShowEntityEventData;
        // Forms and entities are looked up by id because their user data slot carries the caller's
        // own data, which leaves no room for the record.
        Keyed<OpenUIFormSuccessEventArgs, Form>(*events, OpenForms, &OpenUIFormSuccessEventArgs::SerialId,
                                                KeyedSucceeds<Form, OpenUIFormSuccessEventArgs>);
        Keyed<OpenUIFormFailureEventArgs, Form>(*events, OpenForms, &OpenUIFormFailureEventArgs::SerialId,
                                                KeyedFails<Form, OpenUIFormFailureEventArgs>);
        Keyed<OpenUIFormUpdateEventArgs, Form>(*events, OpenForms, &OpenUIFormUpdateEventArgs::SerialId,
                                               KeyedReports<Form, OpenUIFormUpdateEventArgs>);
        // Marks the wait before erasing it. The erased entry means that a later wait under the
        // same id starts with a fresh flag instead of one already closed.
        On<CloseUIFormCompleteEventArgs>(*events, [](auto& e) {
            if (auto it = CloseWaits().find(e.SerialId); it != CloseWaits().end()) {
                it->second->closed = true;
                CloseWaits().erase(it);
            }
        });
        Keyed<ShowEntitySuccessEventArgs, Entity>(*events, EntityShows, &ShowEntitySuccessEventArgs::EntityId,
                                                  KeyedSucceeds<Entity, ShowEntitySuccessEventArgs>);
        Keyed<ShowEntityFailureEventArgs, Entity>(*events, EntityShows, &ShowEntityFailureEventArgs::EntityId,
                                                  KeyedFails<Entity, ShowEntityFailureEventArgs>);
        Keyed<ShowEntityUpdateEventArgs, Entity>(*events, EntityShows, &ShowEntityUpdateEventArgs::EntityId,
                                                 KeyedReports<Entity, ShowEntityUpdateEventArgs>);
        // From here on the record itself comes back as user data, so two operations on the same
        // asset name or address are told apart without an id.
        Settles<LoadSceneEventData, LoadSceneSuccessEventArgs>(*events);
        Fails<LoadSceneEventData, LoadSceneFailureEventArgs>(*events);
        Reports<LoadSceneEventData, LoadSceneUpdateEventArgs>(*events);
        Settles<UnloadSceneEventData, UnloadSceneSuccessEventArgs>(*events);
        Fails<UnloadSceneEventData, UnloadSceneFailureEventArgs>(
            *events, [](auto& e) { return fmt::format("Unload scene {} failure.", e.SceneAssetName); });
        Settles<WebRequestEventData, WebRequestSuccessEventArgs>(*events, [](auto& r, auto& e) { r.Bytes = e.Bytes; });
        Fails<WebRequestEventData, WebRequestFailureEventArgs>(*events);
        // Only tells the caller that the request has started; the record is not marked finished,
        // so the step goes on waiting.
        On<WebRequestStartEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<WebRequestEventData>(e.Data); r && r->StartEvent) r->StartEvent();
        });
        Settles<DownloadEventData, DownloadSuccessEventArgs>(
            *events, [](auto& r, auto& e) { r.DownloadLength = e.CurrentLength; });
        Fails<DownloadEventData, DownloadFailureEventArgs>(*events);
        On<DownloadStartEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<DownloadEventData>(e.Data); r && r->StartEvent) r->StartEvent(e.CurrentLength);
        });
        // Reported as a length and not as a float progress, which is why the general Reports
        // handler does not fit.
        On<DownloadUpdateEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<DownloadEventData>(e.Data); r && r->UpdateEvent) r->UpdateEvent(e.CurrentLength);
        });
        Settles<ReadDataEventData, LoadDictionarySuccessEventArgs>(*events);
        Fails<ReadDataEventData, LoadDictionaryFailureEventArgs>(*events);
        Reports<ReadDataEventData, LoadDictionaryUpdateEventArgs>(*events);
    }
    // Set last, once the handlers are in place. This also undoes UnsubscribeEvent, which does
    // nothing but clear the flag.
    s_IsValid = true;
}

// The class check comes in as a function and a name, so this body need not be a template.
// LoadAssetAsync can cast the result statically because an asset is returned only after isType
// accepted it.
Task<tess::AssetRef> Awaitable::LoadAsset(tess::ResourceComponent* resource, std::string assetName, int priority,
                                          CancellationToken token, int, ProgressCallback progress,
                                          DependencyAssetCallback, std::function<bool(const tess::AssetRef&)> isType,
                                          std::string typeName)
{
    if (token.IsCancelled()) ThrowCancelled();
    // Lives on the heap, shared by the callbacks and the step. The step can end early when the
    // operations become invalid, and a callback that comes later still needs somewhere to write.
    struct Load {
        bool finished = false;
        tess::AssetRef asset;
        bool failed = false;
        std::string message;
    };
    auto load = std::make_shared<Load>();
    tess::LoadAssetCallbacks callbacks;
    callbacks.success = [load](const std::string&, const tess::AssetRef& asset, float, const tess::UserData&) {
        load->finished = true;
        load->asset = asset;
    };
    callbacks.failure = [load](const std::string&, tess::LoadResourceStatus, const std::string& error,
                               const tess::UserData&) {
        load->finished = true;
        load->failed = true;
        load->message = error;
    };
    if (progress) callbacks.update = [progress](const std::string&, float p, const tess::UserData&) { progress(p); };
    resource->LoadAsset(assetName, priority, std::move(callbacks));

    tess::Ref<tess::ResourceComponent> owner(resource);
    Step<tess::AssetRef> op;
    // The load runs on whatever happens to the token: a cancellation is settled once it finished.
    op.tokenEndsPending = false;
    op.step = [load, owner, token, isType, typeName](std::optional<tess::AssetRef>& result, std::exception_ptr& error) {
        auto unload = [&] {
            if (load->asset && owner) owner->UnloadAsset(load->asset);
        };
        if (!IsValid()) return false;
        if (!load->finished) return true;
        // Reached only after the load has finished, so there is an asset to give back. A failed
        // load delivered none, and a cancelled token takes precedence over its error.
        if (token.IsCancelled()) {
            if (!load->failed) unload();
            return false;
        }
        if (load->failed) {
            error = Failure(load->message);
            return false;
        }
        if (isType(load->asset)) {
            result = load->asset;
            return false;
        }
        // The class name is read before the asset is unloaded. A load that succeeds with a null
        // asset also ends here, since the dynamic_cast in isType gives null for it: the message
        // then says the load type is null.
        std::string loaded = "null";
        if (const tess::Asset* raw = load->asset.get()) loaded = TypeName(typeid(*raw));
        unload();
        error = Failure(fmt::format("Load asset failure load type is {} but asset type is {}.", loaded, typeName));
        return false;
    };
    co_return co_await RunSteps(std::move(op), token, nullptr);
}

namespace {
// A form open or an entity show, as its step sees it.
template <class T> struct Opening {
    std::function<bool()> alive;  // its component is still there
    // This and the two functions below use the component without testing it, so a step has to ask
    // alive first in each run.
    std::function<bool()> loading;
    std::function<T*()> get;
    std::function<void()> takeBack;  // close or hide, loading or shown
};

// Pending while it loads, then the object. Gone without a failure is a cancellation, one frame
// after it was first seen gone (its failure event comes a frame late). A cancelled token takes
// it back.
template <class T>
Step<T*> OpeningStep(Opening<T> opening, CancellationToken token, std::shared_ptr<ProgressEventData> record)
{
    auto grace = std::make_shared<bool>(true);
    Step<T*> op;
    op.step = [opening, token, grace, record](std::optional<T*>& result, std::exception_ptr& error) {
        if (!Awaitable::IsValid() || !opening.alive()) return false;
        if (token.IsCancelled()) {
            // Covers both stages: an object still loading and one already shown are taken back. If
            // neither holds there is nothing to close or hide, and the call is left out.
            if (opening.loading() || opening.get()) opening.takeBack();
            return false;
        }
        if (opening.loading()) return true;
        if (T* shown = opening.get()) {
            result = shown;
            return false;
        }
        // Example: the form is neither loading nor there at the end of frame 20, so the step waits
        // once. At the end of frame 21 an error in the record fails the task; without one the
        // empty result means cancelled.
        if (*grace) {
            *grace = false;
            return true;
        }
        if (record->IsError) error = Failure(record->ErrorMessage);
        return false;
    };
    return op;
}
}  // namespace

Task<tess::UIForm*> Awaitable::OpenUIFormAsync(tess::UIComponent* ui, std::string uiFormAssetName,
                                               std::string uiGroupName, int priority, bool pauseCoveredUIForm,
                                               tess::UserData userData, CancellationToken token,
                                               ProgressCallback progress, DependencyAssetCallback dependency)
{
    if (token.IsCancelled()) ThrowCancelled();
    auto record = AcquireRecord<OpenUIFormEventData>();
    record->UpdateEvent = std::move(progress);
    record->DependencyAssetEvent = std::move(dependency);
    int serialId = ui->OpenUIForm(uiFormAssetName, uiGroupName, priority, pauseCoveredUIForm, userData);
    // The serial id exists only once OpenUIForm has returned, so the record cannot be entered
    // earlier. Success does not depend on it, because the step asks the component.
    OpenForms()[serialId] = record;

    tess::Ref<tess::UIComponent> owner(ui);
    Opening<tess::UIForm> opening;
    opening.alive = [owner] { return bool(owner); };
    opening.loading = [owner, serialId] { return owner->IsLoadingUIForm(serialId); };
    opening.get = [owner, serialId] { return owner->GetUIForm(serialId); };
    opening.takeBack = [owner, serialId] { owner->CloseUIForm(serialId); };
    // Erasing by id alone is enough here, as the id came from this very call; the entity version
    // has to compare records.
    co_return co_await RunSteps(OpeningStep(std::move(opening), token, record), token,
                                [serialId] { OpenForms().erase(serialId); });
}

Task<tess::EntityLogic*> Awaitable::ShowEntityAsync(tess::EntityComponent* entity, int entityId,
                                                    std::string entityLogicType, std::string entityAssetName,
                                                    std::string entityGroupName, int priority, tess::UserData userData,
                                                    CancellationToken token, ProgressCallback progress,
                                                    DependencyAssetCallback dependency)
{
    if (token.IsCancelled()) ThrowCancelled();
    auto record = AcquireRecord<ShowEntityEventData>();
    record->UpdateEvent = std::move(progress);
    record->DependencyAssetEvent = std::move(dependency);
    // In the map before the show starts: a layout at hand is told of at once.
    auto& entry = EntityShows()[entityId];
    // Keeps the record of an earlier show of the same id. Example: entity 7 is loading with record
    // A, and a second show enters B. If ShowEntity throws, A is put back and goes on receiving its
    // events; with no earlier record the entry is erased.
    auto previous = std::exchange(entry, record);
    try {
        entity->ShowEntity(entityId, entityLogicType, entityAssetName, entityGroupName, priority, userData);
    } catch (...) {
        if (previous)
            EntityShows()[entityId] = std::move(previous);
        else
            EntityShows().erase(entityId);
        // RunSteps has not been entered yet, so its cleanup does not cover this failure. The map
        // is restored by hand and the caller gets the component's own error.
        throw;
    }

    tess::Ref<tess::EntityComponent> owner(entity);
    Opening<tess::EntityLogic> opening;
    opening.alive = [owner] { return bool(owner); };
    opening.loading = [owner, entityId] { return owner->IsLoadingEntity(entityId); };
    opening.get = [owner, entityId] { return owner->GetEntity(entityId); };
    opening.takeBack = [owner, entityId] { owner->HideEntity(entityId); };
    co_return co_await RunSteps(OpeningStep(std::move(opening), token, record), token, [entityId, record] {
        // A later show of the same id may have taken the place.
        if (auto it = EntityShows().find(entityId); it != EntityShows().end() && it->second == record)
            EntityShows().erase(it);
    });
}

namespace {
// The step of a scene load or unload, settled by its record's events.
template <class R> Step<Unit> FinishedStep(std::shared_ptr<R> record)
{
    Step<Unit> op;
    op.step = [record](std::optional<Unit>& result, std::exception_ptr& error) {
        // These operations take no token and do not poll the component. They end through the
        // success or failure event of their record, or when the validity flag is cleared.
        if (!Awaitable::IsValid()) return false;
        if (!record->IsFinished) return true;
        if (record->IsError)
            error = Failure(record->ErrorMessage);
        else
            result = Unit{};
        return false;
    };
    return op;
}
}  // namespace

Task<> Awaitable::LoadSceneAsync(tess::SceneComponent* scene, std::string sceneAssetName, int priority,
                                 ProgressCallback progress, DependencyAssetCallback dependency)
{
    auto record = AcquireRecord<LoadSceneEventData>();
    record->UpdateEvent = std::move(progress);
    record->DependencyAssetEvent = std::move(dependency);
    // The record is complete with its callbacks before the call, so progress or an outcome
    // reported during the call finds them in place.
    scene->LoadScene(sceneAssetName, priority, Carry(record));
    co_await RunSteps(FinishedStep(record), {}, nullptr);
}

Task<> Awaitable::UnLoadSceneAsync(tess::SceneComponent* scene, std::string sceneAssetName)
{
    auto record = AcquireRecord<UnloadSceneEventData>();
    scene->UnloadScene(sceneAssetName, Carry(record));
    co_await RunSteps(FinishedStep(record), {}, nullptr);
}

Task<> Awaitable::WaitUIFormClose(tess::UIComponent* ui, int serialId)
{
    // A form that is not there will raise no close event, so waiting for it would not end.
    if (!ui || !ui->HasUIForm(serialId)) co_return;
    auto& wait = CloseWaits()[serialId];
    // The first waiter finds a null entry and creates the flag; later waiters on the same form
    // take the existing one.
    if (!wait) wait = std::make_shared<CloseWait>();
    // A copy of the pointer, not the reference into the map: the close handler erases that entry
    // before the waiter looks at the flag.
    std::shared_ptr<CloseWait> shared = wait;
    // The close event comes in a frame: the wait keeps no frame coming until then.
    co_await tess::UntilSomethingRuns([shared] { return shared->closed; });
}

Task<> Awaitable::ReadDataAsync(tess::LocalizationComponent* localization, std::string dictionaryAssetName,
                                int priority, ProgressCallback progress, DependencyAssetCallback dependency)
{
    auto record = AcquireRecord<ReadDataEventData>();
    record->UpdateEvent = std::move(progress);
    record->DependencyAssetEvent = std::move(dependency);
    localization->ReadData(dictionaryAssetName, priority, Carry(record));
    co_await RunSteps(FinishedStep(record), {}, nullptr);
}

Task<DownloadResult> Awaitable::DownloadAsync(tess::DownloadComponent* download, std::string downloadPath,
                                              std::string downloadUri, std::string tag, int priority,
                                              CancellationToken token, std::function<void(int64_t)> start,
                                              std::function<void(int64_t)> update)
{
    // Tested before anything is added, so an already cancelled call leaves no task behind in the
    // component.
    if (token.IsCancelled()) ThrowCancelled();
    auto record = AcquireRecord<DownloadEventData>();
    record->StartEvent = std::move(start);
    record->UpdateEvent = std::move(update);
    // The id and the record do different jobs: the step uses the id to poll the status and to
    // remove the task, while the events write to the record.
    int serialId = download->AddDownload(downloadPath, downloadUri, tag, priority, Carry(record));
    auto op =
        WebTaskStep(download, serialId, token, record, true, &tess::DownloadComponent::RemoveDownload, &SettleDownload);
    co_return co_await RunSteps(std::move(op), token, nullptr);
}

Task<WebRequestResult> Awaitable::WebRequestAsync(tess::WebRequestComponent* web, std::string webRequestUri,
                                                  std::optional<tess::WebRequestComponent::FormFields> form,
                                                  std::string tag, int priority, CancellationToken token,
                                                  std::function<void()> start)
{
    // No raw body is passed, whether or not there is a form. StartWebRequest takes that absence as
    // the mark of the plain and form kind.
    return StartWebRequest(web, std::move(webRequestUri), std::nullopt, std::move(form), std::move(tag), priority,
                           std::move(token), std::move(start));
}

Task<WebRequestResult> Awaitable::WebRequestAsync(tess::WebRequestComponent* web, std::string webRequestUri,
                                                  tess::Bytes postData, std::string tag, int priority,
                                                  CancellationToken token, std::function<void()> start)
{
    // The bytes are copied into a string. Empty postData still gives a body that is present but
    // has length zero, so it is not mistaken for a plain request.
    return StartWebRequest(web, std::move(webRequestUri), std::string(postData.begin(), postData.end()), std::nullopt,
                           std::move(tag), priority, std::move(token), std::move(start));
}

Task<WebRequestResult> Awaitable::StartWebRequest(tess::WebRequestComponent* web, std::string uri,
                                                  std::optional<std::string> body,
                                                  std::optional<tess::WebRequestComponent::FormFields> form,
                                                  std::string tag, int priority, CancellationToken token,
                                                  std::function<void()> start)
{
    if (token.IsCancelled()) ThrowCancelled();
    // Means that there is no raw body, so it is true for a plain GET as well. Example: with
    // neither form nor body it is true, and the step below is told not to check validity.
    bool withForm = !body;
    auto record = AcquireRecord<WebRequestEventData>();
    record->StartEvent = std::move(start);
    // A form selects the overload that takes fields. Otherwise the optional body is passed on,
    // empty for a GET and filled for a POST of bytes.
    int serialId = form ? web->AddWebRequest(uri, *form, tag, priority, Carry(record))
                        : web->AddWebRequest(uri, std::move(body), tag, priority, Carry(record));
    // The plain and form request does not look at validity.
    auto op = WebTaskStep(web, serialId, token, record, !withForm, &tess::WebRequestComponent::RemoveWebRequest,
                          &SettleWebRequest);
    co_return co_await RunSteps(std::move(op), token, nullptr);
}

}  // namespace Tessary2
