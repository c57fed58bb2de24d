/*
 * Runs the settings screen: switches for sound, music, vibration and display options, rows that
 * lead to other forms or links, and the account, version and unread displays. OnInit binds the
 * nodes and wires the taps once, while OnOpen reads the stored settings and refreshes what is
 * shown. Each switch handler flips its cached flag, stores it, redraws its pair of nodes and
 * reports the new state. Refreshes that show or hide rows have to be followed by RebuildLayout,
 * either in the refresh itself or in its caller. In test mode a further button swaps the server
 * and restarts the framework.
 */
#include "game/menus/settings/UISettingForm.h"

#include "engine/app/Clipboard.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/ScrollView.h"
#include "engine/ui/widgets/LayoutGroup.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/config/ConfigComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/analytics/ABTestMgr.h"
#include "game/analytics/CustomerServiceMgr.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/RoAppConfig.h"
#include "game/analytics/RoShare.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/LogHelpers.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/UIExtension.h"
#include "game/menus/MenuKit.h"
#include "game/menus/overlays/UISplashForm.h"
#include "game/platform/KWJni.h"
#include "game/platform/NimboSystem.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

using CloudBackup::Runtime::CloudBackupMgr;
using MenuKit::SetActive;

namespace {

// Unscoped, so the values convert to the int that OpenLinkLater takes.
enum Link { kContactUs, kPrivacy, kTerms };

// Dereferences the instance directly, so the settings manager has to exist before this form opens.
CloudBackup::Runtime::SettingMgr& Settings() { return *CloudBackup::Runtime::SettingMgr::Instance(); }

// Asked anew on each call: OnInit uses the answer once for the server button, VersionText each
// time it builds its text.
bool TestMode() { return KWJni::IsTestOn("test"); }

}  // namespace

void UISettingForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    // The slash paths matter here: "Normal" and "Selected" occur under several switches, so the
    // bare names would not tell them apart.
    MenuKit::BindNodes(n, {{m_buttonClose, "TopBar/Close"},
                           {m_buttonSocial, "Social"},
                           {m_goAccountBox, "AccountBox"},
                           {m_buttonCopyAccount, "Copy"},
                           {m_buttonDeleteAccount, "DeleteAccount"},
                           {m_buttonSound, "Sound"},
                           {m_soundNormal, "Sound/Normal"},
                           {m_soundSelected, "Sound/Selected"},
                           {m_buttonMusic, "Music"},
                           {m_musicNormal, "Music/Normal"},
                           {m_musicSelected, "Music/Selected"},
                           {m_buttonVibration, "Vibration"},
                           {m_vibrationLine, "VibrationLine"},
                           {m_vibrationNormal, "Vibration/Normal"},
                           {m_vibrationSelected, "Vibration/Selected"},
                           {m_buttonLanguage, "Language"},
                           {m_buttonEmoji, "Emoji"},
                           {m_emojiNormal, "Emoji/Normal"},
                           {m_emojiSelected, "Emoji/Selected"},
                           {m_buttonFloatingText, "FloatingText"},
                           {m_floatingTextNormal, "FloatingText/Normal"},
                           {m_floatingTextSelected, "FloatingText/Selected"},
                           {m_buttonShowCompletedLevel, "ShowCompletedLevel"},
                           {m_showCompletedLevelNormal, "ShowCompletedLevel/Normal"},
                           {m_showCompletedLevelSelected, "ShowCompletedLevel/Selected"},
                           {m_buttonRateUs, "RateUs"},
                           {m_LineRateUs, "RateUsLine"},
                           {m_buttonContactUs, "ContactUs"},
                           {m_goUnreadRedDot, "RedDot"},
                           {m_buttonPrivacy, "Privacy"},
                           {m_buttonTerms, "Terms"},
                           {m_buttonSwitchServer, "SwitchServer"},
                           {m_layoutContent, "Content"},
                           {m_buttonStatistics, "Statistics"}});
    MenuKit::BindComponents<tess::Text>(
        n, {{m_textAccountId, "AccountId"}, {m_txtUnreadCount, "RedDot/Count"}, {m_textVersion, "Version"}});
    m_scrollRect = MenuKit::Find<tess::ScrollView>(n, "Scroll");

    struct Wiring {
        tess::Node* button;
        void (UISettingForm::*handler)();
    };
    // The table copies the node pointers as it is built, so the bindings above must already be
    // filled in. Each lambda keeps its own copy of the handler pointer, since the table is gone
    // once the loop ends.
    for (auto [button, handler] :
         std::initializer_list<Wiring>{{m_buttonClose, &UISettingForm::OnClickClose},
                                       {m_buttonSocial, &UISettingForm::OnClickSocial},
                                       {m_buttonDeleteAccount, &UISettingForm::OnClickDeleteAccount},
                                       {m_buttonCopyAccount, &UISettingForm::OnClickCopy},
                                       {m_buttonStatistics, &UISettingForm::OnClickStatistics},
                                       {m_buttonSound, &UISettingForm::OnClickSound},
                                       {m_buttonMusic, &UISettingForm::OnClickMusic},
                                       {m_buttonVibration, &UISettingForm::OnClickVibration},
                                       {m_buttonEmoji, &UISettingForm::OnClickEmoji},
                                       {m_buttonFloatingText, &UISettingForm::OnClickFloatingText},
                                       {m_buttonShowCompletedLevel, &UISettingForm::OnClickShowCompletedLevels},
                                       {m_buttonRateUs, &UISettingForm::OnClickRateUs},
                                       {m_buttonContactUs, &UISettingForm::OnClickContactUs},
                                       {m_buttonPrivacy, &UISettingForm::OnClickPrivacy},
                                       {m_buttonTerms, &UISettingForm::OnClickTerms},
                                       {m_buttonLanguage, &UISettingForm::OnClickLanguage}})
        MenuKit::OnClick(button, *this, [this, handler] { (this->*handler)(); });

    // Either condition is enough, so a player whose sync is active keeps the account rows even
    // with the config switched off. The value is read only here, and RefreshAccountInfo reuses it
    // later, so a config change does not show until the form is initialized again.
    m_bIsCloudBackupOn = RoGameConfig::IsCloudBackupOn() || CloudBackupMgr::Instance()->IsSyncActive();
    SetActive(m_buttonSocial, m_bIsCloudBackupOn);
    SetActive(m_buttonDeleteAccount, m_bIsCloudBackupOn);
    SetActive(MenuKit::Node(n, "DeleteLine"), m_bIsCloudBackupOn);
    // Without the account rows the card has nothing to hold.
    SetActive(MenuKit::Node(n, "Account"), m_bIsCloudBackupOn);

    // Outside test mode the button is hidden and also gets no handler.
    bool test = TestMode();
    SetActive(m_buttonSwitchServer, test);
    if (test) MenuKit::OnClick(m_buttonSwitchServer, *this, [this] { OnClickSwitchServer(); });
}

void UISettingForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    RefreshSwitches();
    if (m_scrollRect) m_scrollRect->SetVerticalNormalizedPosition(1);
    // The dividing line goes with its row; otherwise a device without vibration would show a line
    // with nothing beside it.
    bool vibration = NimboSystem::IsSupportsVibration();
    SetActive(m_buttonVibration, vibration);
    SetActive(m_vibrationLine, vibration);
    if (m_textVersion) {
        // The text runs from a plain version and build number to one with resource number, marker
        // and test suffix, so it is fitted to the label.
        m_textVersion->SetBestFit(true);
        m_textVersion->SetText(VersionText());
    }
    RefreshRate();
    RefreshRedDot();
    RefreshAccountInfo();
    KTData::Event::Send(KTData::Event::enter_game_mainpage(NullableText(std::string("settings"))));
    // RefreshRate has already rebuilt the layout, but RefreshAccountInfo may have shown or hidden
    // the account box since, so it is laid out once more.
    RebuildLayout();
    Subscribe(UpdateAccountBindStateEventArgs::EventId(), {this, &UISettingForm::OnUpdateAccountBindStateEvent});
    Subscribe(CustomerServiceUnreadEventArgs::EventId(), {this, &UISettingForm::OnCustomerServiceUnreadInfo});
}

// The account may have changed while this form was paused, so its box is read again. The switches
// keep their cached flags, which the handlers here keep in step with the settings.
void UISettingForm::OnResume()
{
    VexoFormEx::OnResume();
    RefreshAccountInfo();
    RebuildLayout();
}

// Also closes the small dialog that the completed-levels switch can open, so that it does not
// outlast the settings. Any exception from this is swallowed and the close goes on.
void UISettingForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    try {
        if (UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm))
            UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm);
    } catch (...) {
        // The toast may already be on its way out.
    }
}

// Back is refused while the loading box is visible or another form lies in the popup or top
// layers. Without built-in data there is no loading box to wait for, and only the layers decide.
bool UISettingForm::GetCanAndroidBackCloseForm()
{
    tess::Node* box = GameEntry::BuiltinData ? GameEntry::BuiltinData->LoadingBoxForm() : nullptr;
    return !(box && box->ActiveSelf()) && MenuKit::PopupAndTopEmpty();
}

