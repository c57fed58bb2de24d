/*
 * Lets game code open, find and close UI forms by table id instead of asset path, and offers timed
 * fades for UI elements. An id is looked up in the form table and its name turned into an asset
 * path, which is the key for the UI component's open, loaded and loading queries. Both ways of
 * opening go through `PrepareOpen`, so they share the duplicate check and the monitor report. A
 * missing table, row or UI component is answered with an empty result, not an error. The fades are
 * coroutines that hold a checked reference to their element and step once a frame.
 */
#include "game/foundation/UIExtension.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/widgets/Slider.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/analytics/AppMonitor.h"
#include "game/data/DRUIForm.h"
#include "game/foundation/Awaitable.h"
#include "game/foundation/VexoForm.h"
#include "game/shell/GameEntry.h"
#include "game/shell/procedures/ProcedureBase.h"

#include <algorithm>
#include <fmt/format.h>

namespace Tessary2 {

using tess::UIComponent;

// Null covers three cases: no data table component, no form table in it, or no row with this id.
// Callers must test it before using the row.
const DRUIForm* UIExtension::Row(int uiFormId)
{
    if (!GameEntry::DataTable) return nullptr;
    auto* table = GameEntry::DataTable->GetDataTable<DRUIForm>();
    return table ? table->GetDataRow(uiFormId) : nullptr;
}

// An id without an enum name is reported as its digits, so 42 becomes "42".
std::string UIExtension::MonitorName(int uiFormId)
{
    return EnumUIFormName(uiFormId).value_or(std::to_string(uiFormId));
}

// Opening and every lookup must build the path here, or they would not find each other's forms.
// `fmt::runtime` leaves the format string to be checked when it runs, so a malformed one throws.
std::string UIExtension::GetUIFormAsset(const std::string& uiFormName)
{
    return fmt::format(fmt::runtime(kAssetFormat), uiFormName);
}

// Empty when the group table or the row is missing, which keeps that case apart from a group row
// whose name is blank.
std::optional<std::string> UIExtension::GetUIGroupName(int uiGroupId)
{
    if (!GameEntry::DataTable) return std::nullopt;
    auto* table = GameEntry::DataTable->GetDataTable<DRUIGroup>();
    const DRUIGroup* row = table ? table->GetDataRow(uiGroupId) : nullptr;
    if (!row) return std::nullopt;
    return row->Name;
}

std::optional<int> UIExtension::OpenUIForm(UIComponent* ui, EnumUIForm uiFormId, tess::UserData userData)
{
    return OpenUIForm(ui, static_cast<int>(uiFormId), std::move(userData));
}

// Gathers what an open needs without opening anything, so the plain and the awaited version follow
// the same rules.
std::optional<UIExtension::OpenRequest> UIExtension::PrepareOpen(UIComponent* ui, int uiFormId)
{
    const DRUIForm* row = Row(uiFormId);
    if (!row || !ui) return std::nullopt;
    std::string asset = GetUIFormAsset(row->Name);
    // Loading has to be tested as well as open: a second request made while the first is still
    // loading would otherwise get through for a single-instance form.
    if (!row->AllowMultiInstance && (ui->IsLoadingUIForm(asset) || ui->HasUIForm(asset))) return std::nullopt;
    // Reported only after the checks, so a refused duplicate or an unknown id does not count as an
    // open.
    VL::AppMonitor::OpenUI(MonitorName(uiFormId));
    // A row without a group row names no group; the UI component rejects that open.
    return OpenRequest{asset, GetUIGroupName(row->UIGroupId).value_or(""), row->PauseCoveredUIForm};
}

std::optional<int> UIExtension::OpenUIForm(UIComponent* ui, int uiFormId, tess::UserData userData)
{
    auto request = PrepareOpen(ui, uiFormId);
    // No value here means an unknown id, a null `ui` or a single-instance form already open or
    // loading; the caller cannot tell which.
    if (!request) return std::nullopt;
    return ui->OpenUIForm(request->asset, request->group, kOpenPriority, request->pauseCoveredUIForm, userData);
}

tess::Task<tess::UIForm*> UIExtension::OpenUIFormAsync(UIComponent* ui, EnumUIForm uiFormId, tess::UserData userData)
{
    // The short form passes an empty token and no callbacks.
    co_return co_await OpenUIFormAsync(ui, static_cast<int>(uiFormId), std::move(userData), {}, nullptr, nullptr);
}

tess::Task<tess::UIForm*> UIExtension::OpenUIFormAsync(UIComponent* ui, int uiFormId, tess::UserData userData,
                                                       tess::CancellationToken token,
                                                       std::function<void(float)> progress,
                                                       std::function<void(const std::string&)> dependency)
{
    auto request = PrepareOpen(ui, uiFormId);
    // The same refusals as in `OpenUIForm` end the task with null before any load is requested.
    if (!request) co_return nullptr;
    co_return co_await Awaitable::OpenUIFormAsync(ui, request->asset, request->group, kOpenPriority,
                                                  request->pauseCoveredUIForm, std::move(userData), std::move(token),
                                                  std::move(progress), std::move(dependency));
}

tess::Task<> UIExtension::WaitUIFormClose(UIComponent* ui, EnumUIForm uiFormId)
{
    // If the form is not open, or its logic is not a `VexoForm`, the task ends at once instead of
    // waiting for one to appear.
    VexoForm* form = HasUIForm(ui, uiFormId) ? GetUIForm(ui, uiFormId) : nullptr;
    if (!form || !form->GetUIForm()) co_return;
    // Waits on the serial id of the instance found now, not on the form id, which several
    // instances may share.
    co_await Awaitable::WaitUIFormClose(ui, form->GetUIForm()->SerialId());
}

bool UIExtension::HasUIForm(UIComponent* ui, EnumUIForm uiFormId, const std::string& uiGroupName)
{
    return HasUIForm(ui, static_cast<int>(uiFormId), uiGroupName);
}

bool UIExtension::HasUIForm(UIComponent* ui, int uiFormId, const std::string& uiGroupName)
{
    const DRUIForm* row = Row(uiFormId);
    if (!row || !ui) return false;
    std::string asset = GetUIFormAsset(row->Name);
    // Without a group name the whole UI component is searched; with one, only that group, and an
    // unknown group counts as not having the form.
    if (uiGroupName.empty()) return ui->HasUIForm(asset);
    auto* group = ui->GetUIGroup(uiGroupName);
    return group && group->HasUIForm(asset);
}

VexoForm* UIExtension::GetUIForm(UIComponent* ui, EnumUIForm uiFormId, const std::string& uiGroupName)
{
    return GetUIForm(ui, static_cast<int>(uiFormId), uiGroupName);
}

VexoForm* UIExtension::GetUIForm(UIComponent* ui, int uiFormId, const std::string& uiGroupName)
{
    const DRUIForm* row = Row(uiFormId);
    if (!row || !ui) return nullptr;
    std::string asset = GetUIFormAsset(row->Name);
    tess::UIForm* form = nullptr;
    if (uiGroupName.empty()) {
        form = ui->GetUIForm(asset);
    } else if (auto* group = ui->GetUIGroup(uiGroupName)) {
        form = group->GetUIForm(asset);
    }
    // A form that is no longer alive counts as not found, so its logic is not touched.
    if (!form || !form->IsAlive()) return nullptr;
    // Null when the form's logic is of another class, so `HasUIForm` can be true while this
    // returns null.
    return dynamic_cast<VexoForm*>(form->Logic());
}

bool UIExtension::IsLoadingUIForm(UIComponent* ui, EnumUIForm uiFormId)
{
    return IsLoadingUIFormEx(ui, static_cast<int>(uiFormId));
}

bool UIExtension::IsLoadingUIFormEx(UIComponent* ui, int uiFormId)
{
    const DRUIForm* row = Row(uiFormId);
    return row && ui && ui->IsLoadingUIForm(GetUIFormAsset(row->Name));
}

void UIExtension::CloseUIForm(UIComponent* ui, EnumUIForm uiFormId, tess::UserData userData)
{
    VexoForm* form = GetUIForm(ui, uiFormId);
    // Nothing is reported or closed unless an open form was found, so calling this for a closed
    // form has no effect.
    if (!form || !form->GetUIForm()) return;
    VL::AppMonitor::CloseUI(MonitorName(static_cast<int>(uiFormId)));
    ui->CloseUIForm(form->GetUIForm(), userData);
}

void UIExtension::CloseUIForm(UIComponent* ui, VexoForm* uiForm)
{
    if (!ui || !uiForm || !uiForm->GetUIForm()) return;
    // Only the form object is known here, so the monitor name comes from its node, and it is read
    // before the form is closed.
    std::string name = uiForm->GetNode().Name();
    // The suffix is 7 characters long. A node named " Shop(Clone) " becomes " Shop " after its two
    // spaces are trimmed to "Shop" below.
    if (auto pos = name.find("(Clone)"); pos != std::string::npos) name.erase(pos, 7);
    // Takes an `unsigned char` because `std::isspace` is undefined for negative values, which a
    // plain `char` may hold.
    auto space = [](unsigned char c) { return std::isspace(c); };
    name.erase(name.begin(), std::find_if_not(name.begin(), name.end(), space));
    // Searching backwards stops at the last non-space, and `base()` points just past it, so only
    // trailing spaces go. A name of spaces alone is already empty by now.
    name.erase(std::find_if_not(name.rbegin(), name.rend(), space).base(), name.end());
    VL::AppMonitor::CloseUI(name);
    ui->CloseUIForm(uiForm->GetUIForm());
}

void UIExtension::CloseUIGorp(UIComponent* ui, EnumUIGroup enumUIGroup)
{
    CloseUIGorp(ui, EnumUIGroupName(enumUIGroup));
}

void UIExtension::CloseUIGorp(UIComponent* ui, const std::string& groupName)
{
    auto* group = ui ? ui->GetUIGroup(groupName) : nullptr;
    if (!group) return;
    // Each form is checked right before its own close, because closing an earlier one may have
    // ended it too.
    for (auto* form : group->GetAllUIForms())
        if (ui->IsValidUIForm(form)) ui->CloseUIForm(form);
}

void UIExtension::OpenDialog(UIComponent*, const DialogParams& dialogParams)
{
    // Stays null when there is no procedure component or the current procedure is not a
    // `ProcedureBase`.
    auto* procedure =
        GameEntry::Procedure ? dynamic_cast<const ProcedureBase*>(GameEntry::Procedure->CurrentProcedure()) : nullptr;
    if (procedure && procedure->UseNativeDialog()) OpenNativeDialog(dialogParams);
}

void UIExtension::OpenNativeDialog(const DialogParams& dialogParams)
{
    // The test is needed because calling an empty `std::function` throws.
    if (dialogParams.OnClickConfirm) dialogParams.OnClickConfirm(dialogParams.UserData);
}

namespace {
// From the current value to `target` over `duration` seconds of frames, then exactly the target;
// ends early when the element goes.
template <class T, class Get, class Set>
tess::Task<> Fade(tess::Ref<T> element, float target, float duration, Get get, Set set)
{
    if (!element) co_return;
    // Read once, so each step is computed from the same start and rounding does not build up from
    // frame to frame.
    float start = get(*element);
    for (float t = 0;;) {
        // Checked on every pass, since the element may be destroyed while the coroutine waits for
        // the frame to end.
        if (!element) co_return;
        // A duration of 0 or less reaches this on the first pass and sets the target without
        // waiting.
        if (t >= duration) {
            set(*element, target);
            co_return;
        }
        // Time is added before the first wait, so the first write is already a step along: from 0
        // to 1 over 1 second with frames of 0.25 it writes 0.25, 0.5, 0.75 and 1, then the exact
        // target a frame later.
        t += tess::Time::Delta();
        set(*element, start + std::clamp(t / duration, 0.f, 1.f) * (target - start));
        co_await tess::EndOfFrame();
    }
}
}  // namespace

// Hands back the task from `Fade` directly; a null group makes an empty reference, which ends the
// fade before anything is read.
tess::Task<> UIExtension::FadeToAlpha(tess::CanvasGroup* group, float alpha, float duration)
{
    return Fade(
        tess::Ref<tess::CanvasGroup>(group), alpha, duration, [](tess::CanvasGroup& g) { return g.Alpha(); },
        [](tess::CanvasGroup& g, float v) { g.SetAlpha(v); });
}

// Works as `FadeToAlpha` does, but moves the slider through `SetValue` on each step.
tess::Task<> UIExtension::SmoothValue(tess::Slider* slider, float value, float duration)
{
    return Fade(
        tess::Ref<tess::Slider>(slider), value, duration, [](tess::Slider& s) { return s.Value(); },
        [](tess::Slider& s, float v) { s.SetValue(v); });
}

}  // namespace Tessary2
