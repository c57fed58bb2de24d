// The analytics facades: what reaches the platform, in which order and kind, and what comes back.
#include "AnalyticsFixture.h"
#include "engine/core/DateTime.h"
#include "engine/core/Error.h"
#include "game/analytics/SdkKT.h"
#include "game/analytics/VLGamePlugin.h"
#include "game/platform/AnalyticsService.h"
#include "game/platform/HNRAnalyticsService.h"
#include "game/platform/NBNimboMessenger.h"

using tess::Json;
using tess::NativeValue;

using FacadesTest = AnalyticsTest;

// The SDK counts in milliseconds and the facade drops the fraction: 1999 gives 1 and 2000 gives 2.
// Rounding would give 2 for both.
TEST_F(FacadesTest, SessionTimeIsWholeSecondsAndInitAsksNothing)
{
    SdkKT::Init("app", "https://example.invalid");
    // Looked at before any getter runs, so an entry in the log could not be blamed on a question
    // asked further down.
    EXPECT_TRUE(bridge->Calls().empty());
    bridge->Returns("getSessionTime", NativeValue(int64_t{1999}));
    EXPECT_EQ(SdkKT::GetSessionTime(), 1);
    bridge->Returns("getSessionTime", NativeValue(int64_t{2000}));
    EXPECT_EQ(SdkKT::GetSessionTime(), 2);
    EXPECT_TRUE(SdkKT::GetIsEnabled());  // the desktop's analytics user is enabled
}

// The forwarding service turns property text into JSON objects before the bridge sees it, while
// the plain service at the end sends nothing at all.
TEST_F(FacadesTest, ForwardingServiceHandsJsonObjectsToTheSdk)
{
    HNRAnalyticsService::SetSuperProperties(std::nullopt);
    HNRAnalyticsService::SetSuperProperties("");
    HNRAnalyticsService::SetPersistentSuperProperties(R"({"account_id":"a1"})");
    // The persistent call is logged under its own method name, so just the null and the empty text
    // are counted here. Both must arrive as an empty object, not as null.
    auto supers = bridge->Calls("setSuperProperties");
    ASSERT_EQ(supers.size(), 2u);
    for (auto& c : supers) EXPECT_EQ(c.args.at(0).AsJson(), Json::Object());
    EXPECT_EQ(bridge->Calls("setPersistentSuperProperties").at(0).args.at(0).AsJson().GetString("account_id"), "a1");

    HNRAnalyticsService::Init("sta", "sign");
    auto init = bridge->Calls("initTamrel").at(0);
    ASSERT_EQ(init.args.size(), 3u);
    // Init was given two values, yet three arguments go out; the last is an explicit null text and
    // must not be left off.
    EXPECT_TRUE(init.args[2].IsNullText());

    HNRAnalyticsService::Track("e");
    HNRAnalyticsService::Track("e", R"({"x":1})");
    auto tracks = bridge->Calls("track");
    ASSERT_EQ(tracks.size(), 2u);
    // Without properties the one-argument form is called. Passing an empty second argument instead
    // would pick another overload on the platform side.
    EXPECT_EQ(tracks[0].args.size(), 1u);
    EXPECT_EQ(tracks[1].args.size(), 2u);

    // The SDK's JSON object refuses what is not one; nothing is caught on the way.
    EXPECT_THROW(HNRAnalyticsService::SetSuperProperties("not json"), tess::Error);
    // An array parses well but is no object, so this covers the wrong kind of JSON, where the line
    // above covers text that does not parse.
    EXPECT_THROW(HNRAnalyticsService::SetSuperProperties("[1]"), tess::Error);

    // The log still holds the calls made above; it has to be empty for the last check to say
    // anything about AnalyticsService.
    bridge->ClearCalls();
    AnalyticsService::SetSuperProperties("{}");
    AnalyticsService::SetSuperProperties("k", "v");
    AnalyticsService::LogEvent("e", "{}");
    AnalyticsService::TrackAdScene("s", "f", true);
    EXPECT_TRUE(bridge->Calls().empty());
}

// Both calls reach the platform as onGameEvent and differ just in the argument count: one for a
// state, two for an event with its data.
TEST_F(FacadesTest, GamePluginStateAndEventShareOneMethod)
{
    VLGamePlugin::SendGameState("s");
    VLGamePlugin::OnGameEvent("theme_change", "{}");
    auto calls = bridge->Calls("onGameEvent");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args.size(), 1u);
    EXPECT_EQ(calls[1].args.size(), 2u);
    bridge->ClearCalls();
    // The answer is a constant 0 that costs no bridge call, which is why the log is cleared right
    // before it.
    EXPECT_EQ(VLGamePlugin::IsCNVersion(), 0);
    EXPECT_TRUE(bridge->Calls().empty());

    // Raising the event without a listener must do no harm, and the value is not kept for whoever
    // connects later.
    VLGamePlugin::OnAccountIdChanged("nobody listens");
    std::string heard;
    tess::Connection id =
        VLGamePlugin::eventAccountId.Connect([&](const NullableText& a) { heard = a.value_or("null"); });
    VLGamePlugin::OnAccountIdChanged("a7");
    EXPECT_EQ(heard, "a7");
    // The listener writes to a local through a reference, while the event belongs to the class and
    // lives on, so it must be cut off before the test returns.
    id.Disconnect();
}

