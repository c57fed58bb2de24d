// The analytics model: the gate, the writing rule, the super properties and the upload schedule.
#include "AnalyticsFixture.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/KTDataEvent.h"
#include "game/data/DataManagerComponent.h"
#include "game/platform/KWJni.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <iterator>
#include <sstream>

using namespace Tessary2;
using tess::Json;
using Ev = KTData::Event;

// Gives the model real settings and a data manager through the GameEntry pointers, and opens the
// gate before each test. Tests that need a closed gate call Logout themselves.
class KTDataTest : public AnalyticsTest {
protected:
    void SetUp() override
    {
        AnalyticsTest::SetUp();
        settings.SetPath(dir / "settings.json");
        GameEntry::Setting = &settings;
        GameEntry::DataManager = &data;
        // Opens the gate; without it events and uploads are dropped. The gate is static, so
        // TearDown closes it again with Logout before the next test.
        KTData::Prepare();
    }
    void TearDown() override
    {
        KTData::Logout();
        // The pointers lead to members of this fixture, which are destroyed after TearDown; they
        // must not outlive them.
        GameEntry::Setting = nullptr;
        GameEntry::DataManager = nullptr;
        AnalyticsTest::TearDown();
    }
    // The model that the static Login writes to, which matters as soon as a test makes a second
    // KTData.
    KTData& Model() { return data.KtData(); }
    // Collects one argument of each logged call to a method, in call order. For "track", argument
    // 0 is the event's name and 1 its properties. A call with too few arguments throws out of
    // at().
    std::vector<std::string> Texts(const std::string& method, size_t arg = 0)
    {
        std::vector<std::string> out;
        for (auto& c : bridge->Calls(method)) out.push_back(c.args.at(arg).AsText());
        return out;
    }

    tess::SettingComponent settings;
    DataManagerComponent data;
};

TEST_F(KTDataTest, EventsAreWrittenByOneRule)
{
    Ev::level_show show("Cat_01", 1, 3.0f, std::nullopt);
    EXPECT_EQ(show.EventName(), "level_show");
    // The rule in one line: a whole float keeps its ".0", an int has none, and a null field is
    // written as null instead of being left out.
    EXPECT_EQ(show.Format(), R"({"level_name":"Cat_01","type":1,"extro":3.0,"level_update_date":null})");
    // A float goes out widened, with the digits of its double.
    show.extro = 0.1f;
    EXPECT_EQ(Json::Parse(show.Format())["extro"].Dump(), "0.10000000149011612");

    Ev::coin_change coins;
    coins.bought_pic_name = "Cat_01";
    coins.bought_position = 1;
    EXPECT_EQ(
        coins.Format(),
        R"({"bought_pic_name":"Cat_01","bought_collection_name":null,"bought_frame_name":null,"bought_position":1})");

    Ev::click_music music(false);
    Ev::tap_to_continue tap;
    Ev::refresh_success refresh;
    Ev::Send(music);
    Ev::Send(tap);
    Ev::Send(refresh);
    EXPECT_EQ(Texts("track"), (std::vector<std::string>{"click_music", "tap_to_continue", "refresh_success"}));
    // An event without fields goes out with empty text, not with "{}".
    EXPECT_EQ(Texts("track", 1), (std::vector<std::string>{R"({"is_music_on":false})", "", ""}));

    Ev::level_end end;
    // Even events with nothing filled in write their full set of keys. The counts catch a field
    // that was added to a class but not to its writing, or lost from it.
    EXPECT_EQ(Json::Parse(end.Format()).Size(), 36u);
    EXPECT_EQ(Json::Parse(Ev::level_start().Format()).Size(), 16u);
}

// Names of the events' classes, read from the classes without making an event.
template <class... E> std::vector<std::string_view> EventNames() { return {E::kEventName...}; }

