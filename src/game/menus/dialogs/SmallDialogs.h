// Four small forms that much of the game opens by id: the notification dialog (3010: a titled
// message with one button, or confirm and cancel), the toast (3004: a message that closes itself,
// optionally at the first press), the exit dialog (2011) and the welcome-back pause (4002).
//
// Children each binds by name: the notification "Content", "Title", "Message", "Confirm" and its
// "ConfirmText" (two-button row), "Confirm1" and "ConfirmText1" (one-button row), "Cancel" and
// "CancelText", "Close"; the toast "Content", "Info", "Close"; the exit dialog "Content", "Stay",
// "Exit"; the pause "NormalBox", "IapBox", "Price", "AddCoins", "BuyIap", "Close".
#pragma once

#include "game/foundation/VexoFormEx.h"

#include <functional>
#include <memory>

namespace tess {
class Button;
class Node;
class Text;
}  // namespace tess

namespace Tessary2 {

class Timer;
class IAPData;

class UINotificationForm final : public VexoFormEx {
public:
    void OnClickConfirm();
    void OnClickCancel();
    void OnClickClose() { OnClickCancel(); }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return true; }
    tess::Node* GetZoomRectTransform() override;
    void CloseByAndroidBack() override;

private:
    tess::Button* m_buttonConfirm = nullptr;
    tess::Text* m_confirmButtonText = nullptr;
    tess::Button* m_buttonConfirm1 = nullptr;
    tess::Text* m_confirmButtonText1 = nullptr;
    tess::Button* m_buttonCancel = nullptr;
    tess::Text* m_cancelButtonText1 = nullptr;
    tess::Button* m_buttonClose = nullptr;
    tess::Text* m_textTitle = nullptr;
    tess::Text* m_textMessage = nullptr;
    tess::Node* m_contentRectTransform = nullptr;
    std::function<void()> m_confirmAction;
    std::function<void()> m_cancelAction;
};

class UISmallDialogForm final : public VexoFormEx {
protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    bool GetCanAndroidBackCloseForm() override { return true; }
    tess::Node* GetZoomRectTransform() override;

private:
    tess::Node* m_contentRectTransform = nullptr;
    tess::Button* m_buttonClose = nullptr;
    tess::Text* m_textInfo = nullptr;
    std::shared_ptr<Timer> m_timer;
    bool m_bAnyActionClose = false;
    std::function<void()> m_closeDialogAction;
};

class UIExitForm final : public VexoFormEx {
public:
    static constexpr float kCancelBlockSeconds = 0.4f;
    void OnExit();
    void OnCancel();

protected:
    void OnInit(const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return true; }
    tess::Node* GetZoomRectTransform() override;
    void CloseByAndroidBack() override;

private:
    tess::Button* m_btnCancel = nullptr;
    tess::Button* m_btnExit = nullptr;
    tess::Node* m_contentRectTransform = nullptr;
};

class UIPauseForm final : public VexoFormEx {
public:
    static constexpr int kClosePlacement = 6;  // the interstitial of closing the pause
    static constexpr float kAdBreakSeconds = 0.3f;

    void RefreshButtons();
    void OnClickBuyMegaBuddle();
    void OnIapPurchaseSuccessed(IAPData* product);

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;

private:
    tess::Node* m_normalBox = nullptr;
    tess::Node* m_iapBox = nullptr;
    tess::Text* m_textPrice = nullptr;
    tess::Text* m_textAddCoins = nullptr;
    tess::Button* m_buttonBuyIap = nullptr;
    tess::Button* m_buttonClose = nullptr;
    std::function<void()> m_onPauseFormCallback;
    IAPData* m_megaBuddleIAPData = nullptr;
    bool m_listening = false;
};

}  // namespace Tessary2
