/*
 * Maps row indices to spans along the list and keeps pooled nodes on the rows near the view.
 * Reload and Relayout refill the sizes and starts through ReadSizes, fit the content in
 * SetupContent and end in UpdateCells, which scroll events and late updates also call. UpdateCells
 * recycles the rows that left the range given by RowsInView, then takes nodes from a template's
 * pool, or makes them, for the rows that entered. m_sizes, m_starts and m_total describe one
 * layout and have to be refilled together.
 */
#include "engine/ui/scroll/RecyclingList.h"

#include "engine/core/Error.h"
#include "engine/core/Time.h"
#include "engine/ui/widgets/WidgetAttributes.h"

#include <algorithm>
#include <sstream>

namespace tess {

void RecyclingList::AddTemplate(std::string name, Node* prototype)
{
    if (!prototype) Throw(ErrorKind::Argument, "RecyclingList::AddTemplate", "no template node for \"" + name + "\"");
    Template t;
    t.prototype = prototype;
    // Read once, here: resizing the prototype later does not change the rows unless the template
    // is added again.
    t.size = prototype->Size()[AxisIndex()];
    // Has to copy the name before the next line moves it away. The first template added becomes
    // the default.
    if (m_defaultTemplate.empty()) m_defaultTemplate = name;
    m_templates[std::move(name)] = std::move(t);
}

void RecyclingList::AddTemplate(std::string name, std::function<std::unique_ptr<Node>()> make, float size)
{
    Template t;
    t.make = std::move(make);
    t.size = size;
    if (m_defaultTemplate.empty()) m_defaultTemplate = name;
    m_templates[std::move(name)] = std::move(t);
}

void RecyclingList::SetSource(Source source)
{
    m_source = std::move(source);
    Reload();
}

void RecyclingList::OnCreate()
{
    m_view = GetNode().GetComponent<ScrollView>();
    if (!m_view) Throw(ErrorKind::Framework, "RecyclingList", "\"" + GetNode().Path() + "\" has no ScrollView");
    for (auto& name : m_templateNames) {
        // A template already added in code under this name takes precedence over a node in the
        // tree.
        if (m_templates.count(name)) continue;
        Node* prototype = GetNode().FindDeep(name);
        if (!prototype)
            Throw(ErrorKind::Format, "RecyclingList", "\"" + GetNode().Path() + "\" has no template \"" + name + "\"");
        AddTemplate(name, prototype);
    }
    if (!m_subscribed) {
        m_view->onValueChanged.Add(this, &RecyclingList::OnScrolled);
        m_subscribed = true;
    }
    // A source set before creation has filled m_total while there was no view to size; this
    // applies it, and the next UpdateCells fills the rows.
    SetupContent();
}

void RecyclingList::OnDestroy()
{
    if (auto* view = m_view.Get()) view->onValueChanged.Remove(this, &RecyclingList::OnScrolled);
}

// Pins the content to the start edge of its parent, top or left, and stretches it across the other
// axis. The position along the list is left alone, so the scroll position outlives a change of
// length.
void RecyclingList::SetupContent()
{
    Node* content = m_view ? m_view->Content() : nullptr;
    if (!content) return;
    const RectTransform& r = content->Rect();
    RectTransform want = r;
    if (direction == Direction::Vertical) {
        want.anchorMin = {0, 1};
        want.anchorMax = {1, 1};
        want.pivot = {0.5f, 1};
        want.sizeDelta = {0, m_total};
        want.anchoredPosition.x = 0;
    } else {
        want.anchorMin = {0, 0};
        want.anchorMax = {0, 1};
        want.pivot = {0, 0.5f};
        want.sizeDelta = {m_total, 0};
        want.anchoredPosition.y = 0;
    }
    if (want.anchorMin != r.anchorMin || want.anchorMax != r.anchorMax || want.pivot != r.pivot ||
        want.sizeDelta != r.sizeDelta || want.anchoredPosition != r.anchoredPosition)
        content->EditRect() = want;
}

// An index of Count() or more gives the end of the last row, without the end padding; a negative
// one gives the first row's start.
float RecyclingList::RowStart(int index) const
{
    if (m_starts.empty()) return 0;
    index = std::clamp(index, 0, Count());
    return index < Count() ? m_starts[index] : m_total - paddingEnd;
}

float RecyclingList::RowSize(int index) const { return index >= 0 && index < Count() ? m_sizes[index] : 0; }

// Finds the first start beyond `units` and steps back one, which needs ascending starts. With
// starts 10 and 65, 62 gives row 0 even if it lies in the spacing after it, 65 gives row 1, and 5
// is clamped to row 0.
int RecyclingList::RowAt(float units) const
{
    if (m_sizes.empty()) return -1;
    auto it = std::upper_bound(m_starts.begin(), m_starts.end(), units);
    int i = static_cast<int>(it - m_starts.begin()) - 1;
    return std::clamp(i, 0, Count() - 1);
}

float RecyclingList::ViewSize() const { return m_view ? m_view->ViewBounds().Size()[AxisIndex()] : 0; }

float RecyclingList::MaxScroll() const { return std::max(0.f, m_total - ViewSize()); }

float RecyclingList::ScrollPosition() const
{
    if (!m_view) return 0;
    glm::vec2 p = m_view->ContentPosition();
    // Advancing moves the content up (positive y) or left (negative x), hence the minus sign;
    // SetScrollPosition reverses it.
    return direction == Direction::Vertical ? p.y : -p.x;
}

void RecyclingList::SetScrollPosition(float units)
{
    if (!m_view) return;
    units = std::clamp(units, 0.f, MaxScroll());
    glm::vec2 p = m_view->ContentPosition();
    if (direction == Direction::Vertical)
        p.y = units;
    else
        p.x = -units;
    m_view->StopMovement();
    m_view->SetContentPosition(p);
    // SetContentPosition raises no event when nothing moved, so the cells are checked here as
    // well. If the event has already updated them, this returns early.
    UpdateCells(false);
}

void RecyclingList::JumpTo(int index, float offset)
{
    if (Count() == 0) return;
    SetScrollPosition(RowStart(std::clamp(index, 0, Count() - 1)) + offset);
}

// Hands back in `name` the key really used, after the fallback to the default; Cell keeps it so
// that Recycle finds the right pool.
RecyclingList::Template& RecyclingList::TemplateFor(int index, std::string& name)
{
    name = m_source.templateOf ? m_source.templateOf(index) : std::string();
    if (name.empty()) name = m_defaultTemplate;
    auto it = m_templates.find(name);
    if (it == m_templates.end())
        Throw(ErrorKind::Framework, "RecyclingList", "\"" + GetNode().Path() + "\" has no template \"" + name + "\"");
    return it->second;
}

// Lays the rows end to end, with spacing between rows but not after the last. Two rows of 50 with
// spacing 5, start padding 10 and end padding 20 start at 10 and 65 and total 135. A missing or
// negative count makes an empty list, and negative sizes become 0.
void RecyclingList::ReadSizes()
{
    int count = m_source.count ? std::max(0, m_source.count()) : 0;
    m_sizes.assign(static_cast<size_t>(count), 0);
    m_starts.assign(static_cast<size_t>(count), 0);
    float pos = paddingStart;
    for (int i = 0; i < count; ++i) {
        float size;
        if (m_source.sizeOf) {
            size = m_source.sizeOf(i);
        } else {
            std::string name;
            size = TemplateFor(i, name).size;
        }
        m_sizes[i] = std::max(0.f, size);
        m_starts[i] = pos;
        pos += m_sizes[i] + (i + 1 < count ? spacing : 0);
    }
    m_total = pos + paddingEnd;
}

void RecyclingList::PlaceCell(Node& cell, int index) const
{
    const RectTransform& r = cell.Rect();
    RectTransform want = r;
    if (direction == Direction::Vertical) {
        want.anchorMin = {0, 1};
        want.anchorMax = {1, 1};
        want.pivot = {0.5f, 1};
        // y grows upwards, so a row further down the list has a more negative offset from the
        // content's top.
        want.anchoredPosition = {0, -m_starts[index]};
        want.sizeDelta = {0, m_sizes[index]};
    } else {
        want.anchorMin = {0, 0};
        want.anchorMax = {0, 1};
        want.pivot = {0, 0.5f};
        want.anchoredPosition = {m_starts[index], 0};
        want.sizeDelta = {m_sizes[index], 0};
    }
    if (want.anchorMin != r.anchorMin || want.anchorMax != r.anchorMax || want.pivot != r.pivot ||
        want.sizeDelta != r.sizeDelta || want.anchoredPosition != r.anchoredPosition)
        cell.EditRect() = want;
}

// Erases from m_live, so callers collect the indices first instead of calling this while they
// iterate over the map. A node that no longer exists is dropped rather than pooled.
void RecyclingList::Recycle(int index)
{
    auto it = m_live.find(index);
    if (it == m_live.end()) return;
    if (Node* node = it->second.node.Get()) {
        node->SetActive(false);
        auto t = m_templates.find(it->second.templateName);
        if (t != m_templates.end()) t->second.pool.push_back(node);
    }
    m_live.erase(it);
}

std::pair<int, int> RecyclingList::RowsInView(float view) const
{
    float pos = ScrollPosition();
    int first = -1, last = -2;
    if (Count() > 0) {
        first = RowAt(pos - lookAhead);
        // RowAt includes a row that only touches the far edge. With rows of 50, a view of 100 and
        // no look-ahead, position 0 gives row 2, which starts at 100, and the loop below steps
        // back to row 1.
        last = RowAt(pos + view + lookAhead);
        // A row that starts exactly at the far edge is not in view.
        while (last > first && m_starts[last] >= pos + view + lookAhead) --last;
    }
    return {first, last};
}

// Makes the same comparison as UpdateCells without changing anything, so a list at rest asks for
// no frames.
double RecyclingList::NextUpdate() const
{
    if (!m_view.Get() || !m_view.Get()->Content()) return Time::kNever;
    float view = ViewSize();
    auto [first, last] = RowsInView(view);
    bool changed = first != m_firstShown || last != m_lastShown || view != m_shownViewSize;
    return changed ? Time::kEveryFrame : Time::kNever;
}

void RecyclingList::UpdateCells(bool force)
{
    Node* content = m_view ? m_view->Content() : nullptr;
    // Leaves before the range is recorded, so a hidden list still notices the difference once it
    // is active again.
    if (!content || !ActiveAndEnabled()) return;
    float view = ViewSize();
    auto [first, last] = RowsInView(view);
    if (!force && first == m_firstShown && last == m_lastShown && view == m_shownViewSize) return;
    m_firstShown = first;
    m_lastShown = last;
    m_shownViewSize = view;

    // Rows that left are recycled before new ones are filled, so their nodes can serve the
    // entering rows in the same pass and fewer have to be made.
    std::vector<int> gone;
    for (auto& [index, cell] : m_live)
        if (index < first || index > last || !cell.node) gone.push_back(index);
    for (int index : gone) Recycle(index);

    for (int i = first; i <= last && i >= 0; ++i) {
        if (m_live.count(i)) continue;
        std::string name;
        Template& t = TemplateFor(i, name);
        Node* node = nullptr;
        while (!t.pool.empty() && !node) {
            // A pooled reference may have lost its node; such entries are discarded until a live
            // one turns up or the pool is empty.
            node = t.pool.back().Get();
            t.pool.pop_back();
        }
        if (!node) {
            if (t.make)
                node = content->AddChild(t.make());
            else if (Node* proto = t.prototype.Get())
                node = proto->CloneInto(*content);
            else
                Throw(ErrorKind::Framework, "RecyclingList", "template \"" + name + "\" is gone");
            node->SetName(name);
            ++m_made;
        }
        PlaceCell(*node, i);
        node->SetActive(true);
        // Registered before bind runs, so CellAt already finds this row from inside the callback.
        m_live[i] = Cell{node, name};
        if (m_source.bind) {
            // While this is set, Relayout only leaves a request, because new sizes or recycling in
            // the middle of this loop would invalidate its range.
            m_updating = true;
            m_source.bind(*node, i);
            m_updating = false;
        }
    }
    if (m_relayoutPending) {
        // Cleared first, since Relayout ends in UpdateCells, which would otherwise come back here
        // and start it again.
        m_relayoutPending = false;
        Relayout();
    }
}

void RecyclingList::Refresh()
{
    if (!m_source.bind) return;
    for (auto& [index, cell] : m_live)
        if (Node* node = cell.node.Get()) m_source.bind(*node, index);
}

void RecyclingList::Reload()
{
    std::vector<int> all;
    for (auto& [index, cell] : m_live) all.push_back(index);
    for (int index : all) Recycle(index);
    // Nothing is shown now: a list reloaded while hidden fills its view when it shows again.
    m_firstShown = -1;
    m_lastShown = -2;
    m_shownViewSize = -1;
    ReadSizes();
    SetupContent();
    if (m_view) {
        // Keeps the reader's place as far as the new length allows: position 900 with a new
        // maximum of 400 becomes 400. The sizes must be read by now, as moving the content can
        // trigger UpdateCells through the scroll event.
        float pos = std::clamp(ScrollPosition(), 0.f, MaxScroll());
        glm::vec2 p = m_view->ContentPosition();
        if (direction == Direction::Vertical)
            p.y = pos;
        else
            p.x = -pos;
        m_view->SetContentPosition(p);
    }
    UpdateCells(true);
}

void RecyclingList::Relayout()
{
    if (m_updating) {
        m_relayoutPending = true;
        return;
    }
    ReadSizes();
    SetupContent();
    std::vector<int> gone;
    // Indices beyond the new count are set aside here, because PlaceCell would read past the end
    // of m_starts.
    for (auto& [index, cell] : m_live)
        if (index >= Count() || !cell.node)
            gone.push_back(index);
        else
            PlaceCell(*cell.node, index);
    for (int index : gone) Recycle(index);
    if (m_view && ScrollPosition() > MaxScroll()) SetScrollPosition(MaxScroll());
    // Forced, because the range may be unchanged while rows whose nodes were gone need new cells.
    UpdateCells(true);
}

Node* RecyclingList::CellAt(int index) const
{
    auto it = m_live.find(index);
    return it == m_live.end() ? nullptr : it->second.node.Get();
}

std::vector<int> RecyclingList::LiveRows() const
{
    std::vector<int> out;
    for (auto& [index, cell] : m_live) out.push_back(index);
    return out;
}

bool RecyclingList::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "direction")
        direction = attr::Enum<Direction>(name, value, {"Vertical", "Horizontal"});
    else if (name == "spacing")
        spacing = attr::Float(name, value);
    else if (name == "paddingStart")
        paddingStart = attr::Float(name, value);
    else if (name == "paddingEnd")
        paddingEnd = attr::Float(name, value);
    else if (name == "lookAhead")
        lookAhead = std::max(0.f, attr::Float(name, value));
    else if (name == "templates") {
        // Names are separated by whitespace and replace the previous set. They are only stored
        // here; OnCreate looks up the nodes.
        std::istringstream in(value);
        m_templateNames.clear();
        for (std::string t; in >> t;) m_templateNames.push_back(t);
    } else
        return false;
    return true;
}

// Copies settings and template names, but not the source, the resolved templates or the live
// cells. The copy resolves the names below its own node in OnCreate.
void RecyclingList::CopyFrom(const Component& other)
{
    auto* o = dynamic_cast<const RecyclingList*>(&other);
    if (!o) return;
    direction = o->direction;
    spacing = o->spacing;
    paddingStart = o->paddingStart;
    paddingEnd = o->paddingEnd;
    lookAhead = o->lookAhead;
    m_templateNames = o->m_templateNames;
}

}  // namespace tess
