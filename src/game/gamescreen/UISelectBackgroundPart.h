// The background picker of the play screen: one button per background, in index order from 0,
// each with a selection marker "ImageSelected" and a small copy of its picture on "Mask/BgImage".
// A choice is marked, stored under "GameBackgroundKey" (backed up), reported and handed to the
// play screen, which paints the full picture of that name: only the one shown is loaded.
#pragma once

#include "game/menus/UIBaseViewPart.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tess {
class Button;
class Node;
struct Sprite;
}  // namespace tess

namespace Tessary2 {

class UISelectBackgroundPart final : public UIBaseViewPart {
public:
    static constexpr const char* kGameBackgroundKey = "GameBackgroundKey";
    static constexpr float kShowFromAlpha = 0.2f;
    static constexpr float kShowDuration = 0.2f;  // seconds

    void OnInit() override;
    void OnOpen() override {}
    void Show(bool isShow) override;
    void OnClose() override {}

    // Marks and stores `index` as the choice, then keeps the two callbacks.
    void RefreshUI(int index, std::function<void(int)> onSelectGameBackground, std::function<void()> onCloseAction);
    // The full picture of a background, loaded now; none outside the set.
    std::shared_ptr<tess::Sprite> GetGameBackgroundFormIndex(int index) const;
    int BackgroundCount() const { return static_cast<int>(m_gameBackgroundNames.size()); }
    // A stored index outside the set reads as the first background.
    int ValidIndex(int index) const;
    int CurrentIndex() const { return m_curSelectIdx; }

    void OnClickGameBackgroundButton(int index);
    void OnClickClose();

    // -- layout --
    tess::Button* m_buttonClose = nullptr;
    std::vector<tess::Button*> m_gameBackgroundButtons;

private:
    void OnTapBackground(int index);

    std::vector<tess::Node*> m_gameBackgroundSelectedObjects;
    std::vector<std::string> m_gameBackgroundNames;  // of the full pictures
    std::function<void(int)> m_onSelectGameBackground;
    std::function<void()> m_onCloseAction;
    int m_curSelectIdx = -1;
    int m_lastSelectIdx = -1;  // the choice at the last close
};

}  // namespace Tessary2
