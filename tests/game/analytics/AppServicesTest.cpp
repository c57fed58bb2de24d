// The haptic option.
#include "AnalyticsFixture.h"
#include "framework/event/EventComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/HapticMgr.h"
#include "game/shell/GameEntry.h"

using namespace Tessary2;

class AppServicesTest : public AnalyticsTest {
protected:
    void SetUp() override
    {
        AnalyticsTest::SetUp();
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

TEST_F(AppServicesTest, HapticOption)
{
    auto& haptics = HapticMgr::ResetInstance();
    EXPECT_TRUE(haptics.optionEnable());  // a fresh install
    haptics.setOptionEnable(false);
    EXPECT_EQ(settings.GetInt(HapticMgr::kOptionKey, -1), 0);
    EXPECT_FALSE(HapticMgr::ResetInstance().optionEnable());

    // Without haptics nothing pulses, whatever is allowed.
    auto& fresh = HapticMgr::S();
    fresh.Active(true);
    fresh.setOptionEnable(true);
    fresh.Occurre(EnumHapticType::Succeed);
    EXPECT_FALSE(fresh.isSupported());
    EXPECT_TRUE(bridge->Calls("hapticFeedBackOccurre").empty());
}
