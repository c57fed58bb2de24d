// Opens, finds and closes forms by `EnumUIForm` id. The id's row in the UI-form table gives the
// form's asset and group and whether several instances or pausing covered forms are allowed.
// Every form opens at one priority. A single-instance form that is open or loading is not opened
// again: the refusal answers no id and reports nothing. Works once the UI tables are loaded and
// the groups made.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "framework/base/UserData.h"
#include "game/foundation/EnumUIForm.h"

#include <functional>
#include <optional>
#include <string>

namespace tess {
class UIComponent;
class UIForm;
class CanvasGroup;
class Slider;
}  // namespace tess

namespace Tessary2 {

class VexoForm;
class DRUIForm;

// A dialog request; only the confirm callback and the user data are read.
struct DialogParams {
    int Mode = 0;
    std::string Title;
    std::string Message;
    bool PauseGame = false;
    std::string ConfirmText;
    std::function<void(const std::string&)> OnClickConfirm;
    std::string CancelText;
    std::function<void(const std::string&)> OnClickCancel;
    std::string OtherText;
    std::function<void(const std::string&)> OnClickOther;
    std::string UserData;
};

class UIExtension {
public:
    static constexpr int kOpenPriority = 50;
    static constexpr const char* kAssetFormat = "Assets/UI/UIForms/{}.prefab";

    // -- opening --
    // The serial id of the form being opened, or nothing when refused.
    static std::optional<int> OpenUIForm(tess::UIComponent* ui, EnumUIForm uiFormId, tess::UserData userData = {});
    static std::optional<int> OpenUIForm(tess::UIComponent* ui, int uiFormId, tess::UserData userData = {});
    // The opened form, or null when refused. A framework that refuses or fails the open, and a
    // cancellation, end the task as `Awaitable::OpenUIFormAsync` does.
    static tess::Task<tess::UIForm*> OpenUIFormAsync(tess::UIComponent* ui, EnumUIForm uiFormId,
                                                     tess::UserData userData = {});
    // The same, cancellable, with the load's progress and its dependency assets.
    static tess::Task<tess::UIForm*> OpenUIFormAsync(tess::UIComponent* ui, int uiFormId, tess::UserData userData,
                                                     tess::CancellationToken token,
                                                     std::function<void(float progress)> progress,
                                                     std::function<void(const std::string& asset)> dependency);
    // Ends when the open form of that id has been reported closed; at once when it is not open.
    static tess::Task<> WaitUIFormClose(tess::UIComponent* ui, EnumUIForm uiFormId);

    // -- queries; an empty group name means any group --
    static bool HasUIForm(tess::UIComponent* ui, EnumUIForm uiFormId, const std::string& uiGroupName = {});
    static bool HasUIForm(tess::UIComponent* ui, int uiFormId, const std::string& uiGroupName = {});
    static VexoForm* GetUIForm(tess::UIComponent* ui, EnumUIForm uiFormId, const std::string& uiGroupName = {});
    static VexoForm* GetUIForm(tess::UIComponent* ui, int uiFormId, const std::string& uiGroupName = {});
    static bool IsLoadingUIForm(tess::UIComponent* ui, EnumUIForm uiFormId);
    static bool IsLoadingUIFormEx(tess::UIComponent* ui, int uiFormId);

    // -- closing --
    static void CloseUIForm(tess::UIComponent* ui, EnumUIForm uiFormId, tess::UserData userData = {});
    static void CloseUIForm(tess::UIComponent* ui, VexoForm* uiForm);
    static void CloseUIGorp(tess::UIComponent* ui, EnumUIGroup enumUIGroup);
    static void CloseUIGorp(tess::UIComponent* ui, const std::string& groupName);

    // -- names --
    static std::string GetUIFormAsset(const std::string& uiFormName);
    // Null when the table has no such row.
    static std::optional<std::string> GetUIGroupName(int uiGroupId);

    // A dialog as the current procedure wants it: where it asks for native dialogs, the native
    // one; elsewhere nothing.
    static void OpenDialog(tess::UIComponent* ui, const DialogParams& dialogParams);
    // Shows nothing: a confirm callback is called at once with the user data.
    static void OpenNativeDialog(const DialogParams& dialogParams);

    // Frame-driven fades from the current value to `value` over `duration` seconds.
    static tess::Task<> FadeToAlpha(tess::CanvasGroup* group, float alpha, float duration);
    static tess::Task<> SmoothValue(tess::Slider* slider, float value, float duration);

private:
    struct OpenRequest {
        std::string asset;
        std::string group;
        bool pauseCoveredUIForm = false;
    };
    // The checks and the monitor report of an open; nothing when the open is refused.
    static std::optional<OpenRequest> PrepareOpen(tess::UIComponent* ui, int uiFormId);
    static const DRUIForm* Row(int uiFormId);
    static std::string MonitorName(int uiFormId);
};

}  // namespace Tessary2