// For version 1.2.0, build 45 and resource version 7 the result is v1.2.0(45) when resources are
// not updatable, v1.2.0(45-7) when they are, and v1.2.0(45-7Tg) when the update address contains
// both "test" and "google".
std::string UISettingForm::VersionText()
{
    std::string v = JigsawPuzzleVersionHelper::GameVersion();
    int n = JigsawPuzzleVersionHelper::InternalGameVersion();
    std::string text;
    tess::ResourceComponent* resource = GameEntry::Resource;
    if (resource && resource->Mode() == tess::ResourceMode::Updatable) {
        const std::string& prefix = resource->UpdatePrefixUri();
        int r = resource->InternalResourceVersion();
        if (prefix.find("test") != std::string::npos) {
            std::string word =
                GameEntry::Config ? GameEntry::Config->GetString("BuildInfo.ResourceDomainWord", "") : "";
            // "google" is tested first and wins if both words occur. The check for an empty word
            // is needed because find reports an empty string as present in any text, which would
            // give every remaining test address the marker "a".
            std::string marker = prefix.find("google") != std::string::npos                ? "g"
                                 : !word.empty() && prefix.find(word) != std::string::npos ? "a"
                                                                                           : "";
            text = fmt::format("v{0}({1}-{2}T{3})", v, n, r, marker);
        } else {
            text = fmt::format("v{0}({1}-{2})", v, n, r);
        }
    } else {
        text = fmt::format("v{0}({1})", v, n);
    }
    // Added to all of the forms above, so a test build without updatable resources also shows its
    // test group.
    if (TestMode()) text += "_" + ABTestMgr::S().ABTestVersion();
    return text;
}

// Needed after rows are shown or hidden, so that the remaining ones close up or make room. Does
// nothing if the content node was not found.
void UISettingForm::RebuildLayout()
{
    if (m_layoutContent) tess::AutoLayout::Rebuild(*m_layoutContent);
}

// Sets both nodes from one value, so they never disagree about the state.
void UISettingForm::ShowSwitch(tess::Node* normal, tess::Node* selected, bool selectedShown)
{
    SetActive(selected, selectedShown);
    SetActive(normal, !selectedShown);
}

// Five of the stored flags are negative (muted, disabled) and default to false, while
// show-completed is positive and defaults to true. With nothing stored, all six switches therefore
// look on. The negative ones are inverted when drawn.
void UISettingForm::RefreshSwitches()
{
    auto& s = Settings();
    m_bSoundMuted = s.GetBool(kUISoundMutedKey, false);
    m_bMusicMuted = s.GetBool(kMusicMutedKey, false);
    m_bVibraionMuted = s.GetBool(kVibrationDisableKey, false);
    m_bEmojiOff = s.GetBool(kEmojiProgressDisableKey, false);
    m_bFloatingOff = s.GetBool(kFloatingTextDisableKey, false);
    m_bShowCompletedLevel = s.GetBool(kShowCompletedLevelKey, true);
    ShowSwitch(m_soundNormal, m_soundSelected, !m_bSoundMuted);
    ShowSwitch(m_musicNormal, m_musicSelected, !m_bMusicMuted);
    ShowSwitch(m_vibrationNormal, m_vibrationSelected, !m_bVibraionMuted);
    ShowSwitch(m_emojiNormal, m_emojiSelected, !m_bEmojiOff);
    ShowSwitch(m_floatingTextNormal, m_floatingTextSelected, !m_bFloatingOff);
    ShowSwitch(m_showCompletedLevelNormal, m_showCompletedLevelSelected, m_bShowCompletedLevel);
}

// -- the switches --

void UISettingForm::OnClickSound()
{
    // Flips the cached flag instead of reading the setting again, so it relies on RefreshSwitches
    // having run in OnOpen. The other switches work the same way.
    m_bSoundMuted = !m_bSoundMuted;
    Settings().SetBool(kUISoundMutedKey, m_bSoundMuted, false);
    ShowSwitch(m_soundNormal, m_soundSelected, !m_bSoundMuted);
    SoundExtension::Mute(GameEntry::Sound, SoundExtension::kUISoundGroup, m_bSoundMuted);
    // Analytics gets the on state, the opposite of the stored flag: a tap that mutes stores true
    // and reports false.
    KTData::Event::Send(KTData::Event::click_soundeffect(!m_bSoundMuted));
}

