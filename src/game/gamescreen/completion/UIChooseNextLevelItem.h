// One recommended next level on the completion overlay: its picture, a lock mark when it is priced
// and not yet unlocked, and today's mark for today's daily puzzle. A tap leaves for the level (a
// locked one asks to be unlocked first). Layout nodes: "Icon" (a level icon), "Lock", "Today".
#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace tess {
class Button;
class Node;
class Texture;
}  // namespace tess

namespace Tessary2 {

class LevelData;
class UILevelIconImage;

class UIChooseNextLevelItem final : public tess::Component {
public:
    using EnterAction = std::function<void(std::shared_ptr<LevelData>, std::shared_ptr<tess::Texture>, bool)>;

    void SetData(std::shared_ptr<LevelData> levelData, EnterAction enterLevelAction);
    void ResetUI();
    void OnClick();
    void OnUnlockCallback(const std::string& levelName, bool isUnlocked, bool isVideoUnlockLevel,
                          std::shared_ptr<tess::Texture> picture);
    const std::shared_ptr<LevelData>& Level() const { return m_levelData; }

protected:
    void OnCreate() override;

private:
    tess::Button* m_button = nullptr;  // children: live as long as the form
    UILevelIconImage* m_levelIconImage = nullptr;
    tess::Node* m_watchTag = nullptr;
    tess::Node* m_todayTag = nullptr;
    std::shared_ptr<LevelData> m_levelData;
    EnterAction m_enterLevelAction;
    bool m_bIsLocked = false;
};

}  // namespace Tessary2
