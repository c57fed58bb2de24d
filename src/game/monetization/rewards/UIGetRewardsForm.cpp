/*
 * Shows a coin row and a hint row for the records it is opened with, then flies each to its end
 * point when the player collects. OnOpen fills the rows, keeps each record's callback and counts
 * the records; an event at the end of the appear state unlocks the collect button. PlayCollectAnim
 * then starts the flights one after the other, and each flight's completion runs its callback,
 * refreshes the shown count and takes one off the shared counter. The form closes when that
 * counter reaches zero.
 */
#include "game/monetization/rewards/UIGetRewardsForm.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/Tween.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/LayoutGroup.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/SoundExtension.h"
#include "game/menus/MenuKit.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

namespace {
// The first two are states the form plays on "Award"; the two after them are events it raises,
// matched by name in OnAwardEvent.
constexpr const char* kAppear = "AwardAppear";
constexpr const char* kDisappear = "AwardDisappear";
constexpr const char* kAppearDone = "AwardAppearCompleted";
constexpr const char* kDisappearDone = "AwardDisappearCompleted";
constexpr const char* kCoinClip = "animation";
constexpr const char* kHintAppear = "appear";
constexpr const char* kHintCollect = "collect";
constexpr int kCoinSound = 10003;  // gem_get
}  // namespace

void UIGetRewardsForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_animator = MenuKit::Find<tess::KeyframePlayer>(n, "Award");
    m_layoutGroup = n.FindDeep("Rows");
    m_goRewardCoin = n.FindDeep("CoinRow");
    m_textCoinCount = MenuKit::Find<tess::Text>(n, "CoinCount");
    m_flyCoinSkeletonView = MenuKit::Find<tess::KeyframePlayer>(n, "CoinFlight");
    m_flyCoinStopPoint = n.FindDeep("CoinStop");
    m_goRewardHint = n.FindDeep("HintRow");
    m_textHintCount = MenuKit::Find<tess::Text>(n, "HintCount");
    m_imageHint = MenuKit::Find<tess::Image>(n, "HintIcon");
    m_flyHintSkeletonView = MenuKit::Find<tess::KeyframePlayer>(n, "HintFlight");
    m_flyHintStopPoint = n.FindDeep("HintStop");
    m_buttonCollect = n.FindDeep("Collect");
    MenuKit::OnClick(m_buttonCollect, *this, [this] { OnClickCollect(); });
    if (m_animator) m_animator->Events.Add(this, &UIGetRewardsForm::OnAwardEvent);
    if (m_flyCoinSkeletonView) m_flyCoinSkeletonView->Completed.Add(this, &UIGetRewardsForm::OnCoinFlightComplete);
    if (m_flyHintSkeletonView) m_flyHintSkeletonView->Completed.Add(this, &UIGetRewardsForm::OnHintFlightComplete);
}

void UIGetRewardsForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    // Locks the collect button until the appear state reports its end, also when the form is
    // opened again.
    m_bIsAppearCompleted = false;
    if (m_animator) m_animator->Play(kAppear, 0, 0);
    MenuKit::SetActive(m_goRewardCoin, false);
    MenuKit::SetActive(m_goRewardHint, false);
    // Callbacks of an earlier opening are dropped, so a row that gets no record this time has none
    // left to run.
    m_flyCoinCompleted = {};
    m_flyHintCompleted = {};
    m_iGetRewardCount = 0;

    auto* param = userData.As<OpenGetRewardsFormParam>();
    if (!param) return;
    // One landing is expected for each record: with a coin and a hint record the counter goes 2,
    // 1, 0 and the form closes at 0.
    m_iGetRewardCount = static_cast<int>(param->RewardDataList.size());
    glm::vec3 coinEnd{0}, hintEnd{0};
    for (auto& reward : param->RewardDataList) {
        if (!reward) continue;
        if (reward->RewardType == EnumRewardType::Coin) {
            m_flyCoinCompleted = reward->OnAnimCompleted;
            MenuKit::SetActive(m_goRewardCoin, true);
            if (m_textCoinCount) m_textCoinCount->SetText(fmt::format("+{}", reward->Count));
            coinEnd = reward->AnimEndPosition;
            if (m_flyCoinSkeletonView) {
                // The coin flight only rests in its setup pose here; its clip starts on
                // collecting. The hint, by contrast, plays an appear clip at once.
                m_flyCoinSkeletonView->ClearTrack(0);
                m_flyCoinSkeletonView->SetToSetupPose();
            }
        } else if (reward->RewardType == EnumRewardType::Hint) {
            m_flyHintCompleted = reward->OnAnimCompleted;
            MenuKit::SetActive(m_goRewardHint, true);
            if (m_textHintCount) m_textHintCount->SetText(fmt::format("+{}", reward->Count));
            hintEnd = reward->AnimEndPosition;
            if (m_imageHint) tess::Tween::Alpha(*m_imageHint, 1, kHintFade).From(0.0f).SetLink(*this);
            if (m_flyHintSkeletonView) {
                m_flyHintSkeletonView->ClearTrack(0);
                m_flyHintSkeletonView->SetToSetupPose();
                m_flyHintSkeletonView->SetAnimation(0, kHintAppear, false);
            }
        }
    }
    // The rows are laid out before the stop points get their world positions, because a later
    // rebuild would move a stop point that sits inside a row.
    if (m_layoutGroup) tess::AutoLayout::Rebuild(*m_layoutGroup);
    if (m_flyCoinStopPoint) m_flyCoinStopPoint->SetWorldPosition({coinEnd.x, coinEnd.y});
    if (m_flyHintStopPoint) m_flyHintStopPoint->SetWorldPosition({hintEnd.x, hintEnd.y});
}

void UIGetRewardsForm::OnAwardEvent(const tess::ClipEvent& event)
{
    if (event.name == kAppearDone)
        OnAwardAppearCompleted();
    else if (event.name == kDisappearDone)
        OnAwardDisappearCompleted();
}

void UIGetRewardsForm::OnClickCollect()
{
    // A tap before the appear event does nothing, so the disappear state cannot cut into the
    // appear state.
    if (!m_bIsAppearCompleted) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    KTData::Event::Send(KTData::Event::button_click("journey", "journey_chestclaim", 0));
    // The animation is a coroutine that outlasts this call, so it is detached rather than awaited.
    PlayCollectAnim().Detach();
}

tess::Task<> UIGetRewardsForm::PlayCollectAnim()
{
    if (m_animator) m_animator->Play(kDisappear, 0, 0);
    // An active row stands for a record received: OnOpen hides both rows and shows only those it
    // fills.
    if (m_goRewardCoin && m_goRewardCoin->ActiveSelf()) {
        co_await tess::Delay(kRowDelay);
        if (m_flyCoinSkeletonView) m_flyCoinSkeletonView->SetAnimation(0, kCoinClip, false);
        SoundExtension::PlayUISound(GameEntry::Sound, kCoinSound);
    }
    if (m_goRewardHint && m_goRewardHint->ActiveSelf()) {
        co_await tess::Delay(kRowDelay);
        if (m_imageHint) tess::Tween::Alpha(*m_imageHint, 0, kHintFade).SetDelay(kHintFadeDelay).SetLink(*this);
        if (m_flyHintSkeletonView) m_flyHintSkeletonView->SetAnimation(0, kHintCollect, false);
    }
}

void UIGetRewardsForm::OnCoinFlightComplete(int track, const std::string& clip)
{
    if (track != 0 || clip != kCoinClip) return;
    // The callback is copied first, so it stays alive even if running it replaces the member. It
    // comes before the refresh because the callback credits the coins that the refresh is to show.
    if (auto done = m_flyCoinCompleted) done();
    if (GameEntry::DataManager) GameEntry::DataManager->RefreshDisplayingCoinCount();
    OneFlightLanded();
}

void UIGetRewardsForm::OnHintFlightComplete(int track, const std::string& clip)
{
    // The appear clip completes on this same track, so without the name check the hint would be
    // credited and counted before the player collects.
    if (track != 0 || clip != kHintCollect) return;
    if (auto done = m_flyHintCompleted) done();
    if (GameEntry::DataManager) GameEntry::DataManager->RefreshDisplayingHintCount();
    OneFlightLanded();
}

void UIGetRewardsForm::OneFlightLanded()
{
    // Called last by both completions, as it may close the form.
    if (--m_iGetRewardCount <= 0) Close();
}

}  // namespace Tessary2
