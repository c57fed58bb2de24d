// Shows a level's picture in a tile, a dialog or a reward screen: its small icon, its full
// picture, or the icon first and then the full picture over it. A loading box shows until a
// picture has arrived; a new load cancels the one it replaces; a load whose resource download
// failed is tried again 5 s later, within the widget's retry allowance.
//
// Layout attributes: `downloadType` (UseIconOnly, UseHDImagesOnly, UseIconFirstThenHDImages),
// `retryCount` (below 0 never, 0 without limit, above 0 at most that many over the widget's life),
// `loadingBox` (the path of the loading box under the widget).
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"
#include "framework/event/EventHandler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tess {
class Node;
class RawImage;
class Texture;
}  // namespace tess

namespace Tessary2 {

class UILevelIconImage final : public tess::Component {
public:
    enum class DownloadIconType : int { UseIconOnly = 0, UseHDImagesOnly = 1, UseIconFirstThenHDImages = 2 };
    static constexpr float kRetryDelay = 5.0f;  // seconds after a failed download
    static constexpr int kUpdateRetryCount = 3;

    ~UILevelIconImage() override;

    void SetTexture(const std::string& levelName, int priority, std::function<void()> onComplete = nullptr);
    // Any picture asset; the widget then shows it as an icon only.
    void SetTextureByFilePath(const std::string& path, int priority, std::function<void()> onComplete = nullptr);
    // Clears the picture and stops all loading.
    void ResetIcon();
    // The picture shown now, or none.
    std::shared_ptr<tess::Texture> IconTexture() const;
    tess::Node& rectTransform() { return GetNode(); }

    // -- layout data --
    tess::Node* m_goLoadingBox = nullptr;
    int m_iRetryCountOnFailure = -1;
    DownloadIconType m_downloadType = DownloadIconType::UseIconOnly;

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override { Initialize(); }
    void OnDestroy() override { ResetIcon(); }

private:
    void Initialize();
    tess::Task<> SetIconTexture(std::string path, int priority, bool showLoadingBox);
    void CancelLoad();
    void StartListening();
    void StopListening();
    void OnResourceUpdateFailure(tess::Object* sender, tess::GameEventArgs& e);
    tess::Task<> RetryLater();
    void ShowLoadingBox(bool show);

    std::string m_loadingBoxPath;
    std::string m_sLevelName;
    std::string m_sDownloadingFilePath;
    int m_iRetryDownloadingTimes = 0;
    int m_iPriority = 0;
    tess::RawImage* m_rawImage = nullptr;
    std::optional<tess::CancellationSource> m_waitLoadIconCancellationTokenSource;
    std::optional<tess::CancellationSource> m_scheduledRetry;
    std::function<void()> m_downloadTextureComplete;
    bool m_bIsInitialized = false;
    bool m_bListening = false;
};

}  // namespace Tessary2
