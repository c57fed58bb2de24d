// The play screen's own guides: the pinch-to-zoom finger and the well-done banner.
#include "engine/scene/Node.h"
#include "engine/ui/widgets/Button.h"
#include "game/gamescreen/UIGameForm.h"
#include "game/gamescreen/UIWellDonePart.h"
#include "game/gamescreen/guides/UIGuideTips.h"

namespace Tessary2 {

// Looks up the banner and the zoom guide by node name and leaves both at rest; a node that is not
// found is skipped.
void UIGameForm::BindGuidesAndBanner()
{
    tess::Node& root = GetNode();
    if (tess::Node* n = root.Find("WellDone")) m_wellDonePart = n->GetComponent<UIWellDonePart>();
    if (tess::Node* n = root.Find("GuideZoom")) m_guideZoomPart = n->GetComponent<UIGuideZoomPart>();
    if (m_wellDonePart) m_wellDonePart->GetNode().SetActive(false);
    if (m_guideZoomPart) m_guideZoomPart->ResetUI();
}

void UIGameForm::ShowWellDone()
{
    // The banner part is used unchecked, so callers must test it first. It is shown at the hint
    // button's position.
    glm::vec2 hint = m_buttonHint->GetNode().WorldPosition();
    m_wellDonePart->Show({hint.x, hint.y, 0});
}

}  // namespace Tessary2
