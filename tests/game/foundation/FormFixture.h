// A game scene with what forms need: the framework's event, data-table and UI components, the UI
// tables and groups, the data manager and the input blocker, with form layouts given by asset
// name. Driven by the driver, so tweens, input and the back key run as in the game.
#pragma once

#include "driver/Driver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layout.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/data/DRUIForm.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoFormEx.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"
#include "support/TestFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace Tessary2::test {

// Counts its hooks; accepts the back key.
class ProbeForm final : public VexoFormEx {
public:
    int inAnimsCompleted = 0;
    int closesFinished = 0;
    int pausesFinished = 0;
    bool backCloses = true;
    int events = 0;
    void OnProbeEvent(tess::Object*, tess::GameEventArgs&) { ++events; }
    using VexoFormEx::m_bPlayingOpenAnim;
    using VexoFormEx::m_bPlayingResumeAnim;

protected:
    bool GetCanAndroidBackCloseForm() override { return backCloses; }
    void OnInAnimCompleted() override
    {
        VexoFormEx::OnInAnimCompleted();
        ++inAnimsCompleted;
    }
    void OnPauseFinished() override
    {
        VexoFormEx::OnPauseFinished();
        ++pausesFinished;
    }
    void OnCloseFinished() override { ++closesFinished; }
};

// Rows: the groups Base, Main, Popup, Top and AD; forms 1001 UIMainForm (Main, pauses what it
// covers), 1002 UISelectLevelForm (Main), 2011 UIExitForm and 2012 UIRetryLevelForm (Popup),
// 3004 UISmallDialogForm (Top, several instances), 4002 UIPauseForm (AD), 9999 (a group without
// a row).
inline const char* kGroupRows =
    "\t100\t\tBase\t100\n\t1000\t\tMain\t1000\n\t2000\t\tPopup\t2000\n\t3000\t\tTop\t3000\n\t4000\t\tAD\t4000\n";
inline const char* kFormRows = "\t1001\t\tUIMainForm\t1000\t1001\tFalse\tTrue\n"
                               "\t1002\t\tUISelectLevelForm\t1000\t1002\tFalse\tFalse\n"
                               "\t2011\t\tUIExitForm\t2000\t2011\tFalse\tFalse\n"
                               "\t2012\t\tUIRetryLevelForm\t2000\t2012\tFalse\tFalse\n"
                               "\t3004\t\tUISmallDialogForm\t3000\t3004\tTrue\tFalse\n"
                               "\t4002\t\tUIPauseForm\t4000\t4002\tFalse\tFalse\n"
                               "\t9999\t\tUINowhereForm\t7\t9999\tFalse\tFalse\n";

// Layouts by form name; a form without one is a plain fading probe.
inline std::map<std::string, std::string>& Layouts()
{
    static std::map<std::string, std::string> layouts;
    return layouts;
}

inline std::unique_ptr<tess::Scene> FormScene()
{
    tess::ComponentRegistry::Register<ProbeForm>("ProbeForm");
    auto scene = std::make_unique<tess::Scene>("Game");
    tess::Node& root = scene->Root();
    tess::Node* framework = root.CreateChild("Framework");
    framework->EditRect().Stretch();
    framework->AddComponent<tess::EventComponent>();
    framework->AddComponent<tess::DataTableComponent>();
    auto* ui = framework->AddComponent<tess::UIComponent>();
    ui->SetGroupHelperFactory([] { return std::make_unique<VexoGroupHelper>(); });
    ui->SetFormLoader([](const std::string& asset) -> tess::Task<std::unique_ptr<tess::Node>> {
        co_await tess::NextFrame();
        std::string name = asset.substr(asset.rfind('/') + 1);
        name = name.substr(0, name.find('.'));
        auto it = Layouts().find(name);
        std::string layout = it != Layouts().end() ? it->second : "<Form class=\"ProbeForm\"/>";
        co_return tess::Layout::Parse(layout, asset);
    });
    GameEntry::CollectFrameworkComponents();
    GameEntry::DataTable->CreateDataTable<DRUIGroup>().ParseData(kGroupRows);
    GameEntry::DataTable->CreateDataTable<DRUIForm>().ParseData(kFormRows);
    for (auto* row : GameEntry::DataTable->GetDataTable<DRUIGroup>()->GetAllDataRows())
        ui->AddUIGroup(row->Name, row->Depth);
    tess::Node* game = root.CreateChild("Game");
    GameEntry::DataManager = game->AddComponent<DataManagerComponent>();
    GameEntry::BuiltinData = game->AddComponent<BuiltinDataComponent>();
    return scene;
}

inline tess::drive::DriverOptions FormOptions()
{
    tess::drive::DriverOptions o;
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    o.app.dataDir = TestFolder("forms-" + test).string();
    o.scene = [](tess::Application&) { return FormScene(); };
    return o;
}

inline ProbeForm* Probe(EnumUIForm id) { return dynamic_cast<ProbeForm*>(UIExtension::GetUIForm(GameEntry::UI, id)); }

// Opens the form and runs frames until it is there.
inline ProbeForm* OpenAndLoad(tess::drive::Driver& d, EnumUIForm id, tess::UserData userData = {})
{
    auto serial = UIExtension::OpenUIForm(GameEntry::UI, id, std::move(userData));
    if (!serial) return nullptr;
    d.RunUntil([&] { return !GameEntry::UI->IsLoadingUIForm(*serial); }, 2, "the form loads");
    auto* form = GameEntry::UI->GetUIForm(*serial);
    return form ? dynamic_cast<ProbeForm*>(form->Logic()) : nullptr;
}

}  // namespace Tessary2::test
