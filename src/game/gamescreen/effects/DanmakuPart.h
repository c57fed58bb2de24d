// Floating encouragement texts: from the player's first drag on, one text now and then drifts
// from the right edge across the play screen, at long intervals that grow with the piece count.
// The clock stops while the pause form is open.
//
// Layout: `template` and `container` (paths under the part), `minSpeed`, `maxSpeed` (canvas units
// a second), `textKeys` and `icons` (comma-separated text keys and sprite names).
#pragma once

#include "engine/core/Time.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace tess {
class Image;
class Node;
class Text;
struct Sprite;
}  // namespace tess

namespace Tessary2 {

class DanmakuPart final : public tess::Component {
public:
    // Remembers the piece count and sets the spawn interval; does not start the emitter.
    void Init(int piecesCount);
    // The first operation of a level: starts the emitter when `enable`.
    void FistOperation(bool enable);
    // Stops the emitter and removes every text on screen.
    void Disable();
    void SpawnDanmaku();

    bool IsEnabled() const { return m_enable; }
    float CurrentInterval() const { return m_currentInterval; }

    // -- layout --
    tess::Node* m_template = nullptr;
    tess::Node* danmakuContainer = nullptr;
    float minSpeed = 100;
    float maxSpeed = 200;
    std::vector<std::string> textKeys;
    std::vector<std::shared_ptr<tess::Sprite>> icons;

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnCreate() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // When the next text is due; while the pause form stands over it, its frames count nothing.
    double NextUpdate() const override;

private:
    std::string m_templatePath = "Template";
    std::string m_containerPath = "Container";
    std::vector<std::string> m_iconNames;
    float m_timer = 0;
    double m_skippedSeen = tess::Time::SkippedGameTime();  // at the last update
    float m_initialDelay = 60;
    float m_spawnInterval = 90;
    float m_currentInterval = 60;
    bool m_enable = false;
    int m_piecesCount = 0;
};

// One floating text: enters at the right edge of its parent, moves left and removes itself once
// it has left the parent on the left.
class DanmakuItem final : public tess::Component {
public:
    void Initialize(const std::string& text, std::shared_ptr<tess::Sprite> icon, float speed);

    tess::Image* iconImage = nullptr;
    tess::Text* messageText = nullptr;
    float moveSpeed = 0;

protected:
    void OnStart() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }

private:
    void Bind();
    tess::Node* parentRect = nullptr;
    float selfWidth = 0;
};

}  // namespace Tessary2
