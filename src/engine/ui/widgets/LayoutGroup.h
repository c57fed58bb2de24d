// Automatic placement of children: rows, columns and grids, and rectangles that fit their content.
//
// A layout is measured bottom-up (every node reports a minimum, a preferred and a flexible size on
// each axis) and then set top-down. Groups rebuild themselves in the late update when anything they
// measure changed; `AutoLayout::Rebuild` does it at once, for code that reads positions right after
// changing the content.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

#include <optional>

namespace tess {

// One axis of a node's wishes. A flexible weight above 0 takes a share of spare room.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

enum class Axis { Horizontal = 0, Vertical = 1 };

// Where a group puts children that leave room over.
enum class Align {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Anything that knows its own size wishes (a text, an image with a native size, a group).
class LayoutSource {
public:
    virtual ~LayoutSource() = default;
    virtual LayoutSizes MeasureLayout(Axis axis) const = 0;
};

// Overrides the measured sizes of its node; a negative value leaves that one alone.
class LayoutElement final : public Component, public LayoutSource {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    LayoutSizes MeasureLayout(Axis axis) const override;
    bool SetAttribute(const std::string& name, const std::string& value) override;
};

// Shared settings and the rebuild cycle of the three groups.
class LayoutGroup : public Component, public LayoutSource {
public:
    Padding padding;
    Align childAlignment = Align::UpperLeft;

    // Lays the children out now, measuring them first.
    void Rebuild();
    // Next late update (for changes the group cannot see, such as a text's new content).
    void MarkForRebuild() { m_fingerprint = 0; }

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    // The children that take part: active, and not ignoring the layout.
    std::vector<Node*> LayoutChildren() const;
    // Places `child` with its upper-left corner at `pos` (measured from this node's upper left,
    // x right, y down) and, when `size` >= 0, sets its size on that axis.
    void PlaceChild(Node& child, Axis axis, float pos, float size) const;
    // Where a block of `used` units starts in `available` units, by the alignment on `axis`.
    float AlignOffset(Axis axis, float available, float used) const;
    virtual void Arrange() = 0;

    void OnEnable() override { MarkForRebuild(); }
    void OnLateUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // When what it lays out changed since it last did.
    double NextUpdate() const override;

private:
    // The outer group that rebuilds this one, if any.
    bool Nested() const;
    uint64_t Fingerprint() const;
    uint64_t m_fingerprint = 0;
};

// A row (horizontal) or a column (vertical).
class LinearLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool controlChildWidth = false, controlChildHeight = false;
    bool forceExpandWidth = false, forceExpandHeight = false;
    bool reverseArrangement = false;

    LayoutSizes MeasureLayout(Axis axis) const override;
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    explicit LinearLayoutGroup(Axis mainAxis) : m_main(mainAxis) {}
    void Arrange() override;

private:
    bool Controls(Axis a) const { return a == Axis::Horizontal ? controlChildWidth : controlChildHeight; }
    bool Expands(Axis a) const { return a == Axis::Horizontal ? forceExpandWidth : forceExpandHeight; }
    LayoutSizes ChildSizes(Node& child, Axis a) const;
    Axis m_main;
};

class HorizontalLayoutGroup final : public LinearLayoutGroup {
public:
    HorizontalLayoutGroup() : LinearLayoutGroup(Axis::Horizontal) {}
};

class VerticalLayoutGroup final : public LinearLayoutGroup {
public:
    VerticalLayoutGroup() : LinearLayoutGroup(Axis::Vertical) {}
};

// Equal cells, filled row by row (or column by column) from a corner.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Constraint { Flexible, FixedColumns, FixedRows };

    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    LayoutSizes MeasureLayout(Axis axis) const override;
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void Arrange() override;

private:
    // Columns and rows for `count` children in the current width.
    glm::ivec2 GridShape(int count) const;
};

// Sizes its own node to what its content asks for, on either axis.
class ContentSizeFitter final : public Component {
public:
    enum class Fit { Unconstrained, Min, Preferred };
    Fit horizontalFit = Fit::Unconstrained;
    Fit verticalFit = Fit::Unconstrained;

    // Applies the fit now (the content's own group is rebuilt first).
    void Apply();
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnLateUpdate(float dt) override { Apply(); }
    bool WantsUpdate() const override { return true; }
    // While its content asks for another size than it has.
    double NextUpdate() const override;

private:
    // The size the fit asks for on `axis`, or none when that axis is not fitted.
    std::optional<float> Wanted(Axis axis) const;
};

namespace AutoLayout {
// Measures `node` on `axis`: a layout element overrides, then a group, a text, an image or any
// other source; otherwise nothing is asked for.
LayoutSizes Measure(const Node& node, Axis axis);
// Rebuilds every group and fitter at and below `node`, fitters before the groups that hold them.
void Rebuild(Node& node);
// Writes a rectangle field only when it changes, so that a settled layout draws no frame.
void SetSizeOnAxis(Node& node, Axis axis, float size);
// The node's size on `axis` is `size`, as far as `SetSizeOnAxis` tells them apart.
bool SizeOnAxisIs(const Node& node, Axis axis, float size);
}  // namespace AutoLayout

}  // namespace tess
