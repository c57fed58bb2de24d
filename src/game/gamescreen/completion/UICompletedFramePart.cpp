/*
 * Runs the frame picker: it loads the frame table into a recycling list, sizes and slides in the
 * panel, and reports a changed frame when the player continues. OnInit prepares the rows and the
 * list once; RefreshUI stores the level and its callbacks; Show(true) then draws from them, so
 * RefreshUI must come first. A choice or unlock in a cell comes back through OnRefreshFrames,
 * which redraws the visible cells before it tells the owner. The level's frame at the time of Show
 * is kept, so that Continue can tell whether it changed.
 */
#include "game/gamescreen/completion/UICompletedFramePart.h"

#include "engine/anim/Tween.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "engine/ui/scroll/RecyclingList.h"
#include "engine/ui/widgets/Button.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/PlayerRecords.h"
#include "game/data/tables/DRCompletedFrame.h"
#include "game/foundation/NodeLookup.h"
#include "game/foundation/widgets/ScreenFitting.h"
#include "game/gamescreen/UISelectBackgroundPart.h"
#include "game/gamescreen/completion/UIFrameCell.h"
#include "game/monetization/AdFillChangeListener.h"
#include "game/platform/KWJni.h"

#include <algorithm>
#include <fmt/format.h>

namespace Tessary2 {

namespace {
constexpr float kSlideFrom = -620, kSlideSeconds = 0.6f;
constexpr float kLeastPanel = 620, kPanelGap = 50;
}  // namespace

// Replaces the whole colour list, in which a colour's position is the background number it serves.
// Other attributes go to the base class.
bool UICompletedFramePart::SetAttribute(const std::string& name, const std::string& value)
{
    if (name != "continueColors") return UIBaseViewPart::SetAttribute(name, value);
    m_continueColors.clear();
    for (const std::string& colour : tess::SplitList(value)) m_continueColors.push_back(tess::ParseColor(colour));
    return true;
}

void UICompletedFramePart::OnInit()
{
    tess::Node& root = GetNode();
    m_contentPanel = root.FindDeep("Panel");
    m_buttonContinue = FindDeepComponent<tess::Button>(root, "Continue");
    m_textContinue = FindDeepComponent<tess::Text>(root, "ContinueText");
    m_frameList = FindDeepComponent<tess::RecyclingList>(root, "Frames");
    m_fillChangeListener = root.GetComponent<AdFillChangeListener>();
    m_fixBanner = root.GetComponent<::FixBanner>();
    // The board lies outside this part, so it is looked for in the parent. Without it Show leaves
    // the panel at its layout height.
    if (tess::Node* form = root.Parent()) m_boardArea = form->FindDeep("ActionArea");
    if (m_buttonContinue) m_buttonContinue->onClick.Add(this, &UICompletedFramePart::OnClickContinue);

    // Keeps pointers to the rows, not copies, so the table must outlive the part. Rows with Valid
    // at 0 or below are left out; rows with equal Sort values may come in either order, as
    // std::sort is not stable.
    m_completedFrames.clear();
    if (GameEntry::DataTable)
        if (auto* table = GameEntry::DataTable->GetDataTable<DRCompletedFrame>())
            for (auto* row : table->GetAllDataRows())
                if (row->Valid > 0) m_completedFrames.push_back(row);
    std::sort(m_completedFrames.begin(), m_completedFrames.end(),
              [](const DRCompletedFrame* a, const DRCompletedFrame* b) { return a->Sort < b->Sort; });

    // The callbacks read the members when the list asks, so one source serves every level:
    // RefreshUI changes the name and the Reload in Show binds the cells anew.
    if (m_frameList) {
        tess::RecyclingList::Source source;
        source.count = [this] { return int(m_completedFrames.size()); };
        source.sizeOf = [](int) { return kCellLength; };
        source.bind = [this](tess::Node& cell, int index) {
            cell.SetName(fmt::format("Cell{}", index));
            if (auto* frameCell = cell.GetComponent<UIFrameCell>())
                frameCell->SetData(true, m_sLevelName, m_completedFrames[size_t(index)], [this] { OnRefreshFrames(); });
        };
        m_frameList->SetSource(std::move(source));
    }
    // A change in ad supply can turn a grey video look into a live one or back, so the cells on
    // screen are redrawn.
    if (m_fillChangeListener) m_fillChangeListener->SetFillListener([this](bool) { RefreshVisibleCells(); });
    ApplyBannerFix();
}

// Asked from OnInit and again at each Show; it acts only while no fix is in place, so the repeats
// do not lift the part twice.
void UICompletedFramePart::ApplyBannerFix()
{
    if (m_fixBanner && m_fixBanner->Fixed() == ::FixBanner::FixedType::None) m_fixBanner->Fix();
}

// Only stores its arguments; nothing on screen changes until Show.
void UICompletedFramePart::RefreshUI(std::string levelName, std::function<void()> onContinue,
                                     std::function<void()> onSelectFrame, std::function<void()> onTweenCompleted)
{
    m_sLevelName = std::move(levelName);
    m_onContinue = std::move(onContinue);
    m_onSelectFrame = std::move(onSelectFrame);
    m_onTweenCompleted = std::move(onTweenCompleted);
}

// Hiding ends after the base class call. Showing places the panel, marks the current frame,
// scrolls to it and starts the slide.
void UICompletedFramePart::Show(bool isShow)
{
    UIBaseViewPart::Show(isShow);
    if (!isShow || !m_contentPanel) return;
    // The reported state is shared by all cells and outlives them. Emptied here, it makes each new
    // showing report the video button afresh, even when the state is the same as last time.
    UIFrameCell::ButtonState.clear();
    // A first win comes after the part was made: the banner fix waits for it, before the layout.
    ApplyBannerFix();
    if (!m_bFixScreen && m_boardArea) {
        // The panel rises from the bottom to just under the framed picture.
        tess::Node& part = GetNode();
        // World distances are divided by the part's scale to get its own units; the floor of
        // 0.0001 prevents a division by zero. With 1000 between the two y values, a scale of 0.5
        // and an ad height of 150, t is 2000 - 150 - 50 = 1800.
        float scale = std::max(part.WorldScale().y, 1e-4f);
        float t = (m_boardArea->WorldRect().y - part.WorldRect().y) / scale - KWJni::GetAdHeight() - kPanelGap;
        tess::RectTransform& r = m_contentPanel->EditRect();
        // The anchors already give the panel a share of the part's height, so sizeDelta holds only
        // the rest. For a target of 800 in a part 1920 high, anchors from 0 to 1 need -1120, while
        // anchors that meet need the full 800. The target is never below 620.
        r.sizeDelta.y = std::max(t, kLeastPanel) - part.Size().y * (r.anchorMax.y - r.anchorMin.y);
        if (m_frameList) m_frameList->GetNode().EditRect().sizeDelta.y = kCellLength;
        // The layout is worked out once; later showings reuse it.
        m_bFixScreen = true;
    }
    int background = GameEntry::Setting ? GameEntry::Setting->GetInt(UISelectBackgroundPart::kGameBackgroundKey, 0) : 0;
    // A background number outside the list, such as 3 with three colours, falls back to opaque
    // black.
    if (m_textContinue)
        m_textContinue->SetColor(background >= 0 && size_t(background) < m_continueColors.size()
                                     ? m_continueColors[size_t(background)]
                                     : glm::vec4(0, 0, 0, 1));
    // Kept as the starting point: OnClickContinue compares the level's frame with it.
    m_sSelectFrame = GameEntry::DataManager ? GameEntry::DataManager->Frame().GetLevelFrame(m_sLevelName) : "";
    if (m_frameList) {
        m_frameList->Reload();
        auto it = std::find_if(m_completedFrames.begin(), m_completedFrames.end(),
                               [this](const DRCompletedFrame* f) { return f->Name == m_sSelectFrame; });
        // A level whose frame is not among the rows starts the list at its first cell.
        m_frameList->JumpTo(it == m_completedFrames.end() ? 0 : int(it - m_completedFrames.begin()));
    }
    // A slide still running from an earlier Show would pull on the same y as the new one, so it is
    // stopped before the panel goes back to its start.
    tess::Tween::KillTweensOf(*m_contentPanel);
    m_contentPanel->EditRect().anchoredPosition.y = kSlideFrom;
    tess::Tween::AnchorPosY(*m_contentPanel, 0, kSlideSeconds)
        .SetEase(tess::Ease::OutCubic)
        .SetTarget(*m_contentPanel)
        .SetLink(*this)
        .OnComplete([this] {
            if (m_onTweenCompleted) m_onTweenCompleted();
        });
}

// Touches only the rows that have a live cell; the others get their state when the list binds
// them.
void UICompletedFramePart::RefreshVisibleCells()
{
    if (!m_frameList) return;
    for (int row : m_frameList->LiveRows())
        if (tess::Node* cell = m_frameList->CellAt(row))
            if (auto* frameCell = cell->GetComponent<UIFrameCell>()) frameCell->RefreshCellView();
}

// The redraw covers all visible cells, not just the tapped one, since the mark must also leave the
// frame chosen before.
void UICompletedFramePart::OnRefreshFrames()
{
    RefreshVisibleCells();
    if (m_onSelectFrame) m_onSelectFrame();
}

void UICompletedFramePart::OnClickContinue()
{
    std::string now = GameEntry::DataManager ? GameEntry::DataManager->Frame().GetLevelFrame(m_sLevelName) : "";
    // Compares the end with the beginning, not each tap: going from one frame to another and back
    // again sends nothing.
    if (now != m_sSelectFrame) {
        KTData::Event::frame_use e;
        e.use_scene = std::string("level_end");
        e.level_name = m_sLevelName;
        e.frame_name = now;
        KTData::Event::Send(e);
    }
    // The part is hidden before the owner is called, so whatever the owner shows next does not
    // share the screen with it.
    Show(false);
    if (m_onContinue) m_onContinue();
}

}  // namespace Tessary2
