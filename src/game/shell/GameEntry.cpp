/*
 * Gathers the handles to the framework's and the game's components, then brings up the platform
 * services in a fixed order and reads the A/B version settings. OnStart first fills the handles,
 * because the build information, platform, task and data steps after it work through them;
 * OnDestroy clears them again. The version settings come as bracketed texts such as "[a:1,b:2]",
 * which Entries splits and Weights turns into numbers.
 */
#include "game/shell/GameEntry.h"

#include "engine/core/Json.h"
#include "engine/io/Preferences.h"
#include "engine/io/SystemInfo.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/base/BaseComponent.h"
#include "framework/base/FrameworkComponent.h"
#include "framework/config/ConfigComponent.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/filesystem/FileSystemComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/pool/ObjectPoolComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/sound/SoundComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/web/WebRequestComponent.h"
#include "game/analytics/KTData.h"
#include "game/analytics/KTDataEvent.h"
#include "game/analytics/RoAdjust.h"
#include "game/analytics/RoAppConfig.h"
#include "game/analytics/RoStaRecord.h"
#include "game/analytics/VLSta.h"
#include "game/cloudbackup/VLCloud.h"
#include "game/data/DataManagerComponent.h"
#include "game/data/LevelDataComponent.h"
#include "game/data/ReDownloadComponent.h"
#include "game/data/SqlManager.h"
#include "game/foundation/SpriteCollectionComponent.h"
#include "game/foundation/TextureSetComponent.h"
#include "game/foundation/TimerComponent.h"
#include "game/foundation/VexoForm.h"
#include "game/gamescreen/completion/ShareComponent.h"
#include "game/monetization/IAPMgrComponent.h"
#include "game/monetization/VLAd.h"
#include "game/platform/KWJni.h"
#include "game/platform/Platform.h"
#include "game/puzzle/JigsawPuzzleGeneratorComponent.h"
#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/TasksMgrComponent.h"
#include "game/shell/popups/TaskManagerComponent.h"

#include <charconv>

namespace Tessary2 {

using tess::Framework;

namespace {
constexpr size_t kShortestAbVersionChange = 20;

template <class T> T* FindInScene(const tess::Component& c)
{
    tess::Scene* scene = c.GetNode().GetScene();
    return scene ? scene->FindComponent<T>(true) : nullptr;
}

// "[a:1,b:2]": the first and last characters go, the rest splits on "," and each entry on ":".
std::vector<std::vector<std::string>> Entries(const std::string& text)
{
    std::vector<std::vector<std::string>> entries;
    if (text.size() < 2) return entries;
    // "[]" leaves an empty body, which still gives one entry with a single empty part; the callers
    // drop it because it does not have two parts.
    std::string body = text.substr(1, text.size() - 2);
    // Keeps empty parts and gives at least one, even for empty text; "a:" gives "a" and an empty
    // part.
    auto split = [](const std::string& s, char c) {
        std::vector<std::string> parts;
        size_t pos = 0;
        while (true) {
            size_t at = s.find(c, pos);
            parts.push_back(s.substr(pos, at == std::string::npos ? std::string::npos : at - pos));
            if (at == std::string::npos) return parts;
            pos = at + 1;
        }
    };
    for (auto& entry : split(body, ',')) entries.push_back(split(entry, ':'));
    return entries;
}

// Skips an entry without exactly one colon or whose weight is not a whole number that fits:
// "a:1.5" stops at the dot and "a: 1" at the space. Of a repeated name the last valid weight
// stays.
std::map<std::string, int32_t> Weights(const std::string& text)
{
    std::map<std::string, int32_t> weights;
    for (auto& parts : Entries(text)) {
        if (parts.size() != 2) continue;
        int32_t value = 0;
        auto [end, ec] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), value);
        if (ec != std::errc() || end != parts[1].data() + parts[1].size()) continue;
        weights[parts[0]] = value;
    }
    return weights;
}
}  // namespace

