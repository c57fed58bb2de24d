/*
 * Builds resource keys by putting a short name, number or language into a fixed path pattern.
 * Nothing here checks that the asset exists, so a misspelt name still yields a well-formed key.
 * The level picture and souvenir methods go through GroupOf and can therefore throw; the config
 * and dictionary methods share one helper that picks the extension. Only the dictionary key
 * depends on outside state, the current language.
 */
#include "game/foundation/AssetUtility.h"

#include "engine/core/Error.h"
#include "framework/localization/LocalizationComponent.h"

#include <fmt/format.h>

namespace Tessary2 {

namespace {
// `text` is the extension of the readable form, without a dot; it is used when `fromBytes` is
// false.
const char* Extension(bool fromBytes, const char* text) { return fromBytes ? "bytes" : text; }
}  // namespace

std::string AssetUtility::GroupOf(const std::string& assetName)
{
    // Searches from the end because a group may itself contain dashes: "mz2-landmarks-113" gives
    // "mz2-landmarks".
    auto dash = assetName.rfind('-');
    if (dash == std::string::npos)
        tess::Throw(tess::ErrorKind::Argument, "AssetUtility", "the asset name " + assetName + " has no group");
    return assetName.substr(0, dash);
}

std::string AssetUtility::GetLevelTextureAsset(const std::string& assetName)
{
    // "mz2-landmarks-113" becomes "Assets/LevelOrgs/mz2-landmarks/mz2-landmarks-113.png"; the file
    // keeps the full name, group included.
    return fmt::format("Assets/LevelOrgs/{0}/{1}.png", GroupOf(assetName), assetName);
}

std::string AssetUtility::GetLevelIconAsset(const std::string& assetName)
{
    // Pass the bare level name: "icon-" is added to the file name only, after the group has been
    // worked out.
    return fmt::format("Assets/LevelIcons/{0}/icon-{1}.png", GroupOf(assetName), assetName);
}

std::string AssetUtility::GetLevelTemplateTextureAsset(const std::string& assetName)
{
    return fmt::format("Assets/LevelTemplateArt/template-{0}.png", assetName);
}

std::string AssetUtility::GetLevelCategoriesIconAsset(const std::string& assetName)
{
    return fmt::format("Assets/UI/UISprites/liebie/{0}.png", assetName);
}

std::string AssetUtility::GetLevelPostcardBannerIconAsset(const std::string& assetName)
{
    return fmt::format("Assets/UI/UISprites/postcardBanners/{0}.png", assetName);
}

std::string AssetUtility::GetChallengeTrophyPath(int month)
{
    // The month is neither padded nor range-checked: 3 gives "trophy_3.png".
    return fmt::format("Assets/ChallengeTrophy/trophy_{0}.png", month);
}

std::string AssetUtility::GetFramesPath(const std::string& frameName)
{
    return fmt::format("Assets/CompletedFrames/{0}.png", frameName);
}

std::string AssetUtility::GetFramesIconPath(const std::string& frameName)
{
    return fmt::format("Assets/CompletedFrames/{0}_icon.png", frameName);
}

std::string AssetUtility::GetPuzzleOutlinesPath(int pieceCount)
{
    // Takes the total number of pieces, unlike GetPuzzleGeneratorPath, which takes the columns of
    // one side.
    return fmt::format("Assets/UI/UISprites/jigsawPieceMask/Outlines_ABTest/PuzzleOutline{0}.png", pieceCount);
}

std::string AssetUtility::GetPuzzleGeneratorPath(int columnCount)
{
    // Generators are square, so the one count fills both places: 8 gives "Generator_8x8.prefab".
    return fmt::format("Assets/PuzzleGenerators/Generator_{0}x{1}.prefab", columnCount, columnCount);
}

std::string AssetUtility::GetJourneyCountryAsset(const std::string& fileName)
{
    return fmt::format("Assets/JourneyCountrys/{0}.png", fileName);
}

std::string AssetUtility::GetJourneySouvenirsAsset(const std::string& assetName)
{
    // The group is worked out (and so required) but the folder does not use it.
    return fmt::format("Assets/JourneySouvenirs/{1}.png", GroupOf(assetName), assetName);
}

std::string AssetUtility::GetConfigAsset(const std::string& assetName, bool fromBytes)
{
    return fmt::format("Assets/Configs/{0}.{1}", assetName, Extension(fromBytes, "txt"));
}

std::string AssetUtility::GetDictionaryAsset(const std::string& assetName, bool fromBytes)
{
    auto* localization = tess::Framework::Get<tess::LocalizationComponent>();
    // The language is read on every call, so a key built before a language change still points to
    // the old folder. Without a localization component the language part is empty.
    std::string language = localization ? localization->Language() : std::string();
    return fmt::format("Assets/Localization/{0}/Dictionaries/{1}.{2}", language, assetName,
                       Extension(fromBytes, "xml"));
}

std::string AssetUtility::GetFontAsset(const std::string& assetName)
{
    return fmt::format("Assets/Fonts/{0}.ttf", assetName);
}

std::string AssetUtility::GetMusicAsset(const std::string& assetName)
{
    return fmt::format("Assets/Music/{0}.mp3", assetName);
}

std::string AssetUtility::GetSoundAsset(const std::string& assetName)
{
    return fmt::format("Assets/Sounds/{0}.wav", assetName);
}

std::string AssetUtility::GetUISoundAsset(const std::string& assetName, const std::string& suffix)
{
    // `suffix` is the extension without its dot, which the pattern supplies.
    return fmt::format("Assets/UISounds/{0}.{1}", assetName, suffix);
}

std::string AssetUtility::GetEntityAsset(const std::string& assetName)
{
    return fmt::format("Assets/Entities/{0}.prefab", assetName);
}

std::string AssetUtility::GetAdConfigAsset(const std::string& assetName)
{
    return fmt::format("Assets/AdConfigs/{0}.json", assetName);
}

std::string AssetUtility::GetSceneAsset(const std::string& assetName)
{
    // kSceneExtension already carries its dot, so the pattern has none between the two parts.
    return fmt::format("Assets/Scenes/{0}{1}", assetName, kSceneExtension);
}

}  // namespace Tessary2
