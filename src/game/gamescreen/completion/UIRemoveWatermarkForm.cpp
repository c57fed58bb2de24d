/*
 * Offers to take the watermark off a finished picture in exchange for a rewarded video, and
 * separately shows a short toast that closes itself. The first form is filled afresh at each
 * opening from the level it is given: picture, frame, outline by piece count, and the buttons that
 * fit the level's saved state. The closing buttons and a completed video note the outcome in
 * member flags and start the close. The caller hears the result once the close has finished,
 * through a callback carrying the picture, the outline if it was on show, and whether the
 * watermark is gone. The toast relies on a timer, which has to be cancelled whenever it closes.
 */
#include "game/gamescreen/completion/UIRemoveWatermarkForm.h"

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelProgress.h"
#include "game/data/PlayerRecords.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/menus/MenuKit.h"
#include "game/menus/widgets/UIFrameImage.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

using MenuKit::SetActive;

namespace {
constexpr float kVideoBlock = 1, kButtonBlock = 0.5f;
constexpr int kOutlineRetries = 3;

CloudBackup::Runtime::SettingMgr* Store() { return CloudBackup::Runtime::SettingMgr::Instance(); }

// The state is "highlight" when a video is ready and "gray" while it isn't. SendButton(false,
// "gray") sends the show event and logs "reward_button_show:gray".
void SendButton(bool click, const std::string& state)
{
    if (click) {
        KTData::Event::reward_ad_click e;
        e.ad_position = UIRemoveWatermarkForm::AdId;
        e.button_state = state;
        KTData::Event::Send(e);
    } else {
        KTData::Event::reward_button_show e;
        e.ad_position = UIRemoveWatermarkForm::AdId;
        e.button_state = state;
        KTData::Event::Send(e);
    }
    ADMgr::DebugKTLog(std::string(click ? "reward_ad_click:" : "reward_button_show:") + state);
}
}  // namespace

// Returns at once; the answer comes later from OnCloseFinished, so the caller must not expect a
// result when this call ends.
void UIRemoveWatermarkForm::OpenFor(std::shared_ptr<LevelData> level, Callback answer)
{
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIRemoveWatermarkForm,
                            OpenRemoveWatermarkParam::Create(std::move(level), std::move(answer)));
}

void UIRemoveWatermarkForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_levelIconImage = MenuKit::Find<UILevelIconImage>(n, "LevelIcon");
    m_frameImage = MenuKit::Find<UIFrameImage>(n, "Frame");
    m_defaultFrameImage = n.FindDeep("DefaultFrame");
    m_outlineImage = MenuKit::Find<tess::RawImage>(n, "Outline");
    m_goOutlineBox = n.FindDeep("OutlineBox");
    m_goOutlineShowTag = n.FindDeep("ShowTag");
    m_goOutlineHideTag = n.FindDeep("HideTag");
    m_goSwitchOutlineTips = n.FindDeep("SwitchTips");
    m_buttonSwitchOutline = n.FindDeep("SwitchOutline");
    m_goWatermark = n.FindDeep("Watermark");
    m_textTips = MenuKit::Find<tess::Text>(n, "Tips");
    m_buttonWatch = n.FindDeep("Watch");
    m_buttonPreparing = n.FindDeep("Preparing");
    m_buttonCancel = n.FindDeep("Cancel");
    m_buttonContinue = n.FindDeep("Continue");
    m_content = n.FindDeep("Content");
    MenuKit::OnClick(m_buttonSwitchOutline, *this, [this] { OnClickSwitchOutline(); });
    MenuKit::OnClick(m_buttonWatch, *this, [this] { OnClickWatch(); });
    MenuKit::OnClick(m_buttonPreparing, *this, [this] { OnClickPreparing(); });
    MenuKit::OnClick(m_buttonCancel, *this, [this] { OnClickClose(); });
    MenuKit::OnClick(m_buttonContinue, *this, [this] { OnClickContinue(); });
}

tess::Node* UIRemoveWatermarkForm::GetZoomRectTransform() { return m_content ? m_content : m_rectTransform; }

// The box node itself holds the current state. m_bIsShowOutline is a copy of it, taken as the form
// closes.
bool UIRemoveWatermarkForm::IsOutlineShown() const { return m_goOutlineBox && m_goOutlineBox->ActiveSelf(); }

void UIRemoveWatermarkForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    KTData::Event::ad_should_show shown;
    shown.ad_position = AdId;
    shown.ad_type = "rewardedvideo";
    KTData::Event::Send(shown);

    // A form used before must not hand back the last level's picture, outline or frame.
    m_levelData = nullptr;
    m_onRemoveWatermarkCallback = nullptr;
    m_bIsShowOutline = false;
    // Cancelling before the reset matters: a load still pending from the previous level holds its
    // own token, and must see it cancelled so that it doesn't reveal its outline here.
    if (m_outlineLoad) m_outlineLoad->Cancel();
    m_outlineLoad.reset();
    if (m_levelIconImage) m_levelIconImage->ResetIcon();
    if (m_frameImage) m_frameImage->ResetIcon();
    if (m_outlineImage) m_outlineImage->SetTexture(nullptr);

    auto* param = userData.As<OpenRemoveWatermarkParam>();
    // On either early return the callback is still null, so closing the form then reports nothing.
    if (!param) return;
    m_levelData = param->LevelData;
    if (!m_levelData) return;
    const std::string& name = m_levelData->PictureUniqueName;
    auto* data = GameEntry::DataManager;
    if (m_levelIconImage) m_levelIconImage->SetTexture(name, kPicturePriority);
    bool framed = data->GetIsPictureFrame();
    if (m_frameImage) {
        m_frameImage->GetNode().SetActive(framed);
        if (framed) m_frameImage->SetTexture(data->Frame().GetLevelFrame(name));
    }
    SetActive(m_defaultFrameImage, !framed);
    m_onRemoveWatermarkCallback = param->OnRemoveWatermarkCallback;
    const LevelSimpleProgress* summary = data->GetLevelSimpleProgressInfo(name);

    // The presence of the key is tested, not its value. It is written as soon as the tip is shown,
    // so a player who ignores the tip doesn't get it again at the next opening.
    if (Store()->HasSetting(IsFirstOpenRemoveWaterMark)) {
        SetActive(m_goSwitchOutlineTips, false);
    } else {
        SetActive(m_goSwitchOutlineTips, true);
        Store()->SetInt(IsFirstOpenRemoveWaterMark, 1, true);
    }
    // Detached, so the form opens without waiting for the texture. With no saved progress the
    // piece count is unknown and the outline stays empty.
    if (summary) LoadOutlineTexture(summary->PuzzlePieceCount).Detach();
    ShowOutline(Store()->GetInt(OutlineBoxVisibleCacheKey, 0) == 1);

    // A picture already cleared needs no video: no ad is requested, no button event is sent, and
    // Continue replaces both Watch and Cancel.
    if (data->GetLevelIsRemovedWatermark(name)) {
        SetActive(m_buttonContinue, true);
        SetActive(m_buttonWatch, false);
        SetActive(m_buttonPreparing, false);
        SetActive(m_goWatermark, false);
        SetActive(m_buttonCancel, false);
        if (m_textTips) m_textTips->SetText(Loc::Get("WatermarkRemoved"));
    } else {
        if (m_textTips) m_textTips->SetText(Loc::Get("RemoveWatermark_desc"));
        SetActive(m_buttonCancel, true);
        SetActive(m_goWatermark, true);
        SetActive(m_buttonContinue, false);
        ADMgr& ads = ADMgr::S();
        ads.QueryForAVideo(AdId);
        bool ready = ads.AskForAVideo(AdId, false);
        SetActive(m_buttonWatch, ready);
        SetActive(m_buttonPreparing, !ready);
        SendButton(false, ready ? "highlight" : "gray");
    }
    // Starts as false even for a picture cleared earlier; OnClickContinue is what turns that case
    // into true.
    m_bIsRemovedWatermark = false;
}

// The image is kept transparent until its texture arrives, so a box that is already visible shows
// no blank rectangle. The token is copied to a local because m_outlineLoad may be reset or
// replaced during the wait.
tess::Task<> UIRemoveWatermarkForm::LoadOutlineTexture(int pieceCount)
{
    if (!m_outlineImage) co_return;
    Utilities::ChangeAlpha(*m_outlineImage, 0);
    m_outlineLoad.emplace();
    auto token = m_outlineLoad->Token();
    auto texture = co_await SetTextureExtensions::SetTextureByResourcesAsync(
        m_outlineImage, AssetUtility::GetPuzzleOutlinesPath(pieceCount), 0, kOutlineRetries, token);
    if (texture && !token.IsCancelled()) Utilities::ChangeAlpha(*m_outlineImage, 1);
}

void UIRemoveWatermarkForm::ShowOutline(bool shown)
{
    SetActive(m_goOutlineBox, shown);
    SetActive(m_goOutlineShowTag, shown);
    SetActive(m_goOutlineHideTag, !shown);
}

