/*
 * Turns an asset name into a node tree, waiting only when a resource component exists.
 */
#include "framework/resource/LayoutAsset.h"

#include "engine/scene/Layout.h"
#include "framework/resource/ResourceComponent.h"

namespace tess {

Task<std::unique_ptr<Node>> LoadLayoutAsset(std::string assetName)
{
    auto* resources = Framework::Get<ResourceComponent>();
    if (!resources) co_return Layout::Load(assetName);
    AssetRef asset = co_await resources->LoadAssetAsync(assetName);
    // `Text()` views the asset's bytes, which `asset` keeps alive.
    co_return Layout::Parse(asset->Text(), assetName);
}

}  // namespace tess