void GameEntry::CollectFrameworkComponents()
{
    Base = Framework::Get<tess::BaseComponent>();
    Config = Framework::Get<tess::ConfigComponent>();
    DataTable = Framework::Get<tess::DataTableComponent>();
    Debugger = Framework::Get<tess::DebuggerComponent>();
    Download = Framework::Get<tess::DownloadComponent>();
    Event = Framework::Get<tess::EventComponent>();
    FileSystem = Framework::Get<tess::FileSystemComponent>();
    Localization = Framework::Get<tess::LocalizationComponent>();
    ObjectPool = Framework::Get<tess::ObjectPoolComponent>();
    Procedure = Framework::Get<tess::ProcedureComponent>();
    Resource = Framework::Get<tess::ResourceComponent>();
    Setting = Framework::Get<tess::SettingComponent>();
    Sound = Framework::Get<tess::SoundComponent>();
    UI = Framework::Get<tess::UIComponent>();
    WebRequest = Framework::Get<tess::WebRequestComponent>();
}

// A handle added to one of the collecting methods has to be reset here too, or it would outlive
// its component.
void GameEntry::ClearHandles()
{
    Base = nullptr;
    Config = nullptr;
    DataTable = nullptr;
    Debugger = nullptr;
    Download = nullptr;
    Event = nullptr;
    FileSystem = nullptr;
    Localization = nullptr;
    ObjectPool = nullptr;
    Procedure = nullptr;
    Resource = nullptr;
    Setting = nullptr;
    Sound = nullptr;
    UI = nullptr;
    WebRequest = nullptr;
    LevelData = nullptr;
    BuiltinData = nullptr;
    TextureSet = nullptr;
    Timer = nullptr;
    DataManager = nullptr;
    SqlManager = nullptr;
    TaskManager = nullptr;
    SpriteCollection = nullptr;
    ReDownload = nullptr;
    ShareComponent = nullptr;
    IAPMgr = nullptr;
    TaskMgr = nullptr;
    JigsawPuzzleGenerator = nullptr;
}

void GameEntry::OnStart()
{
    InitBuiltinComponents();
    InitCustomComponents();
    InitPlatformComponents();
    // The form groups get the game's canvases before the preload makes them.
    if (UI) UI->SetGroupHelperFactory([] { return std::make_unique<VexoGroupHelper>(); });
    if (BuiltinData && Config) BuiltinData->BuildInfo().Read(*Config);

    InitPlatform();
    InitTask();
    if (DataManager) {
        DataManager->KtData().Init();
        DataManager->LoadAccountId();
    }
    KTData::Event::Send(KTData::Event::app_launch(true));
    // Set last, so that a resume reported during start-up sends no app-open event.
    m_bIsInitCompleted = true;
}

void GameEntry::InitBuiltinComponents() { CollectFrameworkComponents(); }

// Two of the handles come from the framework, the others from a search of this node's scene. A
// scene without the component leaves null, so users have to check.
void GameEntry::InitCustomComponents()
{
    JigsawPuzzleGenerator = Framework::Get<JigsawPuzzleGeneratorComponent>();
    BuiltinData = FindInScene<BuiltinDataComponent>(*this);
    TextureSet = FindInScene<TextureSetComponent>(*this);
    Timer = FindInScene<TimerComponent>(*this);
    LevelData = Framework::Get<LevelDataComponent>();
    DataManager = FindInScene<DataManagerComponent>(*this);
    // The member of the same name hides the type inside this class, so the type is named with its
    // namespace; the same goes for ShareComponent.
    SqlManager = FindInScene<Tessary2::SqlManager>(*this);
    TaskManager = FindInScene<TaskManagerComponent>(*this);
    SpriteCollection = FindInScene<SpriteCollectionComponent>(*this);
    ReDownload = FindInScene<ReDownloadComponent>(*this);
    ShareComponent = FindInScene<Tessary2::ShareComponent>(*this);
}