// Saves the choice at each tap, so the next opening starts the same way: 1 is shown, 0 hidden, and
// with nothing saved the outline starts hidden.
void UIRemoveWatermarkForm::OnClickSwitchOutline()
{
    SetActive(m_goSwitchOutlineTips, false);
    bool shown = !IsOutlineShown();
    ShowOutline(shown);
    Store()->SetInt(OutlineBoxVisibleCacheKey, shown ? 1 : 0, true);
}

void UIRemoveWatermarkForm::OnClickWatch()
{
    if (!Utilities::IsSingleTouch()) return;
    SendButton(true, "highlight");
    ADMgr& ads = ADMgr::S();
    // Drops a listener left by an earlier tap, so one video can't be answered twice.
    ads.RemoveRewardVideoListener(AdId);
    // If no video starts, input is not blocked and no listener is added; the form stays as it was.
    if (!ads.ShowVideoAD(AdId, true)) return;
    GameEntry::BuiltinData->BlockEvents(kVideoBlock);
    // The video may outlast the form, so the listener checks this reference before calling back.
    tess::Ref<UIRemoveWatermarkForm> self(this);
    ads.AddRewardVideoListener(AdId, [self](bool result, EnumAdType type) {
        if (self) self->OnVideoDismiss(result, type);
    });
}

void UIRemoveWatermarkForm::OnClickPreparing() { SendButton(true, "gray"); }

void UIRemoveWatermarkForm::OnVideoDismiss(bool result, EnumAdType)
{
    // Input is released before the result is looked at, so a video that failed or was broken off
    // frees the screen too.
    GameEntry::BuiltinData->UnblockEvents();
    // Without a reward the form stays open, and the player can watch again or cancel.
    if (m_bQuitApplication || !result) return;
    // Saved before the close begins, so opening the same picture again leads to the Continue
    // branch of OnOpen.
    if (m_levelData) GameEntry::DataManager->SetLevelIsRemovedWatermark(m_levelData->PictureUniqueName);
    m_bIsRemovedWatermark = true;
    NoteOutlineAndClose();
}

void UIRemoveWatermarkForm::OnClickContinue()
{
    GameEntry::BuiltinData->BlockEvents(kButtonBlock);
    m_bIsRemovedWatermark = true;
    NoteOutlineAndClose();
}

void UIRemoveWatermarkForm::OnClickClose()
{
    GameEntry::BuiltinData->BlockEvents(kButtonBlock);
    m_bIsRemovedWatermark = false;
    NoteOutlineAndClose();
}

// The outline state must be noted before Close, because OnCloseFinished reads the flag to decide
// whether to hand the outline over.
void UIRemoveWatermarkForm::NoteOutlineAndClose()
{
    m_bIsShowOutline = IsOutlineShown();
    Close();
}

void UIRemoveWatermarkForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    ADMgr::S().RemoveRewardVideoListener(AdId);
    VexoFormEx::OnClose(isShutdown, userData);
}

// The callback is moved out and cleared before it is called. It therefore runs once per opening,
// and it may open this form again without its new callback being wiped afterwards.
void UIRemoveWatermarkForm::OnCloseFinished()
{
    VexoFormEx::OnCloseFinished();
    auto callback = std::move(m_onRemoveWatermarkCallback);
    m_onRemoveWatermarkCallback = nullptr;
    if (!callback) return;
    std::shared_ptr<tess::Texture> picture = m_levelIconImage ? m_levelIconImage->IconTexture() : nullptr;
    std::shared_ptr<tess::Texture> outline =
        m_bIsShowOutline && m_outlineImage ? m_outlineImage->GetTexture() : nullptr;
    // Either texture can be null, and the outline is null whenever it was hidden. Cancelling with
    // the outline hidden gives (picture, null, false).
    callback(picture, outline, m_bIsRemovedWatermark);
}

// ---- the saved toast ----

void UISavedForm::Reopen()
{
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UISavedForm);
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISavedForm);
}

void UISavedForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    m_goAnimTarget = GetNode().FindDeep("Toast");
    SetActive(m_goAnimTarget, false);
}

void UISavedForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    SetActive(m_goAnimTarget, true);
    // Without the timer component the toast stays until something else closes it.
    if (GameEntry::Timer) {
        tess::Ref<UISavedForm> self(this);
        m_timer = GameEntry::Timer->Register(kSeconds, [self] {
            if (self) self->Close();
        });
    }
}

void UISavedForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    SetActive(m_goAnimTarget, false);
    // A timer left running would close the next showing too early, for instance after Reopen,
    // which closes and opens the toast in one go.
    if (m_timer && GameEntry::Timer) GameEntry::Timer->Cancel(m_timer);
    m_timer.reset();
    VexoFormEx::OnClose(isShutdown, userData);
}

}  // namespace Tessary2
