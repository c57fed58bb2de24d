// The asset paths that depend on the build: packed data tables and the development server.
#include "game/foundation/AssetUtility.h"

#include "game/shell/BuiltinDataComponent.h"
#include "game/shell/GameEntry.h"

#include <fmt/format.h>

namespace Tessary2 {

std::string AssetUtility::GetDataTableAsset(const std::string& assetName, bool fromBytes)
{
    bool packed = GameEntry::BuiltinData && GameEntry::BuiltinData->IsPackedDataTable(assetName);
    return fmt::format("{0}/{1}.{2}", packed ? "Assets/DataTables_Packed" : "Assets/DataTables", assetName,
                       fromBytes ? "bytes" : "txt");
}

std::string AssetUtility::GetEditorLevelAssetNetworkPath(const std::string& file)
{
    // Every occurrence goes in one pass, as a plain replace does.
    const std::string prefix = "Assets/";
    std::string relative;
    size_t from = 0;
    for (size_t at; (at = file.find(prefix, from)) != std::string::npos; from = at + prefix.size())
        relative.append(file, from, at - from);
    relative.append(file, from);
    std::string server = GameEntry::BuiltinData ? GameEntry::BuiltinData->GetBuildInfo().LevelAssetServerUrl : "";
    return fmt::format("{0}/{1}", server, relative);
}

}  // namespace Tessary2