TEST_F(FacadesTest, AbVersionParts)
{
    // The rows fit a reading by dots. In "1.0.1" the first part turns ads on, the middle "0" is
    // the activity and leaves lose-game off, and the last part turns the video model on. In ".1"
    // the first part is empty and the activity is "1". The app version comes back for the
    // three-part text alone.
    struct Case {
        NullableText ab;
        bool hasAd, loseGame, videoModel;
        NullableText activity;
        std::string appVersion;
    };
    const Case cases[] = {
        {"1.0.1", true, false, true, "0", "1.0.1"},
        {"1", true, false, false, std::nullopt, ""},
        {".1", false, true, false, "1", ""},
        {std::nullopt, false, false, false, std::nullopt, ""},
    };
    for (auto& c : cases) {
        // The version is shared state that each row overwrites. The null row stands last, so it
        // also shows that the lose-game flag and activity set by ".1" are cleared.
        VLSta::SetABVersionByCloud(c.ab);
        SCOPED_TRACE(c.ab.value_or("(null)"));
        EXPECT_EQ(VLSta::ABVersionHasAd(), c.hasAd);
        EXPECT_EQ(VLSta::ABVersionIsEnableLoseGame(), c.loseGame);
        EXPECT_EQ(VLSta::ABVersionIsVideoAdModel(), c.videoModel);
        EXPECT_EQ(VLSta::ABVersionActivity(), c.activity);
        EXPECT_EQ(VLSta::GetAppVersionOfABVersion(), c.appVersion);
        // A negative index is off in every row, also where the version has parts to look at.
        EXPECT_FALSE(VLSta::IsABVersionOn(-1));
    }
    EXPECT_EQ(VLStaExt::ToStaString(VLSta::AdType::Interstitial), "screen");
    // A number without a text of its own gives null; it neither throws nor falls back to another
    // type's text.
    EXPECT_EQ(VLStaExt::ToStaString(static_cast<VLSta::AdType>(99)), std::nullopt);
}

// China is recognised in whatever case the platform writes it, and purchases are not tracked
// there.
TEST_F(FacadesTest, CountryCodes)
{
    for (const char* cn : {"CN", "cn", "Cn"}) {
        bridge->Returns("getCountryCode", NativeValue(cn));
        EXPECT_FALSE(VLSta::ShouldTrackIap()) << cn;
    }
    bridge->Returns("getCountryCode", NativeValue("DE"));
    EXPECT_TRUE(VLSta::ShouldTrackIap());
    // The code is handed on in lower case, whatever the platform answered.
    EXPECT_EQ(VLSta::GetCountryCode(), "de");
    bridge->Returns("getCountryCode", NativeValue::NullText());
    // A null country becomes empty text. That is not "cn", so an unknown country still has its
    // purchases tracked.
    EXPECT_EQ(VLSta::GetCountryCode(), "");
    EXPECT_TRUE(VLSta::ShouldTrackIap());
}

// Runs the seven-day pay record on a clock that stands still. Restart plays a new launch on a
// given local day, and Stored reads back what that launch saved.
class PayRecordTest : public AnalyticsTest {
protected:
    // West of Greenwich a late local hour is already the next day in UTC.
    void SetDay(int day, int hour = 10)
    {
        // Eight hours behind UTC, 23:00 on 1 March is 07:00 on 2 March in UTC, so code that took
        // the UTC day would file the record under the wrong date.
        tess::WallClock::SetZone(tess::TimeSpan::FromHours(-8));
        auto local = tess::DateTime(2027, 3, day, hour, 0, 0, 0, tess::DateTimeKind::Local);
        auto utc = local.ToUniversalTime();
        // The time is captured by value because the clock calls this function long after SetDay
        // has returned.
        tess::WallClock::SetSource([utc] { return utc; });
    }
    void TearDown() override
    {
        // The clock is shared by the whole process; left as it is, later tests would run on the
        // last day set here.
        tess::WallClock::Reset();
        AnalyticsTest::TearDown();
    }
    Json Stored() { return Json::Parse(tess::Preferences::GetString(VLSta::kPay7D)); }
    void Restart(int day, int hour = 10)
    {
        // Forgets the state in memory but leaves the preferences, as a real restart would. The day
        // must be set before Start, which writes the record for today.
        VLSta::ResetForTests();
        SetDay(day, hour);
        VLSta::Start("app", "dev", "1.0.1", "", "");
    }
};

