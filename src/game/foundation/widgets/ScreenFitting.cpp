/*
 * Adapts a canvas or a single element to the device by changing the scaler's match, the element's
 * scale, or its offsets and anchored position. FitToBanner and UndoFitToBanner work as a pair: the
 * first reports which value it moved and stores the old y, and the second needs both to restore
 * it. FixBanner keeps those two facts from the moment it shifts until a purchase undoes the shift.
 * Banner and safe-area shifts are added to the current values, so repeating them accumulates,
 * whereas ContentMode assigns its scale outright.
 */
#include "game/foundation/widgets/ScreenFitting.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasScaler.h"
#include "framework/event/EventComponent.h"
#include "game/data/DataManagerComponent.h"
#include "game/foundation/GameEvents.h"
#include "game/foundation/Utils.h"
#include "game/monetization/IAPData.h"
#include "game/monetization/IAPMgrComponent.h"
#include "game/platform/KWJni.h"
#include "game/shell/GameEntry.h"

namespace Tessary2 {

// With a height of 150, a stretched element whose upper offset is 0 ends at -150 under a top
// banner, and one whose lower offset is 0 ends at 150 above a bottom banner. The result tells the
// caller which value savedY belongs to; on None, savedY is left untouched.
BannerFitValue FitToBanner(tess::RectTransform& r, bool bannerAtTop, float h, float& savedY)
{
    // The comparison is exact: an element anchored from 0 to 0.9 counts as not stretched and is
    // moved as a whole.
    if (r.anchorMin.y == 0 && r.anchorMax.y == 1) {
        if (bannerAtTop) {
            savedY = r.OffsetMax().y;
            r.SetOffsetMax(r.OffsetMax() - glm::vec2(0, h));
            return BannerFitValue::OffsetMax;
        }
        savedY = r.OffsetMin().y;
        r.SetOffsetMin(r.OffsetMin() + glm::vec2(0, h));
        return BannerFitValue::OffsetMin;
    }
    if (bannerAtTop) return BannerFitValue::None;
    savedY = r.anchoredPosition.y;
    r.anchoredPosition.y += h;
    return BannerFitValue::AnchoredPosition;
}

// Writes the saved y back absolutely instead of subtracting the height, so a banner height that
// has changed since does not matter. Any other change made to that y in the meantime is lost; x
// keeps its current value.
void UndoFitToBanner(tess::RectTransform& r, BannerFitValue moved, float savedY)
{
    switch (moved) {
    case BannerFitValue::None: break;
    case BannerFitValue::OffsetMin: r.SetOffsetMin({r.OffsetMin().x, savedY}); break;
    case BannerFitValue::OffsetMax: r.SetOffsetMax({r.OffsetMax().x, savedY}); break;
    case BannerFitValue::AnchoredPosition: r.anchoredPosition.y = savedY; break;
    }
}

}  // namespace Tessary2

float ScaleCanvas::MatchFor(glm::vec2 reference, glm::vec2 screen)
{
    // Guards both divisions; an empty reference or screen falls back to matching the width.
    if (reference.y <= 0 || screen.y <= 0) return 0;
    // For 1080 x 1920 the threshold is 0.5625 * 1.2 = 0.675. A 1536 x 2048 screen (0.75) matches
    // the height, a 1080 x 2340 one (about 0.46) the width.
    return reference.x / reference.y * kWideFactor < screen.x / screen.y ? 1.f : 0.f;
}

// Can be repeated on the same canvas, since existing components are reused. The scaler is put in
// place before ScaleCanvas because OnCreate looks for it on the node and sets no rule if it finds
// none.
void ScaleCanvas::FitToScreen(tess::Node& canvas)
{
    auto* scaler = canvas.GetComponent<tess::CanvasScaler>();
    if (!scaler) scaler = canvas.AddComponent<tess::CanvasScaler>();
    scaler->SetReferenceResolution(kReferenceResolution);
    if (!canvas.GetComponent<ScaleCanvas>()) canvas.AddComponent<ScaleCanvas>();
}

