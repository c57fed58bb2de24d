// A vertical wheel of choices (hours, amounts, languages): it spins with the finger, coasts, and
// settles with one row in the middle. Rows shrink and fade with their distance from the middle.
#pragma once

#include "engine/ui/scroll/Carousel.h"

namespace tess {

class PickerWheel : public Carousel {
public:
    PickerWheel();

    float fadedScale = 0.75f;  // scale of a row `fadeRows` away from the middle, and beyond
    float fadedAlpha = 0.3f;
    float fadeRows = 2.5f;

    // The row chosen (where the wheel rests or is settling).
    int Selected() const { return Current(); }
    void Select(int index, bool animate = true) { animate ? SnapTo(index) : JumpTo(index); }

    // fadedScale, fadedAlpha, fadeRows; and the carousel's.
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnPanelsMoved() override;
};

}  // namespace tess
