// The one place where a short asset name becomes the key under which the resource system loads
// it, so the folder layout of the game's resources is fixed here. Keys begin with "Assets/", use
// "/" and end in an extension. A level picture's name is group-number ("mz2-landmarks-113"):
// pictures of one group share a folder named after the part before the last "-".
#pragma once

#include <string>

namespace Tessary2 {

class AssetUtility {
public:
    // A name without "-" is an Error(Argument): it has no group.
    static std::string GetLevelTextureAsset(const std::string& assetName);
    static std::string GetLevelIconAsset(const std::string& assetName);
    static std::string GetLevelTemplateTextureAsset(const std::string& assetName);
    static std::string GetLevelCategoriesIconAsset(const std::string& assetName);
    static std::string GetLevelPostcardBannerIconAsset(const std::string& assetName);
    static std::string GetChallengeTrophyPath(int month);
    static std::string GetFramesPath(const std::string& frameName);
    static std::string GetFramesIconPath(const std::string& frameName);
    // The outline layout in use is the phase-test one.
    static std::string GetPuzzleOutlinesPath(int pieceCount);
    static std::string GetPuzzleGeneratorPath(int columnCount);
    static std::string GetJourneyCountryAsset(const std::string& fileName);
    static std::string GetJourneySouvenirsAsset(const std::string& assetName);
    static std::string GetConfigAsset(const std::string& assetName, bool fromBytes);
    // Below "Assets/DataTables_Packed" for the tables the build ships packed.
    static std::string GetDataTableAsset(const std::string& assetName, bool fromBytes);
    // Below the current language's folder.
    static std::string GetDictionaryAsset(const std::string& assetName, bool fromBytes);
    static std::string GetFontAsset(const std::string& assetName);
    static std::string GetMusicAsset(const std::string& assetName);
    static std::string GetSoundAsset(const std::string& assetName);
    static std::string GetUISoundAsset(const std::string& assetName, const std::string& suffix);
    static std::string GetEntityAsset(const std::string& assetName);
    static std::string GetAdConfigAsset(const std::string& assetName);
    static std::string GetSceneAsset(const std::string& assetName);
    // The development server's address of a key, with every "Assets/" taken out.
    static std::string GetEditorLevelAssetNetworkPath(const std::string& file);
    static bool GetEditorLevelAssetIsExclude(const std::string&) { return false; }

    static constexpr const char* kSceneExtension = ".xml";

private:
    static std::string GroupOf(const std::string& assetName);
};

}  // namespace Tessary2
