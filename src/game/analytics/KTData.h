// The game's analytics model: everything reported to the event-analytics SDK passes through it.
//   - user properties in two groups (set once, set), marked when assigned and uploaded on a
//     schedule driven by the data manager's one-second tick;
//   - common properties (the SDK's super properties), each sent the moment it is assigned;
//   - events, one class per event in `KTData::Event` (KTDataEvent.h).
// One static gate decides whether anything reaches the SDK: while it is closed, events, super
// properties and uploads are dropped, not queued. Main thread only; nothing is caught.
//
// There is one model, owned by the data manager (`DataManagerComponent::KtData`).
#pragma once

#include "game/analytics/KTProperty.h"

#include <array>
#include <memory>

namespace tess {
class DateTime;
}

namespace Tessary2 {

class KTData {
public:
    class Event;

    class User {
    public:
        class Group;
        // One user property: its value, its JSON key (the field's name) and a changed mark.
        class Entry : public KT::Member {
        public:
            virtual void WriteIfChanged(tess::Json& object) = 0;
        };
        template <class T> class Model : public Entry {
        public:
            Model(Group* group, const char* key);
            const T& Value() const { return m_value; }
            // Marks the property and its owner, whatever the old value was.
            void SetValue(T value);
            Model& operator=(T value)
            {
                SetValue(std::move(value));
                return *this;
            }
            bool IsChanged() const { return isChanged; }
            void WriteIfChanged(tess::Json& object) override;

        private:
            T m_value{};
            bool isChanged = false;
            User* m_owner;
        };

        class Group : public KT::Record<Entry> {
        public:
            explicit Group(User* owner) : m_owner(owner) {}
            virtual ~Group() = default;
            virtual void Upload() {}
            // The changed properties as one JSON object, clearing their marks; false when none changed.
            bool TryFormat(std::string& jsonData);
            User* Owner() const { return m_owner; }

        private:
            User* m_owner;
        };

        class SetOnceGroup : public Group {
        public:
            explicit SetOnceGroup(User* owner) : Group(owner) {}
            Model<NullableText> account_id{this, "account_id"};
            Model<NullableText> channel{this, "channel"};
            Model<KT::UTime> register_time{this, "register_time"};
            Model<KT::UTime> first_game_start_time{this, "first_game_start_time"};
            Model<NullableText> device_resolution{this, "device_resolution"};
        };

        class SetGroup : public Group {
        public:
            explicit SetGroup(User* owner) : Group(owner) {}
            // Takes the SDK's session time just before each upload.
            void Upload() override;
            Model<NullableText> device_id{this, "device_id"};
            Model<NullableText> country_code{this, "country_code"};
            Model<float> current_session_time{this, "current_session_time"};
            Model<KT::UTime> last_login_time{this, "last_login_time"};
            Model<NullableText> ab_info_history{this, "ab_info_history"};
            Model<NullableText> ab_info{this, "ab_info"};
            Model<NullableText> LoginToSocialAccount{this, "LoginToSocialAccount"};
            Model<bool> is_low_memory_device{this, "is_low_memory_device"};
            Model<NullableText> app_version{this, "app_version"};
            Model<bool> ZoomInGuidanceOn{this, "ZoomInGuidanceOn"};
            Model<bool> gesture_navigation_is_opean{this, "gesture_navigation_is_opean"};
        };

        User() = default;
        User(const User&) = delete;
        SetOnceGroup& SetOnce() { return m_setOnce; }
        SetGroup& Set() { return m_set; }
        bool IsDirty() const { return isDirty; }
        void MarkDirty() { isDirty = true; }
        // Uploads the changed properties now (set once, then set). With the gate closed the marks
        // are cleared all the same: the changes are lost.
        void Upload();

    private:
        SetOnceGroup m_setOnce{this};
        SetGroup m_set{this};
        bool isDirty = false;
    };

    // The super properties; assigning one sends it at once, even when the value is unchanged.
    class Common : public KT::Record<KT::Member> {
    public:
        template <class T> class Model : public KT::Member {
        public:
            Model(Common* common, const char* key);
            const T& Value() const { return m_value; }
            void SetValue(T value);
            Model& operator=(T value)
            {
                SetValue(std::move(value));
                return *this;
            }

        private:
            T m_value{};
        };

        // Sends eighteen of the properties from the player's counters and options.
        void InitData();

        Model<int> play_days{this, "play_days"};
        Model<NullableText> ab_test{this, "ab_test"};
        Model<NullableText> device_resolution{this, "device_resolution"};
        Model<bool> open_animation{this, "open_animation"};
        Model<bool> hide_completed{this, "hide_completed"};
        Model<bool> open_progress{this, "open_progress"};
        Model<int> hint_count{this, "hint_count"};
        Model<int> background_count{this, "background_count"};
        Model<int> background_id{this, "background_id"};
        Model<int> frame_count{this, "frame_count"};
        Model<int> frame_id{this, "frame_id"};
        Model<int> level{this, "level"};
        Model<int> coin{this, "coin"};
        Model<int> earned_coin{this, "earned_coin"};
        Model<int> pass_count{this, "pass_count"};
        Model<int> not_pass_count{this, "not_pass_count"};
        Model<int> library_pass_count{this, "library_pass_count"};
        Model<int> library_not_pass_count{this, "library_not_pass_count"};
        Model<NullableText> bind_uid{this, "bind_uid"};
        Model<int> stage{this, "stage"};
    };

    // Upload thresholds in ticks.
    static constexpr std::array<float, 4> kTargetUpdateTime{1, 120, 180, 300};
    static constexpr const char* kFirstLoginKey = "KT_IS_FIRST_LOGIN";
    static constexpr const char* kChannel = "GooglePlay";

    KTData();
    ~KTData();
    KTData(const KTData&) = delete;
    KTData& operator=(const KTData&) = delete;

    User& Users() { return m_users; }
    Common& Commons() { return m_commons; }
    Event& Events() { return *m_events; }

    // Framework setting "KT_IS_FIRST_LOGIN" (1 when absent).
    static bool IsFirstLogin();
    static void SetIsFirstLogin(bool first);

    // Fills the properties once a launch, after the platform has started.
    void Init();
    // One tick of the upload schedule.
    void OnUpdateTime();
    // Restarts the schedule: the next tick uploads, then 120, 180 and 300 ticks apart.
    void OnNewDay() { m_iTargetUpdateIndex = 0; }

    // -- the gate --
    static void Prepare() { s_isTrigger = true; }
    static bool IsGateOpen() { return s_isTrigger; }
    // Logs the SDK out (gate or not), then closes the gate.
    static void Logout();
    static void Login(const NullableText& accountId);
    static void SetHNRAnalyticsServiceKTSuperProperties(const NullableText& account_id);
    static void Track(const NullableText& eventName, const NullableText& jsonParameters);
    static void SetSuperProperties(const NullableText& jsonParameters);
    static void UserSet(const NullableText& jsonParameters);
    static void UserSetOnce(const NullableText& jsonParameters);

    // "yyyy-MM-dd HH:mm:ss", local time.
    static KT::UTime Now();

    int TargetUpdateIndex() const { return m_iTargetUpdateIndex; }

private:
    int m_iTargetUpdateIndex = 0;
    int m_iCurTimer = 0;
    User m_users;
    std::unique_ptr<Event> m_events;
    Common m_commons;
    static inline bool s_isTrigger = false;
};

}  // namespace Tessary2
