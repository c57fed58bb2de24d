// A row (or column) of equal panels on a scroll view that always comes to rest with one panel in
// the centre of the view. Endless, it wraps around: the panels are placed again around the centre
// as it moves, so it never reaches an end.
//
// The panels are the content's active children, in order, placed by the carousel one `panelSize`
// apart. Rows run left to right, columns top to bottom.
#pragma once

#include "engine/ui/scroll/ScrollView.h"
#include "engine/ui/widgets/LayoutGroup.h"

namespace tess {

class Carousel : public Component, public IBeginDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    Axis axis = Axis::Horizontal;
    float panelSize = 0;  // distance between panel centres; 0: the first panel's size
    bool endless = false;
    float snapDuration = 0.2f;  // seconds
    float flickSpeed = 400;     // units per second at release beyond which a flick turns a panel
    // On: a release coasts with the view's inertia and snaps once it slows below `flickSpeed`.
    bool coastBeforeSnap = false;

    // A different panel reached the centre (while dragging, coasting or snapping).
    Signal<int> onCentred;
    // The carousel came to rest on a panel.
    Signal<int> onSnapped;

    int PanelCount() const { return static_cast<int>(m_panels.size()); }
    // The panel it rests on, or is moving to.
    int Current() const { return Wrap(m_targetSlot); }
    // The panel nearest the centre right now.
    int Centred() const { return Wrap(NearestSlot()); }
    bool Moving() const { return m_snapping; }

    // Moves to a panel (the short way round when endless). Asking again for the panel it is
    // already moving to, or resting on, changes nothing.
    void SnapTo(int index);
    void Next() { SnapToSlot(m_targetSlot + 1); }
    void Previous() { SnapToSlot(m_targetSlot - 1); }
    // At once, without raising onCentred twice.
    void JumpTo(int index);
    // Reads the panels again (after adding or removing some) and places them.
    void Rebuild();

    void OnBeginDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    // Each wheel notch turns one panel, either axis of the wheel along the carousel's own, as the
    // view reads it; the carousel then comes to rest there as after a release.
    void OnScroll(PointerEventData& e) override;

    // axis (horizontal|vertical), panelSize, endless, snapDuration, flickSpeed, coastBeforeSnap.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    // The position along the axis, in slots: 0 is panel 0 in the centre, 1.5 halfway from 1 to 2.
    float SlotPosition() const;
    int NearestSlot() const { return static_cast<int>(std::lround(SlotPosition())); }
    // Where a panel's centre is, in slots from the centre of the view (0 for the centred one).
    float DistanceFromCentre(int panel) const;
    const std::vector<Ref<Node>>& Panels() const { return m_panels; }
    // Called each frame after the panels moved, for carousels that restyle them.
    virtual void OnPanelsMoved() {}

    void OnCreate() override;
    void OnLateUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // Every frame while it snaps, coasts or its panels moved since they were last placed.
    double NextUpdate() const override;

private:
    int Wrap(int slot) const;
    float Step() const;
    // `force`: run even when already there, so that a release always ends in onSnapped.
    void SnapToSlot(int slot, bool force = false);
    void SetSlotPosition(float slot);
    // The slot position nearest `slot` at which the panels lie on whole pixels of the screen, as a
    // snap places them: a panel that stays as it is then slides as one kept picture of itself.
    float OnWholePixels(float slot) const;
    void PlacePanels();
    void Arrive();

    Ref<ScrollView> m_view;
    std::vector<Ref<Node>> m_panels;
    std::vector<int> m_panelSlots;  // the slot each panel stands at
    int m_targetSlot = 0;
    int m_dragStartSlot = 0;
    bool m_snapping = false;
    bool m_coasting = false;
    float m_snapFrom = 0, m_snapElapsed = 0;
    int m_lastCentred = -1;
    float m_placedAt = -1e9f;  // the slot position the panels were last placed for
    float m_wheel = 0;         // wheel delta short of a notch
};

}  // namespace tess