void UISettingForm::OnClickMusic()
{
    m_bMusicMuted = !m_bMusicMuted;
    Settings().SetBool(kMusicMutedKey, m_bMusicMuted, false);
    SoundExtension::Mute(GameEntry::Sound, SoundExtension::kMusicGroup, m_bMusicMuted);
    // Turning music off stops the track as well as muting the group, so turning it on has to start
    // a track again. The group is unmuted before that, and the track is kMenuMusic whatever was
    // playing earlier.
    if (m_bMusicMuted)
        SoundExtension::StopMusic(GameEntry::Sound);
    else
        SoundExtension::PlayMusic(GameEntry::Sound, static_cast<EnumMusic>(kMenuMusic));
    ShowSwitch(m_musicNormal, m_musicSelected, !m_bMusicMuted);
    KTData::Event::Send(KTData::Event::click_music(!m_bMusicMuted));
}

// Unlike sound and music, nothing is applied at once here: the handler stores the flag, redraws
// the switch and reports it.
void UISettingForm::OnClickVibration()
{
    m_bVibraionMuted = !m_bVibraionMuted;
    Settings().SetBool(kVibrationDisableKey, m_bVibraionMuted, false);
    ShowSwitch(m_vibrationNormal, m_vibrationSelected, !m_bVibraionMuted);
    KTData::Event::Send(KTData::Event::click_vibration(!m_bVibraionMuted));
}

// The stored key and the analytics event both speak of progress, so the two names belong to this
// one switch.
void UISettingForm::OnClickEmoji()
{
    m_bEmojiOff = !m_bEmojiOff;
    Settings().SetBool(kEmojiProgressDisableKey, m_bEmojiOff, false);
    ShowSwitch(m_emojiNormal, m_emojiSelected, !m_bEmojiOff);
    KTData::Event::Send(KTData::Event::click_progress(!m_bEmojiOff));
}

// From m_bFloatingOff false, a tap stores true, shows the Normal node and reports false.
void UISettingForm::OnClickFloatingText()
{
    m_bFloatingOff = !m_bFloatingOff;
    Settings().SetBool(kFloatingTextDisableKey, m_bFloatingOff, false);
    ShowSwitch(m_floatingTextNormal, m_floatingTextSelected, !m_bFloatingOff);
    KTData::Event::Send(KTData::Event::click_floatingtext(!m_bFloatingOff));
}

void UISettingForm::OnClickShowCompletedLevels()
{
    // The one positive flag among the switches, so it is stored and drawn without inversion.
    m_bShowCompletedLevel = !m_bShowCompletedLevel;
    Settings().SetBool(kShowCompletedLevelKey, m_bShowCompletedLevel, false);
    ShowSwitch(m_showCompletedLevelNormal, m_showCompletedLevelSelected, m_bShowCompletedLevel);
    // The explanation appears only when completed levels become hidden; switching them back on
    // shows no dialog.
    if (!m_bShowCompletedLevel)
        MenuKit::OpenForm(
            EnumUIForm::UISmallDialogForm,
            OpenSmallDialogFormParam::Create(kToastSeconds, Loc::Get("ShowCompletedPictures_desc"), true, nullptr));
    // Fired in both directions and after the setting is stored, so a listener that reads the key
    // gets the new value.
    GameEntry::Event->Fire(this, UpdatePuzzleLevelsEventArgs::Create({}));
}

// -- rows that open forms --

void UISettingForm::OnClickClose() { Close(); }

// Input is blocked before the form is opened, so a quick second tap does not open it twice.
void UISettingForm::OnClickSocial()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::OpenForm(EnumUIForm::UISocialForm);
}

void UISettingForm::OnClickDeleteAccount()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::OpenForm(EnumUIForm::UIDeleteAccountForm);
}

// Copies the bare id kept by the last RefreshAccountInfo, without the localized label that
// precedes it on screen.
void UISettingForm::OnClickCopy() { tess::Clipboard::SetText(m_sAccountCodeId); }

void UISettingForm::OnClickStatistics() { MenuKit::OpenForm(EnumUIForm::UIStatisticsForm); }

void UISettingForm::OnClickLanguage() { MenuKit::OpenForm(EnumUIForm::UILanguageForm); }

void UISettingForm::OnClickRateUs()
{
    // The callback belongs to another form and may run after this one is destroyed. The reference
    // is checked first, so RefreshRate is not called on a dead object.
    tess::Ref<tess::Object> self(this);
    MenuKit::OpenForm(EnumUIForm::UIRateUsForm, OpenRateUsFormParam::Create([self, this] {
                          if (self.Get()) RefreshRate();
                      }));
}

