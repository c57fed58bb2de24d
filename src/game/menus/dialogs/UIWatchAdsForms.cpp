/*
 * Shows the coin counter and the two offers that pay for a rewarded video with coins or a hint. An
 * offer opens through OfferVideo, which shows either the watch or the gray button; WatchVideo
 * starts the video and its listener leads to the subclass's OnVideoDismiss, where the reward
 * begins. Coins fly to the counter before their form closes, while a hint is stored at once and
 * its form finishes the reward in OnClose. The last opening times outlive a single opening, so
 * quick reopenings can be told from new ones.
 */
#include "game/menus/dialogs/UIWatchAdsForms.h"

#include "engine/anim/Tween.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelTempData.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/menus/MenuKit.h"
#include "game/monetization/IAPMgrComponent.h"
#include "game/monetization/rewards/UIFlyCoinForm.h"
#include "game/platform/KWJni.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

using MenuKit::SetActive;

namespace {
// One helper for both reports: click chooses between the click and the show event, which carry the
// same placement and state.
void SendState(bool click, int placement, const std::string& state)
{
    if (click) {
        KTData::Event::reward_ad_click e;
        e.ad_position = placement;
        e.button_state = state;
        KTData::Event::Send(e);
    } else {
        KTData::Event::reward_button_show e;
        e.ad_position = placement;
        e.button_state = state;
        KTData::Event::Send(e);
    }
    ADMgr::DebugKTLog(std::string(click ? "reward_ad_click:" : "reward_button_show:") + state);
}

void Unblock()
{
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->UnblockEvents();
}
}  // namespace

// ---- the coin counter ----

void UICoinPart::OnCreate()
{
    tess::Node& n = GetNode();
    m_textCoin = MenuKit::Find<tess::Text>(n, "Amount");
    m_coin = n.FindDeep("Coin");
    MenuKit::OnClick(n.FindDeep("Plus"), *this, [this] { OnClickAdd(); });
    // Starts from the displayed count rather than the balance, since the two may differ while a
    // reward is still on its way to the counter.
    if (m_textCoin && GameEntry::DataManager)
        m_textCoin->SetText(std::to_string(GameEntry::DataManager->DisplayingCoin));
    if (GameEntry::Event) {
        GameEntry::Event->Subscribe(UpdateCoinEventArgs::EventId(), {this, &UICoinPart::UpdateCoin});
        // Remembered so that OnDestroy unsubscribes only what was really subscribed, as the event
        // component may have been absent here.
        m_subscribed = true;
    }
}

void UICoinPart::OnDestroy()
{
    if (m_subscribed && GameEntry::Event)
        GameEntry::Event->Unsubscribe(UpdateCoinEventArgs::EventId(), {this, &UICoinPart::UpdateCoin});
}

// Counts from the old amount to the new one over kCountSeconds. Each step is rounded down, so
// 114.7 on the way from 100 to 130 shows 114, and the end value shows the exact amount.
void UICoinPart::UpdateCoin(tess::Object*, tess::GameEventArgs& e)
{
    auto& args = static_cast<UpdateCoinEventArgs&>(e);
    tess::Text* text = m_textCoin;
    if (!text) return;
    tess::Tween::Value(static_cast<float>(args.LastCoinCount), static_cast<float>(args.NewCoinCount), kCountSeconds,
                       [text](float v) { text->SetText(std::to_string(static_cast<int>(std::floor(v)))); })
        .SetTarget(GetNode());
}

// The target for flying coins: the coin image, or the counter's own node when the layout has none.
glm::vec2 UICoinPart::GetCoinScreenPosition() const
{
    return m_coin ? m_coin->WorldPosition() : GetNode().WorldPosition();
}

