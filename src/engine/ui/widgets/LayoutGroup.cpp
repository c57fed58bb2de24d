/*
 * Measures what nodes want and sets sizes and positions from it. AutoLayout::Rebuild first runs
 * the fitters from the leaves up, since a parent's wish depends on its children, then arranges the
 * groups from the top down, since an inner group needs its own size before it can share it out. A
 * group keeps a fingerprint of what its last arrangement was based on; when that no longer
 * matches, the outermost of directly nested groups rebuilds the branch. PlaceChild and
 * SetSizeOnAxis skip values that already hold, so a settled layout edits nothing.
 */
#include "engine/ui/widgets/LayoutGroup.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/widgets/WidgetAttributes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tess {

namespace {

// Row by row with three to a row, the order AlignOffset counts on when it splits the value into a
// column and a row.
constexpr std::initializer_list<std::string_view> kAlignNames = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};

// Serves as an index into x and y, so Horizontal has to be 0 and Vertical 1.
int A(Axis a) { return static_cast<int>(a); }

float PaddingOn(const Padding& p, Axis a) { return a == Axis::Horizontal ? p.left + p.right : p.top + p.bottom; }
float PaddingStart(const Padding& p, Axis a) { return a == Axis::Horizontal ? p.left : p.top; }

uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ULL; }
uint64_t Mix(uint64_t h, float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return Mix(h, static_cast<uint64_t>(bits));
}

}  // namespace

// ---- measuring ----

LayoutSizes LayoutElement::MeasureLayout(Axis axis) const
{
    // A negative field means not set and counts as 0 here, and preferred is raised to min:
    // minWidth 50 with preferredWidth -1 gives 50 and 50.
    LayoutSizes s;
    bool h = axis == Axis::Horizontal;
    s.min = std::max(0.f, h ? minWidth : minHeight);
    s.preferred = std::max(s.min, h ? preferredWidth : preferredHeight);
    s.flexible = std::max(0.f, h ? flexibleWidth : flexibleHeight);
    return s;
}

bool LayoutElement::SetAttribute(const std::string& name, const std::string& value)
{
    float* fields[] = {&minWidth, &minHeight, &preferredWidth, &preferredHeight, &flexibleWidth, &flexibleHeight};
    const char* names[] = {"minWidth",        "minHeight",     "preferredWidth",
                           "preferredHeight", "flexibleWidth", "flexibleHeight"};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (name == names[i]) {
            *fields[i] = attr::Float(name, value);
            return true;
        }
    }
    if (name == "ignoreLayout") {
        ignoreLayout = attr::Bool(name, value);
        return true;
    }
    return false;
}

