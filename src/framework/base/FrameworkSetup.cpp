/*
 * Builds the framework on a node in two sizes, a small set for a first scene and the full set for
 * the game. Both follow the same chain: the config is loaded, the resource component is configured
 * from it, and the language terms are loaded through the resources. The config path comes from the
 * options or, failing that, from the package's version list.
 */
#include "framework/base/FrameworkSetup.h"

#include "engine/core/Error.h"
#include "engine/scene/Node.h"
#include "framework/base/BaseComponent.h"
#include "framework/config/ConfigComponent.h"
#include "framework/datatable/DataTableComponent.h"
#include "framework/entity/EntityComponent.h"
#include "framework/event/EventComponent.h"
#include "framework/filesystem/FileSystemComponent.h"
#include "framework/localization/LocalizationComponent.h"
#include "framework/pool/ObjectPoolComponent.h"
#include "framework/procedure/ProcedureComponent.h"
#include "framework/resource/PackageAssets.h"
#include "framework/resource/PackageKeys.h"
#include "framework/resource/ResourceComponent.h"
#include "framework/resource/VersionList.h"
#include "framework/scene/SceneComponent.h"
#include "framework/setting/SettingComponent.h"
#include "framework/sound/SoundComponent.h"
#include "framework/ui/UIComponent.h"
#include "framework/web/WebRequestComponent.h"

namespace tess {

namespace {
constexpr int kUISoundAgents = 8;

// The package's own config, read before the resource system is configured (the config may make it
// updatable), so from the package's list alone.
std::filesystem::path PackageConfig(const std::filesystem::path& package)
{
    auto list = VersionList::ReadPackage(package / std::string(VersionList::FileName));
    // An unreadable list or a missing config entry gives an empty path. Callers then skip loading,
    // so the getters return their defaults instead of the setup failing.
    if (!list) return {};
    auto* entry = list->Find(PackageKeys::Config);
    return entry ? package / entry->file : std::filesystem::path();
}
}  // namespace

void AddSplashFrameworkComponents(Node& node, const FrameworkOptions& options)
{
    auto* config = node.AddComponent<ConfigComponent>();
    auto configFile = options.configFile.empty() ? PackageConfig(options.packageFolder) : options.configFile;
    // Must come before Configure below, which takes its settings from this component.
    if (!configFile.empty()) config->LoadFile(configFile);
    auto* localization = node.AddComponent<LocalizationComponent>();
    auto* resources = node.AddComponent<ResourceComponent>();
    resources->SetReadOnlyPath(options.packageFolder);
    resources->Configure(*config);
    localization->LoadTermsOf(*resources);
    PackageAssets::Install(options.packageFolder);
}

// Does not look for components added by the splash variant. If both sets are alive, two of some
// classes are registered and Framework::Get returns the one constructed first.
void AddFrameworkComponents(Node& node, const FrameworkOptions& options)
{
    node.AddComponent<BaseComponent>();
    auto* config = node.AddComponent<ConfigComponent>();
    auto configFile = options.configFile.empty() ? PackageConfig(options.packageFolder) : options.configFile;
    if (!configFile.empty()) config->LoadFile(configFile);
    node.AddComponent<DataTableComponent>();
    node.AddComponent<DebuggerComponent>();
    node.AddComponent<DownloadComponent>();
    node.AddComponent<EntityComponent>();
    node.AddComponent<EventComponent>();
    node.AddComponent<FileSystemComponent>();
    // Added here to keep its place in the component order; its terms wait until the resource
    // component has been configured.
    auto* localization = node.AddComponent<LocalizationComponent>();
    node.AddComponent<ObjectPoolComponent>();
    node.AddComponent<ProcedureComponent>();
    auto* resources = node.AddComponent<ResourceComponent>();
    resources->SetReadOnlyPath(options.packageFolder);
    resources->Configure(*config);
    localization->LoadTermsOf(*resources);
    PackageAssets::Install(options.packageFolder);
    node.AddComponent<SceneComponent>();
    node.AddComponent<SettingComponent>();
    auto* sound = node.AddComponent<SoundComponent>();
    // Music gets a single agent and is marked as music; interface sounds get kUISoundAgents agents
    // and leave the music flag at its default.
    sound->AddSoundGroup("Music", {.agentCount = 1, .music = true});
    sound->AddSoundGroup("UISound", {.agentCount = kUISoundAgents});
    node.AddComponent<UIComponent>();
    node.AddComponent<WebRequestComponent>();
}

}  // namespace tess
