/*
 * Shows a part by activating its node and caches its canvas group, so later calls skip the
 * component lookup.
 */
#include "game/menus/UIBaseViewPart.h"

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"

namespace Tessary2 {

void UIBaseViewPart::Show(bool isShow) { GetNode().SetActive(isShow); }

tess::CanvasGroup& UIBaseViewPart::CanvasGroup()
{
    if (!m_canvasGroup) m_canvasGroup = GetNode().GetOrAddComponent<tess::CanvasGroup>();
    return *m_canvasGroup;
}

}  // namespace Tessary2
