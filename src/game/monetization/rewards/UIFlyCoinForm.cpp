/*
 * Pays a coin reward and shows it flying to the counter. Open wraps the opener's two callbacks in
 * a shared Landing before it asks for the form; OnOpen adds the coins and calls OnCredited, which
 * marks the landing as taken. If no flight has taken it by then, LandWithoutFlight watches the
 * request and does the same work itself. The completion is run by the end of the clip, by OnClose
 * or by that watch, and whichever comes first empties it for the others.
 */
#include "game/monetization/rewards/UIFlyCoinForm.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/Tween.h"
#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/ui/UIComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/UIExtension.h"
#include "game/monetization/rewards/CoinPath.h"
#include "game/shell/GameEntry.h"
#include "game/shell/TasksMgrComponent.h"

#include <charconv>
#include <fmt/format.h>
#include <optional>
#include <utility>

namespace Tessary2 {

namespace {
constexpr const char* kClip = "animation";
constexpr const char* kEndBone = "zong";
constexpr const char* kCoinBonePrefix = "jb";
constexpr float kInfoFadeSeconds = 0.5f;
constexpr float kInfoHoldSeconds = 0.5f;
constexpr float kCountUpSeconds = 1.2f;
constexpr float kSoundDelaySeconds = 0.1f;
constexpr int kCoinSound = 10003;
}  // namespace

namespace {

// Zero and negative amounts are ignored, so a caller can pass 0 for a reward that is already paid.
void AddCoins(int coins)
{
    if (auto* data = GameEntry::DataManager; data && coins > 0) data->SetCoinCount(data->CoinCount() + coins);
}

// What an opener waits on, shared by the flight and the watch kept in case none shows it.
struct Landing {
    bool opened = false;  // a flight took it: the flight adds the coins and runs the completion
    std::function<void()> onCredited;
    std::function<void()> onCompleted;
    void Complete()
    {
        // Emptied before it is called, so a second Complete, even from inside the callback, does
        // nothing.
        if (auto done = std::exchange(onCompleted, {})) done();
    }
};

// Ends, in a flight's place, a landing that no flight took: once the open is known to have come
// to nothing, a frame after it was asked for or once its layout stopped loading. Nothing is done
// once the forms are gone: the game is ending or starting again.
tess::Task<> LandWithoutFlight(std::shared_ptr<Landing> landing, tess::Ref<tess::UIComponent> ui,
                               std::optional<int> serialId, int coins)
{
    // Waits at least one frame, which gives a form that opens late the time to set opened. Without
    // a serial id there is nothing loading, and the loop ends after that frame.
    do {
        co_await tess::NextFrame();
    } while (ui && serialId && ui->IsLoadingUIForm(*serialId));
    if (!ui || landing->opened) co_return;
    // From here the order is that of a real flight: coins, OnCredited, counter, completion. A
    // callback that reads the balance therefore sees the new one.
    landing->opened = true;
    AddCoins(coins);
    if (auto credited = std::exchange(landing->onCredited, {})) credited();
    if (GameEntry::DataManager) GameEntry::DataManager->RefreshDisplayingCoinCount();
    landing->Complete();
}

}  // namespace

void UIFlyCoinForm::PayAndOpen(std::unique_ptr<OpenFlyCoinFormParam> param)
{
    if (!param) return;
    AddCoins(param->RewardCount);
    // Tells both OnOpen and the watch in Open that the balance already holds these coins; without
    // it they would be added twice.
    param->IsCredited = true;
    Open(std::move(param));
}

void UIFlyCoinForm::Open(std::unique_ptr<OpenFlyCoinFormParam> param)
{
    if (!param) return;
    auto landing = std::make_shared<Landing>();
    landing->onCredited = std::move(param->OnCredited);
    landing->onCompleted = std::move(param->OnCompleted);
    // OnOpen calls this once it has dealt with the coins, so opened means that the flight has
    // taken over the payment and the watch must not pay.
    param->OnCredited = [landing] {
        landing->opened = true;
        if (auto credited = std::exchange(landing->onCredited, {})) credited();
    };
    param->OnCompleted = [landing] { landing->Complete(); };
    // Read before param is moved into the user data below. It is 0 for a paid reward, so the watch
    // then adds nothing.
    int unpaid = param->IsCredited ? 0 : param->RewardCount;
    std::optional<int> serialId =
        UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIFlyCoinForm, tess::UserData(std::move(param)));
    // The form may have opened inside OpenUIForm, in which case no watch is needed.
    if (!landing->opened)
        LandWithoutFlight(landing, tess::Ref<tess::UIComponent>(GameEntry::UI), serialId, unpaid).Detach();
}

void UIFlyCoinForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& root = GetNode();
    if (tess::Node* n = root.FindDeep("Flight")) {
        m_animRect = n;
        m_flyCoinSkeletonAnim = n->GetComponent<tess::KeyframePlayer>();
    }
    if (tess::Node* n = root.FindDeep("Reward")) m_textReward = n->GetComponent<tess::Text>();
    if (tess::Node* n = root.FindDeep("Info")) m_infoBox = n->GetComponent<tess::CanvasGroup>();
    if (m_flyCoinSkeletonAnim) {
        m_flyCoinSkeletonAnim->Completed.Add(this, &UIFlyCoinForm::OnFlyCoinSkeletonAnimComplete);
        m_endPointBone = m_flyCoinSkeletonAnim->FindBone(kEndBone);
    }
}