// Holds the names from the classes against a list written out by hand, so renaming a class or
// moving it in one list alone fails the test.
TEST_F(KTDataTest, EveryEventOfTheCatalogueGoesOutUnderItsClassName)
{
    const auto names =
        EventNames<Ev::app_launch, Ev::hint_change, Ev::daily_challenge, Ev::coin_change, Ev::level_end,
                   Ev::level_start, Ev::level_start_failed, Ev::level_start_forceback, Ev::app_launch_time,
                   Ev::enter_game_mainpage, Ev::enter_collections_page, Ev::enter_category_page,
                   Ev::enter_difficulty_selection, Ev::enter_levelending, Ev::click_soundeffect, Ev::click_music,
                   Ev::click_vibration, Ev::click_progress, Ev::click_floatingtext, Ev::click_background,
                   Ev::level_show, Ev::ad_show_supp, Ev::banner_show, Ev::banner_click, Ev::social_login,
                   Ev::social_logout, Ev::procedure_timeout, Ev::level_share, Ev::level_saved,
                   Ev::localDatabaseException, Ev::generateJigsawPuzzleFailure, Ev::logicErrorCatch, Ev::button_click,
                   Ev::Survey_show, Ev::SurveyButton_click, Ev::postcard_get, Ev::level_unlock, Ev::Award_Presentation,
                   Ev::ad_should_show, Ev::reward_button_show, Ev::reward_ad_click, Ev::pop_show, Ev::mypuzzles_close,
                   Ev::daily_rewards, Ev::daily_pop, Ev::dailybouns_pic, Ev::tap_to_continue, Ev::refresh_success,
                   Ev::level_play_later, Ev::frame_unlock, Ev::frame_use, Ev::hint_get, Ev::game_progress_record,
                   Ev::step_encourage, Ev::privacy_policy, Ev::full_need_show, Ev::rv_need_show, Ev::rv_fill_success>();
    // The catalogue, in its order.
    std::istringstream words(
        "app_launch hint_change daily_challenge coin_change level_end level_start level_start_failed "
        "level_start_forceback app_launch_time enter_game_mainpage enter_collections_page "
        "enter_category_page enter_difficulty_selection enter_levelending click_soundeffect click_music "
        "click_vibration click_progress click_floatingtext click_background level_show ad_show_supp "
        "banner_show banner_click social_login social_logout procedure_timeout level_share level_saved "
        "localDatabaseException generateJigsawPuzzleFailure logicErrorCatch button_click Survey_show "
        "SurveyButton_click postcard_get level_unlock Award_Presentation ad_should_show "
        "reward_button_show reward_ad_click pop_show mypuzzles_close daily_rewards daily_pop "
        "dailybouns_pic tap_to_continue refresh_success level_play_later frame_unlock frame_use hint_get "
        "game_progress_record step_encourage privacy_policy full_need_show rv_need_show rv_fill_success");
    // Splits the text at white space; the empty braces are the end iterator. Each piece of the
    // literal but the last ends in a space, or the words on either side of the join would run
    // together.
    const std::vector<std::string> catalogue{std::istream_iterator<std::string>(words), {}};
    // Checked first because a lost space would merge two names and shift the rest, which is hard
    // to read from the comparison below.
    ASSERT_EQ(catalogue.size(), 58u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), catalogue);

    // What goes to the SDK is that name.
    Ev::Send(Ev::rv_need_show(104, 1));
    Ev::Send(Ev::localDatabaseException("e", "m"));
    EXPECT_EQ(Texts("track"), (std::vector<std::string>{"rv_need_show", "localDatabaseException"}));
}

// Some constructors cut, format or add to what they are given; these are the limits and formats
// they use.
TEST_F(KTDataTest, ConstructorsThatShapeTheirValues)
{
    // The two lengths lie on either side of the limit of 150: the first text is kept whole, the
    // second loses its "y".
    std::string e150(150, 'x'), e151 = e150 + "y";
    EXPECT_EQ(Ev::localDatabaseException(e150, "m").exception.value, e150);
    EXPECT_EQ(Ev::localDatabaseException(e151, "m").exception.value, e150);
    // A cut never splits a character.
    std::string accented = std::string(149, 'x') + "\xC3\xA9";
    // The text is 151 bytes long and its last character takes two of them. A cut at 150 would
    // leave half of it, so the whole character goes and 149 bytes remain.
    EXPECT_EQ(Ev::localDatabaseException(accented, "m").exception.value, std::string(149, 'x'));

    tess::DateTime at(2027, 3, 7, 9, 5, 0);
    // This format stops at the hour, so 09:05 becomes "09"; the daily challenge below keeps
    // minutes and seconds.
    EXPECT_EQ(Ev::app_launch_time(at, 2.5f).local_time_format.value, "2027-03-07 09");
    EXPECT_EQ(Ev::daily_challenge("c", at, true).challenge_date.value, "2027-03-07 09:05:00");
    Ev::procedure_timeout timeout("Tessary2.ProcedureSyncCloudBackup", 41.f);
    // The caller does not pass the reachability; the constructor looks it up itself.
    EXPECT_TRUE(timeout.internetReachability.value.has_value());
    EXPECT_TRUE(Ev::generateJigsawPuzzleFailure().IsRenderTextureIsTransparent.value);
    EXPECT_FALSE(Ev::game_progress_record::EnableTrackABTest());  // no game played yet
}

