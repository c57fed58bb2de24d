/*
 * Keeps a row of cells aligned to whole cells by sliding its content node horizontally. Drag
 * releases, wheel notches and the timed loop go through SnapToIndex, which picks the cell and
 * starts a glide that OnLateUpdate advances and ends; MoveToIndex jumps without one. Two indices
 * run side by side: m_iCurrentCellIndex is the place in the row, which Wrap and the element
 * methods renumber, while m_actualIndex runs on and gives the item through CurrentIndex.
 * UpdateContent must come first, since limits and targets derive from its cell size and item
 * count.
 */
#include "game/foundation/widgets/ScrollSnapLoop.h"

#include "engine/core/Error.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/scroll/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace {
// Remaining distance at which a glide counts as finished; it absorbs float rounding in the
// interpolated position.
constexpr float kSnapEpsilon = 0.01f;

bool ParseFlag(const std::string& v)
{
    if (v == "true") return true;
    if (v == "false") return false;
    tess::Throw(tess::ErrorKind::Argument, "ScrollSnapLoop", "expected true or false, not \"" + v + "\"");
}
}  // namespace

// References set beforehand win. The scroll view is resolved before the content, because the
// content is taken from it.
void ScrollSnapLoop::OnCreate()
{
    if (!m_scrollRect) m_scrollRect = GetNode().GetComponent<tess::ScrollView>();
    if (!m_content && m_scrollRect) m_content = m_scrollRect->Content();
    if (!m_canvasGroup) m_canvasGroup = GetNode().GetComponent<tess::CanvasGroup>();
}

// Each branch assigns and then yields true through the comma operator. A flag other than true or
// false throws, and so does std::stof on text that is not a number.
bool ScrollSnapLoop::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "loop") return m_bLoop = ParseFlag(value), true;
    if (name == "autoMove") return m_autoMove = ParseFlag(value), true;
    if (name == "autoMoveInterval") return m_autoMoveInterval = std::stof(value), true;
    if (name == "lerpTime") return m_lerpTimeMilliSeconds = std::stof(value), true;
    if (name == "triggerPercent") return m_triggerPercent = std::stof(value), true;
    if (name == "triggerAcceleration") return m_triggerAcceleration = std::stof(value), true;
    return false;
}

// The content moves left to show later cells: with cells 200 wide, cell 3 sits at x = -600. The
// current y is kept, so snapping never moves the row vertically.
glm::vec2 ScrollSnapLoop::TargetPosition(int cellIndex) const
{
    float y = m_content ? m_content->Rect().anchoredPosition.y : 0;
    return {-m_cellSize.x * static_cast<float>(cellIndex), y};
}

// The last cell that can stand at the left edge with the view still full: 10 items of 300 in a
// view of 1000 give 10 - 3 = 7. The result is negative when fewer items exist than fit.
int ScrollSnapLoop::CalculateMaxIndex() const
{
    float view = m_scrollRect ? m_scrollRect->GetNode().Size().x : 0;
    int fit = m_cellSize.x > 0 ? static_cast<int>(std::floor(view / m_cellSize.x)) : 0;
    return m_iItemCount - fit;
}

int ScrollSnapLoop::CurrentIndex() const
{
    if (m_iItemCount == 0) return m_actualIndex;
    // The remainder of a negative number is negative in C++, hence the second step: with 5 items,
    // -1 becomes -1 + 5 = 4, and 7 becomes 2.
    return ((m_actualIndex % m_iItemCount) + m_iItemCount) % m_iItemCount;
}

void ScrollSnapLoop::SetWidth(int items)
{
    if (m_content) m_content->EditRect().sizeDelta.x = m_cellSize.x * static_cast<float>(items);
}

void ScrollSnapLoop::ShiftContent(float cells)
{
    if (m_content) m_content->EditRect().anchoredPosition.x += cells * m_cellSize.x;
}

// Starts the carousel afresh and drops a running glide. The count and both indices are set before
// MoveToIndex, which reads the count for its limit and adds the index difference, zero here, to
// m_actualIndex. A starting index at or past the count raises no events.
void ScrollSnapLoop::UpdateContent(glm::vec2 cellSize, int itemCount, int startingIndex)
{
    m_indexChangeTriggered = false;
    m_isLerping = false;
    m_wrapPending = false;
    m_lerpStartedAt = 0;
    m_releasedPosition = m_targetPosition = {0, 0};
    m_cellSize = cellSize;
    if (m_content) m_content->EditRect().anchoredPosition = TargetPosition(m_iCurrentCellIndex);
    m_iItemCount = itemCount;
    SetWidth(itemCount);
    m_actualIndex = m_iCurrentCellIndex = startingIndex;
    if (startingIndex < itemCount) MoveToIndex(startingIndex);
    StartAutoMove();
}

void ScrollSnapLoop::SetContentSize(glm::vec2 cellSize)
{
    m_cellSize = cellSize;
    if (m_content) m_content->EditRect().anchoredPosition = TargetPosition(m_iCurrentCellIndex);
    SetWidth(m_iItemCount);
}

