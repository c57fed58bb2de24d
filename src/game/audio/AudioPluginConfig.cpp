/*
 * Builds the CDN addresses from a base address in the framework's config and the folder parts
 * stored in the asset. Every address except the upload one contains GetConfigBasePath, so a change
 * there moves downloads, listings and saves together.
 */
#include "game/audio/AudioPluginConfig.h"

#include "framework/config/ConfigComponent.h"

namespace Rizuvuvidi::AudioPlugin::Runtime {

AudioPluginConfig::AudioPluginConfig()
{
    // Without a config component the base address stays empty and IsValid returns false.
    if (auto* config = tess::Framework::Get<tess::ConfigComponent>())
        cdnBaseUrl = config->GetString(kCdnBaseUrlSetting);
}

AudioPluginConfig AudioPluginConfig::FromJson(const tess::Json& stored)
{
    AudioPluginConfig config;
    auto read = [&](const char* member, std::string& field) {
        // A missing or null member keeps its default.
        if (auto* value = stored.Find(member); value && !value->IsNull()) field = value->AsString();
    };
    read("projectName", config.projectName);
    read("branchName", config.branchName);
    read("soundFolderPath", config.soundFolderPath);
    read("configFolderPath", config.configFolderPath);
    return config;
}

bool AudioPluginConfig::IsValid() const
{
    return !cdnBaseUrl.empty() && !projectName.empty() && !branchName.empty() && !soundFolderPath.empty();
}

std::string AudioPluginConfig::GetRootDirectoryName() const
{
    if (soundFolderPath.empty()) return "Sound";
    std::string trimmed = soundFolderPath;
    while (!trimmed.empty() && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
    // Both slash kinds separate segments, and trailing ones are already gone: "Assets/Sound/"
    // becomes "Assets/Sound" and then "Sound".
    auto slash = trimmed.find_last_of("/\\");
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string AudioPluginConfig::GetConfigBasePath() const
{
    // Project P, branch B and folder "Assets/Sound" give "SoundProjects/P/B/Sound".
    return "SoundProjects/" + projectName + "/" + branchName + "/" + GetRootDirectoryName();
}

std::string AudioPluginConfig::GetCdnSoundUrl() const { return cdnBaseUrl + "/" + GetConfigBasePath(); }

std::string AudioPluginConfig::GetDirectoryUrl() const
{
    return cdnBaseUrl + getDirectoryApiPath + "?searchDir=" + GetConfigBasePath();
}

std::string AudioPluginConfig::GetUploadUrl() const { return cdnBaseUrl + uploadApiPath; }

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
