// A form opened by id animates in, answers the back key and closes, in the whole application
// loop driven by the driver.
#include "driver/Driver.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Layout.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/ui/UIComponent.h"
#include "game/data/DRUIForm.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/VexoFormEx.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace Tessary2 {
namespace {

using namespace tess;

class BackClosedForm final : public VexoFormEx {
public:
    int inAnimsCompleted = 0;
    int closesFinished = 0;

protected:
    bool GetCanAndroidBackCloseForm() override { return true; }
    void OnInAnimCompleted() override
    {
        VexoFormEx::OnInAnimCompleted();
        ++inAnimsCompleted;
    }
    void OnCloseFinished() override { ++closesFinished; }
};

const char* kGroups = "\t100\t\tBase\t100\n\t2000\t\tPopup\t2000\n\t4000\t\tAD\t4000\n";
const char* kForms = "\t2011\t\tUIExitForm\t2000\t2011\tFalse\tFalse\n";

// The framework's components the forms use, the UI tables, the groups, and the game's own
// components, as the entry component and the preload set them up.
std::unique_ptr<Scene> FormScene()
{
    ComponentRegistry::Register<BackClosedForm>("BackClosedForm");
    auto scene = std::make_unique<Scene>("Game");
    Node& root = scene->Root();
    Node* framework = root.CreateChild("Framework");
    framework->AddComponent<EventComponent>();
    framework->AddComponent<DataTableComponent>();
    auto* ui = framework->AddComponent<UIComponent>();
    ui->SetGroupHelperFactory([] { return std::make_unique<VexoGroupHelper>(); });
    ui->SetFormLoader([](const std::string& asset) -> Task<std::unique_ptr<Node>> {
        co_await NextFrame();
        co_return Layout::Parse("<Form class=\"BackClosedForm\" open=\"Fade\" close=\"Zoom\"/>", asset);
    });
    GameEntry::CollectFrameworkComponents();
    GameEntry::DataTable->CreateDataTable<DRUIGroup>().ParseData(kGroups);
    GameEntry::DataTable->CreateDataTable<DRUIForm>().ParseData(kForms);
    for (auto* row : GameEntry::DataTable->GetDataTable<DRUIGroup>()->GetAllDataRows())
        ui->AddUIGroup(row->Name, row->Depth);
    Node* game = root.CreateChild("Game");
    GameEntry::DataManager = game->AddComponent<DataManagerComponent>();
    GameEntry::BuiltinData = game->AddComponent<BuiltinDataComponent>();
    return scene;
}

drive::DriverOptions Options()
{
    drive::DriverOptions o;
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    o.app.dataDir = (std::filesystem::path(::testing::TempDir()) / ("forms-" + test)).string();
    o.scene = [](Application&) { return FormScene(); };
    return o;
}

BackClosedForm* OpenForm()
{
    VexoForm* form = UIExtension::GetUIForm(GameEntry::UI, EnumUIForm::UIExitForm);
    return dynamic_cast<BackClosedForm*>(form);
}

TEST(FormDrive, OpensByIdFadesInAnswersBackAndZoomsOut)
{
    drive::Driver d(Options());
    d.RunFrames(1);
    auto first = UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIExitForm);
    ASSERT_TRUE(first);
    // Single instance: a second open while it loads is refused.
    EXPECT_FALSE(UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIExitForm));
    d.RunUntil([] { return OpenForm() != nullptr; }, 2, "the form opens");

    BackClosedForm* form = OpenForm();
    auto* group = form->GetNode().GetComponent<CanvasGroup>();
    EXPECT_LT(group->Alpha(), 0.2f);
    EXPECT_FALSE(GameEntry::DataManager->IsCanOpenPauseForm());
    // The back key is ignored while the form animates in.
    d.Execute("back");
    d.RunFrames(1);
    EXPECT_TRUE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIExitForm));

    d.Execute("wait 0.4");
    EXPECT_FLOAT_EQ(group->Alpha(), 1);
    EXPECT_EQ(form->inAnimsCompleted, 1);
    EXPECT_TRUE(GameEntry::DataManager->IsCanOpenPauseForm());

    d.Execute("back");
    d.RunFrames(1);
    EXPECT_FALSE(UIExtension::HasUIForm(GameEntry::UI, EnumUIForm::UIExitForm));
    EXPECT_TRUE(GameEntry::BuiltinData->IsEventsBlocking());
    // Still shown while it zooms out; hidden at the end.
    EXPECT_TRUE(form->GetNode().ActiveSelf());
    EXPECT_EQ(form->closesFinished, 0);
    d.Execute("wait 0.6");
    EXPECT_FALSE(form->GetNode().ActiveSelf());
    EXPECT_EQ(form->closesFinished, 1);
    EXPECT_NEAR(form->GetNode().Rect().scale.x, 0.6f, 1e-4);
    EXPECT_FALSE(GameEntry::BuiltinData->IsEventsBlocking());
    GameEntry::ClearHandles();
}

}  // namespace
}  // namespace Tessary2
