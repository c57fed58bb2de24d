#include "game/shell/BuiltinDataComponent.h"

#include "engine/core/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace Tessary2 {

namespace {
// Above every form group.
constexpr int kBlockerSortOrder = 30000;
}  // namespace

void BuiltinDataComponent::OnCreate()
{
    m_blocker = GetNode().CreateChild("EventBlocker");
    m_blocker->Rect().Stretch();
    m_blocker->AddComponent<tess::Canvas>()->SetSortOrder(kBlockerSortOrder);
    // Invisible, but an image of alpha 0 still catches every touch.
    m_blocker->AddComponent<tess::Image>()->SetColor({0, 0, 0, 0});
    m_blocker->SetActive(false);
}

void BuiltinDataComponent::BlockEvents(float duration)
{
    int generation = ++m_blockGeneration;
    if (m_blocker) m_blocker->SetActive(true);
    if (duration > 0) HideAfter(duration, generation).Detach();
}

void BuiltinDataComponent::UnblockEvents()
{
    ++m_blockGeneration;
    if (m_blocker) m_blocker->SetActive(false);
}

bool BuiltinDataComponent::IsEventsBlocking() const { return m_blocker && m_blocker->ActiveSelf(); }

tess::Task<> BuiltinDataComponent::HideAfter(float seconds, int generation)
{
    co_await tess::Delay(seconds);
    if (generation == m_blockGeneration) UnblockEvents();
}

bool BuiltinDataComponent::IsPackedDataTable(const std::string& name) const
{
    return std::find(m_packedDataTables.begin(), m_packedDataTables.end(), name) != m_packedDataTables.end();
}

}  // namespace Tessary2
