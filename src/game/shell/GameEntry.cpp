#include "game/shell/GameEntry.h"

#include "framework/base/FrameworkComponent.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/sound/SoundComponent.h"
#include "framework/ui/UIComponent.h"

namespace Tessary2 {

using tess::Framework;

void GameEntry::CollectFrameworkComponents()
{
    UI = Framework::Get<tess::UIComponent>();
    Event = Framework::Get<tess::EventComponent>();
    DataTable = Framework::Get<tess::DataTableComponent>();
    Procedure = Framework::Get<tess::ProcedureComponent>();
    Sound = Framework::Get<tess::SoundComponent>();
    Setting = Framework::Get<tess::SettingComponent>();
    Resource = Framework::Get<tess::ResourceComponent>();
    Localization = Framework::Get<tess::LocalizationComponent>();
}

void GameEntry::ClearHandles()
{
    UI = nullptr;
    Event = nullptr;
    DataTable = nullptr;
    Procedure = nullptr;
    Sound = nullptr;
    Setting = nullptr;
    Resource = nullptr;
    Localization = nullptr;
    DataManager = nullptr;
    LevelData = nullptr;
    BuiltinData = nullptr;
    IAPMgr = nullptr;
    TextureSet = nullptr;
    Timer = nullptr;
    SpriteCollection = nullptr;
    TaskMgr = nullptr;
    JigsawPuzzleGenerator = nullptr;
}

}  // namespace Tessary2
