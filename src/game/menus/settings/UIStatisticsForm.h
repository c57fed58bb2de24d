// The player's totals (1107): games won, pictures finished and how many at each piece count, the
// time spent puzzling and the days spent with the game. And the one-question age survey (3019),
// whose answer goes only to analytics; the game opens it only while the data manager asks for it,
// which it never does.
//
// Children bound by name: statistics "Scroll", "Close", "CompletedCount", "CompletedLevelCount",
// "LoginDays", "PlayTime", "Count36" .. "Count400"; survey "Close", "Close1", "Age18To45",
// "Age46Plus", "Thanks".
#pragma once

#include "game/foundation/VexoFormEx.h"

#include <array>
#include <functional>
#include <string>

namespace tess {
class CanvasGroup;
class Node;
class ScrollView;
class Text;
}  // namespace tess

namespace Tessary2 {

class UIStatisticsForm final : public VexoFormEx {
public:
    static constexpr std::array<int, 6> kPieceCounts = {36, 64, 100, 144, 225, 400};
    static constexpr int kHoursFromMinutes = 300;

    void OnClickClose();
    // "{m} min" below 300 minutes, whole hours from there on.
    static std::string PlayTimeText(int minutes);

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override;

private:
    tess::ScrollView* m_scrollRect = nullptr;
    tess::Node* m_buttonClose = nullptr;
    tess::Text* m_textCompletedCount = nullptr;
    tess::Text* m_textCompletedLevelCount = nullptr;
    tess::Text* m_textLoginDays = nullptr;
    tess::Text* m_textPlayTime = nullptr;
    std::array<tess::Text*, 6> m_textPieceCounts{};  // 36, 64, 100, 144, 225, 400
};

class UISurveyAgeForm final : public VexoFormEx {
public:
    static constexpr float kThanksFadeSeconds = 0.2f;

    void OnClick18_45();
    void OnClick45();
    void OnClickClose();
    void OnClickClose1();

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return false; }

private:
    void Answer(const char* name);

    tess::Node* m_buttonClose = nullptr;
    tess::Node* m_buttonClose1 = nullptr;
    tess::Node* m_button18_45 = nullptr;
    tess::Node* m_button46 = nullptr;
    tess::Node* m_goThanks = nullptr;
    tess::CanvasGroup* m_thanksGroup = nullptr;
    std::function<void()> m_closeAction;
};

}  // namespace Tessary2
