// A node's placement in its parent's rectangle. Anchors, pivot, anchored position, size delta and
// the two offsets are views of one state; setting any of them updates the others.
// Units are canvas units; y grows upward.
#pragma once

#include <glm/glm.hpp>

namespace tess {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    glm::vec2 Min() const { return {x, y}; }
    glm::vec2 Max() const { return {x + width, y + height}; }
    glm::vec2 Size() const { return {width, height}; }
    glm::vec2 Center() const { return {x + width / 2, y + height / 2}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool Overlaps(const Rect& o) const { return o.x < XMax() && o.XMax() > x && o.y < YMax() && o.YMax() > y; }
};

class RectTransform {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0, 0};
    glm::vec2 sizeDelta{100, 100};
    float rotation = 0;  // degrees, counter-clockwise; 0 is identity
    glm::vec2 scale{1, 1};

    glm::vec2 OffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 OffsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1) - pivot); }
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Anchors (0,0)-(1,1), zero offsets.
    void Stretch();
    // Keeps the rectangle where it is on screen while changing the pivot.
    void SetPivotKeepPlace(glm::vec2 pivot, glm::vec2 parentSize);

    // The size of the rectangle inside a parent of `parentSize`.
    glm::vec2 Size(glm::vec2 parentSize) const;
    // The pivot's position relative to the parent's lower-left corner.
    glm::vec2 PivotInParent(glm::vec2 parentSize) const;
    // The rectangle relative to its own pivot.
    Rect LocalRect(glm::vec2 parentSize) const;
};

}  // namespace tess