void UICoinPart::OnClickAdd()
{
    // While one of these dialogs is open the plus button does nothing, not even a sound, so no
    // shop or video offer opens over it.
    for (EnumUIForm f :
         {EnumUIForm::UIDeleteLevelForm, EnumUIForm::UIUnlockLevelForm, EnumUIForm::UIUnlockCollectionForm,
          EnumUIForm::UIInsufficientCoinsForm, EnumUIForm::UIRetryLevelForm})
        if (MenuKit::HasForm(f)) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    MenuKit::PlayButtonSound();
    // The coin shop while purchases are offered; otherwise, as now, coins for a video.
    if (GameEntry::IAPMgr && GameEntry::IAPMgr->IsSupportIAP())
        MenuKit::OpenForm(EnumUIForm::UICoinShopForm, OpenCoinShopFormParam::Create(true));
    else
        MenuKit::OpenForm(EnumUIForm::UIWatchAdsGetCoinsForm);
}

// ---- what both offers share ----

void UIWatchAdsForm::InitOffer(std::function<void()> onTest)
{
    // Wires what both offers have in common; each subclass passes only what its test button should
    // do. That button is hidden and left without a handler unless the "test" switch is on.
    tess::Node& n = GetNode();
    m_buttonWatch = n.FindDeep("Watch");
    m_buttonPreparing = n.FindDeep("Preparing");
    MenuKit::OnClick(n.FindDeep("Close"), *this, [this] { Close(); });
    MenuKit::OnClick(m_buttonWatch, *this, [this] { OnClickWatch(); });
    MenuKit::OnClick(m_buttonPreparing, *this, [this] { SendState(true, Placement(), "gray"); });
    tess::Node* test = n.FindDeep("Test");
    bool testOn = KWJni::IsTestOn("test");
    SetActive(test, testOn);
    if (testOn) MenuKit::OnClick(test, *this, std::move(onTest));
}

tess::Node* UIWatchAdsForm::GetZoomRectTransform()
{
    tess::Node* content = GetNode().FindDeep("Content");
    return content ? content : m_rectTransform;
}

// The caller's lastOpen is changed only by a counted opening. After one at second 100, further
// openings stay uncounted until the time passes 100 plus kCountedAfter, however often the form is
// reopened in between. The count affects only the question to ADMgr; the buttons and reports are
// handled alike.
void UIWatchAdsForm::OfferVideo(bool query, float& lastOpen)
{
    int placement = Placement();
    KTData::Event::ad_should_show e;
    e.ad_position = placement;
    e.ad_type = "rewardedvideo";
    KTData::Event::Send(e);
    float now = static_cast<float>(tess::Time::GameTime());
    bool counted = now - lastOpen > kCountedAfter;
    if (query) ADMgr::S().QueryForAVideo(placement);
    bool ok = ADMgr::S().AskForAVideo(placement, counted);
    SetActive(m_buttonWatch, ok);
    SetActive(m_buttonPreparing, !ok);
    SendState(false, placement, ok ? "highlight" : "gray");
    if (counted) lastOpen = now;
}

// Reports the tap even if no video starts. The old listener goes first so a result is not
// delivered twice, and the input block and new listener follow only once the video has been
// accepted.
void UIWatchAdsForm::WatchVideo()
{
    int placement = Placement();
    SendState(true, placement, "highlight");
    ADMgr& ads = ADMgr::S();
    ads.RemoveRewardVideoListener(placement);
    if (!ads.ShowVideoAD(placement, true)) return;
    MenuKit::BlockInput(kVideoBlock);
    tess::Ref<UIWatchAdsForm> self(this);
    ads.AddRewardVideoListener(placement, [self](bool result, EnumAdType type) {
        if (self) self->OnVideoDismiss(result, type);
    });
}

// ---- coins for a video ----

void UIWatchAdsGetCoinsForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_coinRectTransform = n.FindDeep("CoinStart");
    m_textTitle = MenuKit::Find<tess::Text>(n, "Title");
    m_textDesc = MenuKit::Find<tess::Text>(n, "Desc");
    m_coinPart = n.GetComponentInChildren<UICoinPart>(true);
    InitOffer([] {
        if (!GameEntry::DataManager) return;
        GameEntry::DataManager->SetCoinCount(GameEntry::DataManager->CoinCount() + kTestCoins);
        GameEntry::DataManager->RefreshDisplayingCoinCount();
    });
}

void UIWatchAdsGetCoinsForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    OfferVideo(true, s_iLastOpenFormTime);
    // Puts the reward count in place of the first "{0}", which is 3 characters long. A text
    // without the mark is returned unchanged, so a translation may leave the number out.
    auto fill = [](const std::string& key) {
        std::string text = Loc::Get(key);
        auto at = text.find("{0}");
        return at == std::string::npos ? text : text.replace(at, 3, std::to_string(kRewardCount));
    };
    if (m_textTitle) m_textTitle->SetText(fill("Coins"));
    if (m_textDesc) m_textDesc->SetText(fill("Coins_desc"));
}

void UIWatchAdsGetCoinsForm::OnVideoDismiss(bool result, EnumAdType)
{
    if (!result) return;
    // The form stays open while the coins fly, so the watch button is hidden to keep a second
    // video from starting meanwhile.
    SetActive(m_buttonWatch, false);
    // The coins start at the marker node, or at the form itself without one. Without a counter
    // they end where they start.
    glm::vec2 start = m_coinRectTransform ? m_coinRectTransform->WorldPosition() : GetNode().WorldPosition();
    glm::vec2 end = m_coinPart ? m_coinPart->GetCoinScreenPosition() : start;
    tess::Ref<UIWatchAdsGetCoinsForm> self(this);
    UIFlyCoinForm::PayAndOpen(OpenFlyCoinFormParam::Create(
        kRewardCount,
        [self] {
            // The form closes from the flight's callback, not from the video result, so the
            // counter is still there when the coins reach it. The Ref covers a form that has gone
            // in the meantime.
            if (self) self->OnAddRewardCompleted();
        },
        glm::vec3(start, 0), end, false, 0));
}

void UIWatchAdsGetCoinsForm::OnAddRewardCompleted()
{
    Unblock();
    Close();
}

// Removes the listener so that a late video result cannot start a coin flight from a closed form.
void UIWatchAdsGetCoinsForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    ADMgr::S().RemoveRewardVideoListener(kPlacement);
    VexoFormEx::OnClose(isShutdown, userData);
}

// ---- a hint for a video ----

void UIWatchAdsGetHintForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_content = n.FindDeep("Body");
    m_rotate = n.FindDeep("Shine");
    m_hintImageTransform = n.FindDeep("HintIcon");
    m_hintBox = n.FindDeep("HintBox");
    m_goBackground = n.FindDeep("Background");
    InitOffer([] {
        if (!GameEntry::DataManager) return;
        GameEntry::DataManager->SetHintCount(GameEntry::DataManager->HintCount() + kTestHints);
        GameEntry::DataManager->RefreshDisplayingHintCount();
    });
}

void UIWatchAdsGetHintForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    SetActive(m_goBackground, true);
    auto* param = userData.As<OpenWatchAdsGetHintFormParam>();
    if (!param) return;
    m_iAdId = param->ADId;
    m_bIsInLevel = param->IsInLevel;
    SetActive(m_content, true);
    // A new video is queried only inside a level; elsewhere the offer just asks whether one is
    // ready.
    OfferVideo(m_bIsInLevel, s_iLastOpenFormTime);
    m_bIsWatchAdSucceed = false;
    m_bHintAdded = false;
    m_onGetHintCallback = param->OnGetHintCallback;
    // Ends a turn left over from an earlier opening, sets the angle back to 0 and hides the shine
    // until a video has paid.
    if (m_rotate) {
        tess::Tween::KillTweensOf(*m_rotate);
        m_rotate->EditRect().rotation = 0;
        m_rotate->SetActive(false);
    }
    SetActive(m_hintBox, true);
}

void UIWatchAdsGetHintForm::OnClickWatch()
{
    MenuKit::BlockInput(MenuKit::kTapBlock);
    WatchVideo();
}

