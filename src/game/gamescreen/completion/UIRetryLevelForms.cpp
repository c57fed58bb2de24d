/*
 * Runs the two screens for a finished picture: a shared base handles the buttons, sharing and
 * saving, and two subclasses supply what differs through small virtual hooks. OnOpen fills the
 * level data that later steps read, so subclasses call the base version before using it. A tap on
 * share or save opens the watermark form, whose answer comes back to OnShareTextureToOther or
 * OnSaveTextureToAlbum, and these pass the picture and the subclass's frame to the share
 * component. A flag remembers that the picture has been saved, and choosing another frame clears
 * it. The share result arrives through a static event, so the subscription has to be dropped on
 * close and on destroy.
 */
#include "game/gamescreen/completion/UIRetryLevelForms.h"

#include "engine/scene/Node.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/ui/UIForm.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelProgress.h"
#include "game/data/PlayerRecords.h"
#include "game/data/tables/DRCompletedFrame.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/widgets/ScreenFitting.h"
#include "game/gamescreen/completion/ShareComponent.h"
#include "game/gamescreen/completion/UIFrameCell.h"
#include "game/gamescreen/completion/UIRemoveWatermarkForm.h"
#include "game/menus/MenuKit.h"
#include "game/menus/widgets/UIFrameImage.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/monetization/AdFillChangeListener.h"
#include "game/platform/VLNimboShare.h"
#include "game/shell/GameEntry.h"

#include <algorithm>

namespace Tessary2 {

namespace {
// Goes out as the entrance in both the share and the save analytics events.
constexpr const char* kEntrance = "RetryForm";
constexpr float kShareBlock = 2;

// A missing UI component or group counts as zero forms, so it does not block the back key in
// GetCanAndroidBackCloseForm.
size_t FormsIn(const char* group)
{
    tess::UIGroup* g = GameEntry::UI ? GameEntry::UI->GetUIGroup(group) : nullptr;
    return g ? g->UIFormCount() : 0;
}

// Asks the data manager afresh on each call, because the player can change the frame while the
// form is open; SetFrame and OnClose depend on getting the current choice.
std::string LevelFrame(const std::string& levelName)
{
    return GameEntry::DataManager->Frame().GetLevelFrame(levelName);
}
}  // namespace

// ---- what both forms do ----

void RetryLevelFormBase::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_levelIconImage = MenuKit::Find<UILevelIconImage>(n, "LevelIcon");
    m_buttonClose = n.FindDeep("Close");
    m_buttonRetry = n.FindDeep("Retry");
    m_buttonSave = n.FindDeep("Save");
    m_buttonShare = n.FindDeep("Share");
    m_content = n.FindDeep("Content");
    MenuKit::OnClick(m_buttonClose, *this, [this] { OnClickClose(); });
    MenuKit::OnClick(m_buttonRetry, *this, [this] { OnClickRetry(); });
    MenuKit::OnClick(m_buttonShare, *this, [this] { OnClickShare(); });
    MenuKit::OnClick(m_buttonSave, *this, [this] { OnClickSave(); });
}

void RetryLevelFormBase::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Without the expected parameter the earlier state stays as it is. Both subclasses repeat this
    // check after calling the base, since they cannot see that it returned early.
    auto* param = userData.As<OpenRetryLevelFormParam>();
    if (!param) return;
    m_levelData = param->LevelData;
    m_sLevelName = m_levelData ? m_levelData->PictureUniqueName : std::string();
    m_retryCallback = param->RetryCallback;
    m_bIsTextureSaved = false;
    if (m_levelIconImage) {
        // Clears the previous picture first, so a reused form does not show it while the new
        // texture loads.
        m_levelIconImage->ResetIcon();
        if (m_levelData) m_levelIconImage->SetTexture(m_sLevelName, kPicturePriority);
    }
}

void RetryLevelFormBase::OnClickClose()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    Close();
}

void RetryLevelFormBase::OnClickRetry()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    // The callback is copied out and run after Close, so the call does not depend on the form's
    // own member still being intact once closing has begun.
    auto retry = m_retryCallback;
    Close();
    if (retry) retry();
}

void RetryLevelFormBase::OnClickShare()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    if (!CanShareOrSave() || !m_levelData) return;
    UIRemoveWatermarkForm::OpenFor(m_levelData, *this, &RetryLevelFormBase::OnShareTextureToOther);
}

