// The 50 % and 75 % stage celebration: a text and one random emoji, shown for `duration` seconds.
// Layout: its text on "Text", the emojis (inactive) under "Emojis".
#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tess {
class Node;
class Text;
}  // namespace tess

namespace Tessary2 {

class Timer;

class PuzzleStageAnimObj final : public tess::Component {
public:
    void Play(int stage, std::function<void()> action);
    void OnCompleted();

    tess::Text* m_textStage = nullptr;
    float m_fDuration = 2;
    std::vector<tess::Node*> m_emojis;

    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnCreate() override;

private:
    std::function<void()> m_animCompletedAction;
    std::shared_ptr<Timer> m_timer;
};

}  // namespace Tessary2
