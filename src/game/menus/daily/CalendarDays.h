// What the two calendars draw alike: a day cell's number and state boxes, the day cells of a
// month cloned from one template, and a month's trophy picture.
//
// Layout of a day cell: texts that all show the day number and the state boxes "Selected",
// "Completed", "Normal" and "Locked".
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Node.h"
#include "game/data/DailyChallengeData.h"

#include <memory>
#include <vector>

namespace tess {
class RawImage;
class Text;
}  // namespace tess

namespace Tessary2 {

class CalendarDayLook {
public:
    // Takes the cell's texts and boxes once; cells made under a hidden page bind before they show.
    void Bind(tess::Node& cell);
    void ShowNumber(const DailyRecord& day);
    // A done day shows the completed box whatever its type; filler days show nothing.
    void ShowState(const DailyRecord& day);

private:
    bool m_bound = false;
    std::vector<tess::Text*> m_texts;  // the cell's children: live as long as it
    tess::Node* m_selected = nullptr;
    tess::Node* m_completed = nullptr;
    tess::Node* m_normal = nullptr;
    tess::Node* m_locked = nullptr;
};

// Clones day cells from `dayTemplate` under `days` until there is one for each of the month's
// days, then shows and fills one a day and hides the rest. `Item` has `SetData(shared_ptr<DailyRecord>)`.
template <class Item>
void FillDayCells(tess::Node* days, tess::Node* dayTemplate, std::vector<Item*>& items, const MonthlyRecord& month)
{
    size_t count = month.AllDailyRecords.size();
    while (days && dayTemplate && items.size() < count) {
        tess::Node* cell = dayTemplate->CloneInto(*days);
        cell->SetActive(true);
        auto* item = cell->GetComponent<Item>();
        if (!item) break;
        items.push_back(item);
    }
    for (size_t j = 0; j < items.size(); ++j) {
        items[j]->GetNode().SetActive(j < count);
        if (j < count) items[j]->SetData(month.AllDailyRecords[j]);
    }
}

// The month's trophy: transparent until its picture has been asked for, opaque once the load
// ended (also with no picture), unless the image went or the load was cancelled meanwhile: an
// image given to another month leaves the earlier month's picture to the later load.
tess::Task<> LoadTrophyPicture(tess::RawImage* image, int month, tess::CancellationToken token = {});

}  // namespace Tessary2
