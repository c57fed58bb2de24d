#include "game/gamescreen/completion/UIGameCompletePart.h"

#include "engine/anim/Tween.h"
#include "engine/scene/Node.h"
#include "engine/ui/widgets/Button.h"
#include "framework/event/EventComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/LevelData.h"
#include "game/data/LevelDataComponent.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/Utilities.h"
#include "game/gamescreen/completion/UIChooseNextLevelItem.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

namespace {
constexpr float kSlideSeconds = 0.6f;
constexpr float kBlockSeconds = 0.3f;
constexpr float kFirstPulse0 = 2, kFirstPulse1 = 2.1f;
constexpr float kPulseAgain = 2.4f, kPulseRest = 12;
constexpr float kPulseScale = 1.1f, kPulseHalf = 0.2f;

// Anchored y from `from` to `to`, out-cubic, after `delay`.
tess::Tween Slide(tess::Node& node, float from, float to, float delay)
{
    node.Rect().anchoredPosition.y = from;
    return tess::Tween::AnchorPosY(node, to, kSlideSeconds).SetEase(tess::Ease::OutCubic).SetDelay(delay);
}
}  // namespace

void UIGameCompletePart::OnInit()
{
    tess::Node& root = GetNode();
    if (tess::Node* n = root.FindDeep("MorePuzzles")) m_buttonMorePuzzles = n->GetComponent<tess::Button>();
    m_content = root.FindDeep("Content");
    m_normalTitle = root.FindDeep("NormalTitle");
    m_nextPuzzleContent = root.FindDeep("NextPuzzles");
    for (const char* name : {"Next0", "Next1"})
        if (tess::Node* n = root.FindDeep(name))
            if (auto* item = n->GetComponent<UIChooseNextLevelItem>()) m_chooseNextLevelItems.push_back(item);
    if (m_buttonMorePuzzles) m_buttonMorePuzzles->onClick.Add(this, &UIGameCompletePart::OnClickExitGame);
}

void UIGameCompletePart::OnDestroy() { ResetUI(); }

void UIGameCompletePart::RefreshUI(std::shared_ptr<LevelData> levelData,
                                   std::function<void(std::shared_ptr<LevelData>)> refresh,
                                   std::function<void()> onTweenCompleted)
{
    m_playingLevelData = std::move(levelData);
    m_onTweenCompleted = std::move(onTweenCompleted);
    m_refreshPuzzlePiecesAction = std::move(refresh);
    if (m_buttonMorePuzzles) m_buttonMorePuzzles->GetNode().SetActive(true);
    std::vector<std::shared_ptr<LevelData>> next;
    if (GameEntry::LevelData && m_playingLevelData)
        next = GameEntry::LevelData->GetRecommendedLevelsFromThisLevel(m_playingLevelData);
    for (size_t i = 0; i < m_chooseNextLevelItems.size(); ++i) {
        auto* item = m_chooseNextLevelItems[i];
        if (i < next.size())
            item->SetData(next[i],
                          [this](std::shared_ptr<LevelData> level, std::shared_ptr<tess::Texture> picture, bool video) {
                              OnEnterLevelAction(std::move(level), std::move(picture), video);
                          });
        else
            item->ResetUI();
    }
}

void UIGameCompletePart::Show(bool isShow)
{
    UIBaseViewPart::Show(isShow);
    if (!isShow) return;
    m_bCanCloseByAndroidBack = false;
    auto seq = tess::Sequence::Create();
    seq.SetId(TweenExitID).SetLink(*this);
    if (m_content) seq.Join(Slide(*m_content, -620, 0, 0));
    if (m_normalTitle) seq.Join(Slide(*m_normalTitle, -768, -20, 0));
    if (m_nextPuzzleContent) seq.Join(Slide(*m_nextPuzzleContent, -853, -105, 0.2f));
    if (m_buttonMorePuzzles) seq.Join(Slide(m_buttonMorePuzzles->GetNode(), -1253, -569, 0.4f));
    seq.OnComplete([this] { OnPlayEntryAnimCompleted(); });
}

void UIGameCompletePart::OnPlayEntryAnimCompleted()
{
    m_iItems0ZoomTimes = 0;
    m_iItems1ZoomTimes = 0;
    m_bCanCloseByAndroidBack = true;
    if (GameEntry::Timer) {
        m_playNextLevelAnimDelayTimer0 =
            GameEntry::Timer->Register(kFirstPulse0, [this] { PulseTile(0); }, nullptr, false, false, this);
        m_playNextLevelAnimDelayTimer1 =
            GameEntry::Timer->Register(kFirstPulse1, [this] { PulseTile(1); }, nullptr, false, false, this);
    }
    if (m_onTweenCompleted) m_onTweenCompleted();
}

void UIGameCompletePart::PulseTile(int tile)
{
    if (size_t(tile) >= m_chooseNextLevelItems.size()) return;
    tess::Node& node = m_chooseNextLevelItems[size_t(tile)]->GetNode();
    if (!node.ActiveSelf()) return;
    auto seq = tess::Sequence::Create();
    seq.Append(tess::Tween::Scale(node, kPulseScale, kPulseHalf));
    seq.Append(tess::Tween::Scale(node, 1.0f, kPulseHalf));
    seq.SetId(tile == 0 ? TweenExitID0 : TweenExitID1).SetLink(*this);
    seq.OnComplete([this, tile] {
        int& times = tile == 0 ? m_iItems0ZoomTimes : m_iItems1ZoomTimes;
        ++times;
        float again = times % 2 == 1 ? kPulseAgain : kPulseRest;
        auto& timer = tile == 0 ? m_playNextLevelAnimDelayTimer0 : m_playNextLevelAnimDelayTimer1;
        if (GameEntry::Timer)
            timer = GameEntry::Timer->Register(again, [this, tile] { PulseTile(tile); }, nullptr, false, false, this);
    });
}

void UIGameCompletePart::OnClickExitGame()
{
    if (!Utilities::IsSingleTouch()) return;
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->BlockEvents(kBlockSeconds);
    KTData::Event::Send(KTData::Event::button_click("game", "next_mainpage", 0));
    GameEntry::Event->Fire(this, ExitGameEventArgs::Create(true, nullptr, {}));
}

void UIGameCompletePart::OnEnterLevelAction(std::shared_ptr<LevelData> levelData,
                                            std::shared_ptr<tess::Texture> picture, bool isVideoUnlockLevel)
{
    GameEntry::Event->Fire(this, ExitGameEventArgs::Create(true,
                                                           OpenSelectLevelFormParam::Create(
                                                               std::move(picture), std::move(levelData),
                                                               isVideoUnlockLevel, EnumEntranceType::Recommend, ""),
                                                           {}));
}

void UIGameCompletePart::ResetUI()
{
    for (const char* id : {TweenExitID, TweenExitID0, TweenExitID1}) tess::Tween::KillById(id);
    for (auto* timer : {&m_playNextLevelAnimDelayTimer0, &m_playNextLevelAnimDelayTimer1}) {
        if (*timer) (*timer)->Cancel();
        timer->reset();
    }
    if (NodeOrNull()) UIBaseViewPart::Show(false);
}

}  // namespace Tessary2