// An index out of range leaves the selection alone, yet the content is still aligned to the
// current cell and both events are raised.
void ScrollSnapLoop::MoveToIndex(int newCellIndex)
{
    if (newCellIndex >= 0 && newCellIndex <= CalculateMaxIndex()) {
        m_actualIndex += newCellIndex - m_iCurrentCellIndex;
        m_iCurrentCellIndex = newCellIndex;
    }
    m_onReleaseEvent(m_iCurrentCellIndex);
    if (m_content) m_content->EditRect().anchoredPosition = TargetPosition(m_iCurrentCellIndex);
    m_onSelectedEvent(CurrentIndex());
}

// The index is raw when looping, so it may lie just outside the row, and it is clamped otherwise.
// Snapping to the current cell is valid: it glides back after a short drag and still raises both
// events.
void ScrollSnapLoop::SnapToIndex(int newCellIndex)
{
    int maxIndex = CalculateMaxIndex();
    if (maxIndex > 0 && m_bLoop) {
        m_wrapPending = true;
    } else {
        // The inner max keeps the upper bound from falling below 0, which std::clamp does not
        // allow.
        newCellIndex = std::clamp(newCellIndex, 0, std::max(0, maxIndex));
    }
    // Adds the difference instead of the index itself, because the two indices drift apart once
    // Wrap has renumbered the row.
    m_actualIndex += newCellIndex - m_iCurrentCellIndex;
    m_iCurrentCellIndex = newCellIndex;
    m_onReleaseEvent(m_iCurrentCellIndex);
    StartSnap();
    m_onSelectedEvent(CurrentIndex());
}

// Glides from wherever the content is now, so a snap begun during another one continues without a
// jump.
void ScrollSnapLoop::StartSnap()
{
    m_releasedPosition = m_content ? m_content->Rect().anchoredPosition : glm::vec2(0);
    m_targetPosition = TargetPosition(m_iCurrentCellIndex);
    m_lerpStartedAt = static_cast<float>(tess::Time::GameTime());
    if (m_canvasGroup) m_canvasGroup->SetBlocksRaycasts(false);
    m_isLerping = true;
}

void ScrollSnapLoop::OnLateUpdate(float)
{
    if (!m_isLerping || !m_content) return;
    float now = static_cast<float>(tess::Time::GameTime());
    // Linear progress: 50 ms into a 200 ms snap t is 0.25, so a glide from -620 to -400 stands at
    // -565.
    float t = std::clamp((now - m_lerpStartedAt) * 1000 / m_lerpTimeMilliSeconds, 0.f, 1.f);
    auto& pos = m_content->EditRect().anchoredPosition;
    pos.x = m_releasedPosition.x + t * (m_targetPosition.x - m_releasedPosition.x);
    if (std::abs(pos.x - m_targetPosition.x) >= kSnapEpsilon) return;
    pos = m_targetPosition;
    // Ends the scroll view's own movement so that it does not carry the content off the cell.
    if (m_scrollRect) m_scrollRect->StopMovement();
    m_isLerping = false;
    if (m_canvasGroup) m_canvasGroup->SetBlocksRaycasts(true);
    m_onLerpCompleteEvent();
    // Waits for the landing because Wrap shifts the content by a cell, which would invalidate the
    // target of a glide under way.
    if (m_wrapPending) Wrap();
    m_wrapPending = false;
}

// Moves one end cell to the other end and shifts index and content with it, so the visible cell
// stays in place. At index 0 with cells 200 wide, the last cell goes to the front, the index
// becomes 1 and x goes from 0 to -200, the target of cell 1. m_actualIndex is untouched, as the
// selected item has not changed.
void ScrollSnapLoop::Wrap()
{
    if (!m_content || m_content->ChildCount() == 0) return;
    if (m_iCurrentCellIndex <= 0) {
        m_content->Child(m_content->ChildCount() - 1)->SetAsFirstSibling();
        ++m_iCurrentCellIndex;
        ShiftContent(-1);
    } else if (m_iCurrentCellIndex >= CalculateMaxIndex() - 1) {
        m_content->Child(0)->SetAsLastSibling();
        --m_iCurrentCellIndex;
        ShiftContent(1);
    }
}

float ScrollSnapLoop::DistanceInCells() const
{
    if (!m_content || m_cellSize.x <= 0) return 0;
    return std::abs(m_content->Rect().anchoredPosition.x - TargetPosition(m_iCurrentCellIndex).x) / m_cellSize.x;
}

// Reading the flag clears it, so one fast move answers true once. Otherwise distance decides: at 5
// percent of a 200 wide cell, 11 units are enough and 10 are not.
bool ScrollSnapLoop::ShouldChangeIndex(float, float)
{
    if (m_indexChangeTriggered) {
        m_indexChangeTriggered = false;
        return true;
    }
    return DistanceInCells() * 100 > m_triggerPercent;
}

