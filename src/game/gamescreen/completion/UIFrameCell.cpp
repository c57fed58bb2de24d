/*
 * Draws one frame of the list in the state the player's records give it, and acts on a tap
 * according to the look being shown. SetData fills the cell and RefreshCellView picks at most one
 * of the selected mark and the four button looks; OnClickSelect then reads that look back to
 * choose the action. Coins and a watched video both end in Unlocked, which records the frame and
 * opens its display form. All cells share one record of the last reported video state, so a row of
 * video frames reports each change once.
 */
#include "game/gamescreen/completion/UIFrameCell.h"

#include "engine/ui/Text.h"
#include "engine/ui/widgets/Button.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/PlayerRecords.h"
#include "game/data/tables/DRCompletedFrame.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/NodeLookup.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/UIExtension.h"
#include "game/menus/widgets/UIFrameImage.h"
#include "game/menus/widgets/UILevelIconImage.h"
#include "game/monetization/rewards/RewardEvents.h"

#include <fmt/format.h>

namespace Tessary2 {

namespace {
constexpr int kIconPriority = 300;
constexpr float kTapBlockSeconds = 0.3f;
constexpr float kVideoBlockSeconds = 5;
constexpr float kToastSeconds = 3;
constexpr int kCoinPosition = 3;

void Toast(const char* key)
{
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UISmallDialogForm,
                            OpenSmallDialogFormParam::Create(kToastSeconds, Loc::Get(key), true, nullptr));
}

// Builds the text sent with reward events. With position 111 and state gray, a shown button gives
// "reward_button_show:111;State:gray" and a click gives "reward_ad_click:111;button_state:gray".
std::string Debug(int position, const std::string& what, const std::string& state)
{
    return fmt::format("{}:{};{}{}", what, position, what == "reward_button_show" ? "State:" : "button_state:", state);
}
}  // namespace

// Finds the cell's parts and wires the taps. Lookups that fail leave null pointers, which the
// other methods test for.
void UIFrameCell::OnCreate()
{
    tess::Node& root = GetNode();
    m_buttonMain = root.GetComponent<tess::Button>();
    m_levelIconImage = FindDeepComponent<UILevelIconImage>(root, "Icon");
    m_imageFrame = FindDeepComponent<UIFrameImage>(root, "Frame");
    m_goSelected = root.FindDeep("Selected");
    m_buttonUnlock = FindDeepComponent<tess::Button>(root, "Unlock");
    m_textPrice = FindDeepComponent<tess::Text>(root, "UnlockText");
    m_buttonInsufficient = FindDeepComponent<tess::Button>(root, "Insufficient");
    m_textPrice1 = FindDeepComponent<tess::Text>(root, "InsufficientText");
    m_buttonWatchAd = FindDeepComponent<tess::Button>(root, "Watch");
    m_textWatch = FindDeepComponent<tess::Text>(root, "WatchText");
    m_buttonPreparing = FindDeepComponent<tess::Button>(root, "Preparing");
    m_textWatch1 = FindDeepComponent<tess::Text>(root, "PreparingText");
    if (m_buttonMain) m_buttonMain->onClick.Add(this, &UIFrameCell::OnClickSelect);
    if (m_buttonUnlock) m_buttonUnlock->onClick.Add(this, &UIFrameCell::OnClickUnlock);
    if (m_buttonWatchAd) m_buttonWatchAd->onClick.Add(this, &UIFrameCell::OnClickWatch);
    // The grey and short-of-coins looks answer through the whole cell's tap.
    for (tess::Button* look : {m_buttonInsufficient, m_buttonPreparing})
        if (look) look->onClick.Add(this, &UIFrameCell::OnClickSelect);
}

// Serves recycled cells as well as new ones: it overwrites everything the cell held for its former
// row and ends with a redraw, so no look of that row stays behind.
void UIFrameCell::SetData(bool isInLevel, std::string levelName, const DRCompletedFrame* completedFrame,
                          std::function<void()> onSelectAction)
{
    m_bIsInLevel = isInLevel;
    m_sLevelName = std::move(levelName);
    m_completedFrame = completedFrame;
    m_onSelectAction = std::move(onSelectAction);
    if (m_levelIconImage) m_levelIconImage->SetTexture(m_sLevelName, kIconPriority);
    if (m_imageFrame && m_completedFrame) m_imageFrame->SetTexture(m_completedFrame->Name);
    RefreshCellView();
}

