// A ring of light running out over the pieces from the point where a piece flickered. The
// pieces' shared material reads "_Progress" (0 at the start, 1 at rest) and "_EffectCenter".
#pragma once

#include "engine/core/Time.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace tess {
class Material;
}

namespace Tessary2 {

class UIPieceBurstPart final : public tess::Component {
public:
    void TriggerBurst(glm::vec2 worldPos);
    bool IsAnimating() const { return isAnimating; }

    // The pieces' material; a "Burst" material of its own unless the layout gave one.
    std::shared_ptr<tess::Material> sharedMaterial;
    float duration = 0.75f;

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    double NextUpdate() const override { return isAnimating ? tess::Time::kEveryFrame : tess::Time::kNever; }

private:
    bool isAnimating = false;
    float timer = 0;
};

}  // namespace Tessary2
