/*
 * Runs the account dialogs: signing in to and out of Facebook, a three-page wizard that deletes
 * the account, and a form for an account already being deleted. Requests go to CloudBackupMgr and
 * their results come back through its events. Each such request first removes and then adds its
 * handler, so repeated clicks leave one subscription, and the handler removes itself when it runs.
 * The account-deleting form reports a cancelled deletion through a callback, on which the sign-in
 * form tries again and the wizard closes.
 */
#include "game/menus/account/UIAccountForms.h"

#include "engine/core/Unicode.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/InputField.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/analytics/KTData.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/UIExtension.h"
#include "game/menus/MenuKit.h"
#include "game/menus/overlays/UISplashForm.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

using CloudBackup::Runtime::CloudBackupMgr;
using MenuKit::SetActive;
using Code = EnumCloudBackupErrorCode;

namespace {

// Callers use the result without a null test. The OnClose methods ask Current() instead and do
// test it, since they may run during shutdown.
CloudBackupMgr* Cloud() { return CloudBackupMgr::Instance(); }

// True as well when there is no UI component or no such group.
bool TopEmpty()
{
    tess::UIGroup* top = GameEntry::UI ? GameEntry::UI->GetUIGroup("Top") : nullptr;
    return !top || !top->CurrentUIForm();
}

// A one-button notice: the message under "Attention", confirmed with `confirm`.
void OpenNotice(const std::string& messageKey, const std::string& confirmKey, std::function<void()> confirmAction)
{
    MenuKit::OpenForm(EnumUIForm::UINotificationForm,
                      OpenNotificationFormParam::Create(Loc::Get(messageKey), Loc::Get("Attention"),
                                                        Loc::Get(confirmKey), std::move(confirmAction), std::string(),
                                                        nullptr));
}

}  // namespace

// A missing splash form skips only the background call; the shutdown is requested regardless. The
// wizard's last page and the account-deleting form both quit through here.
void QuitBehindSplash()
{
    if (UISplashForm* splash = GameEntry::BuiltinData ? GameEntry::BuiltinData->GetUISplashForm() : nullptr)
        splash->ShowBackGround(false);
    tess::Framework::Shutdown(tess::ShutdownType::Quit);
}

// ---- the social form ----

void UISocialForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_contentRectTransform = n.FindDeep("Content");
    m_buttonClose = n.FindDeep("Close");
    m_buttonFBLogin = n.FindDeep("Login");
    m_buttonFBLogout = n.FindDeep("Logout");
    MenuKit::OnClick(m_buttonClose, *this, [this] { Close(); });
    MenuKit::OnClick(m_buttonFBLogin, *this, [this] { OnClickFBLogin(); });
    MenuKit::OnClick(m_buttonFBLogout, *this, [this] { OnClickFBLogout(); });
}

void UISocialForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Signing in clears this flag and only the answer sets it again. A form closed while waiting
    // drops its handler, so without this line it would reopen with the back key still disabled.
    m_bCanCloseByAndroidBack = true;
    UpdateBindState();
}

void UISocialForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    // Disarms the retry callbacks handed to other forms: they test this field, so confirming a
    // notice after this form has closed starts no new sign-in.
    m_bindingSocialType = EnumSocialBindType::None;
    if (auto* cloud = CloudBackupMgr::Current())
        cloud->BindSocialAccountEvent.Remove(this, &UISocialForm::OnBindSocialAccountEvent);
    VexoFormEx::OnClose(isShutdown, userData);
}

void UISocialForm::UpdateBindState()
{
    m_socialBindBindType = static_cast<int>(Cloud()->GetSocialBindType());
    // The bind type is a set of bits, so other bits do not affect the test. One of the two buttons
    // shows at a time.
    bool facebook = (m_socialBindBindType & static_cast<int>(EnumSocialBindType::Facebook)) != 0;
    SetActive(m_buttonFBLogin, !facebook);
    SetActive(m_buttonFBLogout, facebook);
}

// Also the retry path for a failed sign-in, so it has to work when called repeatedly.
void UISocialForm::OnClickFBLogin()
{
    m_bindingSocialType = EnumSocialBindType::Facebook;
    m_bCanCloseByAndroidBack = false;
    CloudBackupMgr* cloud = Cloud();
    cloud->BindSocialAccountEvent.Remove(this, &UISocialForm::OnBindSocialAccountEvent);
    // Subscribed before the request, so that an answer raised during the call itself is not
    // missed.
    cloud->BindSocialAccountEvent.Add(this, &UISocialForm::OnBindSocialAccountEvent);
    cloud->BindSocialAccount(EnumSocialBindType::Facebook, true);
}

