/*
 * Poses the cells of the wheel each time its panels move, by turning a panel's place along the
 * view into a time in its clip.
 */
#include "game/menus/select/SelectDifficultyScrollView.h"

#include "engine/anim/KeyframePlayer.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace Tessary2 {

namespace {
// Short of the clip's end, where a clip that does not loop would count as played out.
constexpr float kLastPose = 0.999f;
}  // namespace

float SelectDifficultyScrollView::PanelPosition(int index) const
{
    float width = GetNode().Size().x;
    const auto& panels = Panels();
    if (width <= 0 || index < 0 || index >= static_cast<int>(panels.size())) return 0.5f;
    float step = panelSize;
    if (step <= 0 && panels[0]) step = panels[0]->Rect().sizeDelta.x;
    // With a view 1000 wide, a step of 200 and a distance of 1, this gives 0.5 + 200 / 1000 = 0.7.
    return 0.5f + DistanceFromCentre(index) * step / width;
}

void SelectDifficultyScrollView::OnPanelsMoved()
{
    const auto& panels = Panels();
    for (size_t i = 0; i < panels.size(); ++i) {
        tess::Node* cell = panels[i].Get();
        auto* pose = cell ? cell->GetComponent<tess::KeyframePlayer>() : nullptr;
        if (!pose || !pose->Enabled() || !pose->HasClip(kScrollClip)) continue;
        float at = std::clamp(PanelPosition(static_cast<int>(i)), 0.f, kLastPose);
        pose->SetSpeed(0);
        pose->Play(kScrollClip, 0, at);
        pose->Evaluate();
        // Evaluate has applied the pose by now; clearing the track leaves nothing playing.
        pose->ClearTrack(0);
    }
}

}  // namespace Tessary2
