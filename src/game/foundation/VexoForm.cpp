/*
 * Keeps a form's canvases in order by shifting them: OnDepthChanged works out how far the form's
 * own canvas must move and adds that to the nested canvases that sort by themselves. OnInit must
 * come first, as it finds the canvas and records its starting order.
 */
#include "game/foundation/VexoForm.h"

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"

namespace Tessary2 {

int VexoForm::Depth() const { return m_cachedCanvas ? m_cachedCanvas->SortOrder() : 0; }

void VexoForm::OnInit(const tess::UserData& userData)
{
    tess::UIFormLogic::OnInit(userData);
    m_cachedCanvas = GetNode().GetOrAddComponent<tess::Canvas>();
    m_originalDepth = m_cachedCanvas->SortOrder();
    m_cachedCanvas->SetOverrideSorting(true);
    GetNode().EditRect().Stretch();
}

void VexoForm::OnDepthChanged(int uiGroupDepth, int depthInUIGroup)
{
    int old = Depth();
    tess::UIFormLogic::OnDepthChanged(uiGroupDepth, depthInUIGroup);
    GetNode().GetComponentsInChildren(m_cachedCanvasContainer, true);
    // Group depth 2, place 3, original order 1 and current order 0 give 20 + 15 + 1 - 0 = 36.
    // Using a difference keeps the nested canvases' offsets from the form.
    int delta = uiGroupDepth * VexoGroupHelper::DepthFactor + depthInUIGroup * DepthFactor + m_originalDepth - old;
    // A nested canvas that does not sort by itself follows the form's.
    for (auto* canvas : m_cachedCanvasContainer)
        if (canvas == m_cachedCanvas || canvas->OverrideSorting()) canvas->SetSortOrder(canvas->SortOrder() + delta);
    m_cachedCanvasContainer.clear();
}

void VexoForm::SetRaycastEnabled(bool on)
{
    if (m_cachedCanvas) m_cachedCanvas->SetRaycastEnabled(on);
}

void VexoGroupHelper::OnCreate() { m_cachedCanvas = GetNode().GetOrAddComponent<tess::Canvas>(); }

void VexoGroupHelper::OnStart()
{
    m_cachedCanvas->SetSortOrder(m_depth * DepthFactor);
    GetNode().EditRect().Stretch();
}

void VexoGroupHelper::SetDepth(int depth)
{
    m_depth = depth;
    // The depth may be set before OnCreate has found the canvas.
    if (!m_cachedCanvas) m_cachedCanvas = GetNode().GetOrAddComponent<tess::Canvas>();
    if (m_cachedCanvas) m_cachedCanvas->SetSortOrder(depth * DepthFactor);
}

}  // namespace Tessary2