void UISocialForm::OnBindSocialAccountEvent(Code code)
{
    CloudBackupMgr* cloud = Cloud();
    cloud->BindSocialAccountEvent.Remove(this, &UISocialForm::OnBindSocialAccountEvent);
    // The callbacks below may run after this form is gone. They test the Ref first, because
    // reading m_bindingSocialType through a dead `this` would be invalid.
    tess::Ref<tess::Object> self(this);
    switch (code) {
    case Code::None:
    case Code::SyncFunctionUnavailable: {
        // Bound either way: the analytics account follows.
        std::string uid = cloud->GetSocialAccountUid();
        if (GameEntry::DataManager) GameEntry::DataManager->KtData().Commons().bind_uid = NullableText(uid);
        KTData::Event::Send(KTData::Event::social_login(NullableText(uid)));
        UpdateBindState();
        GameEntry::Event->Fire(this, UpdateAccountBindStateEventArgs::Create({}));
        break;
    }
    case Code::InvalidToken:
        OpenNotice("LoginFailed", "TryAgain", [self, this] {
            if (self.Get() && m_bindingSocialType == EnumSocialBindType::Facebook) OnClickFBLogin();
        });
        break;
    case Code::AccountDeleting:
        MenuKit::OpenForm(EnumUIForm::UIAccountDeletingForm,
                          OpenAccountDeletingFormParam::Create([self, this](bool cancelled) {
                              // Only a successful cancellation retries the sign-in; a false answer
                              // leaves things as they are.
                              if (cancelled && self.Get() && m_bindingSocialType == EnumSocialBindType::Facebook)
                                  OnClickFBLogin();
                          }));
        break;
    case Code::AccountDeleted: cloud->DeleteCachesAndRestartApp(true, true, true); break;
    case Code::AccountExpires:
        // The manager's own dialog says the sign-in expired; a second one would hide it.
        break;
    default: OpenNotice("SystemError", "Done", nullptr); break;
    }
    // Every case breaks out to here, so the back key works again whatever the answer was.
    m_bCanCloseByAndroidBack = true;
}

void UISocialForm::OnClickFBLogout()
{
    CloudBackupMgr* cloud = Cloud();
    // The uid is read for the event before the logout below, which may clear it. The event is sent
    // only when the bind type equals Facebook exactly, while the logout is requested either way.
    if (cloud->GetSocialBindType() == EnumSocialBindType::Facebook)
        KTData::Event::Send(KTData::Event::social_logout(NullableText(cloud->GetSocialAccountUid())));
    cloud->LogoutSocialAccount(EnumSocialBindType::Facebook);
    UpdateBindState();
}

// The back key is refused while a sign-in is pending or while a form is open in the "Top" group.
bool UISocialForm::GetCanAndroidBackCloseForm() { return m_bCanCloseByAndroidBack && TopEmpty(); }

tess::Node* UISocialForm::GetZoomRectTransform()
{
    return m_contentRectTransform ? m_contentRectTransform : VexoFormEx::GetZoomRectTransform();
}

// ---- the deletion wizard ----

void UIDeleteAccountStepBasePart::OnInit()
{
    tess::Node& n = GetNode();
    // Looked up with Find, not FindDeep, so the buttons must be direct children of the step's
    // node. A missing one stays null, which OnClick and SetActive accept.
    m_buttonDelete = n.Find("Delete");
    m_buttonCancel = n.Find("Cancel");
    m_buttonClose = n.Find("Close");
}

// The form calls this after the part's OnInit. That works because the click listeners read these
// members when clicked, not when bound.
void UIDeleteAccountStepBasePart::SetData(std::function<void(int)> deleteAccountAction,
                                          std::function<void()> closeFormAction)
{
    m_deleteAccountStepChangeAction = std::move(deleteAccountAction);
    m_closeFormAction = std::move(closeFormAction);
}

void UIDeleteAccountStep1Part::OnInit()
{
    UIDeleteAccountStepBasePart::OnInit();
    MenuKit::OnClick(m_buttonDelete, *this, [this] {
        // Steps count from 0, so 1 is the second page.
        if (m_deleteAccountStepChangeAction) m_deleteAccountStepChangeAction(1);
    });
    for (tess::Node* b : {m_buttonCancel, m_buttonClose})
        MenuKit::OnClick(b, *this, [this] {
            if (m_closeFormAction) m_closeFormAction();
        });
}