namespace {

// What on a node a measure reads: the first of each kind of component, as `GetComponent` finds
// them, looked for in one pass over the node's components.
struct Sources {
    const LayoutGroup* group = nullptr;
    const Text* text = nullptr;
    const Image* image = nullptr;
    const LayoutSource* source = nullptr;  // of any kind, a group or an element too
    const LayoutElement* element = nullptr;
};

// Keeps the first of each kind even if it is disabled; MeasureFrom looks at Enabled afterwards.
// Components queued for destruction are passed over.
Sources FindSources(const Node& node)
{
    Sources found;
    for (const auto& c : node.Components()) {
        if (c->IsDestroyQueued()) continue;
        const Component* component = c.get();
        if (component->GetRole() == Component::Role::Graphic) {
            if (!found.text) found.text = dynamic_cast<const Text*>(component);
            if (!found.image) found.image = dynamic_cast<const Image*>(component);
        }
        auto* source = dynamic_cast<const LayoutSource*>(component);
        if (!source) continue;
        if (!found.source) found.source = source;
        if (auto* group = dynamic_cast<const LayoutGroup*>(source)) {
            if (!found.group) found.group = group;
        } else if (auto* element = dynamic_cast<const LayoutElement*>(source); element && !found.element) {
            found.element = element;
        }
    }
    return found;
}

// The first source that applies gives the sizes: an enabled group, then a text, then an image with
// a sprite, then another kind of LayoutSource. An enabled LayoutElement then overrides single
// values, but only where its field is 0 or more: a text that prefers 80, with a minWidth of 100
// and no preferredWidth, ends with 100 for both.
LayoutSizes MeasureFrom(const Sources& found, Axis axis)
{
    LayoutSizes s;
    if (found.group && found.group->Enabled()) {
        s = found.group->MeasureLayout(axis);
    } else if (found.text && found.text->Enabled()) {
        s.preferred = axis == Axis::Horizontal ? found.text->PreferredWidth() : found.text->PreferredHeight();
    } else if (found.image && found.image->Enabled() && found.image->GetSprite()) {
        s.preferred = found.image->GetSprite()->Size()[A(axis)];
    } else if (found.source && !dynamic_cast<const LayoutElement*>(found.source)) {
        s = found.source->MeasureLayout(axis);
    }
    if (const LayoutElement* element = found.element; element && element->Enabled()) {
        bool h = axis == Axis::Horizontal;
        float mn = h ? element->minWidth : element->minHeight;
        float pr = h ? element->preferredWidth : element->preferredHeight;
        float fl = h ? element->flexibleWidth : element->flexibleHeight;
        if (mn >= 0) s.min = mn;
        if (pr >= 0) s.preferred = pr;
        if (fl >= 0) s.flexible = fl;
    }
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

// A child that takes part in its parent's layout: active, not going, and not ignoring it.
bool TakesPart(const Node& child)
{
    if (!child.ActiveSelf() || child.IsDestroyQueued()) return false;
    auto* e = child.GetComponent<LayoutElement>();
    return !(e && e->Enabled() && e->ignoreLayout);
}

}  // namespace

LayoutSizes AutoLayout::Measure(const Node& node, Axis axis) { return MeasureFrom(FindSources(node), axis); }

// The tolerance keeps float rounding from looking like a new size, which would ask for a frame
// again and again.
bool AutoLayout::SizeOnAxisIs(const Node& node, Axis axis, float size)
{
    return std::abs(node.Rect().Size(node.ParentSize())[A(axis)] - size) < 1e-4f;
}

void AutoLayout::SetSizeOnAxis(Node& node, Axis axis, float size)
{
    if (SizeOnAxisIs(node, axis, size)) return;
    const RectTransform& r = node.Rect();
    glm::vec2 parent = node.ParentSize();
    int a = A(axis);
    // The size is the parent's span between the anchors plus sizeDelta, solved here for sizeDelta:
    // for 250 in a parent of 400 with anchors 0 and 0.5, 250 - 200 = 50.
    node.EditRect().sizeDelta[a] = size - parent[a] * (r.anchorMax[a] - r.anchorMin[a]);
}

namespace {

void ApplyFitters(Node& node)
{
    for (auto& child : node.Children())
        if (child->ActiveSelf()) ApplyFitters(*child);
    if (auto* fitter = node.GetComponent<ContentSizeFitter>(); fitter && fitter->Enabled()) fitter->Apply();
}

void ArrangeGroups(Node& node)
{
    if (auto* group = node.GetComponent<LayoutGroup>(); group && group->Enabled()) group->Rebuild();
    for (auto& child : node.Children())
        if (child->ActiveSelf()) ArrangeGroups(*child);
}

}  // namespace

void AutoLayout::Rebuild(Node& node)
{
    ApplyFitters(node);
    ArrangeGroups(node);
}

// ---- groups ----

bool LayoutGroup::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "padding") {
        glm::vec4 b = attr::Box(name, value);
        // The box and Padding order their sides differently: 1, 2, 3, 4 becomes 4, 2, 1, 3.
        padding = {b[3], b[1], b[0], b[2]};
    } else if (name == "childAlignment") {
        childAlignment = attr::Enum<Align>(name, value, kAlignNames);
    } else {
        return false;
    }
    return true;
}

// Keeps the order of the node's children. The pointers are borrowed from the node, so the list
// must not outlive a change to its children.
std::vector<Node*> LayoutGroup::LayoutChildren() const
{
    std::vector<Node*> out;
    for (auto& child : GetNode().Children())
        if (TakesPart(*child)) out.push_back(child.get());
    return out;
}

// pos runs from the parent's left or top edge, and a negative size keeps the child's own. What is
// stored is the pivot's position: pos 10, size 100, pivot 0.5 and scale 1 give x = 60. On the
// vertical axis y points up, so pos 10 and size 40 with the same pivot give y = -30.
void LayoutGroup::PlaceChild(Node& child, Axis axis, float pos, float size) const
{
    int a = A(axis);
    const RectTransform& r = child.Rect();
    glm::vec2 parent = GetNode().Size();
    // Read before the anchors are changed below: a stretched child's size depends on them, and
    // once both sit on one edge sizeDelta alone has to carry it.
    float s = size >= 0 ? size : r.Size(parent)[a];
    // Anchored at the parent's left (x) or top (y) edge on this axis.
    float anchor = axis == Axis::Horizontal ? 0.f : 1.f;
    float position =
        axis == Axis::Horizontal ? pos + s * r.pivot.x * r.scale.x : -pos - s * (1 - r.pivot.y) * r.scale.y;
    bool same = r.anchorMin[a] == anchor && r.anchorMax[a] == anchor &&
                std::abs(r.anchoredPosition[a] - position) < 1e-4f && std::abs(r.sizeDelta[a] - s) < 1e-4f;
    if (same) return;
    RectTransform& w = child.EditRect();
    w.anchorMin[a] = anchor;
    w.anchorMax[a] = anchor;
    w.sizeDelta[a] = s;
    w.anchoredPosition[a] = position;
}

