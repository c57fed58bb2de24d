/*
 * Turns a carousel into a vertical picker by recomputing each row's scale and alpha from its
 * distance to the middle whenever OnPanelsMoved runs. Changed fade settings show from the next
 * such call on.
 */
#include "engine/ui/scroll/PickerWheel.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/widgets/WidgetAttributes.h"

#include <algorithm>
#include <cmath>

namespace tess {

PickerWheel::PickerWheel()
{
    axis = Axis::Vertical;
    coastBeforeSnap = true;
    endless = false;
}

void PickerWheel::OnPanelsMoved()
{
    const auto& panels = Panels();
    for (size_t i = 0; i < panels.size(); ++i) {
        Node* row = panels[i].Get();
        if (!row) continue;
        // t goes from 0 in the middle to 1 at fadeRows and beyond. With the defaults a distance of
        // 1.25 gives 0.5, so scale 0.875 and alpha 0.65. A fadeRows of 0 or less turns the fading
        // off and avoids a division by zero.
        float t = fadeRows > 0 ? std::min(1.f, std::abs(DistanceFromCentre(static_cast<int>(i))) / fadeRows) : 0.f;
        float scale = 1 + (fadedScale - 1) * t;
        if (std::abs(row->Rect().scale.x - scale) > 1e-4f) row->EditRect().scale = {scale, scale};
        auto* group = row->GetOrAddComponent<CanvasGroup>();
        float alpha = 1 + (fadedAlpha - 1) * t;
        if (std::abs(group->Alpha() - alpha) > 1e-4f) group->SetAlpha(alpha);
    }
}

bool PickerWheel::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "fadedScale")
        fadedScale = attr::Float(name, value);
    else if (name == "fadedAlpha")
        fadedAlpha = std::clamp(attr::Float(name, value), 0.f, 1.f);
    else if (name == "fadeRows")
        fadeRows = attr::Float(name, value);
    else
        return Carousel::SetAttribute(name, value);
    return true;
}

void PickerWheel::CopyFrom(const Component& other)
{
    Carousel::CopyFrom(other);
    if (auto* o = dynamic_cast<const PickerWheel*>(&other)) {
        fadedScale = o->fadedScale;
        fadedAlpha = o->fadedAlpha;
        fadeRows = o->fadeRows;
    }
}

}  // namespace tess
