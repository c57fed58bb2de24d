// The account forms of the cloud backup: binding the game to a social account and logging out
// (1009), the three-step wizard that asks for the account's deletion with a typed confirmation
// word (3012), and the form shown while an account is being deleted, which offers to quit or to
// cancel the deletion (3013).
//
// Each form learns a flow's outcome only from the manager's result event: it removes and re-adds
// its handler just before it starts the flow, and the handler removes itself first, so one request
// gives one handled result.
//
// Children bound by name: the social form "Content", "Close", "Login", "Logout"; the wizard
// "Content" and its steps "Step1", "Step2", "Step3" (each with "Delete", "Cancel", "Close"; step 2
// also "DeleteGrey" and "Input"); the deleting form "Info", "Quit", "CancelDelete".
#pragma once

#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/foundation/VexoFormEx.h"
#include "game/menus/UIBaseViewPart.h"

#include <functional>
#include <string>
#include <vector>

namespace tess {
class InputField;
class Node;
class Text;
}  // namespace tess

namespace Tessary2 {

using CloudBackup::Runtime::EnumCloudBackupErrorCode;
using CloudBackup::Runtime::EnumSocialBindType;

class UISocialForm final : public VexoFormEx {
public:
    void UpdateBindState();
    void OnClickFBLogin();
    void OnClickFBLogout();
    void OnBindSocialAccountEvent(EnumCloudBackupErrorCode code);

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override;
    tess::Node* GetZoomRectTransform() override;

private:
    tess::Node* m_buttonClose = nullptr;
    tess::Node* m_buttonFBLogin = nullptr;
    tess::Node* m_buttonFBLogout = nullptr;
    tess::Node* m_contentRectTransform = nullptr;
    int m_socialBindBindType = 0;  // `EnumSocialBindType` flags last read from the manager
    // The platform a running bind is for; None once the form closes, so a late try-again or
    // cancellation does nothing.
    EnumSocialBindType m_bindingSocialType = EnumSocialBindType::None;
    bool m_bCanCloseByAndroidBack = true;
};

// A step of the deletion wizard.
class UIDeleteAccountStepBasePart : public UIBaseViewPart {
public:
    void OnInit() override;
    void OnOpen() override {}
    void OnClose() override {}
    // The wizard's step change and its own close.
    virtual void SetData(std::function<void(int step)> deleteAccountAction, std::function<void()> closeFormAction);

protected:
    std::function<void(int)> m_deleteAccountStepChangeAction;
    std::function<void()> m_closeFormAction;
    tess::Node* m_buttonDelete = nullptr;
    tess::Node* m_buttonCancel = nullptr;
    tess::Node* m_buttonClose = nullptr;
};

// Delete goes on to the typed confirmation; cancel and close close the wizard.
class UIDeleteAccountStep1Part final : public UIDeleteAccountStepBasePart {
public:
    void OnInit() override;
};

// The player types the word for "DELETE" in the current language before the request is sent.
class UIDeleteAccountStep2Part final : public UIDeleteAccountStepBasePart {
public:
    void OnInit() override;
    void Show(bool isShow) override;
    void OnInputValueChanged(const std::string& text);
    void OnInputEndEdit(const std::string& text);
    // The text with every emoji sequence taken out: keycaps, symbols with or without their
    // presentation selector, pictographs, skin tones, joined sequences, flags and tag flags.
    static std::string ReplaceEmoji(const std::string& text);
    void CheckInput();
    void OnClickDelete();
    void OnDeleteSocialAccountEvent(EnumCloudBackupErrorCode code);
    void OnCancelDeleteAccountCallback(bool isCancelSucceed);

    const std::string& ConfirmationCharacter() const { return m_sConfirmationCharacter; }

private:
    void TakeInput(const std::string& text);

    tess::Node* m_buttonDeleteGrey = nullptr;
    tess::Text* m_textWord = nullptr;  // the word to type, shown above the field
    tess::InputField* m_inputField = nullptr;
    std::string m_sConfirmationCharacter;
    std::string m_sInput;
};

// The request has been accepted: delete quits the game; its close stays hidden.
class UIDeleteAccountStep3Part final : public UIDeleteAccountStepBasePart {
public:
    void OnInit() override;
};

class UIDeleteAccountForm final : public VexoFormEx {
public:
    // Exactly the step at `step` is visible.
    void OnDeleteStepChangeCallback(int step);
    int CurrentStep() const { return m_step; }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return true; }
    tess::Node* GetZoomRectTransform() override;

private:
    tess::Node* m_contentRectTransform = nullptr;
    std::vector<UIDeleteAccountStepBasePart*> m_deleteAccountStepParts;
    int m_step = 0;
};

class UIAccountDeletingForm final : public VexoFormEx {
public:
    void OnClickQuitGame();
    void OnClickCancel();
    void OnCancelDeleteSocialAccountEvent(EnumCloudBackupErrorCode code);

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;

private:
    tess::Text* m_textInfo = nullptr;
    tess::Node* m_buttonQuitGame = nullptr;
    tess::Node* m_buttonCancel = nullptr;
    std::function<void(bool isCancelSucceed)> m_cancelDeleteAccountCallback;
};

// Freezes the splash overlay on its picture, then ends the game.
void QuitBehindSplash();

}  // namespace Tessary2
