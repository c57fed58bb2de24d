/*
 * Opens the sound tool in the driver's scene, then brings up the window asked for and fills it
 * from the sound tables. The file window gets a listing built in memory, and the recent plays
 * window gets records made by playing short silent clips through the plugin's own calls. Those
 * records live in AudioCustomPlugin and not in a window, so a later open finds them again.
 */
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

// Takes the first entry that is not null, in the tables' own order. The result is null when there
// is none, so callers have to test it before reading asset names.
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
        // insert().second is true only the first time a folder is seen, so a folder shared by many
        // assets is listed once. An asset "click" in folder "ui" with no suffix gives the file
        // click.wav at root/ui/click.wav. With no folder it sits directly under the root and adds
        // no directory.
        if (!folder.empty() && folders.insert(folder).second)
            directories.Push(Json{{"name", folder}, {"path", root + "/" + folder}});
        const std::string file = name + "." + record->Suffix.value_or("wav");
        files.Push(
            Json{{"name", file}, {"path", root + "/" + (folder.empty() ? "" : folder + "/") + file}, {"size", 1}});
    }
    return Json{{"path", root}, {"directories", directories}, {"files", files}}.Dump();
}

// A tenth of a second of silence, as WAV.
std::string Silence()
{
    // 22050 / 10 gives 2205 samples, and at two bytes each 4410 bytes of data.
    const uint32_t rate = 22050, samples = rate / 10, bytes = samples * 2;
    std::string out = "RIFF";
    // WAV numbers are little-endian, so the lowest byte goes out first whatever the host's byte
    // order.
    auto put = [&](uint32_t v, int size) {
        for (int i = 0; i < size; ++i) out.push_back(char(v >> (8 * i)));
    };
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining header plus 4410 of
    // data is 4446.
    put(36 + bytes, 4);
    out += "WAVEfmt ";
    // The order is fixed by the format: chunk size, PCM, one channel, sample rate, bytes per
    // second, bytes per sample frame, bits per sample.
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    out += "data";
    put(bytes, 4);
    out.append(bytes, '\0');
    return out;
}

// Records of previews, as if the first sounds of the tables had been heard.
void SamplePlayRecords()
{
    int heard = 0;
    for (auto& [group, table] : AudioCustomPlugin::GetAllSoundGroupConfigs()) {
        for (auto& [id, sound] : *table) {
            // The limit of four counts over all groups together, and sounds without a usable asset
            // do not use it up.
            if (!sound || !sound->AssetNames || sound->AssetNames->empty() || heard >= 4) continue;
            auto asset = sound->GetAssetConfigByName(sound->AssetNames->front());
            if (!asset) continue;
            const std::string path =
                AudioCustomPlugin::GetSoundAsset(asset->AssetPath, sound->AssetNames->front(), asset->Suffix);
            AudioCustomPlugin::LabelPlayRecord(path, sound->Desc.value_or(""), sound->Name.value_or(""));
            // Plays the four sounds 1, 2, 3 and 1 times, so the records do not all show the same
            // count.
            for (int i = 0; i <= heard % 3; ++i)
                AudioCustomPlugin::PlayClip(AudioClip::Decode(Silence(), path), "Other", {}, path);
            ++heard;
        }
    }
}

}  // namespace

bool OpenAudioToolWindow(Driver& driver, const std::string& name)
{
    static const std::set<std::string> windows{"UIAudioCustomPlugin", "EditWindow", "FileOperationWindow",
                                               "RecentlyPlayWindow"};
    // Checked before the tool is opened, so an unknown name leaves the scene as it was.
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
        // Records that already exist are kept as they are, and opening the window again does not
        // add more plays.
        if (AudioCustomPlugin::GetPlayRecords().empty()) SamplePlayRecords();
        tool->OpenRecentlyPlayWindow();
    }
    return true;
}

}  // namespace tess::drive
