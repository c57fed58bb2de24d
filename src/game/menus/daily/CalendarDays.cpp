/*
 * Fills a calendar day cell from its daily record and shows a month's trophy picture once its load
 * has ended. Bind has to run before the two Show methods, since they work on the texts and boxes
 * it stored.
 */
#include "game/menus/daily/CalendarDays.h"

#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/menus/MenuKit.h"

#include <string>

namespace Tessary2 {

void CalendarDayLook::Bind(tess::Node& cell)
{
    if (m_bound) return;
    m_bound = true;
    cell.GetComponentsInChildren(m_texts, true);
    m_selected = cell.FindDeep("Selected");
    m_completed = cell.FindDeep("Completed");
    m_normal = cell.FindDeep("Normal");
    m_locked = cell.FindDeep("Locked");
}

void CalendarDayLook::ShowNumber(const DailyRecord& day)
{
    for (tess::Text* t : m_texts) t->SetText(std::to_string(day.Day.Day()));
}

void CalendarDayLook::ShowState(const DailyRecord& day)
{
    bool done = day.IsDone();
    EnumDayType type = day.DayType;
    MenuKit::SetActive(m_completed, done);
    MenuKit::SetActive(m_normal, !done && type == EnumDayType::Opened);
    MenuKit::SetActive(m_selected, !done && type == EnumDayType::Selected);
    MenuKit::SetActive(m_locked, !done && type == EnumDayType::Locked);
    // The number goes away only for a day of type None that is not done.
    for (tess::Text* t : m_texts) MenuKit::SetActive(&t->GetNode(), type != EnumDayType::None || done);
}

tess::Task<> LoadTrophyPicture(tess::RawImage* image, int month, tess::CancellationToken token)
{
    if (!image) co_return;
    // The image may be destroyed while the load is awaited, so its node is held through a Ref and
    // tested before the image is touched again.
    tess::Ref<tess::Node> node(&image->GetNode());
    image->SetAlpha(0);
    co_await SetTextureExtensions::SetTextureByResourcesAsync(image, AssetUtility::GetChallengeTrophyPath(month), 0, 3,
                                                              token);
    if (node && !token.IsCancelled()) image->SetAlpha(1);
}

}  // namespace Tessary2
