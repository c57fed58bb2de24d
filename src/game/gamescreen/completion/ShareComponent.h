// Composes a finished picture off screen (the level picture, the piece outlines, the frame and the
// watermark), writes it as a PNG file under "images" in the persistent data folder, and shares it
// through the system's share sheet or saves it into the photo album, asking for the storage
// permission first. One composition at a time: its objects are shared by every request. It is
// also the game's one listener of storage failures, which it tells the player of with a toast.
//
// Layout, under the component's node: "Composition" (kept inactive; its size is the output's),
// and in it "LevelIcon" (a raw image, holding "Outline" and "Watermark") and "Frame" (a raw
// image whose base size is the frame picture's full size in the frame table's inner-width units).
#pragma once

#include "engine/core/Task.h"
#include "framework/base/FrameworkComponent.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tess {
class Node;
class RawImage;
class Texture;
struct Bitmap;
}  // namespace tess

namespace Tessary2 {

class ShareComponent final : public tess::FrameworkComponent {
public:
    static constexpr const char* PHOTO_PERMISSION_STR_ANDROID = "android.permission.WRITE_EXTERNAL_STORAGE";
    static constexpr const char* kDefaultName = "share_image";
    static constexpr const char* kFolder = "images";
    static constexpr float kMinWidth = 1024;  // a smaller picture is composed at 1024 x 1024
    static constexpr float kToastSeconds = 3;

    using SaveCallback = std::function<void(bool success)>;

    // Sets up the composition and shares it; returns at once. The outcome arrives only as
    // `VLNimboShare::eventShareResult`.
    void ShareToOther(std::shared_ptr<tess::Texture> imageTexture, std::shared_ptr<tess::Texture> outlineTexture,
                      std::shared_ptr<tess::Texture> frameTexture, float frameInnerWidth, bool isRemoveWatermark,
                      const std::string& imageSavedName);
    // Sets up the composition and saves it into the album; returns at once. `callback` hears
    // whether a file was handed to the album; a refused permission never calls it.
    void SaveToAlbum(std::shared_ptr<tess::Texture> imageTexture, std::shared_ptr<tess::Texture> outlineTexture,
                     std::shared_ptr<tess::Texture> frameTexture, float frameInnerWidth, SaveCallback callback,
                     bool isRemoveWatermark);

    // Renders the composition and writes the file; its full path, or empty when anything failed.
    tess::Task<std::string> SaveImageForSharing(std::string imageSavedName);
    // The file a name is written to.
    static std::string ImagePath(const std::string& imageSavedName);
    // The name a share writes: the picture, whether the watermark was removed and the outline's
    // piece-count index, letters and digits only, each letter mirrored within its case.
    static std::string ImageSavedName(const std::string& pictureUniqueName, bool isRemoveWatermark, int outlineIndex);
    // The position of a piece count among the reward map's keys; -1 for another count.
    static int OutlineIndex(int pieceCount);

    void OnRequestSavePhotoPermissionsResult(const std::map<std::string, int32_t>& results);
    void OnIOExceptionEvent();
    static void ShowStorageToast();

    // -- what a test reads --
    glm::vec2 OutputSize() const;
    tess::Node* Composition() const { return m_composition; }

    // -- scene references --
    tess::Node* m_composition = nullptr;  // children: live as long as the component
    tess::RawImage* m_imageLevelIcon = nullptr;
    tess::RawImage* m_outlineImage = nullptr;
    tess::RawImage* m_imageFrame = nullptr;
    tess::Node* m_goWatermark = nullptr;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void SetUpComposition(std::shared_ptr<tess::Texture> imageTexture, std::shared_ptr<tess::Texture> outlineTexture,
                          std::shared_ptr<tess::Texture> frameTexture, float frameInnerWidth, bool isRemoveWatermark);
    tess::Task<> ShareToOtherAsync(std::string imageSavedName);
    tess::Task<> SaveToAlbumAsync(SaveCallback callback);
    tess::Task<std::shared_ptr<tess::Bitmap>> GetShareableTexture();
    tess::Task<std::shared_ptr<tess::Bitmap>> GetScreenshotTexture(glm::ivec2 size);

    SaveCallback m_saveToAlbumCallback;
    bool m_bPermissionSubscribed = false;
};

}  // namespace Tessary2
