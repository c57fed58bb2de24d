// A vertical list inside a vertical page that scroll as one: a vertical drag on the list moves
// the page too while the list stands at its top, and momentum passes between them at their ends.
// A horizontal drag on the list is ignored by both.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/scroll/ScrollView.h"

class NestedInnerScrollRect final : public tess::ScrollView {
public:
    void SetTransmitOuterScrolls(tess::ScrollView* verticalOuterScroll) { m_verticalOuterScroll = verticalOuterScroll; }

    void OnInitializePotentialDrag(tess::PointerEventData& e) override;
    void OnBeginDrag(tess::PointerEventData& e) override;
    void OnDrag(tess::PointerEventData& e) override;
    void OnEndDrag(tess::PointerEventData& e) override;

protected:
    void AfterFrame(float dt) override;

private:
    int m_iDragDirection = 0;  // 0 undecided, 1 horizontal, -1 vertical
    tess::Ref<tess::ScrollView> m_verticalOuterScroll;
    int pid = kNoPointer;
};

class NestedOuterScrollRect final : public tess::ScrollView {
public:
    void SetTransmitInnerScroll(tess::ScrollView* verticalChildScroll) { m_verticalInnerScroll = verticalChildScroll; }

protected:
    void AfterFrame(float dt) override;

private:
    tess::Ref<tess::ScrollView> m_verticalInnerScroll;
};
