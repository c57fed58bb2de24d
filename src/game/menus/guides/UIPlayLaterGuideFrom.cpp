/*
 * Lays one button over a tab of the main page and passes the player's tap on to that tab. OnInit
 * wires the button and the resize listener, OnOpen looks the tab up and lays the button on it, and
 * OnUpdate repeats the placing after a resize. Taps and the Android back key are both held off by
 * the time noted in OnOpen.
 */
#include "game/menus/guides/UIPlayLaterGuideFrom.h"

#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/data/DataManagerComponent.h"
#include "game/menus/MenuKit.h"
#include "game/menus/main/MainToggleButton.h"
#include "game/shell/GameEntry.h"

#include <vector>

namespace Tessary2 {

namespace {
constexpr glm::vec2 kSelectedSize{259, 200};
constexpr float kSelectedRaise = 25;
constexpr int kPlaceAgainFrames = 2;

// The tab bar's my-puzzles button: the one of that name, else the bar's fourth button.
MainToggleButton* FindTarget(tess::Node& anyNode)
{
    // Climbs to the topmost parent so that the search reaches nodes outside this form.
    tess::Node* root = &anyNode;
    while (root->Parent()) root = root->Parent();
    std::vector<MainToggleButton*> buttons;
    root->GetComponentsInChildren(buttons);
    for (auto* b : buttons)
        if (b->GetNode().Name() == UIPlayLaterGuideFrom::kTargetName) return b;
    // Index 3 needs at least four buttons; with fewer the target is null and the button stays
    // where the layout put it.
    return buttons.size() > UIPlayLaterGuideFrom::kMyPuzzlesTab ? buttons[UIPlayLaterGuideFrom::kMyPuzzlesTab]
                                                                : nullptr;
}
}  // namespace

void UIPlayLaterGuideFrom::OnInit(const tess::UserData& userData)
{
    VexoFormEx::OnInit(userData);
    m_buttonClose = GetNode().FindDeep("Close");
    MenuKit::OnClick(m_buttonClose, *this, [this] { OnClickClose(); });
    if (tess::Scene* scene = GetNode().GetScene())
        scene->onCanvasResized.Add(*this, [this] { m_iPlaceAgainFrames = kPlaceAgainFrames; });
}

void UIPlayLaterGuideFrom::OnOpen(const tess::UserData& userData)
{
    VexoFormEx::OnOpen(userData);
    if (GameEntry::DataManager) GameEntry::DataManager->SetIsPlayLaterGuided(true);
    m_targetButton = FindTarget(GetNode());
    PlaceOnTarget();
    m_fFormOpenTime = tess::Time::GameTime();
}

void UIPlayLaterGuideFrom::PlaceOnTarget()
{
    if (!m_targetButton || !m_buttonClose) return;
    // Set afresh before the raise, so repeated calls do not add up: a selected tab at y 100 gives
    // 125 each time.
    m_buttonClose->SetWorldPosition(m_targetButton->GetNode().WorldPosition());
    if (GameEntry::DataManager && GameEntry::DataManager->MainViewSelectIndex == kMyPuzzlesTab) {
        m_buttonClose->EditRect().sizeDelta = kSelectedSize;
        glm::vec2 p = m_buttonClose->WorldPosition();
        m_buttonClose->SetWorldPosition({p.x, p.y + kSelectedRaise});
    }
}

void UIPlayLaterGuideFrom::OnUpdate(float elapseSeconds, float realElapseSeconds)
{
    VexoFormEx::OnUpdate(elapseSeconds, realElapseSeconds);
    if (m_iPlaceAgainFrames > 0) {
        --m_iPlaceAgainFrames;
        PlaceOnTarget();
    }
}

bool UIPlayLaterGuideFrom::GetCanAndroidBackCloseForm()
{
    if (tess::Time::GameTime() - m_fFormOpenTime < kTapLock) return false;
    return VexoFormEx::GetCanAndroidBackCloseForm();
}

void UIPlayLaterGuideFrom::OnClickClose()
{
    if (tess::Time::GameTime() - m_fFormOpenTime < kTapLock) return;
    MenuKit::BlockInput(MenuKit::kTapBlock);
    Close();
    // If the tab has gone since opening, the tap only closes the guide.
    if (m_targetButton) m_targetButton->onClick()();
}

}  // namespace Tessary2
