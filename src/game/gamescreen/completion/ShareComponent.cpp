/*
 * Builds a picture from scene nodes, captures it off screen, writes it as a PNG and hands the file
 * to the share sheet or the album. Both public requests fill the composition at once and leave the
 * rest to a detached coroutine, which meets the other in SaveImageForSharing. A successful capture
 * releases the level picture, so each request has to set up the composition again. An album save
 * may pause for the permission: the request's callback and its composition then wait for the
 * answer. Storage failures, from here or from the crash reporter's event, share one toast.
 */
#include "game/gamescreen/completion/ShareComponent.h"

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/io/File.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/SceneRenderer.h"
#include "framework/ui/UIComponent.h"
#include "game/analytics/CrashReporter.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/EnumUIForm.h"
#include "game/foundation/FormParams.h"
#include "game/foundation/LocalizationMgr.h"
#include "game/foundation/UIExtension.h"
#include "game/foundation/Utilities.h"
#include "game/platform/KWJni.h"
#include "game/platform/VLNimboShare.h"
#include "game/platform/VLPermissions.h"
#include "game/shell/GameEntry.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>

namespace Tessary2 {

namespace {
constexpr const char* kShareText = "Share Picture";
constexpr unsigned kPictureMode = 0644;  // a picture the player may open elsewhere

// The kinds of error that the callers turn into a toast or a failed save; they rethrow the others.
bool IsStorageError(const tess::Error& e)
{
    using K = tess::ErrorKind;
    return e.Kind() == K::IO || e.Kind() == K::FileNotFound || e.Kind() == K::DirectoryNotFound;
}
}  // namespace

void ShareComponent::OnCreate()
{
    FrameworkComponent::OnCreate();
    tess::Node& n = GetNode();
    m_composition = n.FindDeep("Composition");
    // Gives null for a missing node as well as for a node without a RawImage, so the code below
    // tests these pointers before use.
    auto raw = [&n](const char* name) {
        tess::Node* node = n.FindDeep(name);
        return node ? node->GetComponent<tess::RawImage>() : nullptr;
    };
    m_imageLevelIcon = raw("LevelIcon");
    m_outlineImage = raw("Outline");
    m_imageFrame = raw("Frame");
    m_goWatermark = n.FindDeep("Watermark");
    if (m_composition) m_composition->SetActive(false);
}

void ShareComponent::OnStart()
{
    FrameworkComponent::OnStart();
    CrashReporter::OnIOExceptionEvent.Add(this, &ShareComponent::OnIOExceptionEvent);
}

void ShareComponent::OnDestroy()
{
    CrashReporter::OnIOExceptionEvent.Remove(this, &ShareComponent::OnIOExceptionEvent);
    // The permission listener is present only while an answer is awaited. It has to go with the
    // component, or a late answer would call a destroyed object.
    if (m_bPermissionSubscribed)
        VLPermissions::eventResult.Remove(this, &ShareComponent::OnRequestSavePhotoPermissionsResult);
    m_bPermissionSubscribed = false;
    FrameworkComponent::OnDestroy();
}

// -- names and paths --

int ShareComponent::OutlineIndex(int pieceCount)
{
    const auto& keys = DataManagerComponent::PuzzlePieceCountRewardMapKeys();
    auto it = std::find(keys.begin(), keys.end(), pieceCount);
    // The iterator's distance from the start is the index: a count equal to the third key gives 2.
    return it == keys.end() ? -1 : static_cast<int>(it - keys.begin());
}

std::string ShareComponent::ImageSavedName(const std::string& pictureUniqueName, bool isRemoveWatermark,
                                           int outlineIndex)
{
    // For the picture "p1" with its watermark removed and outline 2 this is "p1-True-2", before
    // the filter and the letter change. Each part belongs in the name, because different versions
    // of a picture would otherwise share one file.
    std::string text = fmt::format("{}-{}-{}", pictureUniqueName, isRemoveWatermark ? "True" : "False", outlineIndex);
    return Utilities::SimpleEncrypt(Utilities::FilterLettersAndDigits(text));
}

std::string ShareComponent::ImagePath(const std::string& imageSavedName)
{
    // The conditional yields a temporary string, which the const reference keeps alive to the end
    // of the function. Album saves pass an empty name, so they all write to the same default file.
    const std::string& name = imageSavedName.empty() ? std::string(kDefaultName) : imageSavedName;
    return tess::Framework::PersistentDataPath() + "/" + kFolder + "/" + name + ".png";
}

// -- the composition --

void ShareComponent::SetUpComposition(std::shared_ptr<tess::Texture> imageTexture,
                                      std::shared_ptr<tess::Texture> outlineTexture,
                                      std::shared_ptr<tess::Texture> frameTexture, float frameInnerWidth,
                                      bool isRemoveWatermark)
{
    if (!m_imageLevelIcon) return;
    m_imageLevelIcon->SetTexture(imageTexture);
    // The native size has to be set first, since the width test and the frame's scale are based on
    // it.
    m_imageLevelIcon->SetNativeSize();
    tess::Node& icon = m_imageLevelIcon->GetNode();
    // A 512-wide picture is enlarged to 1024 x 1024, while a 2048-wide one keeps its size. The
    // width is read after this, so that the frame fits the enlarged picture.
    if (icon.Size().x < kMinWidth) icon.EditRect().sizeDelta = {kMinWidth, kMinWidth};
    float width = icon.Size().x;

    // A frame whose opening has no width cannot be fitted: the picture goes without one.
    bool framed = frameTexture && frameInnerWidth > 0;
    if (m_imageFrame) {
        tess::Node& frame = m_imageFrame->GetNode();
        frame.SetActive(framed);
        if (framed) {
            m_imageFrame->SetTexture(frameTexture);
            // Makes the frame's opening as wide as the picture: a width of 1024 and an inner width
            // of 512 give a scale of 2. The same factor on both axes keeps the frame's
            // proportions.
            float scale = width / frameInnerWidth;
            frame.EditRect().scale = {scale, scale};
        }
    }
    // The optional layers are switched on or off for each request, as the nodes still hold the
    // state of the previous one.
    if (m_goWatermark) m_goWatermark->SetActive(!isRemoveWatermark);
    if (m_outlineImage) {
        m_outlineImage->GetNode().SetActive(outlineTexture != nullptr);
        if (outlineTexture) m_outlineImage->SetTexture(outlineTexture);
    }
}

// The frame surrounds the picture, so when it is active its scaled size is the output's: a 640 x
// 640 frame at scale 2 gives 1280 x 1280. Otherwise the picture's own size counts. Fractions are
// cut off because the capture takes whole pixels, and {0, 0} makes the capture return nothing.
glm::vec2 ShareComponent::OutputSize() const
{
    if (m_imageFrame && m_imageFrame->GetNode().ActiveSelf()) {
        const tess::Node& frame = m_imageFrame->GetNode();
        return {std::trunc(frame.Size().x * frame.Rect().scale.x), std::trunc(frame.Size().y * frame.Rect().scale.y)};
    }
    if (!m_imageLevelIcon) return {0, 0};
    glm::vec2 size = m_imageLevelIcon->GetNode().Size();
    return {std::trunc(size.x), std::trunc(size.y)};
}

void ShareComponent::ShareToOther(std::shared_ptr<tess::Texture> imageTexture,
                                  std::shared_ptr<tess::Texture> outlineTexture,
                                  std::shared_ptr<tess::Texture> frameTexture, float frameInnerWidth,
                                  bool isRemoveWatermark, const std::string& imageSavedName)
{
    SetUpComposition(std::move(imageTexture), std::move(outlineTexture), std::move(frameTexture), frameInnerWidth,
                     isRemoveWatermark);
    // The coroutine is detached, so the caller gets control back without waiting for the file.
    ShareToOtherAsync(imageSavedName).Detach();
}

void ShareComponent::SaveToAlbum(std::shared_ptr<tess::Texture> imageTexture,
                                 std::shared_ptr<tess::Texture> outlineTexture,
                                 std::shared_ptr<tess::Texture> frameTexture, float frameInnerWidth,
                                 SaveCallback callback, bool isRemoveWatermark)
{
    SetUpComposition(std::move(imageTexture), std::move(outlineTexture), std::move(frameTexture), frameInnerWidth,
                     isRemoveWatermark);
    SaveToAlbumAsync(std::move(callback)).Detach();
}

// -- capture and file --

tess::Task<std::string> ShareComponent::SaveImageForSharing(std::string imageSavedName)
{
    std::string path = ImagePath(imageSavedName);
    try {
        // Inside the try, so a folder that cannot be created ends as an empty path, like a failed
        // write.
        tess::File::CreateDirectories(std::filesystem::path(path).parent_path());
        float width = m_imageLevelIcon ? m_imageLevelIcon->GetNode().Size().x : kMinWidth;
        if (m_goWatermark) {
            // Keeps the watermark in proportion to the picture: scale 1 at a width of 1024, 2 at
            // 2048. It has to be set before the capture below.
            float scale = width / kMinWidth;
            m_goWatermark->EditRect().scale = {scale, scale};
        }
        std::shared_ptr<tess::Bitmap> image = co_await GetShareableTexture();
        // No bitmap, or an empty one, is reported the same way as an error: callers only test
        // whether the path is empty.
        if (!image || image->Empty()) co_return std::string();
        tess::File::WriteAtomic(path, tess::EncodePng(*image), kPictureMode);
    } catch (const tess::Error& e) {
        tess::Log::Warn("ShareComponent: the picture was not written: {}", e.Message());
        co_return std::string();
    }
    co_return path;
}

tess::Task<std::shared_ptr<tess::Bitmap>> ShareComponent::GetShareableTexture()
{
    glm::vec2 size = OutputSize();
    co_return co_await GetScreenshotTexture({static_cast<int>(size.x), static_cast<int>(size.y)});
}

tess::Task<std::shared_ptr<tess::Bitmap>> ShareComponent::GetScreenshotTexture(glm::ivec2 size)
{
    // A missing composition or a size without area gives null, which SaveImageForSharing turns
    // into an empty path.
    if (!m_composition || size.x <= 0 || size.y <= 0) co_return nullptr;
    co_await tess::NextFrame();
    tess::SceneRenderer* renderer = tess::SceneRenderer::Current();
    if (!renderer) tess::Throw(tess::ErrorKind::Render, "ShareComponent", "nothing can draw the picture here");
    // Shown only while it is drawn off screen, so the screen never shows it.
    m_composition->EditRect().sizeDelta = glm::vec2(size);
    m_composition->SetActive(true);
    std::shared_ptr<tess::Bitmap> image;
    try {
        image = std::make_shared<tess::Bitmap>(renderer->Capture(*m_composition, 1));
    } catch (...) {
        // The composition must be hidden on failure too, or it would stay visible on the screen;
        // the error then goes on to the caller.
        m_composition->SetActive(false);
        throw;
    }
    m_composition->SetActive(false);
    co_await tess::NextFrame();
    // Drops this image's hold on the level picture once it has been captured. A second capture
    // without a new SetUpComposition would lack it.
    if (m_imageLevelIcon) m_imageLevelIcon->SetTexture(nullptr);
    co_return image;
}

// -- share --

tess::Task<> ShareComponent::ShareToOtherAsync(std::string imageSavedName)
{
    // Raised before the first wait, so it covers the writing of the file as well. Each failure
    // handled below lowers it again; after a successful hand-over it is left raised.
    KWJni::SetIsPausedByApp(true);
    std::string path = co_await SaveImageForSharing(imageSavedName);
    if (path.empty()) {
        // No share sheet will open, so no pause of its own will lower the flag.
        KWJni::SetIsPausedByApp(false);
        ShowStorageToast();
        co_return;
    }
    glm::vec2 screen = GameEntry::UI ? GameEntry::UI->GetNode().Size() : glm::vec2(1080, 1920);
    int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
    // A rectangle of half the screen's width and height, centred: 1080 x 1920 gives x 270, y 480,
    // width 540, height 960.
    tess::Rect source{static_cast<float>(w / 2 - w / 4), static_cast<float>(h / 2 - h / 4), w * 0.5f, h * 0.5f};
    try {
        VLNimboShare::ShareViaOS(std::string(kShareText), std::string(), path, source);
    } catch (const tess::Error& e) {
        // Lowered before the kind of error is examined, so the flag does not stay up when the
        // error is rethrown.
        KWJni::SetIsPausedByApp(false);
        if (!IsStorageError(e)) throw;
        tess::Log::Warn("ShareComponent: the picture could not be shared: {}", e.Message());
        ShowStorageToast();
    }
}

// -- save --

tess::Task<> ShareComponent::SaveToAlbumAsync(SaveCallback callback)
{
    // Kept in the member for the permission branch, where this coroutine ends and the answer
    // starts a new one. A later request replaces it.
    m_saveToAlbumCallback = callback;
    // Three cases follow: with the permission the picture is saved now; if it may be requested,
    // the save waits for the answer; otherwise a dialog offers the system settings. The callback
    // is called in the first case only.
    if (VLPermissions::HasPermission(std::string(PHOTO_PERMISSION_STR_ANDROID))) {
        std::string path = co_await SaveImageForSharing(std::string());
        if (path.empty()) {
            if (callback) callback(false);
            co_return;
        }
        // A full album is told to the player as a failed save, never reported as a success.
        bool saved = true;
        try {
            VLNimboShare::ShareViaAlbum(path);
        } catch (const tess::Error& e) {
            if (!IsStorageError(e)) throw;
            tess::Log::Warn("ShareComponent: the album refused the picture: {}", e.Message());
            saved = false;
        }
        if (callback) callback(saved);
        co_return;
    }
    if (VLPermissions::ShouldRequestPermission(std::string(PHOTO_PERMISSION_STR_ANDROID))) {
        // Removing before adding keeps a single subscription when the player asks again before an
        // answer has come; two would save the picture twice.
        VLPermissions::eventResult.Remove(this, &ShareComponent::OnRequestSavePhotoPermissionsResult);
        VLPermissions::eventResult.Add(this, &ShareComponent::OnRequestSavePhotoPermissionsResult);
        m_bPermissionSubscribed = true;
        KWJni::SetIsPausedByApp(true);
        VLPermissions::RequestPermissions(std::string(PHOTO_PERMISSION_STR_ANDROID));
        co_return;
    }
    // Confirming opens the settings but does not resume this save; the player has to start it
    // again afterwards.
    UIExtension::OpenUIForm(GameEntry::UI, EnumUIForm::UINotificationForm,
                            OpenNotificationFormParam::Create(
                                Loc::Get("SettingPhotos"), Loc::Get("Attention"), Loc::Get("Confirm"),
                                [] {
                                    KWJni::SetIsPausedByApp(true);
                                    VLPermissions::OpenSetting(std::string());
                                },
                                std::string(), nullptr));
}

void ShareComponent::OnRequestSavePhotoPermissionsResult(const std::map<std::string, int32_t>& results)
{
    auto it = results.find(PHOTO_PERMISSION_STR_ANDROID);
    // An answer that does not mention this permission belongs to another request, so the listener
    // stays subscribed.
    if (it == results.end()) return;
    // Unsubscribed before the save is restarted, because SaveToAlbumAsync may subscribe anew and a
    // later removal would undo that. Android reports a granted permission as 0. The composition
    // from SaveToAlbum is still set up, as no capture has run for this request yet.
    VLPermissions::eventResult.Remove(this, &ShareComponent::OnRequestSavePhotoPermissionsResult);
    m_bPermissionSubscribed = false;
    // A refusal ends the request quietly: the player chose it.
    if (it->second == 0) SaveToAlbumAsync(m_saveToAlbumCallback).Detach();
}

// -- storage failures --

void ShareComponent::OnIOExceptionEvent() { ShowStorageToast(); }

// One toast at a time: a full disk fails every save attempt, a drop's and each frame's flush, and
// the player needs to hear it once, not once a write.
void ShareComponent::ShowStorageToast()
{
    // Static, because the one-toast rule holds for the whole program and not for one component.
    static std::optional<int> shown;
    static const tess::UIComponent* shownBy = nullptr;  // serial ids are a UI component's own
    auto* ui = GameEntry::UI;
    if (!ui) return;
    // A form that is still loading counts as shown, so failures in quick succession do not queue
    // several toasts. The id is trusted only for the UI component that issued it; under a new one
    // the same number could be another form. Once the toast has closed, the next failure opens a
    // fresh one.
    if (shown && shownBy == ui && (ui->HasUIForm(*shown) || ui->IsLoadingUIForm(*shown))) return;
    shownBy = ui;
    shown = UIExtension::OpenUIForm(
        ui, EnumUIForm::UISmallDialogForm,
        OpenSmallDialogFormParam::Create(kToastSeconds, Loc::Get("InsufficientStorageWords"), false, nullptr));
}

}  // namespace Tessary2
