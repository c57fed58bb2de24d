/*
 * TriggerBurst stores the centre in the shared material and rewinds the progress to 0, and
 * OnUpdate carries it to 1 over `duration` seconds.
 */
#include "game/gamescreen/effects/UIPieceBurstPart.h"

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/scene/Attributes.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace Tessary2 {

bool UIPieceBurstPart::SetAttribute(const std::string& name, const std::string& value)
{
    if (name != "duration") return false;
    duration = tess::ParseFloat(value);
    return true;
}

void UIPieceBurstPart::OnCreate()
{
    if (!sharedMaterial) sharedMaterial = std::make_shared<tess::Material>("Burst");
}

void UIPieceBurstPart::OnStart()
{
    if (sharedMaterial) sharedMaterial->SetFloat("_Progress", 1);
}

void UIPieceBurstPart::TriggerBurst(glm::vec2 worldPos)
{
    if (!sharedMaterial) return;
    // The shader works in world units, which are the root canvas's.
    sharedMaterial->SetVector("_EffectCenter", {worldPos.x, worldPos.y, 0, 0});
    // One material holds one centre, so a burst during another restarts it from the new point.
    timer = 0;
    sharedMaterial->SetFloat("_Progress", 0);
    isAnimating = true;
    GetNode().MarkVisualDirty();
    tess::Log::Info("piece burst at ({}, {})", worldPos.x, worldPos.y);
}

void UIPieceBurstPart::OnUpdate(float dt)
{
    if (!isAnimating || !sharedMaterial) return;
    timer += dt;
    // With 0.75 s, 0.3 s elapsed gives 0.4; a late frame at 0.9 s is held at 1.
    float progress = std::clamp(timer / duration, 0.0f, 1.0f);
    sharedMaterial->SetFloat("_Progress", progress);
    GetNode().MarkVisualDirty();
    // Cleared only after the 1 was written, so the material is left at rest.
    if (progress >= 1) isAnimating = false;
}

}  // namespace Tessary2
