/*
 * Puts pictures on UI elements by handing requests to the shared components. A texture call wraps
 * the element and path in a SetRawImage for TextureSet, and a sprite call uses a WaitSetImage for
 * SpriteCollection. The calls for packaged resources first check that the asset exists, and the
 * awaitable one also skips loading when the element already shows a good enough picture. Without
 * the component needed, a call ends early with null, 0 or no effect.
 */
#include "game/foundation/SetTextureExtensions.h"

#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "framework/resource/ResourceComponent.h"
#include "game/foundation/SpriteCollectionComponent.h"
#include "game/foundation/TextureSetComponent.h"
#include "game/foundation/Utils.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <cmath>

namespace Tessary2 {

namespace {
bool AssetMissing(const std::string& file)
{
    // Only a definite NotExist counts as missing; other results let the request go on. Without the
    // resource component nothing can be loaded, so that counts as missing as well.
    return !GameEntry::Resource || GameEntry::Resource->HasAsset(file) == tess::HasAssetResult::NotExist;
}

// Whether a texture of the picture draws it as the whole picture would at up to `largest` pixels a
// side (0: at any size). The picture in full does, whatever the size: no copy draws it sharper.
bool Serves(const tess::Texture& texture, int largest)
{
    if (texture.LevelsLeftOut() == 0) return true;
    // With `largest` at 1080, a reduced copy of 1024x768 is refused and one of 2048x1536 is
    // accepted. With 0 only the full picture, accepted above, will do.
    return largest > 0 && std::max(texture.Width(), texture.Height()) >= largest;
}
}  // namespace

int SetTextureExtensions::CanvasPixels()
{
    tess::Scene* scene = Utils::Scene();
    // Width of the canvas in drawn pixels, rounded up so that a fraction is not lost: 1001 units
    // at scale 0.5 give 501. Without a scene the result is 0.
    return scene ? int(std::ceil(scene->CanvasSize().x * scene->DrawnScale())) : 0;
}

std::string SetTextureExtensions::ShortName(const std::string& file)
{
    std::string name = file.substr(file.rfind('/') == std::string::npos ? 0 : file.rfind('/') + 1);
    // Cuts at the first dot, not the last: "ui/bg/cat.small.png" gives "cat". A name without a dot
    // is kept whole.
    return name.substr(0, name.find('.'));
}

// `file` is taken by value because a coroutine can outlive its caller's arguments; a reference
// could dangle after the first suspension.
tess::Task<std::shared_ptr<tess::Texture>>
SetTextureExtensions::SetTextureByResourcesAsync(tess::RawImage* rawImage, std::string file, int priority,
                                                 int updateRetryCount, tess::CancellationToken token, int largest)
{
    tess::Ref<tess::RawImage> element(rawImage);
    if (!element || AssetMissing(file) || !GameEntry::TextureSet) co_return nullptr;
    // Compares names without folder and extension, as ShortName gives them. A reduced copy too
    // small for `largest` does not count, so the picture is then requested again at the larger
    // size.
    if (auto& shown = element->GetTexture(); shown && shown->Name() == ShortName(file) && Serves(*shown, largest))
        co_return shown;
    co_return co_await GameEntry::TextureSet->SetTextureByResourcesAsync(SetRawImage::Create(element.Get(), file),
                                                                         priority, updateRetryCount, token, largest);
}

int SetTextureExtensions::SetTextureByResources(tess::RawImage* rawImage, const std::string& file)
{
    // 0 tells the caller that no request was made; otherwise the number comes from TextureSet.
    if (AssetMissing(file) || !GameEntry::TextureSet) return 0;
    return GameEntry::TextureSet->SetTextureByResources(SetRawImage::Create(rawImage, file), 0);
}

// AssetMissing is not asked here, since the picture comes from the network and need not be among
// the packaged resources. Both strings are by value so that they last while the task is suspended.
tess::Task<std::shared_ptr<tess::Texture>> SetTextureExtensions::SetTextureByNetworkAsync(tess::RawImage* rawImage,
                                                                                          std::string file,
                                                                                          std::string saveFilePath,
                                                                                          tess::CancellationToken token)
{
    if (!GameEntry::TextureSet) co_return nullptr;
    co_return co_await GameEntry::TextureSet->SetTextureByNetworkAsync(SetRawImage::Create(rawImage, file),
                                                                       saveFilePath, token);
}

int SetTextureExtensions::SetTextureByNetwork(tess::RawImage* rawImage, const std::string& file,
                                              const std::string& saveFilePath)
{
    if (!GameEntry::TextureSet) return 0;
    return GameEntry::TextureSet->SetTextureByNetwork(SetRawImage::Create(rawImage, file), saveFilePath);
}

void SetTextureExtensions::SetTextureByFileSystem(tess::RawImage* rawImage, const std::string& file)
{
    if (GameEntry::TextureSet) GameEntry::TextureSet->SetTextureByFileSystem(SetRawImage::Create(rawImage, file));
}

tess::Task<> SetSpriteExtensions::SetSpriteAsync(tess::Image* image, std::string collectionPath, std::string spritePath)
{
    // The task simply completes and the image keeps what it shows, so a caller awaiting it cannot
    // tell this from a finished change.
    if (!GameEntry::SpriteCollection) co_return;
    co_await GameEntry::SpriteCollection->SetSpriteAsync(WaitSetImage::Create(image, collectionPath, spritePath));
}

// The counterpart for callers that do not await: it returns nothing to wait on and reports no
// result.
void SetSpriteExtensions::SetSprite(tess::Image* image, const std::string& collectionPath,
                                    const std::string& spritePath)
{
    if (GameEntry::SpriteCollection)
        GameEntry::SpriteCollection->SetSprite(WaitSetImage::Create(image, collectionPath, spritePath));
}

}  // namespace Tessary2
