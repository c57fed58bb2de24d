/*
 * Drives four small forms around deleting, restarting and loading a level. OnInit finds child
 * nodes by name and wires the buttons, OnOpen reads the typed parameter and starts what belongs to
 * one opening, and OnClose ends it by cancelling a picture load, dropping event subscriptions or
 * running a close callback. The two loading forms are moved by game events alone, while the two
 * dialogs react to taps.
 */
#include "game/menus/dialogs/UISmallForms.h"

#include "engine/scene/Node.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/widgets/Slider.h"
#include "framework/event/EventComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelProgressStore.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/menus/MenuKit.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

namespace {
// A layout without a "Content" node zooms the form's own rect instead, so callers get the fallback
// rather than null.
tess::Node* Content(tess::Node& root, tess::Node* fallback)
{
    tess::Node* n = root.FindDeep("Content");
    return n ? n : fallback;
}
}  // namespace

void UIDeleteLevelForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_rawImageIcon = MenuKit::Find<tess::RawImage>(n, "Icon");
    for (const char* name : {"Close", "Cancel"}) MenuKit::OnClick(n.FindDeep(name), *this, [this] { Close(); });
    MenuKit::OnClick(n.FindDeep("Delete"), *this, [this] { OnClickDelete(); });
}

tess::Node* UIDeleteLevelForm::GetZoomRectTransform() { return Content(GetNode(), m_rectTransform); }

// The texture the opener already has goes up at once, and the picture loaded from resources
// follows. Without a parameter nothing after the base call happens.
void UIDeleteLevelForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    auto* param = userData.As<OpenDeleteLevelFormParam>();
    if (!param) return;
    m_levelData = param->LevelData;
    if (m_rawImageIcon) m_rawImageIcon->SetTexture(param->MainTexture);
    // The old source is cancelled before emplace replaces it, since the new source has its own
    // token and can no longer reach the earlier load.
    if (m_loadCancellation) m_loadCancellation->Cancel();
    m_loadCancellation.emplace();
    if (m_levelData)
        SetTextureExtensions::SetTextureByResourcesAsync(
            m_rawImageIcon, AssetUtility::GetLevelTextureAsset(m_levelData->PictureUniqueName), 0, 3,
            m_loadCancellation->Token())
            .Detach();
}

void UIDeleteLevelForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    if (m_loadCancellation) m_loadCancellation->Cancel();
    m_loadCancellation.reset();
    VexoFormEx::OnClose(isShutdown, userData);
}

// The event is fired after the deletion, so listeners that read the progress again find it gone.
// With no level or no data manager the tap just closes the form.
void UIDeleteLevelForm::OnClickDelete()
{
    if (m_levelData && GameEntry::DataManager) {
        GameEntry::DataManager->LevelProgresses().DeleteLevelProgress(m_levelData->PictureUniqueName);
        if (GameEntry::Event) GameEntry::Event->Fire(this, UpdatePuzzleLevelsEventArgs::Create({}));
    }
    Close();
}

void UIRestartTipsForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    for (const char* name : {"Close", "Ok"}) MenuKit::OnClick(GetNode().FindDeep(name), *this, [this] { Close(); });
}

tess::Node* UIRestartTipsForm::GetZoomRectTransform() { return Content(GetNode(), m_rectTransform); }

void UILoadingLevelForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    Subscribe(EnterGameSucceedEventArgs::EventId(), {this, &UILoadingLevelForm::OnGameEntered});
    // A failed or abandoned entry must not leave the loading screen up for good.
    Subscribe(CancelEnterGameEventArgs::EventId(), {this, &UILoadingLevelForm::OnGameEntered});
    if (auto* param = userData.As<OpenLoadingLevelFormParam>()) onLoadingLevelClose = param->onLoadingLevelClose;
}

// The callback runs last, when the base close is done and the subscriptions are gone, so a later
// enter or cancel event cannot call Close() on this form again.
void UILoadingLevelForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    UnSubscribeAll();
    // Moved to a local and cleared before the call: a moved-from std::function has no guaranteed
    // state, and a callback that opens the form again may store a new one that must survive.
    auto callback = std::move(onLoadingLevelClose);
    onLoadingLevelClose = nullptr;
    if (callback) callback();
}

void UILoadingForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    m_slider = MenuKit::Find<tess::Slider>(GetNode(), "Bar");
    // The bar only displays progress, so the player must not be able to drag it.
    if (m_slider) m_slider->interactable = false;
}

void UILoadingForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Starts from 0 so that the value left by an earlier opening does not show until the first
    // progress event.
    if (m_slider) m_slider->SetValue(0, false);
    Subscribe(UpdateLoadingProgressEventArgs::EventId(), {this, &UILoadingForm::OnProgress});
}

void UILoadingForm::OnProgress(tess::Object*, tess::GameEventArgs& e)
{
    if (m_slider) m_slider->SetValue(static_cast<UpdateLoadingProgressEventArgs&>(e).Progress, false);
}

void UILoadingForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    UnSubscribeAll();
}

}  // namespace Tessary2
