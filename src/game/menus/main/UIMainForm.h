// The main page (form 1001): a bar of four tab buttons over four view parts, one per tab, of which
// exactly one shows. The form forwards its life-cycle steps to every part in tab order, runs the
// main page's popup tasks whenever it comes back after a pause, owns a full-screen blocker that
// other screens raise through `ShowMainFormBlockerEventArgs`, shows the first step of the
// daily-bonus guide and answers the back key with the exit dialog. It is opened at launch and
// never closed.
//
// Layout: the parts on the nodes "Views/Library", "Views/Daily", "Views/Categories" and
// "Views/MyPuzzles"; the buttons "TabBar/Tabs/Tab0" .. "Tab3"; "Blocker" (an image and a button);
// "DailyBonusGuideBox".
#pragma once

#include "engine/core/Scheduler.h"
#include "engine/core/Task.h"
#include "game/foundation/VexoFormEx.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tess {
class Image;
class Button;
class Node;
}  // namespace tess

namespace Tessary2 {

class UIBaseViewPart;
class MainToggleButton;

class UIMainForm final : public VexoFormEx {
public:
    static constexpr int kTabCount = 4;
    static constexpr float kBlockerTapDelay = 4;  // seconds before a tap may lower the blocker
    static constexpr std::array<const char*, kTabCount> MainBarButtonNames{"MainBar_library", "MainBar_daily",
                                                                           "MainBar_categories", "MainBar_MyPuzzle"};
    static constexpr std::array<const char*, kTabCount> PageNames{"library", "daily", "categories", "mypuzzles"};

    void OnClickToggleButton(int index, bool isLaunch);
    void StartTasksStream();
    void CancelTasksStream();
    std::string GetPrePageName() const;
    bool BlockerShown() const;

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnResume() override;
    void OnPause() override;
    void OnInAnimCompleted() override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    void OnDestroy() override;
    bool GetCanAndroidBackCloseForm() override;
    void CloseByAndroidBack() override;

private:
    void OnTabPressed(int index);
    // Back on the library: today's daily bonus, or the daily gift where the bonus is off, when due.
    void OfferTodaysGift();
    void OnShowBlocker(tess::Object* sender, tess::GameEventArgs& e);
    void OnClickBlocker();
    void OnOpenBonusGuideFormEvent(tess::Object* sender, tess::GameEventArgs& e);
    void OnJumpChildView(tess::Object* sender, tess::GameEventArgs& e);
    tess::Task<> RunTasksStream(tess::CancellationToken token);

    std::vector<UIBaseViewPart*> m_viewParts;        // children: live as long as the form
    std::vector<MainToggleButton*> m_toggleButtons;  // in tab order
    tess::Node* m_goBlocker = nullptr;
    tess::Image* m_imageBlocker = nullptr;
    tess::Button* m_buttonBlocker = nullptr;
    tess::Node* m_goDailyBonusGuideBox = nullptr;
    bool m_bIsPaused = false;
    float m_fLastBlockTime = 0;
    std::optional<tess::CancellationSource> m_taskCancellationTokenSource;
};

}  // namespace Tessary2
