#include "game/foundation/Awaitable.h"

#include "engine/core/Error.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/localization/LocalizationEvents.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIEvents.h"

#include <cxxabi.h>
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
    return std::shared_ptr<R>(tess::ReferencePool::Acquire<R>().release(),
                              [](R* r) { tess::ReferencePool::Release(std::unique_ptr<tess::IReference>(r)); });
}

// What a record travels as through the framework: a value its handlers recognise by class.
template <class R> tess::UserData Carry(const std::shared_ptr<R>& record) { return tess::UserData::Value(record); }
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

struct Finally {
    std::function<void()> action;
    ~Finally()
    {
        if (action) action();
    }
};

template <class T> Task<T> RunSteps(Step<T> op, CancellationToken token, std::function<void()> onReturn)
{
    Finally finally{std::move(onReturn)};
    if (token.IsCancelled()) ThrowCancelled();
    for (;;) {
        co_await tess::EndOfFrame();
        std::optional<T> result;
        std::exception_ptr error;
        if (!op.step(result, error)) {
            if (error) std::rethrow_exception(error);
            if (!result) ThrowCancelled();
            co_return std::move(*result);
        }
        if (op.tokenEndsPending && token.IsCancelled()) ThrowCancelled();
    }
}

struct Unit {};

std::exception_ptr Failure(const std::string& message)
{
    try {
        ThrowFailure(message);
    } catch (...) {
        return std::current_exception();
    }
}

struct CloseWait {
    bool closed = false;
};

std::map<int, std::shared_ptr<OpenUIFormEventData>>& OpenForms()
{
    static std::map<int, std::shared_ptr<OpenUIFormEventData>> map;
    return map;
}
std::map<int, std::shared_ptr<CloseWait>>& CloseWaits()
{
    static std::map<int, std::shared_ptr<CloseWait>> map;
    return map;
}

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
    auto grace = std::make_shared<bool>(true);
    Step<Result> op;
    op.step = [=](std::optional<Result>& result, std::exception_ptr&) {
        if (checksValidity && !Awaitable::IsValid()) return false;
        if (token.IsCancelled()) {
            if (C* c = owner.Get()) (c->*remove)(serialId);
            return false;
        }
        auto status = owner ? owner->GetStatus(serialId) : std::nullopt;
        if (status && *status != tess::WebTaskStatus::Done) return true;
        if (*grace) {
            *grace = false;
            return true;
        }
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

std::string Awaitable::TypeName(const std::type_info& type)
{
    int status = 0;
    char* text = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && text ? text : type.name();
    std::free(text);
    return name;
}

size_t Awaitable::OpenFormsInFlight() { return OpenForms().size(); }
size_t Awaitable::CloseWaitsInFlight() { return CloseWaits().size(); }

void Awaitable::SubscribeEvent()
{
    OpenForms().clear();
    // A wait from before a restart would never be told of its form's close: it is let go.
    for (auto& [serialId, wait] : CloseWaits()) wait->closed = true;
    CloseWaits().clear();
    // Once per event component: a second subscription would report every progress twice.
    static tess::Ref<tess::EventComponent> subscribed;
    auto* events = tess::Framework::Get<tess::EventComponent>();
    if (events && subscribed != events) {
        subscribed = events;
        On<tess::OpenUIFormSuccessEventArgs>(*events, [](auto& e) {
            if (auto it = OpenForms().find(e.SerialId); it != OpenForms().end()) it->second->IsError = false;
        });
        On<tess::OpenUIFormFailureEventArgs>(*events, [](auto& e) {
            if (auto it = OpenForms().find(e.SerialId); it != OpenForms().end()) {
                it->second->IsError = true;
                it->second->ErrorMessage = e.ErrorMessage;
            }
        });
        On<tess::OpenUIFormUpdateEventArgs>(*events, [](auto& e) {
            if (auto it = OpenForms().find(e.SerialId); it != OpenForms().end() && it->second->UpdateEvent)
                it->second->UpdateEvent(e.Progress);
        });
        On<tess::CloseUIFormCompleteEventArgs>(*events, [](auto& e) {
            if (auto it = CloseWaits().find(e.SerialId); it != CloseWaits().end()) {
                it->second->closed = true;
                CloseWaits().erase(it);
            }
        });
        On<tess::WebRequestSuccessEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<WebRequestEventData>(e.Data)) {
                r->IsFinished = true;
                r->IsError = false;
                r->Bytes = e.Bytes;
            }
        });
        On<tess::WebRequestFailureEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<WebRequestEventData>(e.Data)) {
                r->IsFinished = true;
                r->IsError = true;
                r->ErrorMessage = e.ErrorMessage;
            }
        });
        On<tess::WebRequestStartEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<WebRequestEventData>(e.Data); r && r->StartEvent) r->StartEvent();
        });
        On<tess::DownloadSuccessEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<DownloadEventData>(e.Data)) {
                r->IsFinished = true;
                r->IsError = false;
                r->DownloadLength = e.CurrentLength;
            }
        });
        On<tess::DownloadFailureEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<DownloadEventData>(e.Data)) {
                r->IsFinished = true;
                r->IsError = true;
                r->ErrorMessage = e.ErrorMessage;
            }
        });
        On<tess::DownloadStartEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<DownloadEventData>(e.Data); r && r->StartEvent) r->StartEvent(e.CurrentLength);
        });
        On<tess::DownloadUpdateEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<DownloadEventData>(e.Data); r && r->UpdateEvent) r->UpdateEvent(e.CurrentLength);
        });
        On<tess::LoadDictionarySuccessEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<ReadDataEventData>(e.Data)) {
                r->IsFinished = true;
                r->IsError = false;
            }
        });
        On<tess::LoadDictionaryUpdateEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<ReadDataEventData>(e.Data); r && r->UpdateEvent) r->UpdateEvent(e.Progress);
        });
        On<tess::LoadDictionaryFailureEventArgs>(*events, [](auto& e) {
            if (auto* r = Carried<ReadDataEventData>(e.Data)) {
                r->IsFinished = true;
                r->IsError = true;
                r->ErrorMessage = e.ErrorMessage;
            }
        });
    }
    s_IsValid = true;
}