// The watermark form's answer for sharing. A null texture means there is nothing to share, and the
// event subscription is left untouched.
void RetryLevelFormBase::OnShareTextureToOther(std::shared_ptr<tess::Texture> texture,
                                               std::shared_ptr<tess::Texture> outlineTexture, bool isShowWatermark)
{
    if (!texture || !m_levelData || !GameEntry::ShareComponent) return;
    // Removing before adding keeps a single subscription when the player shares several times;
    // otherwise one result would send several analytics events.
    VLNimboShare::eventShareResult.Remove(this, &RetryLevelFormBase::OnShareResultEvent);
    VLNimboShare::eventShareResult.Add(this, &RetryLevelFormBase::OnShareResultEvent);
    // The index goes into the image's name; -1 stands for a picture without outlines, and
    // PieceCount picks the index otherwise.
    int outlineIndex = outlineTexture ? ShareComponent::OutlineIndex(PieceCount()) : -1;
    std::string name = ShareComponent::ImageSavedName(m_sLevelName, isShowWatermark, outlineIndex);
    // Runs before the share starts, so the subclass's guard against a second tap is already up
    // when ShareToOther is called.
    OnSharingStarted();
    auto [frame, innerWidth] = FrameToCompose();
    GameEntry::ShareComponent->ShareToOther(texture, outlineTexture, frame, innerWidth, isShowWatermark, name);
}

// The result value is ignored: the event is sent whether it is true or false. With no level, the
// framed form still sends and the bare form does not.
void RetryLevelFormBase::OnShareResultEvent(bool)
{
    if (!m_levelData && !SendsShareWithoutLevel()) return;
    KTData::Event::Send(KTData::Event::level_share(m_sLevelName, std::string(kEntrance), LevelFrame(m_sLevelName)));
}

void RetryLevelFormBase::OnClickSave()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    if (!CanShareOrSave()) return;
    // The same picture is not written twice: once saved, another tap just restarts the toast.
    // OnRefreshFrames clears the flag, because a new frame makes a different image.
    if (m_bIsTextureSaved) {
        UISavedForm::Reopen();
        return;
    }
    if (!m_levelData) return;
    UIRemoveWatermarkForm::OpenFor(m_levelData, *this, &RetryLevelFormBase::OnSaveTextureToAlbum);
}

void RetryLevelFormBase::OnSaveTextureToAlbum(std::shared_ptr<tess::Texture> texture,
                                              std::shared_ptr<tess::Texture> outlineTexture, bool isShowWatermark)
{
    if (!texture || !GameEntry::ShareComponent) return;
    auto [frame, innerWidth] = FrameToCompose();
    // The save finishes through a callback that may come after the form is gone, so it holds a Ref
    // to test instead of a bare this.
    tess::Ref<RetryLevelFormBase> self(this);
    GameEntry::ShareComponent->SaveToAlbum(
        texture, outlineTexture, frame, innerWidth,
        [self](bool success) {
            // The failure toast needs nothing from the form and is shown even if it has gone; the
            // success path writes to the form and therefore checks the Ref first.
            if (!success) {
                ShareComponent::ShowStorageToast();
                return;
            }
            if (!self) return;
            self->m_bIsTextureSaved = true;
            KTData::Event::Send(
                KTData::Event::level_saved(self->m_sLevelName, std::string(kEntrance), LevelFrame(self->m_sLevelName)));
            UISavedForm::Reopen();
        },
        isShowWatermark);
}

void RetryLevelFormBase::Unsubscribe()
{
    VLNimboShare::eventShareResult.Remove(this, &RetryLevelFormBase::OnShareResultEvent);
}

void RetryLevelFormBase::OnClose(bool isShutdown, const tess::UserData& userData)
{
    // The small dialog and the saved toast are forms of their own, so they would stay on screen if
    // they were not closed along with this one.
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm);
    UIExtension::CloseUIForm(GameEntry::UI, EnumUIForm::UISavedForm);
    Unsubscribe();
    VexoFormEx::OnClose(isShutdown, userData);
}

// Unsubscribes again for a subscription that is still held when the form is destroyed, since the
// event would otherwise keep a pointer to a dead object.
void RetryLevelFormBase::OnDestroy()
{
    Unsubscribe();
    VexoFormEx::OnDestroy();
}

// One form in the Popup group still lets the back key close this one, while a second there blocks
// it. The framed form also refuses while the Top group holds a form; the bare one allows that.
bool RetryLevelFormBase::GetCanAndroidBackCloseForm()
{
    return FormsIn("Popup") < 2 && (AllowsTopForms() || FormsIn("Top") == 0);
}

void RetryLevelFormBase::OnFocus(bool focused)
{
    VexoFormEx::OnFocus(focused);
    if (!focused) return;
    // Switching a button off and on makes it go through its activation again. Hidden buttons are
    // skipped, because the second call would make them visible.
    for (tess::Node* button : {m_buttonClose, m_buttonRetry, m_buttonSave, m_buttonShare}) {
        if (!button || !button->ActiveSelf()) continue;
        button->SetActive(false);
        button->SetActive(true);
    }
}

