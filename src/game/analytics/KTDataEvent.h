// The analytics events: one class an event, named as the event, whose properties are its
// fields in declaration order. A sender makes the event, fills it and sends it at once:
//     KTData::Event::pop_show e;
//     e.pop_name = "rate_pop";
//     KTData::Event::Send(e);
// Unassigned fields keep 0, false or null text (sent as JSON null); an event without properties
// is sent with the empty text. Events are not copied: their fields point into them.
#pragma once

#include "engine/core/DateTime.h"
#include "game/analytics/KTData.h"

namespace Tessary2 {

// Scope for the event classes and for the machinery they share. Constructing an event constructs
// its fields, each of which adds itself to the event's member list; assigning to a field stores a
// value; Send then has every listed field write its key and value into one JSON object. The field
// lines of an event are thus the one place where its properties are described.
class KTData::Event {
public:
    class BaseEvent;
    // What the member list sees of a field: a key and a way to write itself. It has no value type,
    // so one list can hold texts, numbers and flags.
    class Property : public KT::Member {
    public:
        // One object is passed through all fields of an event in turn, so an implementation adds
        // its own key and leaves the others alone.
        virtual void Write(tess::Json& object) const = 0;
    };

    // Base of the events and owner of the member list. A base is constructed before the fields of
    // the derived struct, so the list is there when the first field registers. The list holds
    // plain pointers to fields of the same object, which is why copying is off: a copy would list
    // the fields of its source.
    class BaseEvent : public KT::Record<Property> {
    public:
        virtual ~BaseEvent() = default;
        // The event's name, the name of its class.
        virtual std::string_view EventName() const = 0;
        // The properties as one JSON object, or the empty text when there are none.
        std::string Format() const;
        // "yyyy-MM-dd HH:mm:ss"
        static std::string FormatTime(const tess::DateTime& dateTime);
    };

    // One property: its key, its value and its registration. C++ constructs members in the order
    // they are declared, so the order of the field lines in an event is the order of its list;
    // moving a line moves the property.
    template <class T> class Field : public Property {
    public:
        Field(BaseEvent* event, const char* key)
        {
            m_key = key;
            // Passes just an address; the field stays a plain member of its event and dies with
            // it. A field must therefore be given the event it is a member of, which is what
            // `this` does in the declarations below.
            event->Register(this);
        }
        // Taken by value, so a caller can move a text in without copying it. The key and the place
        // in the list stay as constructed, and a second assignment replaces the first.
        Field& operator=(T v)
        {
            value = std::move(v);
            return *this;
        }
        // Lets a field be read where a T is expected; the reference is valid as long as the event
        // lives.
        operator const T&() const { return value; }
        // The final true keeps a null text as a JSON null instead of leaving its key out, so an
        // event of one type carries the same keys each time it is sent.
        void Write(tess::Json& object) const override { KT::WriteMember(object, m_key, value, true); }
        // The braces give the starting value; without them an unassigned int, bool or float would
        // be indeterminate.
        T value{};
    };
    using Text = Field<NullableText>;
    using Int = Field<int>;
    using Bool = Field<bool>;
    using Float = Field<float>;

    // The base of every event: `struct level_end : Named<"level_end">`, the class's own name.
    template <KT::FixedName Name> class Named : public BaseEvent {
    public:
        // View leaves out the literal's closing zero: "level_end" is an array of 10 characters and
        // gives a name of 9. The view points into the template argument, which has static storage,
        // so it outlives the event.
        static constexpr std::string_view kEventName = Name.View();
        std::string_view EventName() const override { return kEventName; }
    };

    // Through the gate: `KTData::Track(evt.EventName(), evt.Format())`.
    static void Send(const BaseEvent& evt);