// Reads the node's own active flag, so a missing button counts as hidden.
bool UIFrameCell::Shown(tess::Button* button) { return button && button->GetNode().ActiveSelf(); }

// Decides in a fixed order: the level's chosen frame is marked, an unlocked one shows no button, a
// price of 0 or more asks for coins, and a negative price asks for a video. Each case ends the
// method, so two looks cannot show together.
void UIFrameCell::RefreshCellView()
{
    // Everything is hidden first, because each branch below only turns on what it needs and the
    // cell may still show an earlier state.
    if (m_goSelected) m_goSelected->SetActive(false);
    for (tess::Button* b : {m_buttonUnlock, m_buttonInsufficient, m_buttonWatchAd, m_buttonPreparing})
        SetShown(b, false);
    if (!m_completedFrame || !GameEntry::DataManager) return;
    auto& frames = GameEntry::DataManager->Frame();
    const std::string& name = m_completedFrame->Name;
    if (frames.GetLevelFrame(m_sLevelName) == name) {
        if (m_goSelected) m_goSelected->SetActive(true);
        return;
    }
    if (frames.GetFrameIsUnlocked(name)) return;
    if (m_completedFrame->Price >= 0) {
        // An exact balance is enough: 100 coins buy a frame priced 100, while 99 show the
        // insufficient look.
        bool enough = GameEntry::DataManager->CoinCount() >= m_completedFrame->Price;
        SetShown(m_buttonUnlock, enough);
        SetShown(m_buttonInsufficient, !enough);
        // Both looks get the price, so the text is right whichever of them is shown.
        std::string price = fmt::format("#coin{}", m_completedFrame->Price);
        for (tess::Text* t : {m_textPrice, m_textPrice1})
            if (t) t->SetText(price);
        return;
    }
    bool available = ADMgr::S().AskForAVideo(kVideoPlacement, true);
    SetShown(m_buttonWatchAd, available);
    SetShown(m_buttonPreparing, !available);
    std::string watch = Loc::Get("Free") + "#video";
    for (tess::Text* t : {m_textWatch, m_textWatch1})
        if (t) t->SetText(watch);
    ReportVideoState(available ? "highlight" : "gray");
}

// Reports a change and keeps the new state for the next call. Starting from empty, gray asks for a
// video; gray to highlight sends the fill success; highlight back to gray asks again. Going from
// empty straight to highlight also only asks, as no wait for a video was seen before it.
void UIFrameCell::ReportVideoState(const std::string& state)
{
    // Once for each change of availability, across every cell.
    if (ButtonState == state) return;
    if (ButtonState.empty() || ButtonState == "highlight") {
        ADMgr::S().QueryForAVideo(kVideoPlacement);
    } else {
        KTData::Event::Send(KTData::Event::rv_fill_success(kVideoPlacement));
        ADMgr::DebugKTLog(fmt::format("rv_fill_success:{}", kVideoPlacement));
    }
    RewardEvents::ButtonShow(kVideoPlacement, state, Debug(kVideoPlacement, "reward_button_show", state));
    // Stored last, since the branch above depends on the former state.
    ButtonState = state;
}

// The single entry for a tap on the cell, also used by the insufficient and preparing buttons. It
// trusts the look on screen: a look that asks for something leads there or explains itself in a
// toast, and only a cell with none of the four buttons sets the frame.
void UIFrameCell::OnClickSelect()
{
    SoundExtension::PlayUISound(GameEntry::Sound, static_cast<int>(EnumUISound::button));
    if (Shown(m_buttonWatchAd)) {
        OnClickWatch();
    } else if (Shown(m_buttonUnlock)) {
        OnClickUnlock();
    } else if (Shown(m_buttonInsufficient)) {
        Toast("Collection_coinlack");
    } else if (Shown(m_buttonPreparing)) {
        Toast("genVideoUnprepared");
        RewardEvents::AdClick(kVideoPlacement, "gray", Debug(kVideoPlacement, "reward_ad_click", "gray"));
    } else if (m_completedFrame && GameEntry::DataManager) {
        BlockInput(kTapBlockSeconds);
        // The record is written before the callback, which redraws the cells from that record. In
        // the frame picker this redraw moves the selected mark.
        GameEntry::DataManager->Frame().SetLevelFrame(m_sLevelName, m_completedFrame->Name);
        if (m_onSelectAction) m_onSelectAction();
    }
}