// ---- the framed picture ----

bool UIRetryLevelBForm::FrameBoxNeedsShrinking(float frameBoxHeight, float formHeight)
{
    // With a form 1920 high the room is 1920 - 140 - 809 = 971: a box of 1000 is shrunk, one of
    // exactly 971 is not.
    return frameBoxHeight > formHeight - kTopGap - kBottomPanelMin;
}

void UIRetryLevelBForm::OnInit(const tess::UserData& userData)
{
    RetryLevelFormBase::OnInit(userData);
    tess::Node& n = GetNode();
    m_frameImage = MenuKit::Find<UIFrameImage>(n, "Frame");
    m_frameList = MenuKit::Find<tess::RecyclingList>(n, "Frames");
    m_fillChangeListener = n.GetComponentInChildren<::AdFillChangeListener>(true);

    // Emptied first so that a repeated init does not list the frames twice. The rows belong to the
    // data table; both containers hold plain pointers into it.
    m_completedFrames.clear();
    m_completedFrameMap.clear();
    if (auto* table = GameEntry::DataTable ? GameEntry::DataTable->GetDataTable<DRCompletedFrame>() : nullptr)
        for (const DRCompletedFrame* row : table->GetAllDataRows())
            if (row->Valid > 0) {
                m_completedFrames.push_back(row);
                m_completedFrameMap[row->Name] = row;
            }
    // Sorted before the list gets its source, since cell indices and the JumpTo position in OnOpen
    // are indices into this vector.
    std::sort(m_completedFrames.begin(), m_completedFrames.end(),
              [](const DRCompletedFrame* a, const DRCompletedFrame* b) { return a->Sort < b->Sort; });
    FixLayout();
    if (m_frameList) {
        tess::RecyclingList::Source source;
        source.count = [this] { return static_cast<int>(m_completedFrames.size()); };
        source.sizeOf = [](int) { return kCellLength; };
        source.bind = [this](tess::Node& cell, int index) { BindFrameCell(cell, index); };
        m_frameList->SetSource(std::move(source));
    }
    // A change in ad fill redraws the visible cells. The listener holds a Ref, so a late call
    // after the form is gone does nothing.
    if (m_fillChangeListener) {
        tess::Ref<UIRetryLevelBForm> self(this);
        m_fillChangeListener->SetFillListener([self](bool) {
            if (self && self->m_frameList) self->m_frameList->Refresh();
        });
    }
}

void UIRetryLevelBForm::FixLayout()
{
    tess::Node* frameBox = GetNode().FindDeep("FrameBox");
    tess::Node* bottom = GetNode().FindDeep("BottomPanel");
    if (!frameBox || !bottom) return;
    float formHeight = GetNode().Size().y;
    float boxHeight = frameBox->Size().y;
    if (FrameBoxNeedsShrinking(boxHeight, formHeight))
        frameBox->EditRect().scale = {kFrameBoxSmallScale, kFrameBoxSmallScale};
    // Clear of a notch and the gesture bar before the panel is placed under the picture.
    if (auto* notch = MenuKit::Find<::FixIphoneX>(GetNode(), "Content")) notch->Fix();
    // Height of the frame box's lower edge above the form's bottom, less a gap of 50, taking the
    // box's position as an offset from the form's centre. For a form of 2400 with the box at y 300
    // and 1000 high: 1200 + 300 - 500 - 50 = 950.
    float t = formHeight * 0.5f + frameBox->Rect().anchoredPosition.y - boxHeight * 0.5f - 50;
    // The bottom panel hangs from the form's bottom edge: its top offset is its height.
    tess::RectTransform& r = bottom->EditRect();
    // The panel reaches up to that height but is at least 809 high: 950 stays 950, while 700
    // becomes 809.
    r.SetOffsetMax({r.OffsetMax().x, std::max(t, kBottomPanelMin)});
    if (m_frameList) m_frameList->GetNode().EditRect().sizeDelta = {bottom->Size().x, kCellLength};
}

// Cells are recycled, so each bind has to overwrite the name and all data of the index shown
// before.
void UIRetryLevelBForm::BindFrameCell(tess::Node& cell, int index)
{
    cell.SetName("Cell" + std::to_string(index));
    if (auto* frameCell = cell.GetComponent<UIFrameCell>())
        frameCell->SetData(false, m_sLevelName, m_completedFrames[static_cast<size_t>(index)],
                           [this] { OnRefreshFrames(); });
}

