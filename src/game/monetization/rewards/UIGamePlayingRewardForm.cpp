/*
 * Runs one opening of the in-level chest: pick a reward, play the chest, then hand the reward over
 * on the first tap. OnInit finds the layout's children and hooks the button and the chest's
 * completion; OnOpen draws the kind, which is also the index into the counts and icons; the end of
 * the opening clip fades the button in; OnClickGet delivers. A hint closes the form before its
 * flight starts, while coins keep it open until the flight calls back. Missing layout children are
 * tolerated by null checks.
 */
#include "game/monetization/rewards/UIGamePlayingRewardForm.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/SoundExtension.h"
#include "game/foundation/Utils.h"
#include "game/menus/MenuKit.h"
#include "game/menus/dialogs/UIWatchAdsForms.h"
#include "game/monetization/rewards/UIFlyCoinForm.h"
#include "game/shell/GameEntry.h"

#include <charconv>
#include <fmt/format.h>

namespace Tessary2 {

namespace {
// Clip and bone names are looked up in the layout's chest, so they must match it exactly.
constexpr const char* kOpenClip = "open";
constexpr const char* kLoopClip = "loop";
constexpr const char* kPropBone = "prop";
constexpr const char* kNumberBone = "number";
constexpr int kChestSound = 10022;  // jiasaw_chest
}  // namespace

// Parses the counts strictly and stores them only when the whole value is good, so a false return
// leaves the earlier counts in place. "1,20" gives {1, 20}; "1,,20", "1, 20", "0,20" and "5" are
// refused, because from_chars takes neither an empty item nor a leading space, zero is not
// positive, and exactly two counts are needed.
bool UIGamePlayingRewardForm::SetAttribute(const std::string& name, const std::string& value)
{
    if (name != "rewardCounts") return VexoFormEx::SetAttribute(name, value);
    std::vector<int> counts;
    std::string_view rest = value;
    while (!rest.empty()) {
        auto comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        int n = 0;
        auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), n);
        // The end check refuses trailing characters: "20x" parses as 20 but stops before the x.
        if (error != std::errc() || end != item.data() + item.size() || n <= 0) return false;
        counts.push_back(n);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    if (counts.size() != 2) return false;
    m_rewardPropCounts = std::move(counts);
    return true;
}

void UIGamePlayingRewardForm::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    tess::Node& n = GetNode();
    m_buttonGet = n.FindDeep("Get");
    m_buttonAlpha = MenuKit::Find<tess::CanvasGroup>(n, "Get");
    m_coinPart = n.GetComponentInChildren<UICoinPart>(true);
    m_boxSkeletonAnim = MenuKit::Find<tess::KeyframePlayer>(n, "Chest");
    m_propFollowerGraphic = MenuKit::Find<tess::BoneFollower>(n, "Icon");
    m_numberFollowerGraphic = MenuKit::Find<tess::BoneFollower>(n, "Count");
    m_textReward = MenuKit::Find<tess::Text>(n, "Count");
    m_imageReward = MenuKit::Find<tess::Image>(n, "Icon");
    m_rewardPropIcons.clear();
    // The order must follow kHintKind = 0 and kCoinKind = 1. A missing image still pushes a null
    // sprite, so the coin icon stays at index 1.
    for (const char* kind : {"Icons/Hint", "Icons/Coin"}) {
        auto* image = MenuKit::Find<tess::Image>(n, kind);
        m_rewardPropIcons.push_back(image ? image->GetSprite() : nullptr);
    }
    MenuKit::OnClick(m_buttonGet, *this, [this] { OnClickGet(); });
    if (m_boxSkeletonAnim) m_boxSkeletonAnim->Completed.Add(this, &UIGamePlayingRewardForm::OnChestComplete);
}

