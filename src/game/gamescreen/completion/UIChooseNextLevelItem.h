// One recommended next level on the completion overlay: its picture, a lock mark when it is priced
// and not yet unlocked, today's mark for today's daily puzzle, and during a postcard event its
// progress and piece count. A tap leaves for the level (a locked one asks to be unlocked first).
// Layout nodes: "Icon" (a level icon), "Lock", "Today", "PostcardBox" with "Pieces" and
// "ProgressTag" ("ProgressFill", "ProgressText").
#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace tess {
class Button;
class Image;
class Node;
class Text;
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
    void OnCreate() override { Bind(); }

private:
    // The overlay fills its tiles at the level's start, while it is still hidden and before the
    // tiles were ever active: they find their parts then.
    void Bind();

    tess::Button* m_button = nullptr;  // children: live as long as the form
    UILevelIconImage* m_levelIconImage = nullptr;
    tess::Node* m_watchTag = nullptr;
    tess::Node* m_todayTag = nullptr;
    tess::Node* m_goPostcardBox = nullptr;
    tess::Node* m_progressTag = nullptr;
    tess::Image* m_progressImage = nullptr;
    tess::Text* m_textProgress = nullptr;
    tess::Text* m_textPieceCount = nullptr;
    std::shared_ptr<LevelData> m_levelData;
    EnterAction m_enterLevelAction;
    bool m_bIsLocked = false;
    bool m_bInPostcard = false;
    bool m_bound = false;
};

}  // namespace Tessary2