void ScaleCanvas::OnCreate()
{
    // The scaler asks the rule for every screen, a resized window's too.
    if (auto* scaler = GetNode().GetComponent<tess::CanvasScaler>()) scaler->SetMatchRule(&ScaleCanvas::MatchFor);
}

#include <algorithm>
#include <cmath>

using Tessary2::GameEntry;

namespace {
// Matches the whole word, case included, and writes the value to out. It never returns false: an
// unknown word throws and leaves out unchanged, with what naming the component in the error.
template <class E, size_t N>
bool ParseEnum(const std::string& value, const std::pair<const char*, E> (&names)[N], E& out, const char* what)
{
    for (auto& [n, e] : names)
        if (value == n) return out = e, true;
    tess::Throw(tess::ErrorKind::Argument, what, "unknown value \"" + value + "\"");
}
}  // namespace

// -- ContentMode --

void ContentMode::Layout()
{
    // Without a parent there is no size to scale to, so the scale stays as it is.
    if (contentMode == EnumContentMode::None || !GetNode().Parent()) return;
    glm::vec2 own = GetNode().Size(), parent = GetNode().ParentSize();
    // A zero width or height would make the division below meaningless.
    if (own.x <= 0 || own.y <= 0) return;
    // Taken per axis. A 200 x 100 element in a 1000 x 800 parent gives (5, 8): ScaleToFill uses
    // both and distorts, ScaleAspectFit takes 5 and covers 1000 x 500, ScaleAspectFill takes 8 and
    // covers 1600 x 800, past the parent's sides.
    glm::vec2 ratio = parent / own;
    switch (contentMode) {
    case EnumContentMode::ScaleToFill: GetNode().EditRect().scale = ratio; break;
    case EnumContentMode::ScaleAspectFit: GetNode().EditRect().scale = glm::vec2(std::min(ratio.x, ratio.y)); break;
    case EnumContentMode::ScaleAspectFill: GetNode().EditRect().scale = glm::vec2(std::max(ratio.x, ratio.y)); break;
    case EnumContentMode::None: break;
    }
}

bool ContentMode::SetAttribute(const std::string& name, const std::string& value)
{
    static const std::pair<const char*, EnumContentMode> names[] = {
        {"None", EnumContentMode::None},
        {"ScaleToFill", EnumContentMode::ScaleToFill},
        {"ScaleAspectFit", EnumContentMode::ScaleAspectFit},
        {"ScaleAspectFill", EnumContentMode::ScaleAspectFill}};
    // Another attribute name returns false before any parsing, so a bad value throws only under
    // the name mode.
    return name == "mode" && ParseEnum(value, names, contentMode, "ContentMode");
}

// -- FixBanner --

void FixBanner::OnStart()
{
    if (GameEntry::Event) {
        GameEntry::Event->Subscribe(Tessary2::FixBannerEventArgs::EventId(),
                                    tess::EventHandler(this, &FixBanner::OnFixBannerEvent));
        // Remembered so that OnDestroy unsubscribes only what was really subscribed; the event
        // component may be absent here.
        m_listening = true;
    }
    // Covers a banner that was already announced before this element started. The type check keeps
    // a Fix that a screen called earlier from being applied twice.
    if (m_fixedType == FixedType::None) Fix();
}

void FixBanner::OnDestroy()
{
    if (auto* events = tess::Framework::Get<tess::EventComponent>(); events && m_listening)
        events->Unsubscribe(Tessary2::FixBannerEventArgs::EventId(),
                            tess::EventHandler(this, &FixBanner::OnFixBannerEvent));
    // Uses the manager recorded when subscribing, not whatever GameEntry::IAPMgr holds by now.
    if (auto* iap = m_purchaseSource.Get()) iap->eventPurchaseSuccessed.Remove(this, &FixBanner::OnIapPurchaseSucceed);
}

void FixBanner::OnFixBannerEvent(tess::Object*, tess::GameEventArgs&)
{
    if (m_fixedType == FixedType::None) Fix();
}