    // A new event needs a line here as well as its definition below, because `struct
    // KTData::Event::x` can only define a name that the class already declares.
    struct app_launch;
    struct hint_change;
    struct daily_challenge;
    struct coin_change;
    struct level_end;
    struct level_start;
    struct level_start_failed;
    struct level_start_forceback;
    struct app_launch_time;
    struct enter_game_mainpage;
    struct enter_collections_page;
    struct enter_category_page;
    struct enter_difficulty_selection;
    struct enter_levelending;
    struct click_soundeffect;
    struct click_music;
    struct click_vibration;
    struct click_progress;
    struct click_floatingtext;
    struct click_background;
    struct level_show;
    struct ad_show_supp;
    struct banner_show;
    struct banner_click;
    struct social_login;
    struct social_logout;
    struct procedure_timeout;
    struct level_share;
    struct level_saved;
    struct localDatabaseException;
    struct generateJigsawPuzzleFailure;
    struct logicErrorCatch;
    struct button_click;
    struct Survey_show;
    struct SurveyButton_click;
    struct postcard_get;
    struct level_unlock;
    struct Award_Presentation;
    struct ad_should_show;
    struct reward_button_show;
    struct reward_ad_click;
    struct pop_show;
    struct mypuzzles_close;
    struct daily_rewards;
    struct daily_pop;
    struct dailybouns_pic;
    struct tap_to_continue;
    struct refresh_success;
    struct level_play_later;
    struct frame_unlock;
    struct frame_use;
    struct hint_get;
    struct game_progress_record;
    struct step_encourage;
    struct privacy_policy;
    struct full_need_show;
    struct rv_need_show;
    struct rv_fill_success;
};

// The pattern of the events with a constructor: the initialisers beside the fields have registered
// them before the constructor body runs, so the body just assigns values. The trailing underscore
// keeps the parameter apart from the field of that name.
struct KTData::Event::app_launch : Named<"app_launch"> {
    Bool is_first_launch{this, "is_first_launch"};
    explicit app_launch(bool is_first_launch_) { is_first_launch = is_first_launch_; }
};

// With a constructor that takes both values there is no default one, so a sender cannot leave
// either out. A null name is still accepted.
struct KTData::Event::hint_change : Named<"hint_change"> {
    Text used_pic_name{this, "used_pic_name"};
    Int used_color{this, "used_color"};
    hint_change(NullableText used_pic_name_, int used_color_)
    {
        used_pic_name = std::move(used_pic_name_);
        used_color = used_color_;
    }
};

// The constructor turns the date into text at once, so the event holds no DateTime; a time of
// 9:05:03 in the morning ends in "09:05:03".
struct KTData::Event::daily_challenge : Named<"daily_challenge"> {
    Text challenge_id{this, "challenge_id"};
    Text challenge_date{this, "challenge_date"};
    Bool is_today{this, "is_today"};
    // The date is kept as "yyyy-MM-dd HH:mm:ss".
    daily_challenge(NullableText id, const tess::DateTime& date, bool today);
};

// There is no constructor to demand values. With bought_frame_name alone assigned, the other two
// names go out as null and bought_position as 0, so a 0 there can also mean that it was not set.
struct KTData::Event::coin_change : Named<"coin_change"> {
    Text bought_pic_name{this, "bought_pic_name"};
    Text bought_collection_name{this, "bought_collection_name"};
    Text bought_frame_name{this, "bought_frame_name"};
    Int bought_position{this, "bought_position"};
};

// Filled by assignment, one field at a time. What a sender leaves out is still sent: 0 in
// use_hint_count can mean none or not set, and false in is_pass likewise, so a sender has to set
// whatever must be told apart from the default.
struct KTData::Event::level_end : Named<"level_end"> {
    Int enter_level_id{this, "enter_level_id"};
    Text level_name{this, "level_name"};
    Text entrance_type{this, "entrance_type"};
    Text level_category{this, "level_category"};
    Bool is_pass{this, "is_pass"};
    Int fill_region_count{this, "fill_region_count"};
    // A float is widened before it is written, so 12.3 goes out as 12.300000190734863, while 12.5
    // stays 12.5.
    Float pass_time{this, "pass_time"};
    Int use_hint_count{this, "use_hint_count"};
    Float loading_time{this, "loading_time"};
    Float enter_time{this, "enter_time"};
    Int level_difficulty{this, "level_difficulty"};
    // The key is the string as spelled here, and level_start sends the same spelling; changing it
    // in one place would split the property in two.
    Float level_hidden_diffculty{this, "level_hidden_diffculty"};
    Text entrance_category{this, "entrance_category"};
    Text events_levelname{this, "events_levelname"};
    Text banner_name{this, "banner_name"};
    Bool has_zoomin_thisGame{this, "has_zoomin_thisGame"};
    Bool has_ZoominGuidance_played{this, "has_ZoominGuidance_played"};
    // Keys keep their case; level_start and level_start_failed write this one the same way.
    Int journey_level_ID{this, "journey_level_ID"};
    Int WinStreakSameDiff{this, "WinStreakSameDiff"};
    Int WinStreakAcrossDiff{this, "WinStreakAcrossDiff"};
    Text level_type{this, "level_type"};
    Int WinStreak_challenge{this, "WinStreak_challenge"};
    Int WinStreak_standard{this, "WinStreak_standard"};
    Int trophies_num{this, "trophies_num"};
    Int challenge_pass_count{this, "challenge_pass_count"};
    Int challenge_updated_count{this, "challenge_updated_count"};
    Int challenge_month{this, "challenge_month"};
    Bool is_play_later{this, "is_play_later"};
    Bool is_skip{this, "is_skip"};
    Int stage_id{this, "stage_id"};
    Int edge_swipe_time{this, "edge_swipe_time"};
    Int effective_splice{this, "effective_splice"};
    Int correct_place{this, "correct_place"};
    Int embed_splice{this, "embed_splice"};
    Int clean_state{this, "clean_state"};
    Int delayed_operation{this, "delayed_operation"};
};

// Apart from is_continue and level_download_failure_count, its properties are also in level_end
// with the same keys and types, though not in the same order. A change to a shared key has to be
// made in both.
struct KTData::Event::level_start : Named<"level_start"> {
    Int enter_level_id{this, "enter_level_id"};
    Text level_name{this, "level_name"};
    Text entrance_type{this, "entrance_type"};
    Text level_category{this, "level_category"};
    Int level_difficulty{this, "level_difficulty"};
    Bool is_continue{this, "is_continue"};
    Int level_download_failure_count{this, "level_download_failure_count"};
    Float level_hidden_diffculty{this, "level_hidden_diffculty"};
    Text entrance_category{this, "entrance_category"};
    Text events_levelname{this, "events_levelname"};
    Text banner_name{this, "banner_name"};
    Int journey_level_ID{this, "journey_level_ID"};
    Text level_type{this, "level_type"};
    Int challenge_month{this, "challenge_month"};
    Bool is_play_later{this, "is_play_later"};
    Int stage_id{this, "stage_id"};
};

// The constructor takes its arguments in the order of the fields. The three texts stand side by
// side, and int and float convert into each other, so a swapped pair would compile and report
// values under the wrong keys.
struct KTData::Event::level_start_failed : Named<"level_start_failed"> {
    Int enter_level_id{this, "enter_level_id"};
    Text level_name{this, "level_name"};
    Text entrance_type{this, "entrance_type"};
    Text level_category{this, "level_category"};
    Int failed_type{this, "failed_type"};
    Float start_loading_time{this, "start_loading_time"};
    Int journey_level_ID{this, "journey_level_ID"};
    level_start_failed(int enter_level_id_, NullableText level_name_, NullableText entrance_type_,
                       NullableText level_category_, int failed_type_, float start_loading_time_, int journey_level_ID_)
    {
        enter_level_id = enter_level_id_;
        // Moved twice, from the parameter into the argument of operator= and from there into the
        // value, so the text itself is not copied.
        level_name = std::move(level_name_);
        entrance_type = std::move(entrance_type_);
        level_category = std::move(level_category_);
        failed_type = failed_type_;
        start_loading_time = start_loading_time_;
        journey_level_ID = journey_level_ID_;
    }
};

// load_failed_count and is_click_start are neighbours in the constructor, and int and bool convert
// silently: swapped, a count of 3 would arrive as true and the flag as 0 or 1.
struct KTData::Event::level_start_forceback : Named<"level_start_forceback"> {
    Int enter_level_id{this, "enter_level_id"};
    Text level_name{this, "level_name"};
    Int load_failed_count{this, "load_failed_count"};
    Bool is_click_start{this, "is_click_start"};
    Text entrance_category{this, "entrance_category"};
    level_start_forceback(int enter_level_id_, NullableText level_name_, int load_failed_count_, bool is_click_start_,
                          NullableText entrance_category_)
    {
        enter_level_id = enter_level_id_;
        level_name = std::move(level_name_);
        load_failed_count = load_failed_count_;
        is_click_start = is_click_start_;
        entrance_category = std::move(entrance_category_);
    }
};

// The time text comes from the DateTime passed in; the event reads no clock, so the caller picks
// the moment and has to pass it in local time.
struct KTData::Event::app_launch_time : Named<"app_launch_time"> {
    Text local_time_format{this, "local_time_format"};
    Float finish_loading_time{this, "finish_loading_time"};
    // The moment is kept as "yyyy-MM-dd HH".
    app_launch_time(const tess::DateTime& localTime, float finishLoadingTime);
};

// The page is free text: nothing checks it against a list of pages, so a mistyped name is sent as
// it is.
struct KTData::Event::enter_game_mainpage : Named<"enter_game_mainpage"> {
    Text game_page{this, "game_page"};
    explicit enter_game_mainpage(NullableText game_page_) { game_page = std::move(game_page_); }
};

struct KTData::Event::enter_collections_page : Named<"enter_collections_page"> {
    Text collection_name{this, "collection_name"};
    explicit enter_collections_page(NullableText collection_name_) { collection_name = std::move(collection_name_); }
};

// Unlike enter_collections_page it has no constructor, so an event sent before category_name is
// assigned carries a null.
struct KTData::Event::enter_category_page : Named<"enter_category_page"> {
    Text category_name{this, "category_name"};
};

struct KTData::Event::enter_difficulty_selection : Named<"enter_difficulty_selection"> {
    Text level_name{this, "level_name"};
    Text level_type{this, "level_type"};
};

struct KTData::Event::enter_levelending : Named<"enter_levelending"> {
    Text levelending_step{this, "levelending_step"};
    explicit enter_levelending(NullableText levelending_step_) { levelending_step = std::move(levelending_step_); }
};

// The state to report is an argument. The event does not look up the setting, so the caller
// decides whether the value is the one before or after the click; the music, vibration, progress
// and floating text events below work the same way.
struct KTData::Event::click_soundeffect : Named<"click_soundeffect"> {
    Bool is_soundeffect_on{this, "is_soundeffect_on"};
    explicit click_soundeffect(bool is_soundeffect_on_) { is_soundeffect_on = is_soundeffect_on_; }
};

struct KTData::Event::click_music : Named<"click_music"> {
    Bool is_music_on{this, "is_music_on"};
    explicit click_music(bool is_music_on_) { is_music_on = is_music_on_; }
};

struct KTData::Event::click_vibration : Named<"click_vibration"> {
    Bool is_vibration_on{this, "is_vibration_on"};
    explicit click_vibration(bool is_vibration_on_) { is_vibration_on = is_vibration_on_; }
};

struct KTData::Event::click_progress : Named<"click_progress"> {
    Bool is_progress_on{this, "is_progress_on"};
    explicit click_progress(bool is_progress_on_) { is_progress_on = is_progress_on_; }
};

struct KTData::Event::click_floatingtext : Named<"click_floatingtext"> {
    Bool is_floatingtext_on{this, "is_floatingtext_on"};
    explicit click_floatingtext(bool is_floatingtext_on_) { is_floatingtext_on = is_floatingtext_on_; }
};

// A number where the click events above send a flag, so more than two states fit; nothing here
// limits the range.
struct KTData::Event::click_background : Named<"click_background"> {
    Int background_type{this, "background_type"};
    explicit click_background(int background_type_) { background_type = background_type_; }
};

// level_update_date comes in as finished text and is not formatted here, in contrast to the date
// of daily_challenge.
struct KTData::Event::level_show : Named<"level_show"> {
    Text level_name{this, "level_name"};
    Int type{this, "type"};
    Float extro{this, "extro"};
    Text level_update_date{this, "level_update_date"};
    level_show(NullableText level_name_, int type_, float extro_, NullableText level_update_date_)
    {
        level_name = std::move(level_name_);
        type = type_;
        extro = extro_;
        level_update_date = std::move(level_update_date_);
    }
};

// ad_should_show has the same first two properties without is_ad_ready; here the constructor makes
// the sender state the readiness.
struct KTData::Event::ad_show_supp : Named<"ad_show_supp"> {
    Int ad_position{this, "ad_position"};
    Text ad_type{this, "ad_type"};
    Bool is_ad_ready{this, "is_ad_ready"};
    ad_show_supp(int ad_position_, NullableText ad_type_, bool is_ad_ready_)
    {
        ad_position = ad_position_;
        ad_type = std::move(ad_type_);
        is_ad_ready = is_ad_ready_;
    }
};

// banner_show and banner_click have the same two properties and differ in the event name alone.
// Both constructors take the type first; since both arguments are texts, the compiler does not
// notice a swap.
struct KTData::Event::banner_show : Named<"banner_show"> {
    Text banner_type{this, "banner_type"};
    Text banner_name{this, "banner_name"};
    banner_show(NullableText banner_type_, NullableText banner_name_)
    {
        banner_type = std::move(banner_type_);
        banner_name = std::move(banner_name_);
    }
};

struct KTData::Event::banner_click : Named<"banner_click"> {
    Text banner_type{this, "banner_type"};
    Text banner_name{this, "banner_name"};
    banner_click(NullableText banner_type_, NullableText banner_name_)
    {
        banner_type = std::move(banner_type_);
        banner_name = std::move(banner_name_);
    }
};

// Uses the same key as social_logout, so the two events can be matched by the id.
struct KTData::Event::social_login : Named<"social_login"> {
    Text social_uid{this, "social_uid"};
    explicit social_login(NullableText social_uid_) { social_uid = std::move(social_uid_); }
};

struct KTData::Event::social_logout : Named<"social_logout"> {
    Text social_uid{this, "social_uid"};
    explicit social_logout(NullableText social_uid_) { social_uid = std::move(social_uid_); }
};

struct KTData::Event::procedure_timeout : Named<"procedure_timeout"> {
    Text procedureName{this, "procedureName"};
    Float timeoutTime{this, "timeoutTime"};
    // Not a constructor argument: it is set to the fixed text "NotReachable" without asking the
    // system.
    Text internetReachability{this, "internetReachability"};
    // Fills the network reachability itself.
    procedure_timeout(NullableText name, float time);
};

// Sends the same three keys as level_saved, in the same order. The saved_pic_ prefix is used here
// too, so the event name alone tells the two apart.
struct KTData::Event::level_share : Named<"level_share"> {
    Text saved_pic_name{this, "saved_pic_name"};
    Text saved_pic_entrance{this, "saved_pic_entrance"};
    Text frame_name{this, "frame_name"};
    level_share(NullableText saved_pic_name_, NullableText saved_pic_entrance_, NullableText frame_name_)
    {
        saved_pic_name = std::move(saved_pic_name_);
        saved_pic_entrance = std::move(saved_pic_entrance_);
        frame_name = std::move(frame_name_);
    }
};

struct KTData::Event::level_saved : Named<"level_saved"> {
    Text saved_pic_name{this, "saved_pic_name"};
    Text saved_pic_entrance{this, "saved_pic_entrance"};
    Text frame_name{this, "frame_name"};
    level_saved(NullableText saved_pic_name_, NullableText saved_pic_entrance_, NullableText frame_name_)
    {
        saved_pic_name = std::move(saved_pic_name_);
        saved_pic_entrance = std::move(saved_pic_entrance_);
        frame_name = std::move(frame_name_);
    }
};

// A null exception text stays null and is not turned into an empty one. The message is stored at
// full length, whatever its size.
struct KTData::Event::localDatabaseException : Named<"localDatabaseException"> {
    Text exception{this, "exception"};
    Text message{this, "message"};
    // An exception text longer than 150 characters keeps its first 150.
    localDatabaseException(const NullableText& exceptionText, NullableText messageText);
    // Counted in bytes, as std::string does: in text made of two-byte characters it leaves 75 of
    // them. It is a static constant and no Field, so it is not registered and not sent.
    static constexpr size_t kMaxExceptionLength = 150;
};

// The constructor reads the memory totals itself, so the event has to be made at the time of the
// failure. Made later, it would report the memory of that later time.
struct KTData::Event::generateJigsawPuzzleFailure : Named<"generateJigsawPuzzleFailure"> {
    Bool IsRenderTextureIsTransparent{this, "IsRenderTextureIsTransparent"};
    // A text and not a number: the byte count has been through Utilities::GetByteLengthString.
    Text TotalAllocatedMemory{this, "TotalAllocatedMemory"};
    Text TotalReservedMemory{this, "TotalReservedMemory"};
    // Transparent, with the process's memory totals.
    generateJigsawPuzzleFailure();
};

// Stores the message whole, without the cut that localDatabaseException applies to its exception
// text.
struct KTData::Event::logicErrorCatch : Named<"logicErrorCatch"> {
    Text message{this, "message"};
    explicit logicErrorCatch(NullableText message_) { message = std::move(message_); }
};

// RatePopStar has no default argument, so each sender has to pass a value, and it is written
// whatever the button, 0 included.
struct KTData::Event::button_click : Named<"button_click"> {
    Text game_page{this, "game_page"};
    Text button_name{this, "button_name"};
    Int RatePopStar{this, "RatePopStar"};
    button_click(NullableText game_page_, NullableText button_name_, int RatePopStar_)
    {
        game_page = std::move(game_page_);
        button_name = std::move(button_name_);
        RatePopStar = RatePopStar_;
    }
};

// The struct name and the literal in Named are two separate spellings that the compiler does not
// compare. The literal is what gets sent, so a rename has to change both, capitals included.
struct KTData::Event::Survey_show : Named<"Survey_show"> {
    Int SurveyShow_type{this, "SurveyShow_type"};
    explicit Survey_show(int SurveyShow_type_) { SurveyShow_type = SurveyShow_type_; }
};

struct KTData::Event::SurveyButton_click : Named<"SurveyButton_click"> {
    Text SurveyButton_name{this, "SurveyButton_name"};
    explicit SurveyButton_click(NullableText SurveyButton_name_) { SurveyButton_name = std::move(SurveyButton_name_); }
};

// Name first, id second; both are texts, so keeping the order is up to the caller. As a text, an
// id such as "007" keeps its zeros.
struct KTData::Event::postcard_get : Named<"postcard_get"> {
    Text postcard_name{this, "postcard_name"};
    Text postcard_id{this, "postcard_id"};
    postcard_get(NullableText postcard_name_, NullableText postcard_id_)
    {
        postcard_name = std::move(postcard_name_);
        postcard_id = std::move(postcard_id_);
    }
};

// Both properties are assigned after construction, and leaving one out raises no error.
struct KTData::Event::level_unlock : Named<"level_unlock"> {
    Text level_unlock_page{this, "level_unlock_page"};
    Text level_unlock_way{this, "level_unlock_way"};
};

// Two separate numbers, month first. They have to be set together, since one left out goes out as
// 0 beside a real value.
struct KTData::Event::Award_Presentation : Named<"Award_Presentation"> {
    Int award_month{this, "award_month"};
    Int award_year{this, "award_year"};
};

struct KTData::Event::ad_should_show : Named<"ad_should_show"> {
    Int ad_position{this, "ad_position"};
    Text ad_type{this, "ad_type"};
};

// Has the same two properties as reward_ad_click, so shows and clicks can be compared by position
// and state.
struct KTData::Event::reward_button_show : Named<"reward_button_show"> {
    Int ad_position{this, "ad_position"};
    Text button_state{this, "button_state"};
};

struct KTData::Event::reward_ad_click : Named<"reward_ad_click"> {
    Int ad_position{this, "ad_position"};
    Text button_state{this, "button_state"};
};

struct KTData::Event::pop_show : Named<"pop_show"> {
    Text pop_name{this, "pop_name"};
};

// Nothing is added up here: total_duration is sent as assigned, even when it differs from the
// parts. The fields are ints, so a fractional value loses its fraction on assignment: 12.9 becomes
// 12.
struct KTData::Event::mypuzzles_close : Named<"mypuzzles_close"> {
    Int total_duration{this, "total_duration"};
    Int continue_duration{this, "continue_duration"};
    Int completed_duration{this, "completed_duration"};
    Int continue_pic{this, "continue_pic"};
    Int completed_pic{this, "completed_pic"};
};

struct KTData::Event::daily_rewards : Named<"daily_rewards"> {
    Int rewards_day{this, "rewards_day"};
    Int rewards_num{this, "rewards_num"};
    Text rewards_page{this, "rewards_page"};
    Text rewards_way{this, "rewards_way"};
};

struct KTData::Event::daily_pop : Named<"daily_pop"> {
    Text pop_open_type{this, "pop_open_type"};
};

// The event name and the key share the spelling "bouns" and go out exactly so; whoever reads the
// data has to look for that spelling.
struct KTData::Event::dailybouns_pic : Named<"dailybouns_pic"> {
    Text bouns_pic_id{this, "bouns_pic_id"};
};

// Without fields the member list stays empty, and so does the JSON object; ObjectText then returns
// the empty text instead of dumping the object. The same goes for refresh_success.
struct KTData::Event::tap_to_continue : Named<"tap_to_continue"> {};

struct KTData::Event::refresh_success : Named<"refresh_success"> {};

// An event of its own, apart from the is_play_later flag that level_start and level_end carry.
struct KTData::Event::level_play_later : Named<"level_play_later"> {
    Text level_name{this, "level_name"};
};

// frame_unlock and frame_use both send frame_name, but the scene has a different key in each:
// unlock_scene here, use_scene there.
struct KTData::Event::frame_unlock : Named<"frame_unlock"> {
    Text unlock_scene{this, "unlock_scene"};
    Text frame_unlock_way{this, "frame_unlock_way"};
    Text frame_name{this, "frame_name"};
};

struct KTData::Event::frame_use : Named<"frame_use"> {
    Text use_scene{this, "use_scene"};
    Text level_name{this, "level_name"};
    Text frame_name{this, "frame_name"};
};

struct KTData::Event::hint_get : Named<"hint_get"> {
    Text get_type{this, "get_type"};
    Int get_num{this, "get_num"};
};

// Send does not ask EnableTrackABTest, and neither does this event, so a sender has to ask before
// it makes one. With the count at 1 the answer is no, at 2 and at 11 yes, at 12 no again.
struct KTData::Event::game_progress_record : Named<"game_progress_record"> {
    Text progress_name{this, "progress_name"};
    Int enter_level_id{this, "enter_level_id"};
    // Milestones sent only while the player is in games 2 to 11.
    static bool EnableTrackABTest();
};

struct KTData::Event::step_encourage : Named<"step_encourage"> {
    Text step_name{this, "step_name"};
};

struct KTData::Event::privacy_policy : Named<"privacy_policy"> {
    Text function_state{this, "function_state"};
};

// ad_position is an int here as in the other ad events, so positions can be compared across them.
struct KTData::Event::full_need_show : Named<"full_need_show"> {
    Int ad_position{this, "ad_position"};
    explicit full_need_show(int ad_position_) { ad_position = ad_position_; }
};

// Two ints side by side, position first: rv_need_show(2, 5) means ad_position 2 and ask_count 5,
// and a swap would compile.
struct KTData::Event::rv_need_show : Named<"rv_need_show"> {
    Int ad_position{this, "ad_position"};
    Int ask_count{this, "ask_count"};
    rv_need_show(int ad_position_, int ask_count_)
    {
        ad_position = ad_position_;
        ask_count = ask_count_;
    }
};

// Shares ad_position with rv_need_show but carries no ask_count, so the position is all that links
// the two.
struct KTData::Event::rv_fill_success : Named<"rv_fill_success"> {
    Int ad_position{this, "ad_position"};
    explicit rv_fill_success(int ad_position_) { ad_position = ad_position_; }
};

}  // namespace Tessary2