// The tap handler returns at once: Detach lets the task run on its own, with nobody waiting for
// its result.
void UISettingForm::OnClickContactUs() { OpenLinkLater(kContactUs).Detach(); }
void UISettingForm::OnClickPrivacy() { OpenLinkLater(kPrivacy).Detach(); }
void UISettingForm::OnClickTerms() { OpenLinkLater(kTerms).Detach(); }

// Blocks input and plays the sound at once, then opens the link after the delay. The argument is
// taken by value, so it remains valid across the suspension.
tess::Task<> UISettingForm::OpenLinkLater(int which)
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::PlayButtonSound();
    // Bound to this form: never resumes once it is destroyed.
    co_await tess::Delay(kLinkDelaySeconds);
    switch (which) {
    case kContactUs: RoShare::ShowCustomerService(); break;
    case kPrivacy: KWJni::ShowPrivacyPolicy(); break;
    // Serves kTerms, and would also take any value later added to Link without a case of its own.
    default: KWJni::ShowTerms(); break;
    }
}

// -- refreshed rows --

bool UISettingForm::ShouldShowRateUs()
{
    // The checks run as a chain in which the first failure hides the row, and the stored flag
    // comes first: once it is set, neither the config nor the win count matters.
    if (Settings().GetBool(kRateUsCacheKey, false)) return false;
    RoGameConfig* config = RoGameConfig::Current();
    if (config && config->GetISAuditedVersion()) return false;
    // Two wins still hide the row; from the third on, the config decides. A missing data manager
    // hides it too.
    if (!GameEntry::DataManager || GameEntry::DataManager->TotalGameWinCount() < 3) return false;
    // The config may be null up to here, since the audit check lets that pass; without a config
    // the row stays hidden.
    return config && config->GetAutoShowRate();
}

// Rebuilds the layout itself because it is also called alone, from the callback of the rating
// form.
void UISettingForm::RefreshRate()
{
    bool show = ShouldShowRateUs();
    SetActive(m_buttonRateUs, show);
    SetActive(m_LineRateUs, show);
    RebuildLayout();
}

// The dot is hidden at zero. A count of 99 is written as it is, while 100 and more become "99+",
// which keeps the text to three characters.
void UISettingForm::RefreshRedDot()
{
    int n = CustomerServiceMgr::S().UnreadCnt();
    SetActive(m_goUnreadRedDot, n > 0);
    if (m_txtUnreadCount) m_txtUnreadCount->SetText(n < 100 ? std::to_string(n) : "99+");
}

// Needs both an id and the backup flag from OnInit. The id is stored even when the box stays
// hidden. The layout is left to the callers, each of which rebuilds it afterwards.
void UISettingForm::RefreshAccountInfo()
{
    m_sAccountCodeId = CloudBackupMgr::Instance()->GetSocialAccountCodeId();
    bool show = !m_sAccountCodeId.empty() && m_bIsCloudBackupOn;
    if (show && m_textAccountId) m_textAccountId->SetText(Loc::Get("AccountID") + m_sAccountCodeId);
    SetActive(m_goAccountBox, show);
}

void UISettingForm::OnUpdateAccountBindStateEvent(tess::Object*, tess::GameEventArgs&)
{
    // The box may appear or vanish with the new bind state, so the rows are laid out again after
    // the refresh.
    RefreshAccountInfo();
    RebuildLayout();
}

void UISettingForm::OnCustomerServiceUnreadInfo(tess::Object*, tess::GameEventArgs&) { RefreshRedDot(); }

// -- the server switch, in test mode --

void UISettingForm::OnClickSwitchServer()
{
    BuiltinDataComponent* builtin = GameEntry::BuiltinData;
    if (UISplashForm* splash = builtin ? builtin->GetUISplashForm() : nullptr) splash->ShowBackGround(false);
    // Drops the cached library levels so that they are not carried over to the other server after
    // the restart.
    Settings().RemoveSetting(kLibraryLevelsCacheKey);
    if (builtin) {
        // A reference, so the assignments below change the build information itself. A type other
        // than these two is left as it is, yet still becomes the override.
        ServerType& type = builtin->BuildInfo().ServerType;
        if (type == ServerType::RealServer)
            type = ServerType::TestServer;
        else if (type == ServerType::TestServer)
            type = ServerType::RealServer;
        // The next game scene reads its build information again; the choice outlives it.
        BuildInfoAsset::s_serverTypeOverride = type;
    }
    // Has to come last: the cache must be cleared and the override set before the framework goes
    // down.
    tess::Framework::Shutdown(tess::ShutdownType::Restart);
}

}  // namespace Tessary2