void UIWatchAdsGetHintForm::OnVideoDismiss(bool result, EnumAdType)
{
    if (!result) return;
    m_bIsWatchAdSucceed = true;
    // The video paid the hint: stored now; the counter shows it when its flight lands.
    if (!m_bHintAdded && GameEntry::DataManager) {
        // The flag keeps a repeated result from storing a second hint, and tells OnClose that the
        // balance is already raised. With 2 hints the balance becomes 3 here.
        m_bHintAdded = true;
        GameEntry::DataManager->SetHintCount(GameEntry::DataManager->HintCount() + 1);
    }
    if (m_shineCancellation) m_shineCancellation->Cancel();
    m_shineCancellation.emplace();
    OnAddRewardCompleted(m_shineCancellation->Token()).Detach();
}

// Swaps the offer for one full turn of the shine. The wait is as long as the turn, so the form
// closes just as it ends; OnClose cancels the token if the form is closed sooner.
tess::Task<> UIWatchAdsGetHintForm::OnAddRewardCompleted(tess::CancellationToken token)
{
    SetActive(m_content, false);
    if (m_rotate) {
        m_rotate->SetActive(true);
        tess::Tween::Rotate(*m_rotate, -360, kShineSeconds).SetEase(tess::Ease::Linear);
    }
    co_await tess::Delay(kShineSeconds, token);
    SetActive(m_goBackground, false);
    Close();
}

// Ends the shine, the input block and the listener first, then completes the reward and tells the
// opener last. Doing the reward here means a form closed during the shine still completes it.
void UIWatchAdsGetHintForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    if (m_shineCancellation) m_shineCancellation->Cancel();
    m_shineCancellation.reset();
    SetActive(m_hintBox, false);
    Unblock();
    ADMgr::S().RemoveRewardVideoListener(m_iAdId);
    VexoFormEx::OnClose(isShutdown, userData);
    if (m_bIsWatchAdSucceed) {
        DataManagerComponent* data = GameEntry::DataManager;
        bool playing = data && data->CurLevelTempData().PlayingLevelData;
        // Taken out by value because the animation may end after the form has been opened again,
        // when OnOpen has already reset the member.
        bool added = std::exchange(m_bHintAdded, false);
        // The hint flies only while a level is being played; otherwise the reward is completed at
        // once.
        if (playing && m_hintImageTransform && GameEntry::Event) {
            tess::Ref<UIWatchAdsGetHintForm> self(this);
            glm::vec2 scale = m_hintImageTransform->Rect().scale;
            GameEntry::Event->Fire(this,
                                   ShowGetHintAnimEventArgs::Create(glm::vec3(m_hintImageTransform->WorldPosition(), 0),
                                                                    glm::vec3(scale, 1), [self, added] {
                                                                        if (self) self->OnGetHintAnimCompleted(added);
                                                                    }));
        } else {
            OnGetHintAnimCompleted(added);
        }
    }
    // Cleared before the call so it runs once per opening; it gets true only after a successful
    // video.
    auto callback = std::move(m_onGetHintCallback);
    m_onGetHintCallback = nullptr;
    if (callback) callback(m_bIsWatchAdSucceed);
}

// Finishes the reward. With added true the hint is already stored and only the display catches up,
// for example from 2 to 3; with added false, as when there was no data manager at the video
// result, it is stored here first. Either way one video gives one hint.
void UIWatchAdsGetHintForm::OnGetHintAnimCompleted(bool added)
{
    KTData::Event::hint_get e;
    e.get_num = 1;
    bool playing = GameEntry::DataManager && GameEntry::DataManager->CurLevelTempData().PlayingLevelData;
    e.get_type = playing ? "level_rv" : "difficulty_hint_rv";
    KTData::Event::Send(e);
    if (!GameEntry::DataManager) return;
    if (!added) GameEntry::DataManager->SetHintCount(GameEntry::DataManager->HintCount() + 1);
    GameEntry::DataManager->RefreshDisplayingHintCount();
}

// Covers a form destroyed without being closed, whose listener would otherwise stay registered for
// this placement.
void UIWatchAdsGetHintForm::OnDestroy()
{
    VexoFormEx::OnDestroy();
    ADMgr::S().RemoveRewardVideoListener(m_iAdId);
}

}  // namespace Tessary2
