// Shows a picture frame, small or full size (`hd="true"`), with a loading box (`loadingBox`, a
// path under the widget) until it arrives.
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "engine/scene/Component.h"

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

class UIFrameImage final : public tess::Component {
public:
    ~UIFrameImage() override;

    void SetTexture(const std::string& frameName, std::function<void()> downloadTextureComplete = nullptr);
    void ResetIcon();
    std::shared_ptr<tess::Texture> IconTexture() const;
    tess::Node& rectTransform() { return GetNode(); }

    tess::Node* m_goLoadingBox = nullptr;
    bool m_bUseHdTexture = false;

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override { Initialize(); }
    void OnDestroy() override { ResetIcon(); }

private:
    void Initialize();
    tess::Task<> Load(std::string path);

    std::string m_loadingBoxPath;
    tess::RawImage* m_rawImage = nullptr;
    std::optional<tess::CancellationSource> m_waitFrameCancellationTokenSource;
    std::function<void()> m_downloadTextureComplete;
    bool m_bIsInitialized = false;
};

}  // namespace Tessary2
