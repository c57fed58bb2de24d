/*
 * Shares one drag and its momentum between an inner list and the page around it. The axis picked
 * when a drag begins holds until it ends, and decides whether the page receives the drag too.
 * Momentum is handed over after the base frame step, at the list's top or the page's bottom.
 */
#include "game/foundation/widgets/NestedScrollRect.h"

#include <cmath>

void NestedInnerScrollRect::OnInitializePotentialDrag(tess::PointerEventData& e)
{
    if (auto* outer = m_verticalOuterScroll.Get()) outer->OnInitializePotentialDrag(e);
    ScrollView::OnInitializePotentialDrag(e);
}

void NestedInnerScrollRect::OnBeginDrag(tess::PointerEventData& e)
{
    pid = e.pointerId;
    if (m_iDragDirection == 0) {
        float ax = std::abs(e.delta.x), ay = std::abs(e.delta.y);
        // The larger movement wins: a delta of (3, -8) gives -1, vertical. A tie such as (4, 4)
        // stays 0, so only the list scrolls.
        m_iDragDirection = ax > ay ? 1 : ay > ax ? -1 : 0;
    }
    if (m_iDragDirection == 1) return;
    if (m_iDragDirection == -1)
        if (auto* outer = m_verticalOuterScroll.Get()) outer->OnBeginDrag(e);
    ScrollView::OnBeginDrag(e);
}

void NestedInnerScrollRect::OnDrag(tess::PointerEventData& e)
{
    if (e.pointerId != pid || m_iDragDirection == 1) return;
    auto* outer = m_verticalOuterScroll.Get();
    if (m_iDragDirection == -1 && outer) {
        if (e.delta.y < 0) {
            // Moving down: the page follows only while the list is at its top; otherwise it starts
            // over here, so that it does not jump later.
            if (VerticalNormalizedPosition() >= 1) {
                outer->OnDrag(e);
            } else {
                outer->OnBeginDrag(e);
            }
        } else {
            outer->OnDrag(e);
        }
    }
    ScrollView::OnDrag(e);
}

void NestedInnerScrollRect::OnEndDrag(tess::PointerEventData& e)
{
    pid = kNoPointer;
    if (m_iDragDirection == -1)
        if (auto* outer = m_verticalOuterScroll.Get()) outer->OnEndDrag(e);
    ScrollView::OnEndDrag(e);
    // An axis is picked only from 0, so a leftover 1 would make the next drag ignored.
    m_iDragDirection = 0;
}

void NestedInnerScrollRect::AfterFrame(float dt)
{
    ScrollView::AfterFrame(dt);
    auto* outer = m_verticalOuterScroll.Get();
    if (outer && Velocity().y < 0 && VerticalNormalizedPosition() >= 1) {
        outer->SetVelocity(Velocity());
        // Otherwise the list could overwrite the page's velocity again next frame.
        StopMovement();
    }
}

void NestedOuterScrollRect::AfterFrame(float dt)
{
    ScrollView::AfterFrame(dt);
    if (auto* inner = m_verticalInnerScroll.Get(); inner && Velocity().y > 0 && VerticalNormalizedPosition() <= 0)
        inner->SetVelocity(Velocity());
}
