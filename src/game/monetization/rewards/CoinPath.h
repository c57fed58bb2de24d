// Coins that fly to a target which is only known when the flight starts. The rigs animate each coin
// inside a "path" node from (0, 0) to (100, 0), its local end; aiming the path rotates and scales it
// so that its end lies on the target bone, and turns the coins' faces (the coins' children) back
// upright at their own size.
#pragma once

#include "engine/anim/KeyframePlayer.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <glm/glm.hpp>

namespace Tessary2 {

inline void AimCoinPath(tess::Node& path, glm::vec2 targetBoneUnits)
{
    float reach = glm::length(targetBoneUnits);  // 1 bone unit = 100 canvas units = the path's end
    float scale = reach > 1e-4f ? reach : 1e-4f;
    float degrees = std::atan2(targetBoneUnits.y, targetBoneUnits.x) * 57.29578f;
    path.EditRect().rotation = degrees;
    path.EditRect().scale = {scale, scale};
    for (auto& coin : path.Children())
        for (auto& face : coin->Children()) {
            face->EditRect().rotation = -degrees;
            face->EditRect().scale = {1 / scale, 1 / scale};
        }
}

// Puts `bone` on the screen point `screen` and aims `path` at it. Both hang below the player.
inline void AimCoinPathAt(tess::KeyframePlayer& player, tess::Bone& bone, tess::Node* path, glm::vec2 screen)
{
    glm::vec2 local = player.GetNode().WorldToLocal(screen) / tess::KeyframePlayer::kBoneUnit;
    bone.setupPosition = local;
    if (path) AimCoinPath(*path, local);
}

}  // namespace Tessary2