void UIGamePlayingRewardForm::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    if (m_boxSkeletonAnim) {
        m_boxSkeletonAnim->GetNode().SetActive(true);
        // The form can be opened again, so the last run's pose and tracks are dropped before the
        // opening clip starts on track 0.
        m_boxSkeletonAnim->SetToSetupPose();
        m_boxSkeletonAnim->ClearTracks();
        m_boxSkeletonAnim->SetAnimation(0, kOpenClip, false);
    }
    SoundExtension::PlayUISound(GameEntry::Sound, kChestSound);
    if (m_buttonAlpha) m_buttonAlpha->SetAlpha(0);

    // The weights stand in kind order, so the drawn index is the kind: 0 with weight 33 of 100 is
    // the hint, 1 with weight 67 the coins.
    m_iRewardType = Utils::RandomWeightIndex({kHintWeight, kCoinWeight});
    m_rewardPropCount = m_rewardPropCounts[static_cast<size_t>(m_iRewardType)];
    if (m_textReward) m_textReward->SetText(fmt::format("+{}", m_rewardPropCount));
    if (m_imageReward) {
        // A null sprite leaves the icon's present picture alone.
        if (auto& sprite = m_rewardPropIcons[static_cast<size_t>(m_iRewardType)]) m_imageReward->SetSprite(sprite);
        m_imageReward->SetNativeSize();
    }
    // Arms the get button again for this opening; OnClickGet sets the flag on the first tap.
    m_bIsGetReward = false;
}

void UIGamePlayingRewardForm::OnInAnimCompleted()
{
    VexoFormEx::OnInAnimCompleted();
    if (!m_boxSkeletonAnim) return;
    if (m_propFollowerGraphic) m_propFollowerGraphic->SetBone(*m_boxSkeletonAnim, kPropBone);
    if (m_numberFollowerGraphic) m_numberFollowerGraphic->SetBone(*m_boxSkeletonAnim, kNumberBone);
}

void UIGamePlayingRewardForm::OnChestComplete(int track, const std::string& clip)
{
    // Only the end of the opening clip counts. The loop then runs on track 1, so its own
    // completions are turned away here and track 0 is not replaced.
    if (track != 0 || clip != kOpenClip || !m_boxSkeletonAnim) return;
    m_boxSkeletonAnim->SetAnimation(1, kLoopClip, true);
    if (m_buttonAlpha) tess::Tween::Alpha(*m_buttonAlpha, 1, kButtonFade).SetLink(*this);
}

void UIGamePlayingRewardForm::OnClickGet()
{
    // The coin path leaves the form open during the flight, so without the flag a second tap would
    // pay again. A type below zero means the form was never opened.
    if (m_bIsGetReward || m_iRewardType < 0) return;
    m_bIsGetReward = true;
    tess::Node* icon = m_imageReward ? &m_imageReward->GetNode() : &GetNode();
    // What the chest gives is the player's from the tap: stored now, shown when its flight lands.
    auto* data = GameEntry::DataManager;
    if (m_iRewardType == kHintKind) {
        // The icon's place and scale are read before Close, since the flight starts from them
        // after the form has begun to close.
        glm::vec2 p = icon->WorldPosition();
        glm::vec2 s = icon->Rect().scale;
        if (data) data->SetHintCount(data->HintCount() + 1);
        Close();
        if (GameEntry::Event)
            GameEntry::Event->Fire(this,
                                   ShowGetHintAnimEventArgs::Create({p.x, p.y, 0}, {s.x, s.y, 1},
                                                                    &UIGamePlayingRewardForm::OnGetHintAnimCompleted));
        return;
    }
    glm::vec2 start = icon->WorldPosition();
    // Without a coin counter the flight ends where it starts; the coins are still handed to
    // PayAndOpen.
    glm::vec2 end = m_coinPart ? m_coinPart->GetCoinScreenPosition() : start;
    tess::Ref<UIGamePlayingRewardForm> self(this);
    UIFlyCoinForm::PayAndOpen(OpenFlyCoinFormParam::Create(
        m_rewardPropCount,
        [self] {
            if (self) self->Close();
        },
        glm::vec3(start, 0), end, false, 0));
}

// One hint whatever the layout's count says: the chest's hint is always a single one, added at
// the tap.
void UIGamePlayingRewardForm::OnGetHintAnimCompleted()
{
    // Being static, this needs nothing from the form, which was already told to close when the
    // flight began. The hint was stored at the tap, so only the event and the shown count are left
    // to do.
    KTData::Event::hint_get e;
    e.get_num = 1;
    e.get_type = "level_chest";
    KTData::Event::Send(e);
    if (auto* data = GameEntry::DataManager) data->RefreshDisplayingHintCount();
}

void UIGamePlayingRewardForm::OnClose(bool isShutdown, const tess::UserData& userData)
{
    VexoFormEx::OnClose(isShutdown, userData);
    // Undone by OnOpen, which activates the chest again.
    if (m_boxSkeletonAnim) m_boxSkeletonAnim->GetNode().SetActive(false);
}

}  // namespace Tessary2