Task<tess::AssetRef> Awaitable::LoadAsset(tess::ResourceComponent* resource, std::string assetName, int priority,
                                          CancellationToken token, int, ProgressCallback progress,
                                          DependencyAssetCallback, std::function<bool(const tess::AssetRef&)> isType,
                                          std::string typeName)
{
    if (token.IsCancelled()) ThrowCancelled();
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
        std::string loaded = "null";
        if (const tess::Asset* raw = load->asset.get()) loaded = TypeName(typeid(*raw));
        unload();
        error = Failure(fmt::format("Load asset failure load type is {} but asset type is {}.", loaded, typeName));
        return false;
    };
    co_return co_await RunSteps(std::move(op), token, nullptr);
}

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
    OpenForms()[serialId] = record;

    tess::Ref<tess::UIComponent> owner(ui);
    auto grace = std::make_shared<bool>(true);
    Step<tess::UIForm*> op;
    op.step = [owner, serialId, token, grace, record](std::optional<tess::UIForm*>& result, std::exception_ptr& error) {
        if (!IsValid() || !owner) return false;
        if (token.IsCancelled()) {
            if (owner->IsLoadingUIForm(serialId) || owner->HasUIForm(serialId)) owner->CloseUIForm(serialId);
            return false;
        }
        if (owner->IsLoadingUIForm(serialId)) return true;
        if (auto* form = owner->GetUIForm(serialId)) {
            result = form;
            return false;
        }
        if (*grace) {
            *grace = false;
            return true;
        }
        if (record->IsError) error = Failure(record->ErrorMessage);
        return false;
    };
    co_return co_await RunSteps(std::move(op), token, [serialId] { OpenForms().erase(serialId); });
}

Task<> Awaitable::WaitUIFormClose(tess::UIComponent* ui, int serialId)
{
    if (!ui || !ui->HasUIForm(serialId)) co_return;
    auto& wait = CloseWaits()[serialId];
    if (!wait) wait = std::make_shared<CloseWait>();
    std::shared_ptr<CloseWait> shared = wait;
    co_await tess::Until([shared] { return shared->closed; });
}

Task<> Awaitable::ReadDataAsync(tess::LocalizationComponent* localization, std::string dictionaryAssetName,
                                int priority, ProgressCallback progress, DependencyAssetCallback dependency)
{
    auto record = AcquireRecord<ReadDataEventData>();
    record->UpdateEvent = std::move(progress);
    record->DependencyAssetEvent = std::move(dependency);
    localization->ReadData(dictionaryAssetName, priority, Carry(record));
    Step<Unit> op;
    op.step = [record](std::optional<Unit>& result, std::exception_ptr& error) {
        if (!IsValid()) return false;
        if (!record->IsFinished) return true;
        if (record->IsError)
            error = Failure(record->ErrorMessage);
        else
            result = Unit{};
        return false;
    };
    co_await RunSteps(std::move(op), {}, nullptr);
}

Task<DownloadResult> Awaitable::DownloadAsync(tess::DownloadComponent* download, std::string downloadPath,
                                              std::string downloadUri, std::string tag, int priority,
                                              CancellationToken token, std::function<void(int64_t)> start,
                                              std::function<void(int64_t)> update)
{
    if (token.IsCancelled()) ThrowCancelled();
    auto record = AcquireRecord<DownloadEventData>();
    record->StartEvent = std::move(start);
    record->UpdateEvent = std::move(update);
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
    return StartWebRequest(web, std::move(webRequestUri), std::nullopt, std::move(form), std::move(tag), priority,
                           std::move(token), std::move(start));
}

Task<WebRequestResult> Awaitable::WebRequestAsync(tess::WebRequestComponent* web, std::string webRequestUri,
                                                  tess::Bytes postData, std::string tag, int priority,
                                                  CancellationToken token, std::function<void()> start)
{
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
    bool withForm = !body;
    auto record = AcquireRecord<WebRequestEventData>();
    record->StartEvent = std::move(start);
    int serialId = form ? web->AddWebRequest(uri, *form, tag, priority, Carry(record))
                        : web->AddWebRequest(uri, std::move(body), tag, priority, Carry(record));
    // The plain and form request does not look at validity.
    auto op = WebTaskStep(web, serialId, token, record, !withForm, &tess::WebRequestComponent::RemoveWebRequest,
                          &SettleWebRequest);
    co_return co_await RunSteps(std::move(op), token, nullptr);
}

}  // namespace Tessary2
