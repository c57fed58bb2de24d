/*
 * Loads a level picture into the node's RawImage and reloads it after failed downloads. SetTexture
 * and SetTextureByFilePath store what to load and start SetIconTexture, which first calls
 * CancelLoad, so one load at a time is current. During a load the widget may listen for resource
 * failures; OnResourceUpdateFailure then starts RetryLater, which runs SetIconTexture again with
 * the stored path and priority. ResetIcon, also run on destruction, ends all of this.
 */
#include "game/menus/widgets/UILevelIconImage.h"

#include "engine/render/Texture.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"
#include "engine/ui/RawImage.h"
#include "framework/event/EventComponent.h"
#include "framework/resource/ResourceEvents.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

UILevelIconImage::~UILevelIconImage() = default;

bool UILevelIconImage::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "downloadType") {
        // The names stand in the order of the DownloadIconType values, because the parsed result
        // is cast straight to the enum.
        m_downloadType = static_cast<DownloadIconType>(
            tess::ParseEnum(value, {"UseIconOnly", "UseHDImagesOnly", "UseIconFirstThenHDImages"}));
        return true;
    }
    if (name == "retryCount") {
        m_iRetryCountOnFailure = tess::ParseInt(value);
        return true;
    }
    if (name == "loadingBox") {
        m_loadingBoxPath = value;
        return true;
    }
    return false;
}

void UILevelIconImage::Initialize()
{
    if (m_bIsInitialized) return;
    m_rawImage = GetNode().GetComponent<tess::RawImage>();
    if (!m_goLoadingBox && !m_loadingBoxPath.empty()) m_goLoadingBox = GetNode().Find(m_loadingBoxPath);
    m_bIsInitialized = true;
}

void UILevelIconImage::ShowLoadingBox(bool show)
{
    if (m_goLoadingBox) m_goLoadingBox->SetActive(show);
}

void UILevelIconImage::SetTexture(const std::string& levelName, int priority, std::function<void()> onComplete)
{
    Initialize();
    m_sLevelName = levelName;
    m_iPriority = priority;
    m_downloadTextureComplete = std::move(onComplete);
    // The icon-first type gives false here unless the test switch and the data manager's flag are
    // both on, so it normally starts with the small icon.
    bool hd = m_downloadType == DownloadIconType::UseHDImagesOnly ||
              (KWJni::IsTestOn("test") && GameEntry::DataManager && GameEntry::DataManager->UseHdIconAsset);
    m_sDownloadingFilePath =
        hd ? AssetUtility::GetLevelTextureAsset(levelName) : AssetUtility::GetLevelIconAsset(levelName);
    SetIconTexture(m_sDownloadingFilePath, m_iPriority, true).Detach();
}

void UILevelIconImage::SetTextureByFilePath(const std::string& path, int priority, std::function<void()> onComplete)
{
    Initialize();
    // Keeps SetIconTexture from following this picture with a level's full one. The type stays
    // changed for later SetTexture calls.
    m_downloadType = DownloadIconType::UseIconOnly;
    m_iPriority = priority;
    m_downloadTextureComplete = std::move(onComplete);
    m_sDownloadingFilePath = path;
    SetIconTexture(path, priority, true).Detach();
}

void UILevelIconImage::CancelLoad()
{
    if (m_waitLoadIconCancellationTokenSource) m_waitLoadIconCancellationTokenSource->Cancel();
    m_waitLoadIconCancellationTokenSource.reset();
    // A retry still waiting out its delay has to go too, or it would restart the newer load when
    // it woke.
    if (m_scheduledRetry) m_scheduledRetry->Cancel();
    m_scheduledRetry.reset();
    StopListening();
}