TEST_F(KTDataTest, TheClosedGateDropsTrafficButLoginStillRecords)
{
    KTData::Logout();
    bridge->ClearCalls();
    Ev::Send(Ev::pop_show());
    Model().Commons().coin = 5;
    Model().Users().Set().device_id = std::string("d");
    // This is the model's first tick, which would upload with the gate open. Here it sends nothing
    // and yet clears the changed flag.
    Model().OnUpdateTime();
    EXPECT_TRUE(bridge->Calls("track").empty());
    EXPECT_TRUE(bridge->Calls("setSuperProperties").empty());
    EXPECT_TRUE(bridge->Calls("userSet").empty());
    EXPECT_FALSE(Model().Users().Set().device_id.IsChanged());  // lost, not queued

    // With the gate closed the login does not reach the SDK, but the account id is still noted
    // among the set-once properties and the persistent super properties still go out.
    KTData::Login("acc-1");
    EXPECT_TRUE(bridge->Calls("login").empty());
    EXPECT_EQ(Model().Users().SetOnce().account_id.Value(), "acc-1");
    auto forwarded = bridge->Calls("setPersistentSuperProperties");
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0].args[0].AsJson().Keys(),
              (std::vector<std::string>{"kt_device_id", "account_id", "device_id"}));

    // The same id logs in once more after the gate opens: the attempt made while it was closed
    // does not count as done.
    KTData::Prepare();
    KTData::Login("acc-1");
    EXPECT_EQ(Texts("login"), (std::vector<std::string>{"acc-1"}));
}

// Each assignment is one call, also when the value is the same as before, so setting 3 twice sends
// it twice. A null goes out as empty text and not as a key with a null.
TEST_F(KTDataTest, SuperPropertiesAreSentAtEveryAssignment)
{
    Model().Commons().coin = 3;
    Model().Commons().coin = 3;
    Model().Commons().bind_uid = std::nullopt;
    EXPECT_EQ(Texts("setSuperProperties"), (std::vector<std::string>{R"({"coin":3})", R"({"coin":3})", ""}));

    bridge->ClearCalls();
    Model().Commons().InitData();
    auto sent = Texts("setSuperProperties");
    // One call for each property and not one object for all. The keys are compared in the order
    // sent, so moving an assignment inside InitData shows here.
    ASSERT_EQ(sent.size(), 18u);
    std::vector<std::string> keys;
    for (auto& s : sent) keys.push_back(Json::Parse(s).Keys().at(0));
    EXPECT_EQ(keys,
              (std::vector<std::string>{"play_days", "device_resolution", "open_animation", "hide_completed",
                                        "open_progress", "hint_count", "background_count", "background_id",
                                        "frame_count", "frame_id", "level", "coin", "earned_coin", "pass_count",
                                        "library_pass_count", "stage", "not_pass_count", "library_not_pass_count"}));
}

