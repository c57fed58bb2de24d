// The unread support count and the haptic option.
#include "AnalyticsFixture.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/CustomerServiceMgr.h"
#include "game/analytics/HapticMgr.h"
#include "game/platform/VLCustomService.h"
#include "game/shell/GameEntry.h"

#include <thread>

using namespace Tessary2;

// Lends the game two components that the services reach through the static GameEntry pointers.
// These do not own them, so TearDown clears them before the fixture's members are destroyed.
class AppServicesTest : public AnalyticsTest {
protected:
    void SetUp() override
    {
        AnalyticsTest::SetUp();
        // Needs the folder made by the base SetUp, and keeps the settings file inside it so that
        // it is removed with the test.
        settings.SetPath(dir / "settings.json");
        GameEntry::Setting = &settings;
        GameEntry::Event = &events;
    }
    void TearDown() override
    {
        GameEntry::Setting = nullptr;
        GameEntry::Event = nullptr;
        AnalyticsTest::TearDown();
    }
    tess::SettingComponent settings;
    tess::EventComponent events;
};

TEST_F(AppServicesTest, AGrowingUnreadCountNotifiesAndEveryReportIsAnnounced)
{
    auto& mgr = CustomerServiceMgr::ResetInstance();
    mgr.RegisterEventListener();
    // Registering twice must leave one connection, or each report would be counted and announced
    // twice.
    mgr.RegisterEventListener();
    EXPECT_EQ(VLCustomService::onUnreadInfo.Count(), 1u);

    // The support client reports from a thread of its own.
    std::thread client([] {
        // The count grows three times, 0 to 2, 2 to 5 and 1 to 3, and each notifies. The repeated
        // 2 and the fall to 1 stay quiet but are still taken over, which is why the 3 after the 1
        // counts as growth.
        for (int count : {0, 2, 2, 5, 1, 3}) VLCustomService::InvokeOnUnreadInfoChanged(count);
    });
    // Joined before anything is checked, so all six reports are complete.
    client.join();
    auto notes = bridge->Calls("setNotificationNew");
    ASSERT_EQ(notes.size(), 3u);
    for (auto& n : notes) {
        EXPECT_EQ(n.args[1].AsText(), "");
        EXPECT_EQ(n.args[2].AsInt(), 0);
        EXPECT_EQ(n.args[3].AsInt(), CustomerServiceMgr::kNotificationId);
    }
    EXPECT_EQ(mgr.UnreadCnt(), 3);
    // The events are still queued because nothing here updates the event component, which would
    // hand them out.
    EXPECT_EQ(events.QueuedCount(), 6u);
}

TEST_F(AppServicesTest, HapticOption)
{
    auto& haptics = HapticMgr::ResetInstance();
    EXPECT_TRUE(haptics.optionEnable());  // a fresh install
    haptics.setOptionEnable(false);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(settings.GetInt(HapticMgr::kOptionKey, -1), 0);
    // A new instance has to read the option back from the settings; the old one's memory is no
    // proof that it was saved.
    EXPECT_FALSE(HapticMgr::ResetInstance().optionEnable());

    // Without haptics nothing pulses, whatever is allowed.
    auto& fresh = HapticMgr::S();
    fresh.Active(true);
    fresh.setOptionEnable(true);
    fresh.Occurre(EnumHapticType::Succeed);
    EXPECT_FALSE(fresh.isSupported());
    EXPECT_TRUE(bridge->Calls("hapticFeedBackOccurre").empty());
}
