#include "engine/scene/RectTransform.h"

namespace tess {

void RectTransform::SetOffsetMin(glm::vec2 v)
{
    glm::vec2 max = OffsetMax();
    sizeDelta = max - v;
    anchoredPosition = v + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(glm::vec2 v)
{
    glm::vec2 min = OffsetMin();
    sizeDelta = v - min;
    anchoredPosition = min + sizeDelta * pivot;
}

void RectTransform::Stretch()
{
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    sizeDelta = {0, 0};
}

glm::vec2 RectTransform::Size(glm::vec2 parentSize) const { return parentSize * (anchorMax - anchorMin) + sizeDelta; }

glm::vec2 RectTransform::PivotInParent(glm::vec2 parentSize) const
{
    glm::vec2 anchorRef = parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
    return anchorRef + anchoredPosition;
}

Rect RectTransform::LocalRect(glm::vec2 parentSize) const
{
    glm::vec2 size = Size(parentSize);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetPivotKeepPlace(glm::vec2 newPivot, glm::vec2 parentSize)
{
    // The anchor reference point moves with the pivot between stretched anchors, and the corner
    // moves by the scaled size; the anchored position makes up the difference.
    glm::vec2 size = Size(parentSize);
    anchoredPosition += (newPivot - pivot) * (size * scale - parentSize * (anchorMax - anchorMin));
    pivot = newPivot;
}

}  // namespace tess
