// Where the audio package's tables live on the CDN: a base address and two service paths fixed
// for the build, and a project, a branch and a sound folder stored in the package's configuration
// asset "AudioPluginConfig". The base address is the config setting "AudioPlugin.CdnBaseUrl"
// (empty when the build names none, which makes the record invalid).
#pragma once

#include "engine/core/Json.h"

#include <string>

namespace Rizuvuvidi::AudioPlugin::Runtime {

class AudioPluginConfig {
public:
    static constexpr const char* kCdnBaseUrlSetting = "AudioPlugin.CdnBaseUrl";

    // Every field at its default; the base address from the running framework's config.
    AudioPluginConfig();
    // The stored asset: its four public members over the defaults. A member of the wrong kind is
    // an Error(Json).
    static AudioPluginConfig FromJson(const tess::Json& stored);

    // Stored in the asset.
    std::string projectName = "Corvane1";
    std::string branchName = "TestDemo";
    std::string soundFolderPath = "Assets/Sound";       // only its last segment is used
    std::string configFolderPath = "Assets/Resources";  // kept; nothing reads it

    // The base address, the project, the branch and the sound folder are all given.
    bool IsValid() const;
    // The last segment of the sound folder ("Sound" when none is set).
    std::string GetRootDirectoryName() const;
    // "SoundProjects/{project}/{branch}/{root}", without leading or trailing "/".
    std::string GetConfigBasePath() const;
    // The sound root's address: base + "/" + GetConfigBasePath().
    std::string GetCdnSoundUrl() const;
    // The listing request; the path goes unescaped.
    std::string GetDirectoryUrl() const;
    std::string GetUploadUrl() const;

    const std::string& CdnBaseUrl() const { return cdnBaseUrl; }

private:
    std::string cdnBaseUrl;  // scheme and host, without a trailing "/"
    std::string uploadApiPath = "/it-api/tool/uploadCdnFile";
    std::string getDirectoryApiPath = "/it-api/tool/getCdnContents";
};

}  // namespace Rizuvuvidi::AudioPlugin::Runtime
