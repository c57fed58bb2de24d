// The commands that know the game's forms: `forms`, `until FORM [S]`, `open FORM`, `close FORM`
// and `language NAME`.
#include "driver/AudioToolWindows.h"
#include "driver/Driver.h"
#include "driver/DriverCommands.h"
#include "driver/MenuSamples.h"
#include "engine/ui/Canvas.h"
#include "framework/event/EventComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/cloudbackup/CloudBackupMgr.h"
#include "game/data/CatalogueRecords.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/PlayerBackupData.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoForm.h"
#include "game/shell/GameEntry.h"

#include <ostream>

namespace tess::drive {

namespace {

using Tessary2::GameEntry;

// Matches the name of the form logic's own node and passes over loaded forms whose logic is
// missing or not available. If several forms share the name, the first in the loaded list is
// returned; null means none is open or there is no UI component.
UIForm* OpenForm(const std::string& name)
{
    if (!GameEntry::UI) return nullptr;
    for (auto* form : GameEntry::UI->GetAllLoadedUIForms())
        if (form->Logic() && form->Logic()->Available() && form->Logic()->GetNode().Name() == name) return form;
    return nullptr;
}

// Open, shown, and done animating in: its canvas takes touches again.
bool TakesInput(const std::string& name)
{
    // Looked up again on each call: `until` polls this over many frames, and a pointer kept
    // between them could outlive its form.
    UIForm* form = OpenForm(name);
    if (!form || !form->Logic()->Visible()) return false;
    auto* vexo = dynamic_cast<Tessary2::VexoForm*>(form->Logic());
    // The canvas can only hold the answer back: a visible form that is no VexoForm, or has no
    // cached canvas, counts as ready.
    return !vexo || !vexo->CachedCanvas() || vexo->CachedCanvas()->RaycastEnabled();
}

// A picture of the catalogue, for the forms that show a finished one.
std::shared_ptr<Tessary2::LevelData> SampleLevel()
{
    if (!GameEntry::LevelData) return nullptr;
    // The library's updated list is preferred, and a daily puzzle stands in when it is empty. With
    // neither, the watermark and retry forms get a null picture.
    if (!GameEntry::LevelData->LibraryUpdatedLevelList().empty())
        return GameEntry::LevelData->LibraryUpdatedLevelList().front();
    const auto& daily = GameEntry::LevelData->DailyPuzzlesMap();
    return daily.empty() ? nullptr : daily.begin()->second;
}

// What a player would see in each dialog, when a script opens it by itself.
UserData SampleParams(Tessary2::EnumUIForm id)
{
    using namespace Tessary2;
    switch (id) {
    case EnumUIForm::UINotificationForm:
        return OpenNotificationFormParam::Create(
            Loc::Get("NoConnection"), Loc::Get("GameName"), Loc::Get("Ok"), [] {}, Loc::Get("Cancel"), [] {});
    case EnumUIForm::UISmallDialogForm: return OpenSmallDialogFormParam::Create(3, Loc::Get("NoConnection"), true, {});
    case EnumUIForm::UIPauseForm: return OpenPauseFormParam::Create({});
    case EnumUIForm::UIDailyBonusForm: return OpenDailyBonusFormParam::Create(false);
    case EnumUIForm::UIDailyRewardsForm: return OpenDailyRewardFormParam::Create({});
    case EnumUIForm::UIPostcardEventsForm:
    case EnumUIForm::UIPostcardEventAwardForm: {
        // The event running today, else the first one there is.
        LevelDataComponent* catalogue = GameEntry::LevelData;
        if (!catalogue) return {};
        auto event = catalogue->GetOngoingPostcardEventsData();
        tess::DateTime today = tess::DateTime::Today();
        // Has an effect only while no event is chosen, so an ongoing one is kept and otherwise the
        // first match stays. The window includes its start and excludes its end: with display
        // dates 1 June and 8 June, an event matches on 7 June but not on 8 June.
        for (auto& e : catalogue->PostcardEventsDataList())
            if (!event && e->StartDisplayDate <= today && today < e->EndDisplayDate) event = e;
        if (!event) return {};
        if (id == EnumUIForm::UIPostcardEventsForm) return OpenPostcardEventsFormParam::Create(nullptr, event);
        if (event->PostcardDataList.empty()) return {};
        return OpenPostcardEventsAwardFormParam::Create(event->PostcardDataList.front(), true);
    }
    case EnumUIForm::UISurveyAgeForm: return OpenSurveyAgeFormParam::Create(1, {});
    case EnumUIForm::UIChoosePlayerDataForm: {
        // This device's snapshot against a richer one in the cloud.
        auto* cloud = CloudBackup::Runtime::CloudBackupMgr::Instance();
        auto local = cloud->GetLocalPlayerCacheData();
        if (!local) return {};
        auto newer = std::make_shared<CloudBackup::Runtime::PlayerBackupData>(*local);
        newer->BackupValues["CoinCacheKey"] = tess::Json(480);
        newer->BackupValues["AllLevelProgressKeyNewNew"] =
            tess::Json("lake-boats_1_100_1800000000&red-flower_1_36_1800000100&spaniels_0.5_64_1800000200");
        // The callback ignores the answer, so choosing a side in a form opened this way triggers
        // nothing from here.
        return OpenChoosePlayerDataFormParam::Create(local, newer, [](bool) {});
    }
    case EnumUIForm::UIRemoveWatermarkForm: return OpenRemoveWatermarkParam::Create(SampleLevel(), {});
    case EnumUIForm::UIRetryLevelForm:
    case EnumUIForm::UIRetryLevelBForm: return OpenRetryLevelFormParam::Create(SampleLevel(), {});
    case EnumUIForm::UIGetRewardsForm: {
        glm::vec3 counter(940, 1840, 0);
        return OpenGetRewardsFormParam::Create(
            {std::make_shared<GetRewardData>(EnumRewardType::Coin, 50, counter, nullptr),
             std::make_shared<GetRewardData>(EnumRewardType::Hint, 2, glm::vec3(990, 1700, 0), nullptr)});
    }
    // Ids without a case above go on to the menus' samples, which return empty parameters for a
    // form they do not list either.
    default: return MenuSampleParams(id);
    }
}

// Turns a script's word into a form id by comparing it with the name of one id after another.
std::optional<Tessary2::EnumUIForm> FormId(const std::string& name)
{
    // Covers ids 1 to 4999; a form numbered 5000 or higher would be reported as unknown unless
    // this bound is raised.
    for (int id = 1; id < 5000; ++id)
        if (Tessary2::EnumUIFormName(id) == name) return static_cast<Tessary2::EnumUIForm>(id);
    return std::nullopt;
}

// Lists the forms that OpenForm can find. `(busy)` marks one that `until` would still be waiting
// for, since both ask TakesInput.
CommandRegistrar forms({"forms", "forms", 0, 0, [](Driver& d, const ScriptLine&) {
                            if (!GameEntry::UI) return;
                            for (auto* form : GameEntry::UI->GetAllLoadedUIForms()) {
                                if (!form->Logic() || !form->Logic()->Available()) continue;
                                const std::string& name = form->Logic()->GetNode().Name();
                                d.Out() << name << (TakesInput(name) ? "" : " (busy)") << "\n";
                            }
                        }});

// Waits for TakesInput, not just for the form to be loaded, so that the next script line can touch
// it. Other commands run it through Execute, as in `until UIGuideForm 20`, which allows 20 seconds
// instead of 10.
CommandRegistrar until({"until", "until FORM [S]", 1, 2, [](Driver& d, const ScriptLine& line) {
                            double seconds = line.args.size() > 1 ? ParseNumber(line.args[1], "S") : 10;
                            std::string name = line.args[0];
                            d.RunUntil([name] { return TakesInput(name); }, seconds, name);
                        }});

// Looks the language up, sets it, checks the result and then announces it. Fail does not return,
// so an unknown name stops the command before `info` is dereferenced.
CommandRegistrar language({"language", "language NAME", 1, 1, [](Driver&, const ScriptLine& line) {
                               auto& languages = Tessary2::LocalizationMgr::S();
                               auto info = languages.GetLanguageInfoOfLanguageEnName(line.args[0]);
                               if (!info) Driver::Fail("no language " + line.args[0]);
                               languages.SetLanguage(*info);
                               // The switch is confirmed on the localization component, which goes
                               // by package names; PackageLanguageName turns the English name into
                               // the one to compare.
                               auto* package = GameEntry::Localization;
                               if (!package || package->Language() !=
                                                   Tessary2::LocalizationMgr::PackageLanguageName(info->languageEnName))
                                   Driver::Fail("the game did not switch to " + line.args[0]);
                               // Announced last, so that listeners hear only of a switch that took
                               // place.
                               GameEntry::Event->Fire(nullptr, Tessary2::UpdateLanguageEventArgs::Create({}));
                           }});

// Asks for the form without waiting for it to appear; a script follows with `until FORM` before
// touching it.
CommandRegistrar open({"open", "open FORM", 1, 1, [](Driver& d, const ScriptLine& line) {
                           // Audio tool windows come first: a name that one of them takes is never
                           // looked up as a form.
                           if (OpenAudioToolWindow(d, line.args[0])) return;
                           auto id = FormId(line.args[0]);
                           if (!id) Driver::Fail("no form " + line.args[0]);
                           if (!Tessary2::UIExtension::OpenUIForm(GameEntry::UI, *id, SampleParams(*id)))
                               Driver::Fail("the game refused to open " + line.args[0]);
                       }});

CommandRegistrar close({"close", "close FORM", 1, 1, [](Driver&, const ScriptLine& line) {
                            auto id = FormId(line.args[0]);
                            if (!id) Driver::Fail("no form " + line.args[0]);
                            // Closing a form that is not open counts as a script error, so a
                            // mistaken step stops here with the form's name.
                            if (!Tessary2::UIExtension::HasUIForm(GameEntry::UI, *id))
                                Driver::Fail(line.args[0] + " is not open");
                            Tessary2::UIExtension::CloseUIForm(GameEntry::UI, *id);
                        }});

}  // namespace

}  // namespace tess::drive
