#include "driver/AudioToolWindows.h"

#include "driver/Driver.h"
#include "engine/core/Json.h"
#include "game/audio/AudioCustomPlugin.h"
#include "game/audio/AudioPluginMessageCenter.h"
#include "game/audio/FileOperationWindow.h"
#include "game/audio/UIAudioCustomPlugin.h"

#include <set>

namespace tess::drive {

namespace {

using namespace Rizuvuvidi::AudioPlugin::Runtime;

SoundConfigPtr FirstSound()
{
    for (auto& [group, table] : AudioCustomPlugin::GetAllSoundGroupConfigs())
        for (auto& [id, sound] : *table)
            if (sound) return sound;
    return nullptr;
}

// A listing of the sound root as the CDN would give it, made from the tables' own assets.
std::string SampleListing()
{
    const std::string root = AudioCustomPlugin::cdnConfigBasePath();
    Json directories = Json::Array();
    Json files = Json::Array();
    std::set<std::string> folders;
    auto assets = AudioCustomPlugin::LoadSoundAssetConfigs();
    for (auto& [name, record] : assets->Assets) {
        const std::string folder = record->AssetPath.value_or("");
        if (!folder.empty() && folders.insert(folder).second)
            directories.Push(Json{{"name", folder}, {"path", root + "/" + folder}});
        const std::string file = name + "." + record->Suffix.value_or("wav");
        files.Push(
            Json{{"name", file}, {"path", root + "/" + (folder.empty() ? "" : folder + "/") + file}, {"size", 1}});
    }
    return Json{{"path", root}, {"directories", directories}, {"files", files}}.Dump();
}

}  // namespace

bool OpenAudioToolWindow(Driver& driver, const std::string& name)
{
    static const std::set<std::string> windows{"UIAudioCustomPlugin", "EditWindow", "FileOperationWindow",
                                               "RecentlyPlayWindow"};
    if (!windows.contains(name)) return false;
    UIAudioCustomPlugin* tool = UIAudioCustomPlugin::OpenTool(driver.GetScene());
    if (name == "EditWindow") {
        AudioPluginMessageCenter::Publish(SoundMessage(AudioPluginMessageType::EditSound, FirstSound()));
    } else if (name == "FileOperationWindow") {
        if (auto* window = tool->GetFileOperationWindow()) {
            auto sound = FirstSound();
            window->Open(sound, tool->CurrentGroup(),
                         sound && sound->AssetNames && !sound->AssetNames->empty() ? sound->AssetNames->front()
                                                                                   : std::string());
            window->Initialize(SoundDirFileDeSerializer::DeserializeNewFormat(SampleListing()));
        }
    } else if (name == "RecentlyPlayWindow") {
        tool->OpenRecentlyPlayWindow();
    }
    return true;
}

}  // namespace tess::drive
