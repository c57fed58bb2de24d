// The settings page (1005): six on/off switches kept on this device only, the social-account,
// account-id and account-deletion rows of the cloud backup, the links to rating, support, privacy
// policy and terms, the language and statistics entries, the version and, in test mode, the switch
// between the real and the test server.
//
// Children bound by name: "Close", "Social", "AccountBox" with "AccountId" and "Copy",
// "DeleteAccount", the switch rows "Sound", "Music", "Vibration", "Emoji", "FloatingText" and
// "ShowCompletedLevel" (each with "Normal" and "Selected"), "VibrationLine", "Language",
// "RateUs" and "RateUsLine", "ContactUs" with "RedDot" and its "Count", "Privacy", "Terms",
// "Version", "SwitchServer", "Statistics", "Content" (the column) and "Scroll".
#pragma once

#include "engine/core/Task.h"
#include "game/foundation/VexoFormEx.h"

#include <string>

namespace tess {
class Node;
class Text;
class ScrollView;
}  // namespace tess

namespace Tessary2 {

class UISettingForm final : public VexoFormEx {
public:
    // The switches, as stored in the settings store (never backed up).
    static constexpr const char* kUISoundMutedKey = "UISoundMuted";
    static constexpr const char* kMusicMutedKey = "MusicMuted";
    static constexpr const char* kVibrationDisableKey = "VibrationDisable";
    static constexpr const char* kEmojiProgressDisableKey = "EmojiProgressDisable";
    static constexpr const char* kFloatingTextDisableKey = "FloatingTextDisable";
    static constexpr const char* kShowCompletedLevelKey = "ShowCompletedLevel";
    static constexpr const char* kRateUsCacheKey = "RateUsCacheKey";
    static constexpr const char* kLibraryLevelsCacheKey = "LibraryLevelsCacheKey";
    static constexpr int kMenuMusic = 2;
    static constexpr float kToastSeconds = 3;
    static constexpr float kLinkDelaySeconds = 0.2f;

    void OnClickClose();
    void OnClickSocial();
    void OnClickDeleteAccount();
    void OnClickCopy();
    void OnClickStatistics();
    void OnClickSound();
    void OnClickMusic();
    void OnClickVibration();
    void OnClickEmoji();
    void OnClickFloatingText();
    void OnClickShowCompletedLevels();
    void OnClickRateUs();
    void OnClickContactUs();
    void OnClickPrivacy();
    void OnClickTerms();
    void OnClickLanguage();

    void RefreshRate();
    void RefreshRedDot();
    void RefreshAccountInfo();
    bool ShouldShowRateUs();

    // "v{V}({N})", or with the resource version for the updatable modes.
    static std::string VersionText();

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnResume() override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override;

private:
    void OnUpdateAccountBindStateEvent(tess::Object* sender, tess::GameEventArgs& e);
    void OnCustomerServiceUnreadInfo(tess::Object* sender, tess::GameEventArgs& e);
    void OnClickSwitchServer();
    // A row's two looks: the selected one when `selected`.
    void ShowSwitch(tess::Node* normal, tess::Node* selected, bool selectedShown);
    void RefreshSwitches();
    void RebuildLayout();
    tess::Task<> OpenLinkLater(int which);

    tess::Node* m_buttonClose = nullptr;
    tess::Node* m_buttonSocial = nullptr;
    tess::Node* m_goAccountBox = nullptr;
    tess::Text* m_textAccountId = nullptr;
    tess::Node* m_buttonCopyAccount = nullptr;
    tess::Node* m_buttonDeleteAccount = nullptr;
    tess::Node *m_buttonSound = nullptr, *m_soundNormal = nullptr, *m_soundSelected = nullptr;
    tess::Node *m_buttonMusic = nullptr, *m_musicNormal = nullptr, *m_musicSelected = nullptr;
    tess::Node *m_buttonVibration = nullptr, *m_vibrationLine = nullptr, *m_vibrationNormal = nullptr,
               *m_vibrationSelected = nullptr;
    tess::Node* m_buttonLanguage = nullptr;
    tess::Node *m_buttonEmoji = nullptr, *m_emojiNormal = nullptr, *m_emojiSelected = nullptr;
    tess::Node *m_buttonFloatingText = nullptr, *m_floatingTextNormal = nullptr, *m_floatingTextSelected = nullptr;
    tess::Node *m_buttonShowCompletedLevel = nullptr, *m_showCompletedLevelNormal = nullptr,
               *m_showCompletedLevelSelected = nullptr;
    tess::Node *m_buttonRateUs = nullptr, *m_LineRateUs = nullptr;
    tess::Node *m_buttonContactUs = nullptr, *m_goUnreadRedDot = nullptr;
    tess::Text* m_txtUnreadCount = nullptr;
    tess::Node* m_buttonPrivacy = nullptr;
    tess::Node* m_buttonTerms = nullptr;
    tess::Text* m_textVersion = nullptr;
    tess::Node* m_buttonSwitchServer = nullptr;
    tess::Node* m_layoutContent = nullptr;
    tess::Node* m_buttonStatistics = nullptr;
    tess::ScrollView* m_scrollRect = nullptr;

    bool m_bSoundMuted = false;
    bool m_bMusicMuted = false;
    bool m_bVibraionMuted = false;
    bool m_bShowCompletedLevel = true;
    std::string m_sAccountCodeId;
    bool m_bIsCloudBackupOn = false;
    bool m_bEmojiOff = false;
    bool m_bFloatingOff = false;
};

}  // namespace Tessary2