tess::Task<> UILevelIconImage::SetIconTexture(std::string path, int priority, bool showLoadingBox)
{
    if (showLoadingBox) ShowLoadingBox(true);
    CancelLoad();
    m_waitLoadIconCancellationTokenSource.emplace();
    tess::CancellationToken token = m_waitLoadIconCancellationTokenSource->Token();
    if (m_iRetryCountOnFailure >= 0) StartListening();
    auto texture =
        co_await SetTextureExtensions::SetTextureByResourcesAsync(m_rawImage, path, priority, kUpdateRetryCount, token);
    // After a null texture the failure subscription stays, so a later failure notice can still
    // bring a retry.
    if (token.IsCancelled() || !texture) co_return;
    if (m_downloadTextureComplete) m_downloadTextureComplete();
    StopListening();
    ShowLoadingBox(false);
    if (m_downloadType == DownloadIconType::UseIconFirstThenHDImages &&
        texture->Name().find("icon-") != std::string::npos) {
        // The name test ends the chain, as a texture without "icon-" in its name starts no further
        // load. The second load does not bring the loading box back, and it calls the completion
        // callback again when it succeeds.
        m_sDownloadingFilePath = AssetUtility::GetLevelTextureAsset(m_sLevelName);
        SetIconTexture(m_sDownloadingFilePath, priority, false).Detach();
    }
}

void UILevelIconImage::StartListening()
{
    // The flag keeps the handler from being subscribed twice and tells StopListening whether there
    // is anything to remove.
    if (m_bListening || !GameEntry::Event) return;
    GameEntry::Event->Subscribe(tess::ResourceUpdateFailureEventArgs::EventId(),
                                tess::EventHandler(this, &UILevelIconImage::OnResourceUpdateFailure));
    m_bListening = true;
}

void UILevelIconImage::StopListening()
{
    if (!m_bListening) return;
    m_bListening = false;
    if (GameEntry::Event)
        GameEntry::Event->Unsubscribe(tess::ResourceUpdateFailureEventArgs::EventId(),
                                      tess::EventHandler(this, &UILevelIconImage::OnResourceUpdateFailure));
}

void UILevelIconImage::OnResourceUpdateFailure(tess::Object*, tess::GameEventArgs& e)
{
    auto* failure = dynamic_cast<tess::ResourceUpdateFailureEventArgs*>(&e);
    // An empty level name would be found in every resource name, so it must be ruled out before
    // the search below.
    if (!failure || m_sDownloadingFilePath.empty() || m_sLevelName.empty()) return;
    // With a retryCount of 2, the first two matching failures pass (0 < 2, 1 < 2) and the third is
    // refused. A notice also waits for the downloader's own attempts to run out: with a
    // TotalRetryCount of 3, RetryCount 2 is ignored and 3 is acted on.
    bool allowed = m_iRetryCountOnFailure == 0 ||
                   (m_iRetryCountOnFailure > 0 && m_iRetryDownloadingTimes < m_iRetryCountOnFailure);
    if (!allowed || failure->Name.find(m_sLevelName) == std::string::npos ||
        failure->RetryCount < failure->TotalRetryCount)
        return;
    ++m_iRetryDownloadingTimes;
    RetryLater().Detach();
}

tess::Task<> UILevelIconImage::RetryLater()
{
    // A second failure within the delay restarts the wait, so both lead to one reload, though each
    // counts against the allowance.
    if (m_scheduledRetry) m_scheduledRetry->Cancel();
    m_scheduledRetry.emplace();
    tess::CancellationToken token = m_scheduledRetry->Token();
    co_await tess::Delay(kRetryDelay, token);
    if (token.IsCancelled()) co_return;
    m_scheduledRetry.reset();
    SetIconTexture(m_sDownloadingFilePath, m_iPriority, true).Detach();
}

void UILevelIconImage::ResetIcon()
{
    if (!m_bIsInitialized) return;
    ShowLoadingBox(true);
    if (m_rawImage) m_rawImage->SetTexture(nullptr);
    m_sLevelName.clear();
    m_sDownloadingFilePath.clear();
    CancelLoad();
}

std::shared_ptr<tess::Texture> UILevelIconImage::IconTexture() const
{
    return m_rawImage ? m_rawImage->GetTexture() : nullptr;
}

}  // namespace Tessary2
