/*
 * Runs four small dialogs that find their widgets by name at init; those that carry texts or
 * callbacks take them from a parameter object at open. A stored callback is moved out of its
 * member before it is called, so it cannot run twice for one opening. The toast and the pause do
 * their final work in OnClose, so it does not depend on which control closed them. The pause also
 * listens for a purchase it started and may end with an interstitial ad.
 */
#include "game/menus/dialogs/SmallDialogs.h"
#include "game/foundation/NodeLookup.h"

#include "engine/app/Application.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/input/EventSystem.h"
#include "engine/ui/widgets/Button.h"
#include "framework/base/FrameworkComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/VLGamePlugin.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/TimerComponent.h"
#include "game/menus/overlays/UISplashForm.h"
#include "game/monetization/ADMgr.h"
#include "game/monetization/IAPData.h"
#include "game/monetization/IAPMgrComponent.h"
#include "game/platform/KWJni.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

namespace {
void SetText(tess::Text* text, const std::string& value)
{
    if (text) text->SetText(value);
}

}  // namespace

// -- the notification dialog --

void UINotificationForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& root = GetNode();
    m_buttonConfirm = FindDeepComponent<tess::Button>(root, "Confirm");
    m_confirmButtonText = FindDeepComponent<tess::Text>(root, "ConfirmText");
    m_buttonConfirm1 = FindDeepComponent<tess::Button>(root, "Confirm1");
    m_confirmButtonText1 = FindDeepComponent<tess::Text>(root, "ConfirmText1");
    m_buttonCancel = FindDeepComponent<tess::Button>(root, "Cancel");
    m_cancelButtonText1 = FindDeepComponent<tess::Text>(root, "CancelText");
    m_buttonClose = FindDeepComponent<tess::Button>(root, "Close");
    m_textTitle = FindDeepComponent<tess::Text>(root, "Title");
    m_textMessage = FindDeepComponent<tess::Text>(root, "Message");
    m_contentRectTransform = root.FindDeep("Content");
    // Both confirm buttons share one handler; OnOpen shows just one of them.
    for (auto* confirm : {m_buttonConfirm, m_buttonConfirm1})
        if (confirm) confirm->onClick.Add(this, &UINotificationForm::OnClickConfirm);
    if (m_buttonCancel) m_buttonCancel->onClick.Add(this, &UINotificationForm::OnClickCancel);
    if (m_buttonClose) m_buttonClose->onClick.Add(this, &UINotificationForm::OnClickClose);
}

void UINotificationForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Cleared before the parameter check, so a dialog opened without parameters cannot run actions
    // left from an earlier opening.
    m_confirmAction = {};
    m_cancelAction = {};
    auto* param = userData.As<OpenNotificationFormParam>();
    if (!param) return;
    SetText(m_textTitle, param->Title);
    SetText(m_textMessage, param->Message);
    m_confirmAction = param->ConfirmAction;
    m_cancelAction = param->CancelAction;
    SetText(m_confirmButtonText, param->ConfirmButtonStr);
    SetText(m_confirmButtonText1, param->ConfirmButtonStr);
    SetText(m_cancelButtonText1, param->CancelButtonStr);
    // The cancel action alone decides the layout: with one, the Confirm and Cancel pair is shown;
    // without one, the single Confirm1. That is why the confirm label is set on both buttons
    // above.
    bool twoButtons = static_cast<bool>(m_cancelAction);
    SetShown(m_buttonConfirm, twoButtons);
    SetShown(m_buttonCancel, twoButtons);
    SetShown(m_buttonConfirm1, !twoButtons);
}

void UINotificationForm::OnClickConfirm()
{
    if (!Available()) return;
    // The action may open another form or close this one; it runs once.
    if (auto action = std::exchange(m_confirmAction, {})) action();
    // One answer settles the dialog: the other action is dropped, so it cannot run afterwards.
    m_cancelAction = {};
    Close();
}

// Also serves the close button and the Android back key. In the one-button layout there is no
// cancel action, so this just closes, and the confirm action is not run.
void UINotificationForm::OnClickCancel()
{
    if (!Available()) return;
    if (auto action = std::exchange(m_cancelAction, {})) action();
    m_confirmAction = {};
    Close();
}

void UINotificationForm::CloseByAndroidBack() { OnClickCancel(); }

// The zoom target is the Content child; when the layout has none, the base class chooses.
tess::Node* UINotificationForm::GetZoomRectTransform()
{
    return m_contentRectTransform ? m_contentRectTransform : VexoFormEx::GetZoomRectTransform();
}

