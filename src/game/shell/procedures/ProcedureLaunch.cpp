#include "game/shell/procedures/ProcedureLaunch.h"

#include "framework/base/BaseComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "game/data/SettingMgr.h"
#include "game/foundation/Awaitable.h"
#include "game/foundation/SoundExtension.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "game/shell/procedures/ProcedureCheckVersion.h"
#include "game/shell/procedures/ProcedurePreload.h"
#include "game/shell/procedures/ProcedureResources.h"

namespace Tessary2 {

void ProcedureLaunch::OnEnter(ProcedureOwner&)
{
    if (GameEntry::BuiltinData) GameEntry::BuiltinData->InitBuildInfo();

    if (auto* localization = GameEntry::Localization) {
        auto* base = GameEntry::Base;
        if (base && base->EditorResourceMode() && !base->EditorLanguage().empty())
            localization->SetLanguage(base->EditorLanguage());
        else
            localization->SetLanguage(localization->Language());
    }

    if (auto* settings = CloudBackup::Runtime::SettingMgr::Instance(); settings && GameEntry::Sound) {
        SoundExtension::Mute(GameEntry::Sound, SoundExtension::kMusicGroup, settings->GetBool("MusicMuted", false));
        SoundExtension::SetVolume(GameEntry::Sound, SoundExtension::kMusicGroup, settings->GetFloat("MusicVolume", 1));
        SoundExtension::Mute(GameEntry::Sound, SoundExtension::kUISoundGroup, settings->GetBool("UISoundMuted", false));
        SoundExtension::SetVolume(GameEntry::Sound, SoundExtension::kUISoundGroup,
                                  settings->GetFloat("UISoundVolume", 1));
    }

    if (GameEntry::Debugger) GameEntry::Debugger->SetActiveWindow(false);
    Awaitable::SubscribeEvent();
}

void ProcedureLaunch::OnUpdate(ProcedureOwner& owner, float, float) { ChangeState<ProcedureSplash>(owner); }

void ProcedureLaunch::OnDestroy(ProcedureOwner&) { Awaitable::UnsubscribeEvent(); }

void ProcedureSplash::OnUpdate(ProcedureOwner& owner, float, float)
{
    if (GameEntry::Base && GameEntry::Base->EditorResourceMode()) {
        ChangeState<ProcedurePreload>(owner);
    } else if (!GameEntry::Resource || GameEntry::Resource->Mode() == tess::ResourceMode::Package) {
        ChangeState<ProcedureInitResources>(owner);
    } else {
        ChangeState<ProcedureCheckVersion>(owner);
    }
}

}  // namespace Tessary2