void UIRetryLevelBForm::OnOpen(const tess::UserData& userData)
{
    RetryLevelFormBase::OnOpen(userData);
    if (!userData.As<OpenRetryLevelFormParam>()) return;
    // This state is shared by the cells rather than owned by the form, so it would carry over from
    // the last opening.
    UIFrameCell::ButtonState.clear();
    // A form used before must not show the last level's frame while this one's loads.
    if (m_frameImage) m_frameImage->ResetIcon();
    // Has to follow the base OnOpen, because binding a cell reads the level name set there.
    if (m_frameList) m_frameList->Reload();
    const LevelSimpleProgress* summary = GameEntry::DataManager->GetLevelSimpleProgressInfo(m_sLevelName);
    m_iLevelCompletedPieceCount = summary ? summary->PuzzlePieceCount : 0;
    // Kept as the frame at opening, for OnClose to compare with. If it is not among the listed
    // frames, the list starts at position 0.
    m_sSelectFrame = LevelFrame(m_sLevelName);
    int position = 0;
    for (size_t i = 0; i < m_completedFrames.size(); ++i)
        if (m_completedFrames[i]->Name == m_sSelectFrame) position = static_cast<int>(i);
    SetFrame();
    if (m_frameList) m_frameList->JumpTo(position);
}

void UIRetryLevelBForm::SetFrame()
{
    std::string frame = LevelFrame(m_sLevelName);
    if (m_frameImage) m_frameImage->SetTexture(frame);
    auto it = m_completedFrameMap.find(frame);
    if (it == m_completedFrameMap.end()) return;
    // The picture is a square that fits the frame's opening: an inner width of 800 makes the icon
    // 800 by 800. The same width goes to the share component through FrameToCompose.
    m_fFrameInnerWidth = it->second->InnerWidth;
    if (m_levelIconImage) m_levelIconImage->GetNode().EditRect().sizeDelta = {m_fFrameInnerWidth, m_fFrameInnerWidth};
}

// Called by a cell when the choice may have changed: redraws the cells, applies the current frame,
// tells the rest of the game, and lets the picture be saved again.
void UIRetryLevelBForm::OnRefreshFrames()
{
    if (m_frameList) m_frameList->Refresh();
    SetFrame();
    if (GameEntry::Event) GameEntry::Event->Fire(this, UpdateLevelCompletedFrameEventArgs::Create({}));
    m_bIsTextureSaved = false;
}

void UIRetryLevelBForm::OnSharingStarted() { MenuKit::BlockInput(kShareBlock); }

std::pair<std::shared_ptr<tess::Texture>, float> UIRetryLevelBForm::FrameToCompose() const
{
    return {m_frameImage ? m_frameImage->IconTexture() : nullptr, m_fFrameInnerWidth};
}

void UIRetryLevelBForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    if (m_levelData) {
        std::string now = LevelFrame(m_sLevelName);
        // Compares the frame at opening with the one at closing, so switching to another frame and
        // back sends nothing, and several changes send one event with the last.
        if (now != m_sSelectFrame) {
            KTData::Event::frame_use e;
            e.use_scene = "other";
            e.level_name = m_sLevelName;
            e.frame_name = now;
            KTData::Event::Send(e);
        }
    }
    RetryLevelFormBase::OnClose(isShutdown, userData);
}

// ---- the bare picture ----

void UIRetryLevelForm::OnOpen(const tess::UserData& userData)
{
    // Reset before the base runs, so a reused form does not keep the last level's piece count.
    // Without a summary the count stays empty and CanShareOrSave refuses both buttons.
    m_bIsBlockSaveAndShare = false;
    m_levelProgress.reset();
    RetryLevelFormBase::OnOpen(userData);
    if (!userData.As<OpenRetryLevelFormParam>() || !m_levelData) return;
    if (const LevelSimpleProgress* summary = GameEntry::DataManager->GetLevelSimpleProgressInfo(m_sLevelName))
        m_levelProgress = summary->PuzzlePieceCount;
}

void UIRetryLevelForm::OnSharingStarted()
{
    // CanShareOrSave refuses both buttons while this is set. The detached task clears it after
    // kShareGuardSeconds without holding up the share.
    m_bIsBlockSaveAndShare = true;
    UnblockSaveAndShare().Detach();
}

tess::Task<> UIRetryLevelForm::UnblockSaveAndShare()
{
    co_await tess::Delay(kShareGuardSeconds);
    m_bIsBlockSaveAndShare = false;
}

void UIRetryLevelForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    m_bIsBlockSaveAndShare = false;
    RetryLevelFormBase::OnClose(isShutdown, userData);
}

}  // namespace Tessary2
