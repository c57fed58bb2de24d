// A one-time guide (3023) that points at the main page's my-puzzles tab, where pictures kept for
// later wait. Its only button lies over that tab: a tap, once the guide has been up a second,
// closes the guide and presses the tab. The guide counts as shown as soon as it opens. It stays on
// the tab when the window is resized.
//
// Layout: "Close" (the hit area over the tab), with the highlight and the bubble as its children.
#pragma once

#include "engine/core/Object.h"
#include "game/foundation/VexoFormEx.h"

namespace tess {
class Node;
}

namespace Tessary2 {

class MainToggleButton;

class UIPlayLaterGuideFrom final : public VexoFormEx {
public:
    static constexpr float kTapLock = 1;  // seconds after opening in which taps do nothing
    static constexpr const char* kTargetName = "ButtonMyPuzzles";
    static constexpr int kMyPuzzlesTab = 3;

    void OnClickClose();
    bool HasTarget() const { return static_cast<bool>(m_targetButton); }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    bool GetCanAndroidBackCloseForm() override;

private:
    // The hit area and its highlight over the tab, wherever the tab bar lies now.
    void PlaceOnTarget();

    tess::Node* m_buttonClose = nullptr;  // a child: lives as long as the form
    tess::Ref<MainToggleButton> m_targetButton;
    double m_fFormOpenTime = 0;
    int m_iPlaceAgainFrames = 0;  // frames after a new canvas in which the tab bar may still move
};

}  // namespace Tessary2