TEST_F(PayRecordTest, EveryStartMakesSureTodayHasARecordAndAWeekIsKept)
{
    tess::Preferences::SetString(VLSta::kPay7D, "[]");
    // Late in the evening it is still the local day that counts.
    Restart(1, 23);
    auto first = Stored();
    ASSERT_EQ(first.Size(), 1u);
    EXPECT_EQ(first[0].GetFloat("value"), 0.0f);
    EXPECT_EQ(first[0].GetDouble("time"),
              tess::DateTime(2027, 3, 1, 0, 0, 0, 0, tess::DateTimeKind::Local).ToUnixSeconds());
    // Whole numbers are written with ".0", as the receiving side reads them.
    EXPECT_NE(tess::Preferences::GetString(VLSta::kPay7D).find("\"value\":0.0"), std::string::npos);

    VLSta::OnPay(1.5f, 1, 3, VLSta::IapType::Dollars, "");
    // The coin purchase is still reported, hence two onPay calls, but the day's sum stays at 1.5.
    VLSta::OnPay(9, 1, 3, VLSta::IapType::Coins, "");  // coins are no money
    EXPECT_EQ(Stored()[0].GetFloat("value"), 1.5f);
    EXPECT_EQ(bridge->Calls("onPay").size(), 2u);
    // The sum is a float, stored widened to a double.
    VLSta::OnPay(0.1f, 1, 3, VLSta::IapType::Dollars, "");
    EXPECT_NE(tess::Preferences::GetString(VLSta::kPay7D).find("\"value\":1.600000023841858"), std::string::npos)
        << tess::Preferences::GetString(VLSta::kPay7D);

    // A purchase of 0 on a day with a record writes nothing.
    tess::Preferences::SetString(VLSta::kPay7D, "marker");
    // The marker is no record list, so whatever this purchase wrote would replace it and show up.
    VLSta::OnPay(0, 1, 3, VLSta::IapType::Dollars, "");
    EXPECT_EQ(tess::Preferences::GetString(VLSta::kPay7D), "marker");
    // Puts a readable list back for the restarts below: the snapshot taken before the purchases,
    // with one record for 1 March.
    tess::Preferences::SetString(VLSta::kPay7D, first.Dump());

    // An earlier hour of the same local day finds its record and adds none.
    Restart(1, 8);
    EXPECT_EQ(Stored().Size(), 1u);
    // Seven more days make eight records with 1 March. One is too many, so the oldest goes and the
    // list begins at 2 March.
    for (int day = 2; day <= 8; ++day) Restart(day);
    auto week = Stored();
    ASSERT_EQ(week.Size(), 7u);
    EXPECT_EQ(week[0].GetDouble("time"),
              tess::DateTime(2027, 3, 2, 0, 0, 0, 0, tess::DateTimeKind::Local).ToUnixSeconds());
    EXPECT_EQ(VLSta::PayRecords().size(), 7u);
}

// Covers text that is broken JSON and text that is good JSON but an object instead of a list.
// Either way the old content is dropped and today's record is the only one.
TEST_F(PayRecordTest, AnUnreadableRecordStartsAfresh)
{
    for (const char* stored : {"{not json", R"({"time":1})"}) {
        tess::Preferences::SetString(VLSta::kPay7D, stored);
        EXPECT_NO_THROW(Restart(5)) << stored;
        EXPECT_EQ(Stored().Size(), 1u) << stored;
    }
    // One call for each restart: a bad record must not keep the SDK from starting.
    EXPECT_EQ(bridge->Calls("startV2").size(), 2u);
    EXPECT_TRUE(VLSta::IsStarted());
}

TEST_F(FacadesTest, NetworkTestAnswers)
{
    VLSta::TestNetwork("https://example.invalid", 5, 5);
    VLSta::TestNetwork("https://example.invalid", 5, 5);
    // The second test asks the platform again but must not subscribe again, or one answer would be
    // passed on twice.
    EXPECT_EQ(NBNimboMessenger::eventNetworkInfo.Count(), 1u);
    EXPECT_EQ(bridge->Calls("testNetwork").size(), 2u);
    VLSta::OnNetworkInfoEvent(R"({"succeed":true})");  // nobody listens: dropped
    std::vector<VLSta::NetworkInfo> heard;
    VLSta::eventNetworkInfo.Add([&](const VLSta::NetworkInfo& i) { heard.push_back(i); });
    VLSta::OnNetworkInfoEvent(R"({"succeed":true,"response_code":200,"url":"u","time_total":0.5})");
    // An answer that is no JSON still reaches the listener, as a failure with response code -1, so
    // whoever waits for the result hears of it.
    VLSta::OnNetworkInfoEvent("<html>");
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].succeed);
    EXPECT_EQ(heard[0].response_code, 200);
    EXPECT_EQ(heard[0].url, "u");
    // A field missing from the answer stays null and does not turn into empty text.
    EXPECT_EQ(heard[0].error_message, std::nullopt);
    EXPECT_DOUBLE_EQ(heard[0].time_total, 0.5);
    EXPECT_FALSE(heard[1].succeed);
    EXPECT_EQ(heard[1].response_code, -1);
}