void UIDeleteAccountStep2Part::OnInit()
{
    UIDeleteAccountStepBasePart::OnInit();
    m_buttonDeleteGrey = GetNode().Find("DeleteGrey");
    m_textWord = MenuKit::Find<tess::Text>(GetNode(), "Word");
    if (tess::Node* input = GetNode().FindDeep("Input")) m_inputField = input->GetComponent<tess::InputField>();
    if (m_inputField) {
        // Both events end in TakeInput, so the text is filtered and checked while typing and once
        // more when editing ends.
        m_inputField->onValueChanged.Add(this, &UIDeleteAccountStep2Part::OnInputValueChanged);
        m_inputField->onEndEdit.Add(this, &UIDeleteAccountStep2Part::OnInputEndEdit);
    }
    MenuKit::OnClick(m_buttonDelete, *this, [this] { OnClickDelete(); });
    for (tess::Node* b : {m_buttonCancel, m_buttonClose})
        MenuKit::OnClick(b, *this, [this] {
            if (m_closeFormAction) m_closeFormAction();
        });
}

void UIDeleteAccountStep2Part::Show(bool isShow)
{
    UIBaseViewPart::Show(isShow);
    // Hiding needs no reset, because every showing starts over with an empty field.
    if (!isShow) return;
    // Fetched at each showing, so the word follows a change of language.
    m_sConfirmationCharacter = Loc::Get("DELETE");
    if (m_textWord) m_textWord->SetText(m_sConfirmationCharacter);
    if (m_inputField) {
        // Three times the word's length in UTF-16 units.
        size_t units = 0;
        // A code point above U+FFFF takes two units, as in a surrogate pair. A word of six
        // ordinary letters gives 6 units and a limit of 18.
        for (char32_t c : tess::utf8::Decode(m_sConfirmationCharacter)) units += c > 0xFFFF ? 2 : 1;
        m_inputField->characterLimit = static_cast<int>(3 * units);
        // No change event is raised here, so the stored input is cleared and checked by hand
        // below.
        m_inputField->SetTextWithoutNotify(std::string());
    }
    m_sInput.clear();
    CheckInput();
}

void UIDeleteAccountStep2Part::OnInputValueChanged(const std::string& text) { TakeInput(text); }

void UIDeleteAccountStep2Part::OnInputEndEdit(const std::string& text) { TakeInput(text); }

// Filters the text, writes the result back and updates the buttons. If something was removed,
// SetText may raise a change and run this again with the shorter text; the repetition ends once a
// pass removes nothing.
void UIDeleteAccountStep2Part::TakeInput(const std::string& text)
{
    m_sInput = ReplaceEmoji(text);
    // Writing the same text back raises no change.
    if (m_inputField) m_inputField->SetText(m_sInput);
    CheckInput();
}

namespace {

// The 26 regional indicator letters; two in a row form a flag.
bool IsRegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool IsSkinTone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
// Leaves out the closing tag U+E007F, which MatchEmoji tests separately.
bool IsTag(char32_t c) { return c >= 0xE0020 && c <= 0xE007E; }

// Symbols below the supplementary planes that are emoji, shown as text without U+FE0F.
bool IsTextStyleSymbol(char32_t c)
{
    // Both ends of a range are inclusive, and a single symbol is a range from itself to itself.
    // The search is linear, so the order of entries does not matter.
    static constexpr std::pair<char32_t, char32_t> kRanges[] = {
        {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139},
        {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23E9, 0x23F3},
        {0x23F8, 0x23FA}, {0x24C2, 0x24C2}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FE},
        {0x2600, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
        {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299}};
    for (auto [lo, hi] : kRanges)
        if (c >= lo && c <= hi) return true;
    return false;
}

// The pictographs of the supplementary planes (written as surrogate pairs in UTF-16).
bool IsPictograph(char32_t c) { return c >= 0x1F000 && c <= 0x1FAFF && !IsRegionalIndicator(c); }

// The length of the emoji sequence starting at `i`, 0 when none starts there.
size_t MatchEmoji(const std::u32string& s, size_t i)
{
    // Reading past the end gives 0, which none of the tests below accept, so looking ahead needs
    // no bounds checks. The start `i` itself must be inside the string.
    auto at = [&](size_t k) -> char32_t { return k < s.size() ? s[k] : 0; };
    char32_t c = s[i];
    // Keycaps: [#*0-9], an optional presentation selector, the enclosing keycap.
    if (c == '#' || c == '*' || (c >= '0' && c <= '9')) {
        // "1", U+FE0F, U+20E3 gives 3. A plain "1" gives 0 and is kept, so ordinary digits can
        // still be typed.
        size_t k = i + 1;
        if (at(k) == 0xFE0F) ++k;
        return at(k) == 0x20E3 ? k + 1 - i : 0;
    }
    // A lone indicator is kept. Of three in a row, the first two go as a flag and the third stays.
    if (IsRegionalIndicator(c)) return IsRegionalIndicator(at(i + 1)) ? 2 : 0;
    // A skin tone with no element before it. Tested before `element`, because the range also lies
    // within IsPictograph's.
    if (IsSkinTone(c)) return 1;
    // One element: a pictograph or a symbol, a presentation selector, a skin tone or tags.
    auto element = [&](size_t k) -> size_t {
        char32_t e = at(k);
        if (!IsPictograph(e) && !IsTextStyleSymbol(e)) return 0;
        size_t j = k + 1;
        // Selector and tone are each optional and taken in this order: a pictograph, U+FE0F and a
        // tone give 3, a bare pictograph gives 1.
        if (at(j) == 0xFE0F) ++j;
        if (IsSkinTone(at(j))) ++j;
        if (IsTag(at(j))) {
            size_t t = j;
            while (IsTag(at(t))) ++t;
            // Tags count only when the closing tag follows; an unfinished run is left out of the
            // length and stays in the text.
            if (at(t) == 0xE007F) j = t + 1;
        }
        return j - k;
    };
    size_t len = element(i);
    if (!len) return 0;
    // Joined sequences: element (ZWJ element)*.
    while (at(i + len) == 0x200D) {
        // Skips the joiner at i + len. If no element follows, the joiner is not counted and stays
        // in the text.
        size_t next = element(i + len + 1);
        if (!next) break;
        // One for the joiner plus the next element: three pictographs linked by two joiners grow
        // from 1 to 3 to 5.
        len += 1 + next;
    }
    return len;
}

}  // namespace