float LayoutGroup::AlignOffset(Axis axis, float available, float used) const
{
    int index = static_cast<int>(childAlignment);
    // 0, 1 or 2 for start, middle and end, which puts none, half or all of the spare room before
    // the content. Value 5 is column 2 and row 1. When the content is larger than the room the
    // offset is negative, so centred content sticks out equally on both sides.
    int step = axis == Axis::Horizontal ? index % 3 : index / 3;
    return (available - used) * 0.5f * static_cast<float>(step);
}

void LayoutGroup::Rebuild()
{
    Arrange();
    // Taken after Arrange, because placing the children can change sizes that are mixed in; a
    // fingerprint from before might no longer match at the next check.
    m_fingerprint = Fingerprint();
}

uint64_t LayoutGroup::Fingerprint() const
{
    // Asked at every frame and whenever the loop asks what is due: each child's components are
    // looked through once, and no list of the children is made.
    uint64_t h = 0xcbf29ce484222325ULL;
    glm::vec2 size = GetNode().Size();
    h = Mix(Mix(h, size.x), size.y);
    for (const auto& owned : GetNode().Children()) {
        const Node& child = *owned;
        if (!child.ActiveSelf() || child.IsDestroyQueued()) continue;
        Sources found = FindSources(child);
        // The same test as TakesPart, made with the sources already found. The two must agree, or
        // a child could enter or leave the layout unnoticed.
        if (found.element && found.element->Enabled() && found.element->ignoreLayout) continue;
        h = Mix(h, reinterpret_cast<uintptr_t>(&child));
        glm::vec2 childSize = child.Rect().Size(size);
        for (Axis a : {Axis::Horizontal, Axis::Vertical}) {
            LayoutSizes s = MeasureFrom(found, a);
            h = Mix(Mix(Mix(h, s.min), s.preferred), s.flexible);
            h = Mix(h, childSize[A(a)]);
        }
        // A change inside a nested group reaches the outer one this way, since the nested group
        // does not start a rebuild itself.
        if (found.group && found.group->Enabled()) h = Mix(h, found.group->Fingerprint());
    }
    return h | 1;  // never 0, which means "rebuild"
}

// Looks only at the direct parent: with a plain node in between, the inner group starts its own
// rebuilds.
bool LayoutGroup::Nested() const
{
    Node* parent = GetNode().Parent();
    auto* outer = parent ? parent->GetComponent<LayoutGroup>() : nullptr;
    return outer && outer->ActiveAndEnabled();
}

void LayoutGroup::OnLateUpdate(float dt)
{
    // A group inside another group is rebuilt by the outer one, after its own size is set.
    if (Nested()) return;
    if (Fingerprint() != m_fingerprint) AutoLayout::Rebuild(GetNode());
}

double LayoutGroup::NextUpdate() const
{
    return !Nested() && Fingerprint() != m_fingerprint ? Time::kEveryFrame : Time::kNever;
}

// ---- rows and columns ----

bool LinearLayoutGroup::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "spacing")
        spacing = attr::Float(name, value);
    else if (name == "controlChildWidth")
        controlChildWidth = attr::Bool(name, value);
    else if (name == "controlChildHeight")
        controlChildHeight = attr::Bool(name, value);
    else if (name == "forceExpandWidth")
        forceExpandWidth = attr::Bool(name, value);
    else if (name == "forceExpandHeight")
        forceExpandHeight = attr::Bool(name, value);
    else if (name == "reverseArrangement")
        reverseArrangement = attr::Bool(name, value);
    else
        return LayoutGroup::SetAttribute(name, value);
    return true;
}

// A size the group does not control is fixed, so the current one is both min and preferred.
// Expanding raises the flexible share to at least 1, so the child gets spare room even if it asked
// for none.
LayoutSizes LinearLayoutGroup::ChildSizes(Node& child, Axis a) const
{
    LayoutSizes s;
    if (Controls(a)) {
        s = AutoLayout::Measure(child, a);
    } else {
        float current = child.Rect().Size(GetNode().Size())[A(a)];
        s.min = s.preferred = current;
    }
    if (Expands(a)) s.flexible = std::max(s.flexible, 1.f);
    return s;
}

