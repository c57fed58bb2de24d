#include "framework/base/FrameworkSetup.h"

#include "engine/scene/Node.h"
#include "framework/base/BaseComponent.h"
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

namespace tess {

namespace {
constexpr int kUISoundAgents = 8;
}

void AddFrameworkComponents(Node& node, const FrameworkOptions& options)
{
    node.AddComponent<BaseComponent>();
    auto* config = node.AddComponent<ConfigComponent>();
    if (!options.configFile.empty()) config->LoadFile(options.configFile);
    node.AddComponent<DataTableComponent>();
    node.AddComponent<DebuggerComponent>();
    node.AddComponent<DownloadComponent>();
    node.AddComponent<EventComponent>();
    node.AddComponent<FileSystemComponent>();
    node.AddComponent<LocalizationComponent>();
    node.AddComponent<ObjectPoolComponent>();
    node.AddComponent<ProcedureComponent>();
    auto* resources = node.AddComponent<ResourceComponent>();
    resources->SetReadOnlyPath(options.packageFolder);
    resources->Configure(*config);
    node.AddComponent<SettingComponent>();
    auto* sound = node.AddComponent<SoundComponent>();
    sound->AddSoundGroup("Music", {.agentCount = 1, .music = true});
    sound->AddSoundGroup("UISound", {.agentCount = kUISoundAgents});
    node.AddComponent<UIComponent>();
    node.AddComponent<WebRequestComponent>();
}

}  // namespace tess
