// Asks for a rating of one to five stars (2009). A rating that wins a remote-configured draw (one
// chance for five stars, another for fewer) leads to the store's in-app review, with the store
// page as the fallback; other ratings only close the form. Opening it marks the automatic prompt
// as shown for good.
//
// Layout: "Content" (the zoom target), "Close" and "Later" (both close), "Done", "Hint", and the
// stars "Star0" .. "Star4", each with its filled look "Full".
#pragma once

#include "game/foundation/VexoFormEx.h"

#include <array>
#include <functional>
#include <memory>

namespace tess {
class Node;
class Text;
}  // namespace tess

namespace Tessary2 {

class Timer;

class UIRateUsForm final : public VexoFormEx {
public:
    static constexpr int kStarCount = 5;
    static constexpr float kStoreFallback = 3;  // seconds a pre-loaded review may take

    void OnClickStar(int index);
    void OnClickDone();
    void OnClickClose();
    int SelectStarCount() const { return m_iSelectStarCount; }
    bool ShowGotoApp() const { return m_bShowGotoApp; }

    // The review flow; it goes on after the form has closed.
    static void OpenGoogleReview();
    static void OpenGoogleReviewResult(bool result);
    static void LoadGoogleReview();
    static void GotoRateApp();
    static void LoadGoogleReviewResult();
    static void ShowGoogleReviewResult(bool result);

protected:
    void OnInit(const tess::UserData& userData) override;
    void OnOpen(const tess::UserData& userData) override;
    void OnClose(bool isShutdown, const tess::UserData& userData) override;
    bool GetCanAndroidBackCloseForm() override;
    void CloseByAndroidBack() override { OnClickClose(); }
    tess::Node* GetZoomRectTransform() override;

private:
    tess::Node* m_content = nullptr;  // children: live as long as the form
    tess::Node* m_buttonDone = nullptr;
    tess::Text* m_textHint = nullptr;
    std::array<tess::Node*, kStarCount> m_fullStars{};
    bool m_bShowGotoApp = false;
    std::function<void()> m_rateUsCallBack;
    int m_iSelectStarCount = 0;

    static inline std::shared_ptr<Timer> s_fallback;  // the store-page fallback while a load is awaited
};

}  // namespace Tessary2
