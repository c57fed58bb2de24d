#include "game/data/DataManagerComponent.h"

#include "engine/io/Preferences.h"
#include "framework/event/EventComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

int DataManagerComponent::TotalGameWinCount() const { return tess::Preferences::GetInt(kTotalGameWinCountKey, 0); }

void DataManagerComponent::SetTotalGameWinCount(int value)
{
    tess::Preferences::SetInt(kTotalGameWinCountKey, value);
    if (value == 1 && GameEntry::Event) GameEntry::Event->Fire(this, FixBannerEventArgs::Create(nullptr));
}

}  // namespace Tessary2