// Removes emoji and puts nothing in their place. It works on decoded code points, so an index
// never lands inside a multi-byte character.
std::string UIDeleteAccountStep2Part::ReplaceEmoji(const std::string& text)
{
    std::u32string chars = tess::utf8::Decode(text);
    std::u32string kept;
    // Advances by the whole match or by one kept character, so each round makes progress.
    for (size_t i = 0; i < chars.size();) {
        if (size_t n = MatchEmoji(chars, i)) {
            i += n;
        } else {
            kept.push_back(chars[i++]);
        }
    }
    return tess::utf8::Encode(kept);
}

void UIDeleteAccountStep2Part::CheckInput()
{
    // The match is exact, with no trimming or case folding, and an empty confirmation word never
    // confirms. Delete and its grey double swap places, so the request can be started only while
    // the word matches.
    bool confirmed = !m_sInput.empty() && !m_sConfirmationCharacter.empty() && m_sInput == m_sConfirmationCharacter;
    SetActive(m_buttonDelete, confirmed);
    SetActive(m_buttonDeleteGrey, !confirmed);
}

void UIDeleteAccountStep2Part::OnClickDelete()
{
    CloudBackupMgr* cloud = Cloud();
    cloud->DeleteSocialAccountEvent.Remove(this, &UIDeleteAccountStep2Part::OnDeleteSocialAccountEvent);
    // As with signing in, the handler is in place before the request is made.
    cloud->DeleteSocialAccountEvent.Add(this, &UIDeleteAccountStep2Part::OnDeleteSocialAccountEvent);
    cloud->DeleteSocialAccount(true);
}

void UIDeleteAccountStep2Part::OnDeleteSocialAccountEvent(Code code)
{
    Cloud()->DeleteSocialAccountEvent.Remove(this, &UIDeleteAccountStep2Part::OnDeleteSocialAccountEvent);
    tess::Ref<tess::Object> self(this);
    if (code == Code::AccountDeleting) {
        MenuKit::OpenForm(EnumUIForm::UIAccountDeletingForm,
                          OpenAccountDeletingFormParam::Create([self, this](bool cancelled) {
                              // The wizard may be gone by the time the other form answers, hence
                              // the Ref test before the member call.
                              if (self.Get()) OnCancelDeleteAccountCallback(cancelled);
                          }));
    } else if (code == Code::None) {
        // Index 2 is the third page, reached only when the deletion request was answered without
        // an error.
        if (m_deleteAccountStepChangeAction) m_deleteAccountStepChangeAction(2);
    }
    // Any other answer: the manager's UI helper has told the player; the step stays as typed.
}

void UIDeleteAccountStep2Part::OnCancelDeleteAccountCallback(bool isCancelSucceed)
{
    // A cancelled deletion leaves the wizard nothing to do, so it closes; a failed cancellation
    // keeps it on the current page.
    if (isCancelSucceed && m_closeFormAction) m_closeFormAction();
}

