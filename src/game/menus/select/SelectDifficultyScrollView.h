// Level selection's wheel of piece counts: a carousel whose cells pose the clip "scroll" of their
// own player by where they stand along the view, 0 at its left edge, 0.5 in the centre and 1 at
// its right edge, so that a count grows and brightens as it nears the centre. A cell whose player
// is switched off keeps its pose. The pose is set, never played: a wheel at rest asks for no frame.
#pragma once

#include "engine/ui/scroll/Carousel.h"

namespace Tessary2 {

class SelectDifficultyScrollView final : public tess::Carousel {
public:
    static constexpr const char* kScrollClip = "scroll";

    // Where panel `index` stands now, as its pose reads it (0.5 in the centre).
    float PanelPosition(int index) const;

protected:
    void OnPanelsMoved() override;
};

}  // namespace Tessary2