// Checks balance and ownership again at the moment of the tap, then takes the price and hands over
// to Unlocked.
void UIFrameCell::OnClickUnlock()
{
    if (!m_completedFrame || !GameEntry::DataManager) return;
    auto* data = GameEntry::DataManager;
    // The button shows only while the balance covers the price; a stale one spends nothing.
    if (data->CoinCount() < m_completedFrame->Price || data->Frame().GetFrameIsUnlocked(m_completedFrame->Name)) {
        RefreshCellView();
        return;
    }
    BlockInput(kTapBlockSeconds);
    KTData::Event::coin_change spent;
    spent.bought_frame_name = m_completedFrame->Name;
    spent.bought_position = kCoinPosition;
    KTData::Event::Send(spent);
    // The price leaves the balance before the frame is granted, and the displayed count is
    // refreshed from the new balance.
    data->SetCoinCount(data->CoinCount() - m_completedFrame->Price);
    data->RefreshDisplayingCoinCount();
    Unlocked("coin_unlock");
}

// Tries to start the video and reports the click in either case, as highlight when it started and
// as gray when it did not.
void UIFrameCell::OnClickWatch()
{
    auto& ads = ADMgr::S();
    // The placement is shared by all cells, so a listener left by an earlier tap is removed;
    // otherwise one video could reward that cell too.
    ads.RemoveRewardVideoListener(kVideoPlacement);
    std::string state = "gray";
    if (ads.ShowVideoAD(kVideoPlacement, true)) {
        // Emptied because showing the video may change what is available: the next redraw of a
        // video cell then reports its state again.
        ButtonState.clear();
        // Holds off taps for up to 5 seconds while the video opens; OnVideoDismiss lifts the block
        // sooner.
        BlockInput(kVideoBlockSeconds);
        // The cell may be gone by the time the video ends, so the listener tests its Ref first.
        tess::Ref<UIFrameCell> self(this);
        ads.AddRewardVideoListener(kVideoPlacement, [self](bool result, EnumAdType type) {
            if (self) self->OnVideoDismiss(result, type);
        });
        state = "highlight";
    }
    RewardEvents::AdClick(kVideoPlacement, state, Debug(kVideoPlacement, "reward_ad_click", state));
}

// Input is given back before any check, so a video closed early does not leave the screen blocked.
// A false result grants nothing.
void UIFrameCell::OnVideoDismiss(bool result, EnumAdType)
{
    UnblockInput();
    if (!m_completedFrame || !result || !GameEntry::DataManager) return;
    if (GameEntry::DataManager->Frame().GetFrameIsUnlocked(m_completedFrame->Name)) return;  // paid once
    Unlocked("rv_unlock");
}

// The shared end of both ways to unlock; way only names the one used. It needs a frame and a data
// manager, which both callers have tested.
void UIFrameCell::Unlocked(const char* way)
{
    KTData::Event::frame_unlock e;
    e.unlock_scene = std::string(Scene());
    e.frame_unlock_way = std::string(way);
    e.frame_name = m_completedFrame->Name;
    KTData::Event::Send(e);
    auto& frames = GameEntry::DataManager->Frame();
    // The frame is opened first and then set as this level's, so the records already agree when
    // the form below closes and the list redraws.
    frames.UnlockFrame(m_completedFrame->Name);
    frames.SetLevelFrame(m_sLevelName, m_completedFrame->Name);
    // The select action is not called here but given to the form as its callback, so the list and
    // the board change when the player closes the form.
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIFrameDisplayForm,
                            OpenFrameDisplayFormParam::Create(m_completedFrame->Name, m_sLevelName, m_onSelectAction));
}

}  // namespace Tessary2