// Does not look at m_fixedType itself; the start and event handlers do that beforehand. A direct
// call on an element already shifted adds the height again and saves the shifted y as the one to
// restore.
void FixBanner::Fix()
{
    // Until the first win nothing is recorded, so a later banner event can still apply the shift.
    if (!GameEntry::DataManager || GameEntry::DataManager->TotalGameWinCount() <= 0) return;
    if (KWJni::IsIAPSupported() && KWJni::IsIAPNoAD()) return;
    auto moved = Tessary2::FitToBanner(GetNode().EditRect(), bannerPosition == BannerPosition::Top,
                                       KWJni::GetAdHeight(), m_fixedYValue);
    // The cast relies on FixedType and BannerFitValue using the same numbers, as does the cast
    // back in Reset. An unstretched element under a top banner keeps None, so the next banner
    // event runs Fix again.
    if (moved != Tessary2::BannerFitValue::None) m_fixedType = static_cast<FixedType>(moved);
    // Subscribes once even if Fix runs several times, because m_purchaseSource is set from then
    // on.
    if (!m_purchaseSource && GameEntry::IAPMgr) {
        GameEntry::IAPMgr->eventPurchaseSuccessed.Add(this, &FixBanner::OnIapPurchaseSucceed);
        m_purchaseSource = GameEntry::IAPMgr;
    }
    // Raised even when the rectangle did not move, but not after the early returns above.
    m_onFixScreenHandle();
}

void FixBanner::OnIapPurchaseSucceed(Tessary2::IAPData* iapData)
{
    // Purchases of another type, and a null pointer, fail the cast and change nothing.
    if (!dynamic_cast<Tessary2::IAPNoADBundle*>(iapData)) return;
    if (auto* iap = m_purchaseSource.Get()) iap->eventPurchaseSuccessed.Remove(this, &FixBanner::OnIapPurchaseSucceed);
    m_purchaseSource = nullptr;
    Reset();
}

// Leaves m_fixedType set on purpose of the handlers' check: a banner event arriving after the
// purchase must not shift the element again.
void FixBanner::Reset()
{
    Tessary2::UndoFitToBanner(GetNode().EditRect(), static_cast<Tessary2::BannerFitValue>(m_fixedType), m_fixedYValue);
}

bool FixBanner::SetAttribute(const std::string& name, const std::string& value)
{
    static const std::pair<const char*, BannerPosition> names[] = {{"Top", BannerPosition::Top},
                                                                   {"Bottom", BannerPosition::Bottom}};
    return name == "banner" && ParseEnum(value, names, bannerPosition, "FixBanner");
}

// -- FixIphoneX --

void FixIphoneX::Fix()
{
    // On other devices m_bFixed stays false as well, so Fixed tells whether a shift was really
    // applied.
    if (!KWJni::IsIphoneX()) return;
    tess::Rect safe = KWJni::GetSafetyArea(true);
    // The insets lose their fractions. With a canvas 2340 high and a safe area at y 132 of height
    // 2106, top is 132 and bottom is 2340 - 2238 = 102.
    float top = std::trunc(safe.y);
    float bottom = std::trunc(Utils::GetCanvasSize().y - (safe.height + safe.y));
    auto& r = GetNode().EditRect();
    switch (m_fixType) {
    case FixType::Bottom: r.anchoredPosition.y += bottom; break;
    case FixType::Top: r.anchoredPosition.y -= top; break;
    // Full pulls both edges inward, while TopFill pushes the upper edge outward by the top inset
    // and so covers the unsafe strip.
    case FixType::Full:
        r.SetOffsetMax(r.OffsetMax() - glm::vec2(0, top));
        r.SetOffsetMin(r.OffsetMin() + glm::vec2(0, bottom));
        break;
    case FixType::TopFill: r.SetOffsetMax(r.OffsetMax() + glm::vec2(0, top)); break;
    }
    // OnStart checks this flag, so a screen that called Fix before the start does not get the
    // insets twice.
    m_bFixed = true;
}

bool FixIphoneX::SetAttribute(const std::string& name, const std::string& value)
{
    static const std::pair<const char*, FixType> names[] = {
        {"Bottom", FixType::Bottom}, {"Top", FixType::Top}, {"Full", FixType::Full}, {"TopFill", FixType::TopFill}};
    return name == "fix" && ParseEnum(value, names, m_fixType, "FixIphoneX");
}
