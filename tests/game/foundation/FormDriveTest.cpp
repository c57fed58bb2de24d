// A form opened by id animates in, answers the back key and closes, in the whole application
// loop driven by the driver.
#include "FormFixture.h"
#include "engine/ui/CanvasGroup.h"

namespace Tessary2::test {
namespace {

TEST(FormDrive, OpensByIdFadesInAnswersBackAndZoomsOut)
{
    Layouts()["UIExitForm"] = "<Form class=\"ProbeForm\" open=\"Fade\" close=\"Zoom\"/>";
    tess::drive::Driver d(FormOptions());
    d.RunFrames(1);
    auto first = UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIExitForm);
    ASSERT_TRUE(first);
    // Single instance: a second open while it loads is refused.
    EXPECT_FALSE(UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UIExitForm));
    d.RunUntil([] { return Probe(EnumUIForm::UIExitForm) != nullptr; }, 2, "the form opens");

    ProbeForm* form = Probe(EnumUIForm::UIExitForm);
    auto* group = form->GetNode().GetComponent<tess::CanvasGroup>();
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
}  // namespace Tessary2::test
