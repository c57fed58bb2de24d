// One call puts a picture on an element: raw images through the texture cache, images through
// the sprite-collection cache. A picture the resource system does not know leaves the element as
// it is.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"

#include <memory>
#include <string>

namespace tess {
class Image;
class RawImage;
class Texture;
}  // namespace tess

namespace Tessary2 {

class SetTextureExtensions {
public:
    // The texture shown, or none. An element already showing the picture keeps it unloaded. With
    // `largest`, the most pixels a side the picture is ever drawn at, only the copies that a
    // drawing of that size reads are kept; an element showing the picture smaller loads it again,
    // and so does one showing fewer copies than the whole picture when no `largest` is given.
    static tess::Task<std::shared_ptr<tess::Texture>>
    SetTextureByResourcesAsync(tess::RawImage* rawImage, std::string file, int priority, int updateRetryCount,
                               tess::CancellationToken token, int largest = 0);
    // 0 for an asset that does not exist, else the cache's serial id (-1 when the pool served it).
    static int SetTextureByResources(tess::RawImage* rawImage, const std::string& file);
    static tess::Task<std::shared_ptr<tess::Texture>> SetTextureByNetworkAsync(tess::RawImage* rawImage,
                                                                               std::string file,
                                                                               std::string saveFilePath,
                                                                               tess::CancellationToken token);
    static int SetTextureByNetwork(tess::RawImage* rawImage, const std::string& file, const std::string& saveFilePath);
    // A file of the texture container.
    static void SetTextureByFileSystem(tess::RawImage* rawImage, const std::string& file);

    // The canvas's width in the window's pixels: the most a picture is drawn at, as wide as the
    // canvas at most (a page's picture, a collection's cover); 0 without a scene.
    static int CanvasPixels();

    // The part after the last '/', cut before its first '.'.
    static std::string ShortName(const std::string& file);
};

class SetSpriteExtensions {
public:
    static tess::Task<> SetSpriteAsync(tess::Image* image, std::string collectionPath, std::string spritePath);
    static void SetSprite(tess::Image* image, const std::string& collectionPath, const std::string& spritePath);
};

}  // namespace Tessary2