LayoutSizes LinearLayoutGroup::MeasureLayout(Axis axis) const
{
    LayoutSizes total;
    auto children = LayoutChildren();
    for (Node* child : children) {
        LayoutSizes s = ChildSizes(*child, axis);
        if (axis == m_main) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    // There are gaps only between children: three that prefer 50, with spacing 10 and padding 5 on
    // each side, need 150 + 20 + 10 = 180.
    if (axis == m_main && children.size() > 1) {
        float gaps = spacing * static_cast<float>(children.size() - 1);
        total.min += gaps;
        total.preferred += gaps;
    }
    float pad = PaddingOn(padding, axis);
    total.min += pad;
    total.preferred += pad;
    return total;
}

void LinearLayoutGroup::Arrange()
{
    auto children = LayoutChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    glm::vec2 size = GetNode().Size();
    // Horizontal comes first, so a height that depends on a child's width is measured with the
    // width already set.
    for (Axis a : {Axis::Horizontal, Axis::Vertical}) {
        float full = size[A(a)];
        float available = full - PaddingOn(padding, a);
        float start = PaddingStart(padding, a);
        if (a != m_main) {
            for (Node* child : children) {
                LayoutSizes s = ChildSizes(*child, a);
                // Across the main axis a flexible child fills the available room and any other
                // stops at its preferred size: with 100 available, min 20 and preferred 60, it
                // gets 100 or 60.
                float childSize =
                    Controls(a) ? std::clamp(available, s.min, s.flexible > 0 ? full : s.preferred) : s.preferred;
                PlaceChild(*child, a, start + AlignOffset(a, available, childSize), Controls(a) ? childSize : -1);
            }
            continue;
        }
        LayoutSizes total = MeasureLayout(a);
        float pos = start;
        // With nothing flexible the leftover goes to the alignment. The total includes the
        // padding, which available does not, so it is taken off: full 300, padding 10 on each side
        // and a total of 120 leave 280 - 100, and centring starts the children at 10 + 90 = 100.
        if (total.flexible == 0 && total.preferred < full)
            pos += AlignOffset(a, available, total.preferred - PaddingOn(padding, a));
        // How far the children get from min to preferred: totals of 100 and 200 in 150 give 0.5,
        // so a child of 40 and 80 gets 60. Equal totals give 1 and avoid a division by zero.
        float t = total.preferred > total.min ? std::clamp((full - total.min) / (total.preferred - total.min), 0.f, 1.f)
                                              : 1.f;
        // Room beyond the preferred total is shared by flexible weight: 400 for a total of 300 and
        // weights that sum to 2 gives 50 per unit.
        float perFlex =
            (total.flexible > 0 && full > total.preferred) ? (full - total.preferred) / total.flexible : 0.f;
        for (Node* child : children) {
            LayoutSizes s = ChildSizes(*child, a);
            float childSize = s.min + (s.preferred - s.min) * t + s.flexible * perFlex;
            if (Controls(a)) {
                PlaceChild(*child, a, pos, childSize);
            } else {
                // A child that keeps its own size sits in the middle of the room it was given.
                PlaceChild(*child, a, pos + (childSize - s.preferred) * 0.5f, -1);
            }
            pos += childSize + spacing;
        }
    }
}

// ---- grid ----

bool GridLayoutGroup::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "cellSize")
        cellSize = attr::Vec2(name, value);
    else if (name == "spacing")
        spacing = attr::Vec2(name, value);
    else if (name == "startCorner")
        startCorner = attr::Enum<Corner>(name, value, {"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"});
    else if (name == "startAxis")
        startAxis = attr::Enum<Axis>(name, value, {"Horizontal", "Vertical"});
    else if (name == "constraint")
        constraint = attr::Enum<Constraint>(name, value, {"Flexible", "FixedColumns", "FixedRows"});
    else if (name == "constraintCount")
        constraintCount = std::max(1, attr::Int(name, value));
    else
        return LayoutGroup::SetAttribute(name, value);
    return true;
}

glm::ivec2 GridLayoutGroup::GridShape(int count) const
{
    count = std::max(count, 1);
    auto fit = [](float room, float cell, float gap) {
        // n cells need n - 1 gaps, so one gap is added to the room before dividing: 320 with cells
        // of 100 and gaps of 10 gives 330 / 110 = 3. The small term keeps a rounding error from
        // losing a cell that fits exactly, and a room too small for one cell still gives 1.
        return std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / (cell + gap))));
    };
    auto ceilDiv = [](int a, int b) { return (a + b - 1) / b; };
    glm::vec2 size = GetNode().Size();
    switch (constraint) {
    case Constraint::FixedColumns: return {constraintCount, ceilDiv(count, constraintCount)};
    case Constraint::FixedRows: return {ceilDiv(count, constraintCount), constraintCount};
    case Constraint::Flexible:
        if (startAxis == Axis::Horizontal) {
            int cols = std::min(count, fit(size.x - PaddingOn(padding, Axis::Horizontal), cellSize.x, spacing.x));
            return {cols, ceilDiv(count, cols)};
        } else {
            int rows = std::min(count, fit(size.y - PaddingOn(padding, Axis::Vertical), cellSize.y, spacing.y));
            return {ceilDiv(count, rows), rows};
        }
    }
    return {1, count};
}