void GameEntry::InitPlatformComponents()
{
    IAPMgr = FindInScene<IAPMgrComponent>(*this);
    TaskMgr = FindInScene<TasksMgrComponent>(*this);
}

void GameEntry::InitPlatform()
{
    // Guards the whole method: when a later start finds the platform up, the SDK, statistics and
    // backup are not started again.
    if (Platform::IsInited()) return;
    Platform::Init();
    KWJni::DoInitSdk();
    KWJni::CacheStartInterstitial();
    if (KWJni::IsLowEndDevice()) VLAd::EnablePlacement("banner_0", false);
    // The desktop never sleeps the screen under a running game; nothing to ask for.
    if (!VLSta::IsStarted()) {
        std::string abVersion = tess::Preferences::GetString("ab_version", "");
        std::string extra;
        // Device details go along until the second win is counted, and also when there is no data
        // manager to ask; otherwise the extra text is empty.
        if (!DataManager || DataManager->TotalGameWinCount() < 2) {
            tess::Json device = tess::Json::Object();
            device["os_info"] = tess::SystemInfo::OperatingSystem();
            device["os_type"] = tess::SystemInfo::DeviceModel();
            extra = device.Dump();
        }
        // One id serves both statistics and cloud backup; without a config it is empty.
        std::string appId = Config ? Config->GetString("Statistics.AppId") : std::string();
        VLSta::Start(appId, KWJni::GetDeviceId(), abVersion, std::string(), extra);
        CloudBackup::Runtime::VLCloud::Start(appId);
    }
    RoAdjust::Launch();
}

void GameEntry::InitTask()
{
    if (TaskMgr) TaskMgr->OnStartTasks();
}

void GameEntry::OnPause(bool pauseStatus)
{
    // A false status is the resume, the one case that is recorded.
    if (m_bIsInitCompleted && !pauseStatus) RoStaRecord::OnEventAppOpen();
}

void GameEntry::OnDestroy()
{
    // No handle may name a component of a scene that is going.
    ClearHandles();
}

std::map<std::string, int32_t> GameEntry::GetAbVersionOriginal()
{
    std::string v = KWJni::GetAppVersion().value_or("");
    return Weights(RoAppConfig::GetGameFunctionSettingString("08_ABVersionOriginal", "[" + v + ".0:1," + v + ".1:1]")
                       .value_or(""));
}

std::map<std::string, int32_t> GameEntry::GetLevelTestVersionOriginal()
{
    std::string v = KWJni::GetAppVersion().value_or("");
    return Weights(
        RoAppConfig::GetGameFunctionSettingString("08_LevelTestVersionOriginal", "[" + v + ".0:70," + v + ".1:30]")
            .value_or(""));
}

std::optional<std::map<std::string, std::string>> GameEntry::GetAbVersionChange()
{
    std::string text = RoAppConfig::GetGameFunctionSettingString("08_ABVersionChange", "[]").value_or("");
    // The fallback "[]" and other texts of 20 characters or fewer give no value. A longer text
    // gives a map, which is empty when no entry has exactly two parts; of a repeated name the last
    // one stays.
    if (text.size() <= kShortestAbVersionChange) return std::nullopt;
    std::map<std::string, std::string> change;
    for (auto& parts : Entries(text))
        if (parts.size() == 2) change[parts[0]] = parts[1];
    return change;
}

void GameEntry::TryOldVersionSetLevelAbVersion()
{
    if (!Setting) return;
    std::string value = Setting->GetString("ab_version", "");
    if (value.empty()) return;
    std::vector<std::string> parts;
    size_t pos = 0;
    while (true) {
        size_t at = value.find('.', pos);
        parts.push_back(value.substr(pos, at == std::string::npos ? std::string::npos : at - pos));
        if (at == std::string::npos) break;
        pos = at + 1;
    }
    if (parts.size() != 4) return;
    Setting->SetString("ab_version", value + "." + parts[3]);
}

}  // namespace Tessary2