// -- the toast --

void UISmallDialogForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    m_contentRectTransform = GetNode().FindDeep("Content");
    m_buttonClose = FindDeepComponent<tess::Button>(GetNode(), "Close");
    m_textInfo = FindDeepComponent<tess::Text>(GetNode(), "Info");
    if (m_buttonClose) m_buttonClose->onClick.Add(this, &UISmallDialogForm::Close);
}

void UISmallDialogForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    m_bAnyActionClose = false;
    m_closeDialogAction = {};
    auto* param = userData.As<OpenSmallDialogFormParam>();
    // Without parameters no timer is started, so the toast does not close by itself.
    if (!param) return;
    SetText(m_textInfo, param->Message);
    if (GameEntry::Timer) {
        // The callback holds a Ref and tests it when the timer ends, because by then the form may
        // be gone or no longer available.
        tess::Ref<UISmallDialogForm> self(this);
        m_timer = GameEntry::Timer->Register(
            param->Duration,
            [self] {
                if (auto* form = self.Get(); form && form->Available()) form->Close();
            },
            nullptr, false, false, this);
    }
    m_bAnyActionClose = param->AnyActionClose;
    m_closeDialogAction = param->CloseDialogAction;
}

void UISmallDialogForm::OnUpdate(float elapseSeconds, float realElapseSeconds)
{
    VexoFormEx::OnUpdate(elapseSeconds, realElapseSeconds);
    if (!m_bAnyActionClose || !Visible()) return;
    auto* app = tess::Application::Current();
    // Counts only a press that starts in this frame, so a finger already down when the toast opens
    // does not close it.
    if (app && app->Input().WentDownThisFrame()) Close();
}

// The close button, the timer and the press all lead here through Close. The timer is cancelled so
// that a toast closed early gets no late call.
void UISmallDialogForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    m_bAnyActionClose = false;
    if (auto action = std::exchange(m_closeDialogAction, {})) action();
    if (m_timer) {
        if (GameEntry::Timer) GameEntry::Timer->Cancel(m_timer);
        m_timer.reset();
    }
}

tess::Node* UISmallDialogForm::GetZoomRectTransform()
{
    return m_contentRectTransform ? m_contentRectTransform : VexoFormEx::GetZoomRectTransform();
}

// -- the exit dialog --

void UIExitForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    m_btnCancel = FindDeepComponent<tess::Button>(GetNode(), "Stay");
    m_btnExit = FindDeepComponent<tess::Button>(GetNode(), "Exit");
    m_contentRectTransform = GetNode().FindDeep("Content");
    if (m_btnCancel) m_btnCancel->onClick.Add(this, &UIExitForm::OnCancel);
    if (m_btnExit) m_btnExit->onClick.Add(this, &UIExitForm::OnExit);
}

void UIExitForm::OnExit()
{
    if (GameEntry::BuiltinData)
        if (auto* splash = GameEntry::BuiltinData->GetUISplashForm()) splash->ShowBackGround(false);
    tess::Framework::Shutdown(tess::ShutdownType::Quit);
}

void UIExitForm::OnCancel()
{
    // Asks for events to be blocked for 0.4 s before closing; the back key does the same, so both
    // ways of staying behave alike.
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->BlockEvents(kCancelBlockSeconds);
    Close();
}

void UIExitForm::CloseByAndroidBack()
{
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->BlockEvents(kCancelBlockSeconds);
    VexoFormEx::CloseByAndroidBack();
}

tess::Node* UIExitForm::GetZoomRectTransform()
{
    return m_contentRectTransform ? m_contentRectTransform : VexoFormEx::GetZoomRectTransform();
}

// -- the welcome-back pause --

void UIPauseForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    m_normalBox = GetNode().FindDeep("NormalBox");
    m_iapBox = GetNode().FindDeep("IapBox");
    m_textPrice = FindDeepComponent<tess::Text>(GetNode(), "Price");
    m_textAddCoins = FindDeepComponent<tess::Text>(GetNode(), "AddCoins");
    m_buttonBuyIap = FindDeepComponent<tess::Button>(GetNode(), "BuyIap");
    m_buttonClose = FindDeepComponent<tess::Button>(GetNode(), "Close");
    if (m_buttonClose) m_buttonClose->onClick.Add(this, &UIPauseForm::Close);
    if (m_buttonBuyIap) m_buttonBuyIap->onClick.Add(this, &UIPauseForm::OnClickBuyMegaBuddle);
}

void UIPauseForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    if (auto* param = userData.As<OpenPauseFormParam>()) m_onPauseFormCallback = param->OnPauseFormCallback;
    RefreshButtons();
}

// Chooses between the plain box and the purchase offer. The offer needs purchase support, no
// reported no-ad purchase and a fullscreen-ad time above zero; a null manager makes it false,
// since the tests stop at the first failure.
void UIPauseForm::RefreshButtons()
{
    auto* iap = GameEntry::IAPMgr;
    bool offer = iap && iap->IsSupportIAP() && !KWJni::IsIAPNoAD() && GameEntry::DataManager &&
                 GameEntry::DataManager->TotalFsAdTime() > 0;
    if (m_normalBox) m_normalBox->SetActive(!offer);
    if (m_iapBox) m_iapBox->SetActive(offer);
    if (!offer) return;
    auto products = iap->GetAllIapDatas();
    constexpr size_t kBundleIndex = 4;  // the fifth product
    // The list must hold at least five products and the fifth must be an IAPNoADBundle; otherwise
    // the result is null.
    auto* bundle = products.size() > kBundleIndex ? dynamic_cast<IAPNoADBundle*>(products[kBundleIndex]) : nullptr;
    if (!bundle) return;
    m_megaBuddleIAPData = bundle;
    SetText(m_textPrice,
            iap->GetIAPPriceOfProductId(bundle->googlePlayIapId, fmt::format("$ {}", bundle->price)).value_or(""));
    SetText(m_textAddCoins, fmt::format("+{}", bundle->coinNum));
}

void UIPauseForm::OnClickBuyMegaBuddle()
{
    if (!m_megaBuddleIAPData || !GameEntry::IAPMgr) return;
    // Removing first keeps a single subscription when Buy is pressed twice, so one purchase does
    // not add the coins twice.
    GameEntry::IAPMgr->eventPurchaseSuccessed.Remove(this, &UIPauseForm::OnIapPurchaseSuccessed);
    GameEntry::IAPMgr->eventPurchaseSuccessed.Add(this, &UIPauseForm::OnIapPurchaseSuccessed);
    // Set before StartPurchase, so that a success reported from inside that call leaves the flag
    // false, as the handler set it.
    m_listening = true;
    GameEntry::IAPMgr->StartPurchase(*m_megaBuddleIAPData);
}

// Serves one success and then stops listening. Any product closes the form, but only a no-ad
// bundle adds coins: 120 coins and a bundle of 500 give 620.
void UIPauseForm::OnIapPurchaseSuccessed(IAPData* product)
{
    if (GameEntry::IAPMgr) GameEntry::IAPMgr->eventPurchaseSuccessed.Remove(this, &UIPauseForm::OnIapPurchaseSuccessed);
    m_listening = false;
    if (auto* bundle = dynamic_cast<IAPNoADBundle*>(product); bundle && GameEntry::DataManager) {
        // These coins are given here, so the purchase manager must not give them too.
        if (GameEntry::IAPMgr) GameEntry::IAPMgr->ClaimCredit();
        GameEntry::DataManager->SetCoinCount(GameEntry::DataManager->CoinCount() + bundle->coinNum);
        GameEntry::DataManager->RefreshDisplayingCoinCount();
    }
    Close();
}

void UIPauseForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    // A listener left behind would keep the purchase manager from crediting later purchases.
    if (m_listening && GameEntry::IAPMgr)
        GameEntry::IAPMgr->eventPurchaseSuccessed.Remove(this, &UIPauseForm::OnIapPurchaseSuccessed);
    m_listening = false;
    if (auto callback = std::exchange(m_onPauseFormCallback, {})) callback();
    // Ads are considered only when the app was paused by the user; the callback above has run
    // either way.
    if (!VLGamePlugin::IsAppPausedByUser()) return;
    auto& ads = ADMgr::S();
    // The should-show event is sent unless the placement is cooling down. It goes out before the
    // ad is requested, so it is recorded even if the request below is refused.
    if (ads.GetInterstitialADType(kClosePlacement) != EnumAdType::CoolDownTime) {
        KTData::Event::ad_should_show e;
        e.ad_position = kClosePlacement;
        e.ad_type = std::string("fullscreen");
        KTData::Event::Send(e);
    }
    if (ads.AskForAnInterstitial(kClosePlacement, true)) ads.ShowInterstitialAD(kClosePlacement, kAdBreakSeconds);
}

}  // namespace Tessary2
