/*
 * Collects player and device facts and passes them to SdkKT along two paths. A user property only
 * marks itself and its User when assigned; User::Upload, driven by OnUpdateTime, later gathers the
 * marked ones into JSON. A common property sends itself inside the assignment. Both paths, and
 * Track, end in static functions that drop the call while s_isTrigger is false, so Prepare has to
 * come before Init for the common properties to arrive. Login can also feed a second analytics
 * service, which that gate does not cover.
 */
#include "game/analytics/KTData.h"

#include "engine/core/DateTime.h"
#include "engine/io/Preferences.h"
#include "engine/scene/Scene.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "game/analytics/ABTestMgr.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/RoAppConfig.h"
#include "game/analytics/SdkKT.h"
#include "game/analytics/VLSta.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/LogHelpers.h"
#include "game/foundation/Utilities.h"
#include "game/foundation/Utils.h"
#include "game/platform/HNRAnalyticsService.h"
#include "game/platform/KWJni.h"
#include "game/platform/NimboSystem.h"
#include "game/shell/GameEntry.h"

#include <cctype>

namespace Tessary2 {

namespace {
constexpr const char* kForwardSwitch = "tamrel_ktforward_enable";
// The screen before the game's scene exists, in pixels.
constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;
constexpr int kBackgroundCount = 6;
constexpr int kLowMemoryGigabytes = 2;
constexpr int kLastThreshold = static_cast<int>(KTData::kTargetUpdateTime.size()) - 1;

// The screen in pixels.
std::string Resolution()
{
    tess::Scene* scene = Utils::Scene();
    glm::vec2 size = scene ? scene->ScreenSize() : glm::vec2(kScreenWidth, kScreenHeight);
    return fmt::format("{}x{}", static_cast<int>(size.x), static_cast<int>(size.y));
}

std::string Upper(std::string s)
{
    // toupper is undefined for negative values other than EOF, and a plain char can hold them;
    // hence the unsigned cast.
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

DataManagerComponent* Data() { return GameEntry::DataManager; }
int Counter(int (DataManagerComponent::*read)() const) { return Data() ? (Data()->*read)() : 0; }
}  // namespace

// -- user properties --

template <class T> KTData::User::Model<T>::Model(Group* group, const char* key) : m_owner(group->Owner())
{
    m_key = key;
    // The group's base part is built before its fields, so it can take registrations here; the
    // fields register in declaration order.
    group->Register(this);
}

template <class T> void KTData::User::Model<T>::SetValue(T value)
{
    m_owner->MarkDirty();
    isChanged = true;
    m_value = std::move(value);
}

template <class T> void KTData::User::Model<T>::WriteIfChanged(tess::Json& object)
{
    if (!isChanged) return;
    KT::WriteMember(object, m_key, m_value, true);
    isChanged = false;
}

// The member definitions live in this file, so a property of a further type needs its own
// instantiation here to link.
template class KTData::User::Model<NullableText>;
template class KTData::User::Model<int>;
template class KTData::User::Model<bool>;
template class KTData::User::Model<float>;
template class KTData::User::Model<KT::UTime>;

bool KTData::User::Group::TryFormat(std::string& jsonData)
{
    tess::Json object = tess::Json::Object();
    // Writing clears each mark before anything is sent, so a dropped upload is not repeated.
    for (auto* m : Members()) m->WriteIfChanged(object);
    jsonData = KT::ObjectText(object);
    return !jsonData.empty();
}

// The assignment marks the property, so each upload that gets this far has at least the session
// time to send.
void KTData::User::SetGroup::Upload() { current_session_time = static_cast<float>(SdkKT::GetSessionTime()); }

void KTData::User::Upload()
{
    // Session time is taken after this test, so it never causes an upload by itself.
    if (!isDirty) return;
    std::string json;
    if (m_setOnce.TryFormat(json)) KTData::UserSetOnce(json);
    m_set.Upload();
    if (m_set.TryFormat(json)) KTData::UserSet(json);
    // Cleared last, because m_set.Upload marks the owner dirty again through current_session_time;
    // cleared earlier, the flag would stay set and every scheduled upload would send something.
    isDirty = false;
}

// -- super properties --

template <class T> KTData::Common::Model<T>::Model(Common* common, const char* key)
{
    m_key = key;
    common->Register(this);
}

template <class T> void KTData::Common::Model<T>::SetValue(T value)
{
    tess::Json object = tess::Json::Object();
    KT::WriteMember(object, m_key, value, false);
    KTData::SetSuperProperties(KT::ObjectText(object));
    // Moved only after the JSON is written, since a moved-from string may be empty.
    m_value = std::move(value);
}

template class KTData::Common::Model<NullableText>;
template class KTData::Common::Model<int>;
template class KTData::Common::Model<bool>;

void KTData::Common::InitData()
{
    using D = DataManagerComponent;
    int wins = Counter(&D::TotalGameWinCount);
    play_days = Data() ? Data()->GetDayOfLogin(tess::DateTime::Now()) : 0;
    device_resolution = Resolution();
    open_animation = tess::Preferences::GetInt("PW_SHOW_COLOR_FILLING", 0) == 1;
    // The stored flag means show, so 0 gives true and an absent key false.
    hide_completed = tess::Preferences::GetInt("PW_SHOWCOMPLETELEVEL", 1) == 0;
    open_progress = tess::Preferences::GetInt("PW_SHOW_PROGRESS", 1) == 0;
    hint_count = Counter(&D::HintCount);
    background_count = kBackgroundCount;
    background_id = GameEntry::Setting ? GameEntry::Setting->GetInt("GameBackgroundKey", 0) : 0;
    frame_count = 0;
    frame_id = 0;
    level = wins;
    coin = Counter(&D::CoinCount);
    earned_coin = Counter(&D::EarnedCoinCount);
    pass_count = wins;
    library_pass_count = Counter(&D::TotalLibraryGameWinRound);
    stage = wins;
    not_pass_count = Counter(&D::TotalGameLoseCount);
    library_not_pass_count = Counter(&D::TotalLibraryGameLoseRound);
}

// -- the model --

KTData::KTData() : m_events(std::make_unique<Event>()) {}
// Defined here because unique_ptr needs the full Event type to destroy it, and the header only
// declares that class.
KTData::~KTData() = default;

// Without the settings component every call answers true, as SetIsFirstLogin then stores nothing.
bool KTData::IsFirstLogin() { return !GameEntry::Setting || GameEntry::Setting->GetInt(kFirstLoginKey, 1) == 1; }

void KTData::SetIsFirstLogin(bool first)
{
    if (GameEntry::Setting) GameEntry::Setting->SetInt(kFirstLoginKey, first ? 1 : 0);
}

KT::UTime KTData::Now() { return {tess::DateTime::Now().ToString("yyyy-MM-dd HH:mm:ss")}; }

void KTData::Init()
{
    m_commons.InitData();
    auto& once = m_users.SetOnce();
    // These assignments only mark the properties; a scheduled upload sends them later.
    if (IsFirstLogin()) {
        SetIsFirstLogin(false);
        once.channel = std::string(kChannel);
        once.first_game_start_time = Now();
        once.device_resolution = Resolution();
        once.register_time = Now();
    }
    auto& set = m_users.Set();
    set.device_id = KWJni::GetDeviceId();
    set.country_code = Upper(VLSta::GetCountryCode());
    set.last_login_time = Now();
    set.is_low_memory_device = Utilities::IsLowMemoryDevice(kLowMemoryGigabytes);
    set.gesture_navigation_is_opean = NimboSystem::IsGestureMode();
    set.ab_info = ABTestMgr::S().ABTestVersion();
    set.ab_info_history = ABTestMgr::S().ABTestVersionHistory();
    if (GameEntry::Resource && GameEntry::Resource->Mode() == tess::ResourceMode::Updatable)
        set.app_version = fmt::format("v{}({}-{})", JigsawPuzzleVersionHelper::GameVersion(),
                                      JigsawPuzzleVersionHelper::InternalGameVersion(),
                                      GameEntry::Resource->InternalResourceVersion());
}

void KTData::OnUpdateTime()
{
    ++m_iCurTimer;
    // From a fresh start uploads fall due on ticks 1, 121, 301 and 601, then every 300. OnNewDay
    // resets the index but not the counter: with 50 ticks counted, the next makes 51, which passes
    // the threshold of 1 at once. An equality test would miss that.
    if (kTargetUpdateTime[m_iTargetUpdateIndex] > static_cast<float>(m_iCurTimer)) return;
    m_iCurTimer = 0;
    m_users.Upload();
    if (m_iTargetUpdateIndex < kLastThreshold) ++m_iTargetUpdateIndex;
}

// -- the gate --

void KTData::Logout()
{
    SdkKT::Logout();
    s_isTrigger = false;
}

void KTData::Login(const NullableText& accountId)
{
    if (s_isTrigger) SdkKT::Login(accountId);
    // Marked even while the gate is closed; it reaches the SDK with a later upload if the gate is
    // open by then.
    if (Data()) Data()->KtData().Users().SetOnce().account_id = accountId;
    if (RoAppConfig::GetGameFunctionSettingBool(kForwardSwitch, true))
        SetHNRAnalyticsServiceKTSuperProperties(accountId);
}

void KTData::SetHNRAnalyticsServiceKTSuperProperties(const NullableText& account_id)
{
    tess::Json object = tess::Json::Object();
    KT::WriteMember(object, "kt_device_id", SdkKT::GetDeviceId(), true);
    KT::WriteMember(object, "account_id", account_id, true);
    KT::WriteMember(object, "device_id", KWJni::GetDeviceId(), true);
    HNRAnalyticsService::SetPersistentSuperProperties(object.Dump());
}

void KTData::Track(const NullableText& eventName, const NullableText& jsonParameters)
{
    if (s_isTrigger) SdkKT::Track(eventName, jsonParameters);
}
void KTData::SetSuperProperties(const NullableText& jsonParameters)
{
    // A value dropped here stays in its Common::Model, but opening the gate later does not send
    // it; a new assignment does.
    if (s_isTrigger) SdkKT::SetSuperProperties(jsonParameters);
}
void KTData::UserSet(const NullableText& jsonParameters)
{
    if (s_isTrigger) SdkKT::UserSet(jsonParameters);
}
void KTData::UserSetOnce(const NullableText& jsonParameters)
{
    if (s_isTrigger) SdkKT::UserSetOnce(jsonParameters);
}

}  // namespace Tessary2
