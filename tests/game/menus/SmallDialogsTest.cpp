// The small dialogs as a player meets them on the main page: the notification's two layouts and
// which action each way out runs, the toast that closes by itself or at the first press, and
// staying in the game from the exit dialog.
#include "MainPageFixture.h"

#include "game/foundation/FormParams.h"
#include "game/menus/MenuKit.h"
#include "game/shell/ShellComponents.h"

namespace Tessary2::test {
namespace {

class SmallDialogs : public MainPage {
protected:
    // The dialogs are the shell's forms.
    void SetUp() override
    {
        RegisterShellComponents();
        MainPage::SetUp();
    }
    void Notify(bool withCancel)
    {
        confirmed = cancelled = 0;
        std::function<void()> cancel;
        if (withCancel) cancel = [this] { ++cancelled; };
        MenuKit::OpenForm(EnumUIForm::UINotificationForm,
                          OpenNotificationFormParam::Create(
                              "The message", "The title", "Yes", [this] { ++confirmed; }, "No", std::move(cancel)));
        Settle(40);
    }
    void Toast(float seconds, bool anyActionClose)
    {
        MenuKit::OpenForm(
            EnumUIForm::UISmallDialogForm,
            OpenSmallDialogFormParam::Create(seconds, "Saved", anyActionClose, [this] { ++toastClosed; }));
        Settle(20);
    }
    static bool Shown(EnumUIForm id, const char* node)
    {
        auto* form = UIExtension::GetUIForm(GameEntry::UI, id);
        auto* n = form ? form->GetNode().FindDeep(node) : nullptr;
        return n && n->ActiveInScene();
    }

    int confirmed = 0, cancelled = 0, toastClosed = 0;
};

TEST_F(SmallDialogs, EachWayOutOfTheNotificationRunsItsOwnActionOnce)
{
    ASSERT_TRUE(OpenMainPage());
    Notify(false);
    ASSERT_TRUE(Has(EnumUIForm::UINotificationForm));
    EXPECT_TRUE(Shown(EnumUIForm::UINotificationForm, "Confirm1")) << "one button without a cancel action";
    EXPECT_FALSE(Shown(EnumUIForm::UINotificationForm, "Cancel"));
    driver->Execute("back");
    Settle(40);
    EXPECT_FALSE(Has(EnumUIForm::UINotificationForm)) << "the back key just closes it";
    EXPECT_EQ(confirmed, 0);

    // With a cancel action: the cancel button, the close button and the back key run it alone.
    for (const char* way : {"Cancel", "Close", "back"}) {
        Notify(true);
        ASSERT_TRUE(Has(EnumUIForm::UINotificationForm)) << way;
        EXPECT_TRUE(Shown(EnumUIForm::UINotificationForm, "Confirm")) << way;
        EXPECT_TRUE(Shown(EnumUIForm::UINotificationForm, "Cancel")) << way;
        EXPECT_FALSE(Shown(EnumUIForm::UINotificationForm, "Confirm1")) << way;
        if (std::string(way) == "back")
            driver->Execute("back");
        else
            Tap(EnumUIForm::UINotificationForm, way);
        Settle(40);
        EXPECT_FALSE(Has(EnumUIForm::UINotificationForm)) << way;
        EXPECT_EQ(cancelled, 1) << way;
        EXPECT_EQ(confirmed, 0) << way;
    }
    Notify(true);
    Tap(EnumUIForm::UINotificationForm, "Confirm");
    Settle(40);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(SmallDialogs, AToastClosesOnItsTimeOrAtTheFirstPressAndAnEarlyCloseLeavesTheNextAlone)
{
    ASSERT_TRUE(OpenMainPage());
    Toast(1, false);
    driver->Tap({540, 300});
    Settle(10);
    EXPECT_TRUE(Has(EnumUIForm::UISmallDialogForm)) << "taps do nothing without AnyActionClose";
    driver->Execute("wait 1");
    Settle(30);
    EXPECT_FALSE(Has(EnumUIForm::UISmallDialogForm)) << "closed after its time";
    EXPECT_EQ(toastClosed, 1);

    // Closed by a press early; its timer must not close the next toast.
    Toast(1.5f, true);
    driver->Tap({540, 300});
    Settle(30);
    EXPECT_FALSE(Has(EnumUIForm::UISmallDialogForm));
    EXPECT_EQ(toastClosed, 2) << "its close action runs once";
    Toast(3, false);
    driver->Execute("wait 1.5");
    EXPECT_TRUE(Has(EnumUIForm::UISmallDialogForm)) << "the first toast's time has passed";
    driver->Execute("wait 1.5");
    Settle(30);
    EXPECT_FALSE(Has(EnumUIForm::UISmallDialogForm));
    EXPECT_EQ(toastClosed, 3);
}

TEST_F(SmallDialogs, StayingInTheGameBlocksTouchesForAMoment)
{
    ASSERT_TRUE(OpenMainPage());
    MenuKit::OpenForm(EnumUIForm::UIExitForm);
    Settle(40);
    Tap(EnumUIForm::UIExitForm, "Stay");
    driver->RunFrames(1);
    EXPECT_TRUE(GameEntry::BuiltinData->IsEventsBlocking()) << "a second tap cannot land at once";
    Settle(40);
    EXPECT_FALSE(Has(EnumUIForm::UIExitForm));
    EXPECT_FALSE(GameEntry::BuiltinData->IsEventsBlocking());
    EXPECT_FALSE(driver->Finished());
}

}  // namespace
}  // namespace Tessary2::test