// The balance changes here, before anything is animated; the displayed count follows in
// DelaySetCoin.
void UIFlyCoinForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    auto* param = userData.As<OpenFlyCoinFormParam>();
    if (!param) return;
    m_iRewardCoinCount = param->RewardCount;
    if (m_iRewardCoinCount > 0 && !param->IsCredited && GameEntry::DataManager)
        GameEntry::DataManager->SetCoinCount(GameEntry::DataManager->CoinCount() + m_iRewardCoinCount);
    // Comes after the balance is changed, since it tells Open that the coins are dealt with.
    if (auto credited = std::move(param->OnCredited)) credited();
    m_onAddRewardCompleted = param->OnCompleted;
    // 0 stands for "not given": the label then shows the real reward. It affects the text only,
    // not the coins added or flown.
    int shown = param->ShowRewardCount != 0 ? param->ShowRewardCount : param->RewardCount;
    if (m_textReward) m_textReward->SetText(fmt::format("+{}", shown));
    if (m_infoBox) m_infoBox->GetNode().SetActive(param->IsShowRewardCount);
    // The coins fly by what this opening adds: a reward credited before it flies 8.
    SetVisibleCoins(VisibleCoins(param->RewardCount));
    glm::vec3 start = param->StartWorldPosition;
    glm::vec2 end = param->EndScreenPosition;
    if (m_animRect) m_animRect->SetActive(false);
    if (param->IsShowRewardCount && m_infoBox) {
        m_infoBox->SetAlpha(0);
        tess::CanvasGroup* info = m_infoBox;
        // The flight starts when the label is fully visible, 0.5 s in. The label holds for another
        // 0.5 s over the flying coins, then fades out in 0.5 s.
        tess::Tween::Alpha(*info, 1, kInfoFadeSeconds).SetLink(*this).OnComplete([this, info, start, end] {
            PlayFlyCoinSkeletonAnim(start, end);
            tess::Tween::Alpha(*info, 0, kInfoFadeSeconds).SetDelay(kInfoHoldSeconds).SetLink(*this);
        });
    } else {
        PlayFlyCoinSkeletonAnim(start, end);
    }
}

void UIFlyCoinForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    m_bFlying = false;
    // Empty when the flight has landed, as the clip's handler took it, so a normal close goes no
    // further. On a shutdown it is dropped without being run.
    auto done = std::exchange(m_onAddRewardCompleted, {});
    if (isShutdown || !done) return;
    // Closed before it landed: the counter shows the coins and the opener ends as on a landing.
    if (GameEntry::DataManager) GameEntry::DataManager->RefreshDisplayingCoinCount();
    done();
}

// Shows the coin bones numbered up to visible and hides the rest. A reward of 5 gives 8, so "jb8"
// shows and "jb9" is hidden; a reward of 6 gives 6, and "jb7" is hidden.
void UIFlyCoinForm::SetVisibleCoins(int visible)
{
    if (!m_flyCoinSkeletonAnim) return;
    for (auto& bone : m_flyCoinSkeletonAnim->Bones()) {
        std::string_view name = bone.name;
        if (!name.starts_with(kCoinBonePrefix)) continue;
        std::string_view digits = name.substr(std::string_view(kCoinBonePrefix).size());
        int n = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The rest of the name must be a number to its last character: "jb" alone or "jb1a" is not
        // a coin and keeps its scale.
        if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) continue;
        // Both cases are written, so bones hidden by an earlier, smaller reward come back. This is
        // the setup scale, which PlayFlyCoinSkeletonAnim applies with SetToSetupPose.
        bone.setupScale = n > visible ? glm::vec2(0, 0) : glm::vec2(1, 1);
    }
}

void UIFlyCoinForm::PlayFlyCoinSkeletonAnim(glm::vec3 start, glm::vec2 end)
{
    if (!m_flyCoinSkeletonAnim || !m_animRect) return;
    m_animRect->SetActive(true);
    // Only x and y of the start are used.
    m_animRect->SetWorldPosition({start.x, start.y});
    if (m_endPointBone) AimCoinPathAt(*m_flyCoinSkeletonAnim, *m_endPointBone, m_animRect->FindDeep("Path"), end);
    m_flyCoinSkeletonAnim->ClearTrack(0);
    m_flyCoinSkeletonAnim->SetToSetupPose();
    m_flyCoinSkeletonAnim->SetAnimation(0, kClip, false);
    // OnFlyCoinSkeletonAnimComplete ignores completions while this is false.
    m_bFlying = true;
    // The count-up runs on its own 1.2 s clock from the start of the flight, not on the end of the
    // clip.
    DelaySetCoin().Detach();
    SoundExtension::PlayUISound(GameEntry::Sound, kCoinSound);
}

tess::Task<> UIFlyCoinForm::DelaySetCoin()
{
    co_await tess::Delay(kCountUpSeconds);
    if (GameEntry::DataManager) GameEntry::DataManager->RefreshDisplayingCoinCount();
    if (m_bIsIAPPurchased && GameEntry::TaskMgr) GameEntry::TaskMgr->OnPurchaseSucceed();
}

tess::Task<> UIFlyCoinForm::DelayPlaySound()
{
    co_await tess::Delay(kSoundDelaySeconds);
    SoundExtension::PlayUISound(GameEntry::Sound, kCoinSound);
}

void UIFlyCoinForm::OnFlyCoinSkeletonAnimComplete(int track, const std::string& clip)
{
    // OnClose clears m_bFlying, so a clip that ends after the form was closed lands nothing.
    if (track != 0 || clip != kClip || !m_bFlying) return;
    m_bFlying = false;
    // Taken before Close, so that OnClose finds it empty and does not run the completion again.
    if (auto done = std::exchange(m_onAddRewardCompleted, {})) done();
    Close();
}

}  // namespace Tessary2
