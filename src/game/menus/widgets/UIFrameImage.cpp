/*
 * Loads a named picture frame into the node's RawImage without blocking the caller. SetTexture
 * picks the asset path and starts Load as a detached task; each load gets its own cancellation
 * source, so a newer SetTexture, ResetIcon or the widget's destruction can stop the waiting one.
 * The loading box stays up until a texture arrives.
 */
#include "game/menus/widgets/UIFrameImage.h"

#include "engine/render/Texture.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"
#include "engine/ui/RawImage.h"
#include "game/foundation/AssetUtility.h"
#include "game/foundation/SetTextureExtensions.h"
#include "game/menus/widgets/UILevelIconImage.h"

namespace Tessary2 {

UIFrameImage::~UIFrameImage() = default;

bool UIFrameImage::SetAttribute(const std::string& name, const std::string& value)
{
    if (name == "hd") {
        m_bUseHdTexture = tess::ParseBool(value);
        return true;
    }
    if (name == "loadingBox") {
        m_loadingBoxPath = value;
        return true;
    }
    return false;
}

void UIFrameImage::Initialize()
{
    if (m_bIsInitialized) return;
    m_rawImage = GetNode().GetComponent<tess::RawImage>();
    // A pointer set beforehand wins over the path, and the path is looked up once, so a loadingBox
    // attribute set after this has no effect.
    if (!m_goLoadingBox && !m_loadingBoxPath.empty()) m_goLoadingBox = GetNode().Find(m_loadingBoxPath);
    m_bIsInitialized = true;
}

void UIFrameImage::SetTexture(const std::string& frameName, std::function<void()> downloadTextureComplete)
{
    Initialize();
    m_downloadTextureComplete = std::move(downloadTextureComplete);
    Load(m_bUseHdTexture ? AssetUtility::GetFramesPath(frameName) : AssetUtility::GetFramesIconPath(frameName))
        .Detach();
}

tess::Task<> UIFrameImage::Load(std::string path)
{
    if (m_goLoadingBox) m_goLoadingBox->SetActive(true);
    // Cancel comes before emplace, which destroys the old source, so the earlier Load finds its
    // token cancelled when it resumes.
    if (m_waitFrameCancellationTokenSource) m_waitFrameCancellationTokenSource->Cancel();
    m_waitFrameCancellationTokenSource.emplace();
    tess::CancellationToken token = m_waitFrameCancellationTokenSource->Token();
    auto texture = co_await SetTextureExtensions::SetTextureByResourcesAsync(
        m_rawImage, path, 0, UILevelIconImage::kUpdateRetryCount, token);
    // Members are touched only after this check, since the widget may be gone by then. A null
    // texture leaves the loading box up and the callback uncalled.
    if (token.IsCancelled() || !texture) co_return;
    if (m_downloadTextureComplete) m_downloadTextureComplete();
    if (m_goLoadingBox) m_goLoadingBox->SetActive(false);
}

void UIFrameImage::ResetIcon()
{
    if (!m_bIsInitialized) return;
    if (m_goLoadingBox) m_goLoadingBox->SetActive(true);
    if (m_rawImage) m_rawImage->SetTexture(nullptr);
    if (m_waitFrameCancellationTokenSource) m_waitFrameCancellationTokenSource->Cancel();
    m_waitFrameCancellationTokenSource.reset();
}

std::shared_ptr<tess::Texture> UIFrameImage::IconTexture() const
{
    return m_rawImage ? m_rawImage->GetTexture() : nullptr;
}

}  // namespace Tessary2