int ScrollSnapLoop::ChangeAmount() const
{
    float f = DistanceInCells();
    float n = std::floor(f);
    if (n == 0 || (f - n) * 100 > m_triggerPercent) return 1;
    return static_cast<int>(n);
}

void ScrollSnapLoop::OnDrag(tess::PointerEventData& e)
{
    StopAutoMove();
    // In units per millisecond: 24 units in a 16 ms frame make 1.5. A zero frame time gives
    // infinity or NaN, which the isfinite test discards.
    float speed = std::abs(e.delta.x) / (tess::Time::Delta() * 1000);
    if (std::isfinite(speed) && speed > m_triggerAcceleration) m_indexChangeTriggered = true;
    if (ShouldChangeIndex(e.pressPosition.x, e.position.x)) {
        int amount = ChangeAmount();
        // A pointer left of where it was pressed means a later cell. The index is not clamped, so
        // listeners can receive one outside the row.
        m_onBeforeSelectedEvent(e.position.x < e.pressPosition.x ? m_iCurrentCellIndex + amount
                                                                 : m_iCurrentCellIndex - amount);
    }
}

void ScrollSnapLoop::OnEndDrag(tess::PointerEventData& e)
{
    StopAutoMove();
    if (ShouldChangeIndex(e.pressPosition.x, e.position.x)) {
        int amount = ChangeAmount();
        SnapToIndex(e.position.x < e.pressPosition.x ? m_iCurrentCellIndex + amount : m_iCurrentCellIndex - amount);
    } else {
        SnapToIndex(m_iCurrentCellIndex);
    }
    // Begins a full interval again, so the row does not advance right after the user lets go.
    StartAutoMove();
}

void ScrollSnapLoop::OnScroll(tess::PointerEventData& e)
{
    if (m_scrollRect && m_scrollRect->Dragging()) return;
    glm::vec2 d = e.scrollDelta;
    // The axis with the larger movement counts: (0.2, -1) gives -1 and snaps to the next cell.
    float along = std::abs(d.y) > std::abs(d.x) ? d.y : d.x;
    if (along == 0) return;
    // The wheel moves the row towards its start, to the cells before, as it would a list.
    StopAutoMove();
    SnapToIndex(along > 0 ? m_iCurrentCellIndex - 1 : m_iCurrentCellIndex + 1);
    StartAutoMove();
}

// Each start or stop raises the generation, which outdates any loop still waiting in its delay; at
// most one loop stays current. Clearing m_autoMove does not end a running loop, so StopAutoMove is
// needed for that.
void ScrollSnapLoop::StartAutoMove()
{
    int generation = ++m_autoMoveGeneration;
    if (m_autoMove) AutoMove(generation).Detach();
}

void ScrollSnapLoop::StopAutoMove() { ++m_autoMoveGeneration; }

tess::Task<> ScrollSnapLoop::AutoMove(int generation)
{
    while (true) {
        co_await tess::Delay(m_autoMoveInterval);
        // Checked after the wait, since a stop, a restart or a disable may have happened
        // meanwhile. Enabling the component starts a new loop.
        if (generation != m_autoMoveGeneration || !ActiveAndEnabled()) co_return;
        SnapToNext();
    }
}

void ScrollSnapLoop::PushLayoutElement(tess::Node* element)
{
    if (!m_content || !element) return;
    element->SetParent(m_content.Get());
    SetWidth(m_iItemCount);
}

void ScrollSnapLoop::PopLayoutElement()
{
    if (!m_content || m_content->ChildCount() == 0) return;
    m_content->Child(m_content->ChildCount() - 1)->Destroy();
    SetWidth(m_iItemCount - 1);
    if (m_iCurrentCellIndex == CalculateMaxIndex()) --m_iCurrentCellIndex;
}

// The new cell goes in front, so index and content move along and the view stays on the same cell:
// with cells 200 wide, index 2 at -400 becomes index 3 at -600. ShiftLayoutElement does the
// reverse.
void ScrollSnapLoop::UnshiftLayoutElement(tess::Node* element)
{
    if (!m_content || !element) return;
    element->SetParent(m_content.Get(), false, 0);
    ++m_iCurrentCellIndex;
    SetWidth(m_iItemCount);
    ShiftContent(-1);
}

void ScrollSnapLoop::ShiftLayoutElement()
{
    if (!m_content || m_content->ChildCount() == 0) return;
    m_content->Child(0)->Destroy();
    SetWidth(m_iItemCount - 1);
    --m_iCurrentCellIndex;
    ShiftContent(1);
}

// Lists active children in row order, which after a Wrap is no longer the original item order.
std::vector<tess::Node*> ScrollSnapLoop::AllElements() const
{
    std::vector<tess::Node*> out;
    if (!m_content) return out;
    for (size_t i = 0; i < m_content->ChildCount(); ++i)
        if (m_content->Child(i)->ActiveSelf()) out.push_back(m_content->Child(i));
    return out;
}
