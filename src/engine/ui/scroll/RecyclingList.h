// A long list on a scroll view that keeps nodes only for the rows in view, plus a look-ahead on
// either side, and reuses them as the list scrolls.
//
// Rows run top to bottom (vertical) or left to right (horizontal). Each row has a template (one
// of several, cloned as needed) and a size along the list. Positions are in canvas units from the
// start of the list to the start edge of the view.
#pragma once

#include "engine/ui/scroll/ScrollView.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tess {

class RecyclingList : public Component {
public:
    enum class Direction { Vertical, Horizontal };

    // What the list shows. Only `count` and `bind` are required.
    struct Source {
        std::function<int()> count;
        // The template of a row, by name; unset or empty: the first template.
        std::function<std::string(int index)> templateOf;
        // A row's size along the list; unset: its template's size.
        std::function<float(int index)> sizeOf;
        // Fills a cell for a row. A reused cell still shows its previous row until this runs.
        std::function<void(Node& cell, int index)> bind;
    };

    Direction direction = Direction::Vertical;
    float spacing = 0;
    float paddingStart = 0, paddingEnd = 0;
    float lookAhead = 300;  // units beyond each edge of the view kept filled

    // `prototype` stays where it is (typically inactive) and is cloned for cells.
    void AddTemplate(std::string name, Node* prototype);
    // A template made by a function, for lists built in code.
    void AddTemplate(std::string name, std::function<std::unique_ptr<Node>()> make, float size);
    // Sets the source and reloads.
    void SetSource(Source source);

    int Count() const { return static_cast<int>(m_sizes.size()); }
    float RowStart(int index) const;  // from the start of the list
    float RowSize(int index) const;
    float TotalSize() const { return m_total; }
    // The row at `units` from the start (clamped to the rows), or -1 for an empty list.
    int RowAt(float units) const;

    float ScrollPosition() const;
    // Clamped to the list's range; stops any fling.
    void SetScrollPosition(float units);
    // Puts row `index` at the start edge of the view (or as near as the end allows), plus `offset`.
    void JumpTo(int index, float offset = 0);

    // Binds every live cell again, for rows whose data changed.
    void Refresh();
    // Recycles every live cell, then reads the count and sizes again and fills the view anew.
    void Reload();
    // Reads the sizes (and the paddings) again and moves the live cells to their rows' new places,
    // keeping them bound: for rows that grow or shrink in place. The count must be unchanged.
    // Called while the list binds a cell, it runs once that binding is done.
    void Relayout();

    // The live cell of a row, or null.
    Node* CellAt(int index) const;
    // The rows that have live cells, in order.
    std::vector<int> LiveRows() const;
    // Nodes made so far, live or pooled (bounded by what fits in the view and look-ahead).
    int CellsMade() const { return m_made; }

    ScrollView* View() const { return m_view.Get(); }

    // direction (vertical|horizontal), spacing, paddingStart, paddingEnd, lookAhead,
    // templates (names of template nodes below the list, the first being the default).
    bool SetAttribute(const std::string& name, const std::string& value) override;
    void CopyFrom(const Component& other) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnLateUpdate(float dt) override { UpdateCells(false); }
    bool WantsUpdate() const override { return true; }
    // Rows came into view or left it.
    double NextUpdate() const override;

private:
    struct Template {
        std::function<std::unique_ptr<Node>()> make;
        Ref<Node> prototype;
        float size = 100;
        std::vector<Ref<Node>> pool;
    };
    struct Cell {
        Ref<Node> node;
        std::string templateName;
    };

    int AxisIndex() const { return direction == Direction::Vertical ? 1 : 0; }
    float ViewSize() const;
    float MaxScroll() const;
    Template& TemplateFor(int index, std::string& name);
    void ReadSizes();
    void SetupContent();
    void PlaceCell(Node& cell, int index) const;
    void Recycle(int index);
    void UpdateCells(bool force);
    // The rows in view (with the look-ahead): first and last, -1 and -2 with none.
    std::pair<int, int> RowsInView(float view) const;
    void OnScrolled(glm::vec2) { UpdateCells(false); }

    Ref<ScrollView> m_view;
    Source m_source;
    std::vector<std::string> m_templateNames;  // declared in a layout, resolved at creation
    std::map<std::string, Template> m_templates;
    std::string m_defaultTemplate;
    std::vector<float> m_sizes;
    std::vector<float> m_starts;  // m_starts[i] = start of row i
    float m_total = 0;
    std::map<int, Cell> m_live;
    int m_made = 0;
    int m_firstShown = -1, m_lastShown = -2;
    float m_shownViewSize = -1;
    bool m_subscribed = false;
    bool m_updating = false;  // binding cells
    bool m_relayoutPending = false;
};

}  // namespace tess