void UIDeleteAccountStep3Part::OnInit()
{
    UIDeleteAccountStepBasePart::OnInit();
    SetActive(m_buttonClose, false);
    // By the time this page shows, the deletion has been accepted, so its Delete button quits the
    // application.
    MenuKit::OnClick(m_buttonDelete, *this, [] { QuitBehindSplash(); });
    MenuKit::OnClick(m_buttonClose, *this, [this] {
        if (m_closeFormAction) m_closeFormAction();
    });
}

void UIDeleteAccountForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    m_contentRectTransform = GetNode().FindDeep("Content");
    // The parts are stored in this order and their index is the step number, so all three nodes
    // must exist for 1 and 2 to mean the second and third page.
    for (const char* name : {"Step1", "Step2", "Step3"}) {
        tess::Node* node = GetNode().FindDeep(name);
        auto* part = node ? node->GetComponent<UIDeleteAccountStepBasePart>() : nullptr;
        if (!part) continue;
        m_deleteAccountStepParts.push_back(part);
        part->OnInit();
        part->SetData([this](int step) { OnDeleteStepChangeCallback(step); }, [this] { Close(); });
    }
}

void UIDeleteAccountForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    for (auto* part : m_deleteAccountStepParts) part->OnOpen();
    // Each opening starts at the first page, wherever the wizard was left.
    OnDeleteStepChangeCallback(0);
}

void UIDeleteAccountForm::OnDeleteStepChangeCallback(int step)
{
    m_step = step;
    // Hide first, so that the step shown last is the one that set itself up.
    for (size_t i = 0; i < m_deleteAccountStepParts.size(); ++i)
        if (int(i) != step) m_deleteAccountStepParts[i]->Show(false);
    // A step outside the list leaves all pages hidden. Showing the second page also resets its
    // input, through its own Show.
    if (step >= 0 && step < int(m_deleteAccountStepParts.size())) m_deleteAccountStepParts[step]->Show(true);
}

tess::Node* UIDeleteAccountForm::GetZoomRectTransform()
{
    return m_contentRectTransform ? m_contentRectTransform : VexoFormEx::GetZoomRectTransform();
}

// ---- the account-deleting form ----

void UIAccountDeletingForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_textInfo = MenuKit::Find<tess::Text>(n, "Info");
    m_buttonQuitGame = n.FindDeep("Quit");
    m_buttonCancel = n.FindDeep("CancelDelete");
    MenuKit::OnClick(m_buttonQuitGame, *this, [this] { OnClickQuitGame(); });
    MenuKit::OnClick(m_buttonCancel, *this, [this] { OnClickCancel(); });
    m_openAnimType = AnimType::None;
    m_closeAnimType = AnimType::None;
}

void UIAccountDeletingForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Cleared first, so that opening without parameters cannot reuse the callback of an earlier
    // opening.
    m_cancelDeleteAccountCallback = {};
    if (auto* param = userData.As<OpenAccountDeletingFormParam>())
        m_cancelDeleteAccountCallback = param->CancelDeleteAccountCallback;
}

void UIAccountDeletingForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    // Releases what the callback captured and keeps a closed form from calling back into the one
    // that opened it.
    m_cancelDeleteAccountCallback = {};
    if (auto* cloud = CloudBackupMgr::Current())
        cloud->CancelDeleteSocialAccountEvent.Remove(this, &UIAccountDeletingForm::OnCancelDeleteSocialAccountEvent);
    VexoFormEx::OnClose(isShutdown, userData);
}

void UIAccountDeletingForm::OnClickQuitGame() { QuitBehindSplash(); }

void UIAccountDeletingForm::OnClickCancel()
{
    CloudBackupMgr* cloud = Cloud();
    cloud->CancelDeleteSocialAccountEvent.Remove(this, &UIAccountDeletingForm::OnCancelDeleteSocialAccountEvent);
    cloud->CancelDeleteSocialAccountEvent.Add(this, &UIAccountDeletingForm::OnCancelDeleteSocialAccountEvent);
    cloud->CancelDeleteAccount(true);
}

void UIAccountDeletingForm::OnCancelDeleteSocialAccountEvent(Code code)
{
    Cloud()->CancelDeleteSocialAccountEvent.Remove(this, &UIAccountDeletingForm::OnCancelDeleteSocialAccountEvent);
    // Copied because Close may run OnClose, which empties the member before the call below.
    auto callback = m_cancelDeleteAccountCallback;
    if (code == Code::None) {
        // Closes before reporting success, so this form is already on its way out when the
        // callback retries a sign-in or closes the wizard. After a failure the form stays open and
        // the player can try again.
        Close();
        if (callback) callback(true);
    } else if (callback) {
        callback(false);
    }
}

}  // namespace Tessary2
