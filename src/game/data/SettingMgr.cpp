/*
 * Puts a typed settings store in front of a replaceable helper and remembers which settings belong
 * in the player's backup. Values live in the helper; the registry of backed-up names and their
 * types lives in m_backupValueTypes and is written straight to the engine's preferences. A setter
 * called with isBackup stores the value, then registers its type, and GetBackupDataJson later
 * walks that registry to build the snapshot. ApplyPlayerBackupData goes the other way, through
 * PrepareWrites and the same setters. OnCreate has to run first, since it makes the helper and
 * loads the registry.
 */
#include "game/data/SettingMgr.h"

#include "engine/app/Application.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/core/Time.h"
#include "engine/io/Preferences.h"
#include "engine/scene/Node.h"
#include "game/cloudbackup/CloudBackupMgr.h"

#include <cfenv>
#include <cmath>
#include <functional>

namespace CloudBackup::Runtime {

namespace {

constexpr const char* kLogTag = "<color=#cf41f2>VelmoCloudBackup</color>";
// The first store made, used by Instance until the cloud-backup manager has one. A later store
// does not replace it.
SettingMgr* g_instance = nullptr;

using Assembly = CloudBackupUtility::Assembly;

// A float as the snapshot writes it: widened, then rounded to three places, halves to even.
double RoundToThousandths(float value)
{
    // An exact half shows the rule: 0.0625 scales to 62.5 and becomes 0.062, while 0.1875 scales
    // to 187.5 and becomes 0.188.
    double scaled = static_cast<double>(value) * 1000.0;
    int mode = std::fegetround();
    // nearbyint follows the thread's current rounding mode, so the mode is set for this one call
    // and then put back for the rest of the program.
    std::fesetround(FE_TONEAREST);
    double rounded = std::nearbyint(scaled);
    std::fesetround(mode);
    return rounded / 1000.0;
}

std::optional<float> ParseFloat(const tess::Json& node)
{
    // Accepts a JSON number or a number written as text. Trailing spaces are allowed but nothing
    // else may follow: "1.5 " gives 1.5, while "1.5x" and an empty text give nothing.
    if (node.IsNumber()) return node.AsFloat();
    if (!node.IsString()) return std::nullopt;
    const std::string& text = node.AsString();
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
    while (end && *end == ' ') ++end;
    if (text.empty() || !end || *end) return std::nullopt;
    return value;
}

tess::DateTime ParseCreateTime(const std::string& text)
{
    // The snapshot's own time format is tried first, the one GetBackupDataJson writes; other texts
    // go to the general parser.
    if (auto exact = tess::DateTime::TryParseExact(text, PlayerBackupData::kTimeFormat)) return *exact;
    return tess::DateTime::Parse(text);
}

}  // namespace

SettingMgr::SettingMgr()
{
    if (!g_instance) g_instance = this;
    // After every component's quit hook, so that the data manager and the tasks have written.
    if (auto* app = tess::Application::Current()) m_quit = app->OnQuit.Connect(*this, [this] { SaveAtQuit(); });
}

SettingMgr::~SettingMgr()
{
    // A store that was not the first leaves the pointer alone when it goes.
    if (g_instance == this) g_instance = nullptr;
}

SettingMgr* SettingMgr::Instance()
{
    // The cloud-backup manager's store; before there is one, the first store made.
    if (auto* cloud = CloudBackupMgr::Current(); cloud && cloud->m_settingMgr) return cloud->m_settingMgr;
    return g_instance;
}

void SettingMgr::OnCreate()
{
    auto created = CloudBackupUtility::Helper::CreateHelper<SettingHelperBase>(m_settingHelperTypeName, m_settingBase);
    if (!created.helper) {
        tess::Log::Error("{} Can not create setting helper.", kLogTag);
    } else {
        // A node comes back only when the helper needed a new one. It is moved into the tree below
        // this node, which then owns it, while m_settingBase merely points to the helper.
        if (created.node) {
            created.node->SetName("Setting Helper");
            GetNode().AddChild(std::move(created.node));
        }
        m_settingBase = created.helper;
    }
    // Runs even if no helper could be made, since the registry is read from the preferences and
    // not through the helper.
    LoadRegistry();
}

SettingHelperBase& SettingMgr::Helper() const
{
    // Every forwarded call passes through here, so using the store without a helper throws. The
    // automatic saves test m_settingBase beforehand and do nothing instead.
    if (!m_settingBase) tess::Throw(tess::ErrorKind::InvalidOperation, "SettingMgr", kInvalidHelper);
    return *m_settingBase;
}

// -- forwarding --

int SettingMgr::Count() const { return Helper().Count(); }

bool SettingMgr::Save()
{
    Helper().Save();
    WriteRegistry();
    return true;
}

bool SettingMgr::SaveInBackground()
{
    Helper().SaveInBackground();
    WriteRegistry();
    return true;
}

std::optional<std::vector<std::string>> SettingMgr::GetAllSettingNames() const { return Helper().GetAllSettingNames(); }
void SettingMgr::GetAllSettingNames(std::vector<std::string>* results) const { Helper().GetAllSettingNames(results); }
bool SettingMgr::HasSetting(const std::string& settingName) const { return Helper().HasSetting(settingName); }
// The registry keeps the name of a removed setting. GetBackupDataJson skips names without a value,
// and a later write makes the setting part of the snapshot again.
bool SettingMgr::RemoveSetting(const std::string& settingName) { return Helper().RemoveSetting(settingName); }
void SettingMgr::RemoveAllSettings() { Helper().RemoveAllSettings(); }

bool SettingMgr::GetBool(const std::string& settingName) const { return Helper().GetBool(settingName); }
bool SettingMgr::GetBool(const std::string& settingName, bool defaultValue) const
{
    return Helper().GetBool(settingName, defaultValue);
}
int SettingMgr::GetInt(const std::string& settingName) const { return Helper().GetInt(settingName); }
int SettingMgr::GetInt(const std::string& settingName, int defaultValue) const
{
    return Helper().GetInt(settingName, defaultValue);
}
float SettingMgr::GetFloat(const std::string& settingName) const { return Helper().GetFloat(settingName); }
float SettingMgr::GetFloat(const std::string& settingName, float defaultValue) const
{
    return Helper().GetFloat(settingName, defaultValue);
}
std::string SettingMgr::GetString(const std::string& settingName) const { return Helper().GetString(settingName); }
std::string SettingMgr::GetString(const std::string& settingName, const std::string& defaultValue) const
{
    return Helper().GetString(settingName, defaultValue);
}
std::optional<tess::Json> SettingMgr::GetObject(const ValueType& objectType, const std::string& settingName) const
{
    return Helper().GetObject(objectType, settingName);
}
tess::Json SettingMgr::GetObject(const ValueType& objectType, const std::string& settingName,
                                 const tess::Json& defaultObj) const
{
    return Helper().GetObject(objectType, settingName, defaultObj);
}

void SettingMgr::SetBool(const std::string& settingName, bool value, bool isBackup)
{
    Helper().SetBool(settingName, value);
    // Passing false does not take back an earlier registration: a setting once registered stays in
    // the backup. The same holds for the other setters.
    if (isBackup) Register(settingName, Assembly::Boolean());
}
void SettingMgr::SetInt(const std::string& settingName, int value, bool isBackup)
{
    Helper().SetInt(settingName, value);
    if (isBackup) Register(settingName, Assembly::Int32());
}
void SettingMgr::SetFloat(const std::string& settingName, float value, bool isBackup)
{
    Helper().SetFloat(settingName, value);
    if (isBackup) Register(settingName, Assembly::Single());
}
void SettingMgr::SetString(const std::string& settingName, const std::string& value, bool isBackup)
{
    Helper().SetString(settingName, value);
    if (isBackup) Register(settingName, Assembly::String());
}

void SettingMgr::SetStringArray(const std::string& settingName, const std::vector<std::string>& stringArray,
                                char separator, bool isBackup)
{
    // Elements are joined without escaping, so they must not contain the separator: "a,b" and "c"
    // joined with a comma read back as three elements.
    std::string joined;
    for (size_t i = 0; i < stringArray.size(); ++i) {
        if (i) joined += separator;
        joined += stringArray[i];
    }
    SetString(settingName, joined, isBackup);
}

std::vector<std::string> SettingMgr::GetStringArray(const std::string& settingName, char separator) const
{
    return tess::Split(Helper().GetString(settingName, settingName), separator);
}

void SettingMgr::SetObject(const std::string& settingName, const tess::Json& obj, bool isBackup)
{
    Helper().SetObject(settingName, obj);
    if (isBackup) Register(settingName, Assembly::Object());
}

// The registry in memory is left as it is, and the next WriteRegistry stores it again.
void SettingMgr::DeleteAll() { Helper().DeleteAll(); }

// -- the registry --

bool SettingMgr::IsRecordedBackupValue(const std::string& settingName) const
{
    return m_backupValueTypes.count(settingName) > 0;
}

void SettingMgr::Register(const std::string& settingName, const ValueType& type)
{
    auto it = m_backupValueTypes.find(settingName);
    // Types are compared by address, which relies on each type being one shared object. Returning
    // early spares rewriting the whole registry each time a known setting changes.
    if (it != m_backupValueTypes.end() && it.value() == &type) return;
    if (it == m_backupValueTypes.end())
        m_backupValueTypes.emplace(settingName, &type);
    else
        it.value() = &type;
    // At once, so that a kill or restart before the next save keeps the setting in the snapshot.
    WriteRegistry();
}

void SettingMgr::LoadRegistry()
{
    m_backupValueTypes.clear();
    std::string text = tess::Preferences::GetString(kRegistryKey);
    if (text.empty()) return;
    // One malformed entry discards the whole registry: if the third of five is no text, the two
    // already read are cleared as well. An empty or unknown type name is milder, and only that
    // entry is skipped. Settings lost from the registry return to it when they are next set with
    // isBackup.
    try {
        tess::Json stored = tess::Json::Parse(text, kRegistryKey);
        if (!stored.IsObject()) tess::Throw(tess::ErrorKind::Format, "SettingMgr", "the registry is no object");
        stored.ForEachMember([&](const std::string& name, const tess::Json& token) {
            if (!token.IsString()) tess::Throw(tess::ErrorKind::Format, "SettingMgr", "a type token is no text");
            if (token.AsString().empty()) return;
            if (auto* type = Assembly::GetType(token.AsString())) m_backupValueTypes.insert_or_assign(name, type);
        });
    } catch (const std::exception& e) {
        tess::Log::Warn("{} The stored backup registry is unreadable and starts empty: {}", kLogTag, e.what());
        m_backupValueTypes.clear();
    }
}

void SettingMgr::WriteRegistry() const
{
    tess::Json stored = tess::Json::Object();
    // Types are stored by full name, which LoadRegistry resolves through Assembly::GetType.
    // Renaming a type would therefore drop its settings from the registry at the next load.
    for (auto& [name, type] : m_backupValueTypes) stored[name] = type->FullName;
    tess::Preferences::SetString(kRegistryKey, stored.Dump());
}

// -- saving --

void SettingMgr::PauseSave(double now)
{
    // Without a helper Save would throw, and these calls come from the application's own events.
    if (!m_settingBase) return;
    // Losing focus and being paused often come together. The first saves and the second falls
    // within the interval, so the store is written once.
    if (now - m_fPauseSaveSettingTime <= kPauseSaveInterval) return;
    Save();
    m_fPauseSaveSettingTime = now;
}

void SettingMgr::OnFocus(bool focused)
{
    if (!focused) PauseSave(tess::Time::GameTime());
}

void SettingMgr::OnPause(bool paused)
{
    if (paused) PauseSave(tess::Time::GameTime());
}

void SettingMgr::SaveAtQuit()
{
    // No interval test here: the last changes have to be written even if a pause saved just
    // before.
    if (!m_settingBase) return;
    Save();
    m_fPauseSaveSettingTime = tess::Time::GameTime();
}

// -- the snapshot --

tess::Json SettingMgr::GetBackupDataJson() const
{
    tess::Json json = tess::Json::Object();
    std::string types;
    for (auto& [name, type] : m_backupValueTypes) {
        // A registered setting may have been removed since; leaving it out of both the values and
        // the type list keeps the two in step.
        if (!HasSetting(name)) continue;
        std::optional<tess::Json> value;
        switch (type->Kind) {
        case ValueKind::Int32: value = tess::Json(GetInt(name)); break;
        case ValueKind::Single: value = tess::Json(RoundToThousandths(GetFloat(name))); break;
        case ValueKind::String: value = tess::Json(GetString(name)); break;
        case ValueKind::Boolean: value = tess::Json(GetBool(name)); break;
        case ValueKind::Object: {
            auto obj = GetObject(*type, name);
            // Travels as JSON text inside a string. An object that cannot be read is sent as the
            // text of a JSON null, so its name still appears in the snapshot.
            value = tess::Json(obj ? obj->Dump() : tess::Json().Dump());
            break;
        }
        case ValueKind::DateTime:
            // A missing time leaves the value unset, and the test after the switch then skips the
            // setting.
            if (auto time = GetObject<tess::DateTime>(name))
                value = tess::Json(time->ToString(PlayerBackupData::kTimeFormat));
            break;
        // Records travel as compressed JSON text; PrepareWrites undoes this in the reverse order.
        case ValueKind::Record:
            if (auto obj = GetObject(*type, name))
                value = tess::Json(CloudBackupUtility::Compression::Compress(obj->Dump()));
            break;
        }
        // A type without a value would make the reader refuse the whole snapshot.
        if (!value) continue;
        json[name] = std::move(*value);
        if (!types.empty()) types += ",";
        // Each entry is the name, an underscore and the type's full name, joined by commas.
        // Settings "Coins" and "Name" with types T and U give "Coins_T,Name_U". The list is
        // compressed only once it is complete.
        types += name + "_" + type->FullName;
    }
    json[PlayerBackupData::kTypesKey] = CloudBackupUtility::Compression::Compress(types);
    return json;
}

void SettingMgr::ApplyPlayerBackupData(const PlayerBackupData* data)
{
    // With no snapshot to apply, the present settings are kept and just saved.
    if (!data) {
        Save();
        return;
    }
    if (LogAppliedSnapshots)
        tess::Log::Info("{}  应用数据,数据版本:{},数据创建时间:{}", kLogTag, data->DataVersion.value_or(""),
                        data->CreateTime.value_or(""));

    // Every entry is converted before anything is written, so that a bad one changes nothing.
    std::vector<std::function<void()>> writes = PrepareWrites(*data);
    // Backed-up settings that the snapshot does not name are removed, so that no progress of the
    // former state is left over. With A, B and C registered and a snapshot naming A and C, B goes.
    // Settings outside the registry are not touched, and a name that has a type but no value in
    // the snapshot keeps its present value.
    std::vector<std::string> dropped;
    for (auto& [name, type] : m_backupValueTypes)
        if (!data->BackupValuesTypes.count(name)) dropped.push_back(name);
    for (auto& name : dropped) RemoveSetting(name);
    for (auto& write : writes) write();
    Save();
}

bool SettingMgr::CheckPlayerBackupData(const PlayerBackupData& data)
{
    try {
        // A dry run: the conversions happen, and the prepared writes are thrown away without being
        // called. Sharing PrepareWrites with ApplyPlayerBackupData means that both judge a
        // snapshot by the same rules.
        PrepareWrites(data);
        return true;
    } catch (const std::exception& e) {
        tess::Log::Warn("{} A snapshot that cannot be applied: {}", kLogTag, e.what());
        return false;
    }
}

std::vector<std::function<void()>> SettingMgr::PrepareWrites(const PlayerBackupData& snapshot)
{
    const PlayerBackupData* data = &snapshot;
    // Each value is converted in the capture list, when its closure is made and not when it runs.
    // A conversion that throws thus leaves this method before a single setting has changed. Moving
    // a conversion into a closure's body would break that. The closures own copies of key and
    // value, so they do not depend on the snapshot.
    std::vector<std::function<void()>> writes;
    for (auto& [name, type] : data->BackupValuesTypes) {
        auto found = data->BackupValues.find(name);
        if (found == data->BackupValues.end()) continue;
        const tess::Json& node = found->second;
        const std::string key = name;
        switch (type->Kind) {
        case ValueKind::Int32: writes.push_back([this, key, v = node.AsInt()] { SetInt(key, v, true); }); break;
        case ValueKind::Single:
            // A float that cannot be read is left out and its setting keeps its value; the rest of
            // the snapshot still applies.
            if (auto v = ParseFloat(node)) writes.push_back([this, key, v = *v] { SetFloat(key, v, true); });
            break;
        case ValueKind::String:
            // A JSON null becomes an empty text and is not passed to AsString.
            writes.push_back(
                [this, key, v = node.IsNull() ? std::string() : node.AsString()] { SetString(key, v, true); });
            break;
        case ValueKind::Boolean: writes.push_back([this, key, v = node.AsBool()] { SetBool(key, v, true); }); break;
        case ValueKind::Object: writes.push_back([this, key, v = node] { SetObject(key, v, true); }); break;
        case ValueKind::DateTime:
            writes.push_back(
                [this, key, v = ParseCreateTime(node.AsString())] { SetObject(key, v, Assembly::DateTime(), true); });
            break;
        case ValueKind::Record: {
            tess::Json record = tess::Json::Parse(CloudBackupUtility::Compression::Decompress(node.AsString()), key);
            // Normalized before the closure is made, so that a record that does not fit its type
            // fails here along with the other conversions.
            if (type->Normalize) record = type->Normalize(record);
            writes.push_back([this, key, v = std::move(record), type] {
                // Goes to the helper directly, because this class's untyped SetObject would
                // register the setting as a plain object and lose its record type.
                Helper().SetObject(key, v);
                Register(key, *type);
            });
            break;
        }
        }
    }
    return writes;
}

}  // namespace CloudBackup::Runtime
