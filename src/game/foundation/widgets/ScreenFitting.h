// Components that fit the canvas and single elements to the device's screen. `ScaleCanvas` chooses
// how the canvas scales from the 1080 x 1920 it is laid out for to the screen; `ContentMode`
// scales an element to its parent; `FixBanner` moves it out of the banner ad's way once the player
// has won a game (and back after the ad-free bundle is bought); `FixIphoneX` moves or stretches
// it around the unsafe areas at the top and bottom of the screen. Each acts when its object starts
// (`ScaleCanvas` when it is created); `Fix` serves screens that lay themselves out later.
#pragma once

#include "engine/core/Signal.h"
#include "engine/scene/Component.h"
#include "framework/event/EventHandler.h"

#include <glm/glm.hpp>

namespace tess {
class RectTransform;
}

namespace Tessary2 {
class IAPData;
class IAPMgrComponent;

// The banner fix of one rectangle, shared by `FixBanner` and the form base. The value it moved:
// none, the lower offset, the upper offset or the anchored position (the numbers of both fixed
// kinds), with that value's y before in `savedY`.
enum class BannerFitValue { None = 0, OffsetMin = 1, OffsetMax = 2, AnchoredPosition = 3 };
// A vertically stretched rectangle gives up the banner's height at the banner's edge; any other
// one moves up from a bottom banner and stays put under a top one.
BannerFitValue FitToBanner(tess::RectTransform& rect, bool bannerAtTop, float bannerHeight, float& savedY);
// Puts `savedY` back into the value that was moved.
void UndoFitToBanner(tess::RectTransform& rect, BannerFitValue moved, float savedY);
}  // namespace Tessary2

// On the canvas, beside its `CanvasScaler`: a screen more than 1.2 times as wide for its height as
// the reference keeps the reference's height, any other its width.
class ScaleCanvas final : public tess::Component {
public:
    static constexpr glm::vec2 kReferenceResolution{1080, 1920};
    static constexpr float kWideFactor = 1.2f;

    // The match (0 width, 1 height) for a screen of that many pixels.
    static float MatchFor(glm::vec2 referenceResolution, glm::vec2 screen);
    // Gives a scene's canvas its scaler, at the reference resolution, and this component.
    static void FitToScreen(tess::Node& canvas);

protected:
    // Gives the scaler its rule: the match for the screen, and again for every new screen (a
    // resized window).
    void OnCreate() override;
};

class ContentMode final : public tess::Component {
public:
    enum class EnumContentMode { None = 0, ScaleToFill = 1, ScaleAspectFit = 2, ScaleAspectFill = 3 };
    EnumContentMode contentMode = EnumContentMode::None;

    void Layout();
    // mode: None, ScaleToFill, ScaleAspectFit, ScaleAspectFill.
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override { Layout(); }
};

class FixBanner final : public tess::Component {
public:
    enum class BannerPosition { Top = 0, Bottom = 1 };
    enum class FixedType { None = 0, OffsetMin = 1, OffsetMax = 2, AnchoredPosition = 3 };

    void Fix();
    // Puts the remembered value back; the element counts as fixed still.
    void Reset();
    FixedType Fixed() const { return m_fixedType; }

    BannerPosition bannerPosition = BannerPosition::Bottom;
    tess::Signal<> m_onFixScreenHandle;  // told after every fix

    // banner: Top or Bottom.
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    void OnFixBannerEvent(tess::Object* sender, tess::GameEventArgs& e);
    void OnIapPurchaseSucceed(Tessary2::IAPData* iapData);

    FixedType m_fixedType = FixedType::None;
    float m_fixedYValue = 0;
    bool m_listening = false;
    tess::Ref<Tessary2::IAPMgrComponent> m_purchaseSource;
};

class FixIphoneX final : public tess::Component {
public:
    enum class FixType { Bottom = 0, Top = 1, Full = 2, TopFill = 3 };
    FixType m_fixType = FixType::Full;

    // Applies the fix, again when called again.
    void Fix();
    bool Fixed() const { return m_bFixed; }
    // fix: Bottom, Top, Full, TopFill.
    bool SetAttribute(const std::string& name, const std::string& value) override;

protected:
    void OnStart() override
    {
        if (!m_bFixed) Fix();
    }

private:
    bool m_bFixed = false;
};