// Uploads come at ticks 1, 121, 301 and 601 counted from the start of the day, and a new day
// starts the count again.
TEST_F(KTDataTest, UploadsFollowTheSchedule)
{
    std::vector<int> uploads;
    for (int tick = 1; tick <= 1301; ++tick) {
        // Assigning marks the property as changed although the value stays true. Without it a due
        // tick would have nothing to send and would not be seen.
        Model().Users().Set().ZoomInGuidanceOn = true;
        size_t before = bridge->Calls("userSet").size();
        Model().OnUpdateTime();
        if (bridge->Calls("userSet").size() > before) uploads.push_back(tick);
        // Called after tick 700 has been handled, so the new day's first tick is 701. The rest
        // follow as 700 + 121 = 821, 700 + 301 = 1001 and 700 + 601 = 1301, the last tick of the
        // loop.
        if (tick == 700) Model().OnNewDay();
    }
    EXPECT_EQ(uploads, (std::vector<int>{1, 121, 301, 601, 701, 821, 1001, 1301}));

    // A threshold reached with nothing changed sends nothing, and the schedule moves on.
    KTData fresh;
    // A new model has a schedule of its own, untouched by the long run above, so its first tick is
    // already a threshold.
    fresh.OnUpdateTime();
    EXPECT_EQ(fresh.TargetUpdateIndex(), 1);
}

TEST_F(KTDataTest, OnlyTheFirstLaunchSendsTheFirstLoginProperties)
{
    // 42500 milliseconds are cut to 42 whole seconds and then written as a float, hence "42.0"
    // below.
    bridge->Returns("getSessionTime", tess::NativeValue(int64_t{42500}));
    Config().country = "US";
    Model().Init();
    // Init only fills in the properties; the first tick is what sends them.
    Model().OnUpdateTime();
    auto once = Json::Parse(Texts("userSetOnce").at(0));
    EXPECT_EQ(once.Keys(),
              (std::vector<std::string>{"channel", "register_time", "first_game_start_time", "device_resolution"}));
    EXPECT_EQ(once.GetString("channel"), "GooglePlay");
    auto set = Json::Parse(Texts("userSet").at(0));
    EXPECT_EQ(set["current_session_time"].Dump(), "42.0");
    EXPECT_EQ(set.GetString("country_code"), "US");
    EXPECT_FALSE(KTData::IsFirstLogin());

    bridge->ClearCalls();
    KTData second;
    second.Init();
    // Goes to the data manager's model and not to the second one, whose set-once properties
    // therefore stay empty. This launch is no longer the first, so Init adds none either.
    KTData::Login("acc-2");
    second.OnUpdateTime();
    EXPECT_TRUE(bridge->Calls("userSetOnce").empty());
    // Restarts the schedule so that the next tick uploads; after one tick, the next threshold
    // would otherwise be tick 121.
    Model().OnNewDay();
    Model().OnUpdateTime();  // the data manager's model holds the account id
    auto again = Json::Parse(Texts("userSetOnce").at(0));
    // Only the new account id is left to send. The four properties of the first launch went out
    // once and do not come back.
    EXPECT_EQ(again.Keys(), (std::vector<std::string>{"account_id"}));
}

TEST_F(KTDataTest, AnUpdatableInstallReportsItsVersionsWithTheBuildsInternalVersion)
{
    tess::ResourceComponent resources;
    resources.SetReadOnlyPath(dir / "package");
    BuiltinDataComponent builtin;
    builtin.GetBuildInfo().InternalGameVersion = 7;
    GameEntry::Resource = &resources;
    GameEntry::BuiltinData = &builtin;
    // Differs from the build's internal version on purpose of the check: the expected text must
    // contain 7, and a 31 in its place would fail.
    bridge->Returns("getAppVersionCode", tess::NativeValue(int32_t{31}));

    Model().Init();
    EXPECT_FALSE(Model().Users().Set().app_version.IsChanged());  // the package alone: not reported
    // The mode is read again at each Init, so the model has to be initialised once more after the
    // change.
    resources.SetResourceMode(tess::ResourceMode::Updatable);
    Model().Init();
    // With app version 1.2.3 and resource version 5 this would read "v1.2.3(7-5)".
    std::string expected =
        fmt::format("v{}(7-{})", KWJni::GetAppVersion().value_or(""), resources.InternalResourceVersion());
    EXPECT_EQ(Model().Users().Set().app_version.Value(), expected);

    // Both objects are locals, so the pointers must be cleared before the test ends. The checks
    // above are EXPECTs, which carry on after a failure and still get here.
    GameEntry::Resource = nullptr;
    GameEntry::BuiltinData = nullptr;
}
