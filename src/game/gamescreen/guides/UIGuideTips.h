// The small guides after the tutorials: the two tool tips that introduce the toolbar (A for
// players without the hint template, B for those with it), the pinch-to-zoom finger over the
// board of large levels, and the two spotlight forms of the daily-bonus guide.
//
// Layouts: tip A "Text"; tip B "Continue"; the zoom part "Blocker", "LeftGuide" and "RightGuide"
// (each with a "Finger" KeyframePlayer playing "animation"); the spotlight forms "Close".
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "game/foundation/VexoFormEx.h"

#include <glm/glm.hpp>
#include <memory>

namespace tess {
class Button;
class KeyframePlayer;
class Node;
class Text;
}  // namespace tess

namespace Tessary2 {

class MainToggleButton;
class Timer;

// Sends the tool guide's opening and closing to analytics.
void SendToolGuideRecord(const char* progressName);

// Tool tip A (form 3007): closes at the first press anywhere; the back key does not close it.
class UIGuideTipsForm final : public VexoFormEx {
protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;

private:
    tess::Text* m_text = nullptr;  // a child: lives as long as the form
};

// Tool tip B (form 3025): closes by its Continue button or the back key.
class UIGuideTipsBForm final : public VexoFormEx {
public:
    void OnClickContinue() { Close(); }

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override { return true; }

private:
    tess::Node* m_buttonContinue = nullptr;
};

// The pinch-to-zoom finger over the board. Shown with a blocker that takes touches for 1.2 s;
// after that a press ends it, and it ends by itself after 10 s.
class UIGuideZoomPart final : public tess::Component {
public:
    static constexpr float kBlockerSeconds = 1.2f, kGuideSeconds = 10;

    void ShowGuideZoomIn(glm::vec3 worldPosition);
    void ResetUI();
    void HideBlocker();
    void StopGuideAnim() { ResetUI(); }
    // Which finger group shows: the left one up to half the screen's width.
    bool LeftShown() const;
    bool BlockerShown() const;

protected:
    void OnCreate() override;
    void OnUpdate(float dt) override;
    bool WantsUpdate() const override { return true; }
    // It answers a press alone, which comes with a frame of its own.
    double NextUpdate() const override { return tess::Time::kNever; }

private:
    void Bind();

    tess::Node* m_goBlocker = nullptr;  // children: live as long as the part
    tess::Node* m_goLeftGuideAnim = nullptr;
    tess::Node* m_goRightGuideAnim = nullptr;
    std::shared_ptr<Timer> m_hideBlockerTimer;
    std::shared_ptr<Timer> m_stopGuideAnimTimer;
    bool m_bound = false;
};

// The daily-bonus guide's first spotlight (form 2016), on a tab button of the main form.
class UIBonusGuideStep1From final : public VexoFormEx {
public:
    void OnClickClose();

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;

private:
    tess::Node* m_buttonClose = nullptr;
    tess::Ref<MainToggleButton> m_targetButton;
};

// The second spotlight (form 2017), on a plain button.
class UIBonusGuideStep2From final : public VexoFormEx {
public:
    void OnClickClose();

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;

private:
    tess::Node* m_buttonClose = nullptr;
    tess::Ref<tess::Button> m_targetButton;
};

}  // namespace Tessary2