LayoutSizes GridLayoutGroup::MeasureLayout(Axis axis) const
{
    int n = static_cast<int>(LayoutChildren().size());
    glm::ivec2 shape = GridShape(n);
    int a = A(axis);
    // GridShape counts an empty grid as one cell, so that case is caught here and measures as the
    // padding alone.
    int cells = n == 0 ? 0 : shape[a];
    float used = cells > 0 ? static_cast<float>(cells) * cellSize[a] + static_cast<float>(cells - 1) * spacing[a] : 0.f;
    LayoutSizes s;
    s.preferred = used + PaddingOn(padding, axis);
    // Along the start axis a flexible grid can wrap down to a single cell, so that is its minimum;
    // otherwise min equals preferred and it does not shrink.
    s.min =
        constraint == Constraint::Flexible && axis == startAxis ? cellSize[a] + PaddingOn(padding, axis) : s.preferred;
    return s;
}

void GridLayoutGroup::Arrange()
{
    auto children = LayoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    glm::ivec2 shape = GridShape(n);
    glm::vec2 size = GetNode().Size();
    // The block of cells is aligned as one, so an incomplete last row stays at the start corner's
    // side.
    glm::vec2 block = glm::vec2(shape) * cellSize + glm::vec2(shape - 1) * spacing;
    glm::vec2 origin{PaddingStart(padding, Axis::Horizontal) +
                         AlignOffset(Axis::Horizontal, size.x - PaddingOn(padding, Axis::Horizontal), block.x),
                     PaddingStart(padding, Axis::Vertical) +
                         AlignOffset(Axis::Vertical, size.y - PaddingOn(padding, Axis::Vertical), block.y)};
    bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        // The index cycles along the start axis and steps across it once a line is full: with 3
        // columns, child 3 is at column 0 and row 1, or at column 2 when counted from the right.
        int col = startAxis == Axis::Horizontal ? i % shape.x : i / shape.y;
        int row = startAxis == Axis::Horizontal ? i / shape.x : i % shape.y;
        if (fromRight) col = shape.x - 1 - col;
        if (fromBottom) row = shape.y - 1 - row;
        PlaceChild(*children[i], Axis::Horizontal, origin.x + static_cast<float>(col) * (cellSize.x + spacing.x),
                   cellSize.x);
        PlaceChild(*children[i], Axis::Vertical, origin.y + static_cast<float>(row) * (cellSize.y + spacing.y),
                   cellSize.y);
    }
}

// ---- fitter ----

bool ContentSizeFitter::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "horizontalFit")
        horizontalFit = attr::Enum<Fit>(name, value, {"Unconstrained", "Min", "Preferred"});
    else if (name == "verticalFit")
        verticalFit = attr::Enum<Fit>(name, value, {"Unconstrained", "Min", "Preferred"});
    else
        return false;
    return true;
}

// No value means the axis is left alone; a wanted size of 0 is a value and is applied.
std::optional<float> ContentSizeFitter::Wanted(Axis axis) const
{
    Fit fit = axis == Axis::Horizontal ? horizontalFit : verticalFit;
    if (fit == Fit::Unconstrained) return std::nullopt;
    LayoutSizes s = AutoLayout::Measure(GetNode(), axis);
    return fit == Fit::Min ? s.min : s.preferred;
}

void ContentSizeFitter::Apply()
{
    for (Axis a : {Axis::Horizontal, Axis::Vertical})
        if (auto size = Wanted(a)) AutoLayout::SetSizeOnAxis(GetNode(), a, *size);
}

double ContentSizeFitter::NextUpdate() const
{
    // Compares with the tolerance SetSizeOnAxis uses, so once the size has been applied the fitter
    // asks for no more frames until its measure or size changes.
    for (Axis a : {Axis::Horizontal, Axis::Vertical}) {
        auto size = Wanted(a);
        if (size && !AutoLayout::SizeOnAxisIs(GetNode(), a, *size)) return Time::kEveryFrame;
    }
    return Time::kNever;
}

}  // namespace tess
